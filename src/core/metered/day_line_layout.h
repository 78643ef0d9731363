#pragma once
// The layout of files that give a day a line, its hours in fixed fields from the first on, and
// may give more after them (Nord Pool PO, PVE and ABB files): what a field after the hours is, and
// where a line on a date the clock changes has its hours, is told by what the fields hold across
// the whole delivery (every ordinary line of the meter, in the file or in every file of one
// import, and the lines of both change dates together), never by a line's count of fields alone:
// - a field that the ordinary lines leave empty or 0 right after their 24 hours, with more after
//   it or written as 0, is the column of a 25th hour: on the day summer time ends it holds that
//   hour of a meter on local time; where they write 0 in it, it may as well hold a flag there, or
//   on the day summer time begins;
// - a field that holds the total of the line's hours is the day's total, a field that holds words
//   a status, a field that holds 0 on most lines and a small whole number on a few a flag; none is
//   ever an hour. A total that disagrees with its line's hours costs the line nothing, on the days
//   the clock changes too: the hours are read as written;
// - a line that holds a value where the file's other lines hold nothing, a status or their total
//   (a day of 25 values on an ordinary date, a line an hour short whose total stands where its last
//   hour should: where every other line gives its total, or where they give it on some days only
//   and that value lies beyond every hour of the meter's lines) does not fit the layout and is
//   refused naming it; so is a value after the hours that a line alone gives
//   on an ordinary date. Where the delivery holds no ordinary line, a line may give after its hours
//   an empty field, 0, a word, their total (also one that differs a little) or what may be a flag
//   or a status code (a small whole number without decimals beside hours written with them, or far
//   above them all); another value is an hour.
// A line on a change date is read by each clock (24 hours of normal time, 23 or 25 of local time,
// the skipped hour left out, left empty in its place or the line ending an hour earlier; an empty
// 25th field is no hour). A meter keeps one clock, which the delivery tells: a change line that
// fits one clock only tells it (change lines that tell two refuse the meter's lines naming both);
// where every change line fits both, the meter's days after the changes tell which reading their
// hours continue; then a line that one clock reads whole and the other only with an empty field
// taken for a missing hour (of a reader that refuses a missing hour). A line is never read by its
// count of fields, nor by a total that disagrees. A line that fits neither clock, or both where
// nothing tells which and the two make different days, is refused naming what each clock makes of
// it.

#include <QDate>
#include <QHash>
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
  qint64 lineNo = 0;  // where the line stands, for a refusal that names it
  QString file;       // the file's name, where the lines come from several files
  int Count() const { return count >= 0 ? count : static_cast<int>(fields.size()); }
};

// Whether the fields of an ordinary line dated `day` are wanted beside its count: those of the days
// after a change of the clock tell which reading of the change day's hours the meter's days support.
bool FieldsWanted(const QDate& day);

// A line read: its hours in the order measured (23, 24 or 25), each the index of its field.
struct LineReading {
  int hours = 24;
  std::array<int, 25> at{};
};

class DayLineLayout {
 public:
  // The layout told by `lines`, the lines of one meter (in a file, or in every file of one
  // import), the lines on change dates included. Without ordinary lines the fields are those
  // `fieldsFrom` was told (the delivery's other meters), or nothing is told: a line may then give
  // after its hours an empty field, 0, a word or their total. `emptyIsMissing`: the reader
  // takes an empty hour for a missing one (else an empty field is a cell read 0, which a reading
  // takes as its hour as it takes a 0).
  static DayLineLayout Learn(std::span<const DayLine> lines, bool emptyIsMissing = false,
                             const DayLineLayout* fieldsFrom = nullptr);
  // Whether ordinary lines told the layout.
  bool Known() const { return known_; }
  // How `line` is read, or why it is refused (the line's own fault, or that of the meter's change
  // lines, which tell two clocks; the reader names the line).
  std::variant<LineReading, QString> Read(const DayLine& line) const;
  // Whether a line dated `day` of `fields` fields is read as its 24 hours whatever they hold: an
  // ordinary line with nothing after its hours, in a file whose lines give no total (which such a
  // line could hold in place of its last hour). Its fields need not be looked at.
  bool ReadsAsItStands(const QDate& day, int fields) const;
  // Whether the ordinary lines give the day's total after their hours.
  bool GivesTotals() const;

