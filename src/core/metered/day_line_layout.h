#pragma once
// The layout of files that give a day a line, its hours in fixed fields from the first on, and
// may give more after them (Nord Pool PO, PVE and ABB files): what a field after the hours is, and
// where a line on a date the clock changes has its hours, is told by what the fields hold across
// the whole delivery (every ordinary line of the file, or of every file of one import, and the
// lines of both change dates together), never by a line's count of fields alone:
// - a field that the ordinary lines leave empty or 0 right after their 24 hours, with more after
//   it or written as 0, is the column of a 25th hour: on the day summer time ends it holds that
//   hour of a meter on local time;
// - a field that holds the total of the line's hours is the day's total, a field that holds words
//   a status; neither is ever an hour;
// - a line that holds a value where the file's other lines hold nothing, a status or their total
//   (a day of 25 values on an ordinary date, a line an hour short whose total stands where its last
//   hour should) does not fit the layout and is refused naming it.
// A line on a change date is read by each clock (24 hours of normal time, 23 or 25 of local time,
// the skipped hour left out, left empty in its place or the line ending an hour earlier); what fits
// the layout is taken. Where both clocks fit, the clock the file's other change-date lines tell
// decides; then a reading that takes no empty field as an hour (of those readers that take an
// empty hour for a missing one), nor an empty 25th field or the 0 of a 25th-hour column; then the
// count of fields beside that of the ordinary lines; then a reading that takes a written 0 (or a
// blank cell read 0) where an hour stands as that hour; then, where both make the same day, normal
// time. A line that
// fits neither clock, or both where nothing tells which, is refused naming what each clock makes
// of it.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace kw::metered {

// A field of a day line as its reader reads it.
struct LineField {
  enum class Holds : std::uint8_t { Empty, Zero, Number, Word };
  Holds holds = Holds::Empty;
  double value = 0;
  double slack = 0;  // half a unit of the last decimal it is written with
  bool IsNumber() const { return holds == Holds::Zero || holds == Holds::Number; }
  // `number`: the field read as the reader reads numbers (nothing for a word).
  static LineField Of(std::string_view text, std::optional<double> number);
  static LineField Of(QStringView text, std::optional<double> number);
};

// The fields of a line from its first hour on, up to its last. An ordinary line that gives nothing
// after its 24 hours tells the layout by its count of fields alone (`count`), which spares reading
// them; else `fields` holds them.
struct DayLine {
  QDate day;
  std::vector<LineField> fields;
  int count = -1;
  int Count() const { return count >= 0 ? count : static_cast<int>(fields.size()); }
};

// A line read: its hours in the order measured (23, 24 or 25), each the index of its field.
struct LineReading {
  int hours = 24;
  std::array<int, 25> at{};
};

class DayLineLayout {
 public:
  // The layout told by `lines` (a file's, or the lines of every file of one import), the lines on
  // change dates included. Without ordinary lines nothing is told: a line may then give one field
  // after its hours, of any kind. `emptyIsMissing`: the reader takes an empty hour for a missing
  // one (else an empty field is a cell read 0, which a reading takes as its hour as it takes a 0).
  static DayLineLayout Learn(std::span<const DayLine> lines, bool emptyIsMissing = false);
  // Whether ordinary lines told the layout.
  bool Known() const { return known_; }
  // How `line` is read, or why it is refused (the line's own fault; the reader names the line).
  std::variant<LineReading, QString> Read(const DayLine& line) const;
  // Whether a line dated `day` of `fields` fields is read as its 24 hours whatever they hold: an
  // ordinary line with nothing after its hours, in a file whose lines give no total (which such a
  // line could hold in place of its last hour). Its fields need not be looked at.
  bool ReadsAsItStands(const QDate& day, int fields) const;
  // Whether the ordinary lines give the day's total after their hours.
  bool GivesTotals() const;

 private:
  enum class Kind : std::uint8_t { Nothing, Total, Word, Any };
  enum class Clock : std::uint8_t { Normal, Local };
  struct Candidate {
    Clock clock = Clock::Normal;
    LineReading reading;
    int unusedFrom = 24;    // fields [unusedFrom, after) hold no hour: empty, 0 or absent
    int after = 24;         // the first field of what follows the hours
    int expectedCount = 0;  // the line's count of fields beside the ordinary lines' count
    int emptyGap = -1;      // a field that must be empty (the skipped hour left in its place)
  };
  Candidate Normal() const;
  std::vector<Candidate> Candidates(const DayLine& line) const;
  // Why `line` does not fit candidate `c`; nothing when it does.
  std::optional<QString> Misfit(const DayLine& line, const Candidate& c) const;
  // Whether `c` takes an empty field, or the 0 of the 25th-hour column, as an hour.
  bool TakesNothingAsHour(const DayLine& line, const Candidate& c) const;
  std::variant<LineReading, QString> Choose(const DayLine& line, bool useFileClock, std::optional<Clock>* told) const;
  QString Describe() const;

  bool known_ = false;
  bool emptyIsMissing_ = false;
  bool twentyFifth_ = false;    // field 24 is the 25th hour's column
  std::vector<Kind> after_;     // what follows the hours, from field 24 (25 with a 25th-hour column)
  std::optional<int> count_;    // the count of fields of every ordinary line, where it is one
  std::optional<Clock> clock_;  // the clock the change-date lines tell
};

}  // namespace kw::metered