 private:
  friend class MeterLayouts;
  enum class Kind : std::uint8_t { Nothing, Total, Word, Flag, Any };
  enum class Clock : std::uint8_t { Normal, Local };
  struct Candidate {
    Clock clock = Clock::Normal;
    LineReading reading;
    int unusedFrom = 24;  // fields [unusedFrom, after) hold no hour: empty, 0 or absent
    int after = 24;       // the first field of what follows the hours
    int emptyGap = -1;    // a field that must be empty (the skipped hour left in its place)
  };
  // How a change line fits a clock: its hours whole, only with an empty field taken for a missing
  // hour (of a reader that refuses a missing hour), or not at all.
  enum class Fit : std::uint8_t { Whole, Missing, None };
  // A change line read by either clock (0 normal, 1 local): how it fits, and its reading there.
  struct ClockReadings {
    std::array<Fit, 2> fit{Fit::None, Fit::None};
    std::array<LineReading, 2> reading;
  };
  Candidate Normal() const;
  std::vector<Candidate> Candidates(const DayLine& line) const;
  // Why `line` does not fit candidate `c`; nothing when it does. A total that disagrees with the
  // hours costs them nothing.
  std::optional<QString> Misfit(const DayLine& line, const Candidate& c) const;
  // Whether `c` takes an empty field as an hour (`missingOnly`: of a reader that takes it for a
  // missing one).
  bool TakesEmptyAsHour(const DayLine& line, const Candidate& c, bool missingOnly) const;
  ClockReadings ReadByClocks(const DayLine& line) const;
  // What the fields after the hours are, as the ordinary lines of `groups` tell it.
  void LearnFields(std::span<const std::span<const DayLine>> groups);
  // The clock of the meter whose lines are `lines`, as its change lines read together tell it.
  void LearnClock(std::span<const DayLine> lines);
  std::variant<LineReading, QString> Choose(const DayLine& line) const;
  QString Describe() const;

  bool known_ = false;
  bool emptyIsMissing_ = false;
  bool twentyFifth_ = false;    // field 24 is the 25th hour's column
  std::vector<Kind> after_;     // what follows the hours, from field 24 (25 with a 25th-hour column)
  std::optional<Clock> clock_;  // the clock the meter's change lines tell
  QString twoClocks_;           // why its change lines cannot be read: they tell two clocks
  // The 25th hour's column is written 0 on the ordinary lines: a flag never raised there may stand
  // in it too.
  bool zeroColumn_ = false;
  int withoutTotal_ = 0;  // the ordinary lines that leave out the day's total
  double hourTop_ = 0;    // the largest hour of the ordinary lines that give more than their hours
};

// The layouts of the meters of one delivery (a file, or every file of one import): each meter's
// own (DayLineLayout::Learn over its lines), the fields of a meter without ordinary lines told by
// all ordinary lines of the delivery.
class MeterLayouts {
 public:
  // Adds a line of `meter` (its id as the file writes it; letter case aside).
  void Add(const QString& meter, DayLine line);
  // Learns every meter's layout from the lines added, which it lets go.
  void Learn(bool emptyIsMissing = false);
  // The layout of `meter`; of a meter without lines, the delivery's fields and no clock.
  const DayLineLayout& Of(const QString& meter) const;
  // Whether some meter gives the day's total after its hours.
  bool GivesTotals() const;

 private:
  std::vector<std::vector<DayLine>> lines_;  // each meter's lines
  QHash<QString, std::size_t> meterLines_;   // which of them a meter's (its CaselessId)
  std::size_t last_ = 0;                     // those of the meter added last, `lastMeter_`
  QString lastMeter_;
  QHash<QString, DayLineLayout> meters_;
  DayLineLayout delivery_;
};

// The readings of a change day's hours, as each clock stores them (24 values, kMissingValue where
// a reading gives none).
struct ChangeDayReadings {
  QDate day;
  std::array<float, 24> normal{};
  std::array<float, 24> local{};
};
// Which reading the meter's days after the changes support (true: local time): each of its days
// within a week after a change day (`after`, 24 hours each, by date) votes for the reading whose
// hours after the change lie clearly nearer its own; nothing where the votes do not clearly agree.
std::optional<bool> LocalTimeTheDaysAfterSupport(std::span<const ChangeDayReadings> days,
                                                 const QHash<QDate, std::array<float, 24>>& after);

}  // namespace kw::metered
