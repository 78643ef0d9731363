#include "metered/record_readers.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "metered/clock_mark.h"
#include "metered/day_line_layout.h"
#include "metered/local_days.h"
#include "model/reader_support.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/locale_text.h"
#include "session/text.h"

namespace kw::metered {

namespace {

using model::detail::RoundHalfEven;

std::string_view Piece(std::string_view s, std::size_t from, std::size_t length) {
  if (from >= s.size()) return {};
  return s.substr(from, length);
}

void FillMissing(ImportDay& d, int intervals) {
  d.intervals = intervals;
  std::fill_n(d.values.begin(), intervals, kMissingValue);
}

}  // namespace

// ---- Star records

namespace {

// Star records read into `w` (learning the file for the clocks of its import instead where `w` is
// null: nothing is stored).
void ReadStarRecordsInto(TextSource& source, double factor, DayWriter* w, ImportProgress* progress,
                         ImportClocks* clocks) {
  const bool learning = clocks && clocks->Learning();
  ImportDay d;
  bool open = false;
  // Customers as the writer tells them apart (by the register's spelling, so that two spellings
  // the register holds as two rows keep their own days): that of the open day, and the last
  // stored day of each.
  QString dayCustomer;
  QHash<QString, QDate> closed;
  // The open day's records around the hour the clock changes: a meter on local time has none of
  // it on the day summer time begins, and two passes through it on the day summer time ends.
  int lastHour = -1;
  unsigned hoursGiven = 0;                           // bit h: a record of hour h
  std::array<qint64, 25> givenLine{};                // the line of each hour's record (24: the second pass)
  std::array<std::optional<double>, 25> givenValue;  // and its value as read (nothing: empty)
  std::array<std::string, 25> givenText;             // and as written
  bool hourBefore = false, hourOf = false, hourAfter = false;
  // The clock of the file's meter, as its day summer time begins tells it (true: local time): a
  // meter on normal time gives that day's hour 2, so its record of hour 2 given again on the day
  // summer time ends is that record written twice, not a second pass through the hour.
  std::optional<bool> localClock;
  const auto close = [&] {
    if (!open) return;
    if (ClockChangeOn(d.day) == ClockChange::SkipsAnHour && hourBefore && hourAfter) {
      localClock = !hourOf;
      if (learning) clocks->Note(session::CaselessId(d.customerId), {localClock, {}});
    }
    if (!hourOf && hourBefore && hourAfter && ClockChangeOn(d.day) == ClockChange::SkipsAnHour) {
      d.values[kChangeHour] = 0;
      d.clockChange = ClockChange::SkipsAnHour;
    }
    d.CarryValues();
    if (w) StoreAt(*w, d, source);
    closed.insert(dayCustomer, d.day);
    open = false;
  };
  // The clock of the open day's meter: the file's own, else what the import's other files tell.
  const auto inLocalTime = [&]() -> std::optional<bool> {
    if (localClock || !clocks || learning) return localClock;
    return clocks->Others(source.Path(), session::CaselessId(d.customerId)).local;
  };
  // The refusal of another value for an hour given before (`at`: its record, 24 the second pass).
  const auto givenTwice = [&](std::size_t at, int hour, std::string_view valueCell) {
    return source.LineError(HourGivenTwice(hour, d.day) +
                            QStringLiteral(" (records of line %1 and of this line give it %2 and %3)")
                                .arg(givenLine[at])
                                .arg(QString::fromStdString(givenText[at]), source.Text(valueCell)));
  };
  std::optional<std::string> lastId;
  QString id, customer;
  while (source.Next()) {
    if (progress) progress->Tick(source.Fraction());
    if (TrimSpace(source.Line()).empty()) break;
    std::string_view rest = source.Line();
    std::array<std::string_view, 4> field{};
    int fields = 0;
    for (bool last = false; fields < 4 && !last;)
      field[static_cast<std::size_t>(fields++)] = NextTokenCell(rest, '*', ';', &last);
    if (fields < 3) throw source.LineError(QStringLiteral("The record has fewer than its four fields"));
    const std::string_view idCell = field[0], dateCell = field[1], hourCell = field[2], valueCell = field[3];
    // dd?mm?yy counted in characters: the marks between the numbers may be any character.
    const CharColumns date = source.Columns(dateCell);
    const int yy = session::DatePart(date.Piece(6, 2));
    // A meter's two-digit year is never in the future.
    const QDate day = session::MakeDate(yy < 0 ? 0 : session::NotInTheFutureYear(yy),
                                        session::DatePart(date.Piece(3, 2)), session::DatePart(date.Piece(0, 2)));
    if (day == session::ZeroDate || date.Size() < 8)
      throw source.LineError(QStringLiteral("Invalid date: %1").arg(source.Text(dateCell)));
    const std::optional<long long> hour = ParseWhole(hourCell);
    if (!hour || *hour < 0 || *hour > 23)
      throw source.LineError(QStringLiteral("Illegal hour: %1").arg(source.Text(hourCell)));
    if (!lastId || idCell != *lastId) {
      id = source.Text(idCell);
      try {
        customer = w ? w->Spelling(id) : session::CaselessId(id);
      } catch (const DayRefused& e) {
        throw source.LineError(e.what_());
      }
      lastId.emplace(idCell);
    }
    if (open && (day != d.day || customer != dayCustomer)) close();
    // A day closes at its last hour's record: that record written again right after it, with the
    // same value in any spelling, adds nothing; another value for the hour is refused.
    if (!open && day == d.day && customer == dayCustomer && *hour == lastHour) {
      const std::size_t at = static_cast<std::size_t>(*hour);
      const std::optional<double> read = valueCell.empty() ? std::nullopt : ParseNumber(valueCell);
      if (read == givenValue[at] && (read || valueCell.empty())) continue;
      throw givenTwice(at, static_cast<int>(*hour), valueCell);
    }
    if (!open) {
      const auto before = closed.constFind(customer);
      if (before != closed.constEnd() && day <= *before)
        throw source.LineError(QStringLiteral("The records of %1 are not in order of time: %2 comes after %3")
                                   .arg(id, session::GeneralDate(day), session::GeneralDate(*before)));
      dayCustomer = customer;
      d.customerId = id;
      d.day = day;
      FillMissing(d, 24);
      d.noted.Clear();
      d.clockChange = ClockChange::None;
      open = true;
      lastHour = -1;
      hoursGiven = 0;
      hourBefore = hourOf = hourAfter = false;
    }
    // The second pass through the hour the clock repeats is an hour of its own: the day holds both.
    // Any other hour given again, or that one a third time, is refused.
    const bool again = *hour == kChangeHour && lastHour == kChangeHour &&
                       ClockChangeOn(d.day) == ClockChange::RepeatsAnHour && inLocalTime() != false;
    const unsigned bit = 1u << (again ? 24 : *hour);
    const std::optional<double> read = valueCell.empty() ? std::nullopt : ParseNumber(valueCell);
    if (hoursGiven & bit) {
      // The same value written again, in any spelling, adds nothing; another value for the hour is
      // refused.
      const std::size_t at = again ? 24 : static_cast<std::size_t>(*hour);
      if (read == givenValue[at] && (read || valueCell.empty())) continue;
      throw givenTwice(at, static_cast<int>(*hour), valueCell);
    }
    hoursGiven |= bit;
    givenLine[again ? 24 : static_cast<std::size_t>(*hour)] = source.LineNo();
    givenValue[again ? 24 : static_cast<std::size_t>(*hour)] = read;
    givenText[again ? 24 : static_cast<std::size_t>(*hour)].assign(valueCell);
    const float firstPass = d.values[kChangeHour];
    if (again) d.values[kChangeHour] = kMissingValue;
    if (!valueCell.empty()) {
      const std::optional<double>& v = read;
      if (!v || !StorableValue(*v, factor))
        throw source.LineError(QStringLiteral("Invalid value: %1").arg(source.Text(valueCell)));
      d.values[static_cast<std::size_t>(*hour)] = Scaled(*v, factor);
      d.Note(d.values[static_cast<std::size_t>(*hour)], source.LineNo(), valueCell);
    }
    if (again) {
      d.values[kChangeHour] = BothPasses(firstPass, d.values[kChangeHour]);
      d.clockChange = ClockChange::RepeatsAnHour;
    }
    lastHour = static_cast<int>(*hour);
    (*hour < kChangeHour ? hourBefore : *hour == kChangeHour ? hourOf : hourAfter) = true;
    if (*hour == 23) close();
  }
  close();
}

}  // namespace

void ReadStarRecordFile(TextSource& source, double factor, DayWriter& w, ImportProgress& progress,
                        ImportClocks* clocks) {
  ReadStarRecordsInto(source, factor, &w, &progress, clocks);
}

void LearnStarRecordFile(TextSource& source, ImportClocks& clocks) {
  ReadStarRecordsInto(source, 1, nullptr, nullptr, &clocks);
}

// ---- Nord Pool PO

namespace {

// A used line of a PO file as read: its day, and its fields from the first hour's (field 8) on,
// up to the last that holds anything.
struct PoLine {
  qint64 lineNo = 0;
  QDate day;
  QStringList fields;
};

// The used lines of a PO file: those that begin "FB;" and hold one of the four areas.
std::vector<PoLine> ReadPoLines(TextSource& source, ImportProgress* progress) {
  static const QStringList kAreas = {QStringLiteral("SE;"), QStringLiteral("NO;"), QStringLiteral("DK;"),
                                     QStringLiteral("FI;")};
  constexpr int kFirstHour = 8;  // the field of hour 1
  std::vector<PoLine> lines;
  std::vector<std::string_view> fields;
  while (source.Next()) {
    if (progress) progress->Tick(source.Fraction());
    const std::string_view line = source.Line();
    if (line.substr(0, 3) != "FB;") continue;
    const QString text = source.Text(line);
    bool used = false;
    for (const QString& area : kAreas) used = used || text.contains(area);
    if (!used) continue;
    // An empty field keeps its column, as the hour a clock skips leaves its field empty.
    fields.clear();
    for (std::string_view rest = line;;) {
      const bool last = rest.find(';') == std::string_view::npos;
      fields.push_back(TrimBytes(NextCell(rest, ';')));
      if (last) break;
    }
    const auto field = [&](int n) {
      return n <= static_cast<int>(fields.size()) ? source.Text(fields[static_cast<std::size_t>(n - 1)]) : QString();
    };
    const auto whole = [&](int n, const QString& what) {
      bool ok = false;
      const int v = field(n).toInt(&ok);
      if (!ok) throw source.LineError(QStringLiteral("Invalid %1: %2").arg(what, field(n)));
      return v;
    };
    const int year = whole(3, QStringLiteral("year"));
    const int week = whole(4, QStringLiteral("week number"));
    const int weekday = whole(5, QStringLiteral("day of the week"));
    PoLine l;
    l.lineNo = source.LineNo();
    l.day = week >= 1 && week <= 53 && weekday >= 1 && weekday <= 7 && year > 0 && year < 9999
                ? session::DateOfIsoWeekDay(year, week, weekday)
                : QDate();
    if (!l.day.isValid() || l.day == session::ZeroDate)
      throw source.LineError(QStringLiteral("Invalid date: year %1, week %2, day %3").arg(year).arg(week).arg(weekday));
    int last = static_cast<int>(fields.size());
    while (last >= kFirstHour && fields[static_cast<std::size_t>(last - 1)].empty()) --last;
    for (int n = kFirstHour; n <= last; ++n) l.fields << field(n);
    lines.push_back(std::move(l));
  }
  return lines;
}

// A PO line as the layout reads it; `file` names it where the lines of several files are read.
DayLine PoDayLine(const PoLine& l, const QString& file = {}) {
  DayLine dl;
  dl.day = l.day;
  dl.lineNo = l.lineNo;
  dl.file = file;
  dl.fields.reserve(static_cast<std::size_t>(l.fields.size()));
  for (const QString& f : l.fields) dl.fields.push_back(LineField::Of(f, session::LocaleNumber(f)));
  return dl;
}

}  // namespace

DayLineLayout PoImportLayout(const QStringList& paths) {
  std::vector<DayLine> lines;
  for (const QString& path : paths) {
    try {
      TextSource source(path);
      const QString file = QFileInfo(path).fileName();
      for (const PoLine& l : ReadPoLines(source, nullptr)) lines.push_back(PoDayLine(l, file));
    } catch (const ImportError&) {
      // A file that cannot be read tells nothing; its own import says why.
    }
  }
  return DayLineLayout::Learn(lines, true);
}

void ReadPoFile(TextSource& source, const QString& customerId, DayWriter& w, ImportProgress& progress,
                const DayLineLayout* importLayout) {
  // The file is read whole before its days are laid out: its ordinary lines say what follows the
  // hours (nothing, or the day's total, a status, a flag or a written 0: never an hour), and its
  // lines on the dates the clock changes say which clock its meter keeps; the files of one import
  // are one meter's, and tell it together (`importLayout`).
  const std::vector<PoLine> lines = ReadPoLines(source, &progress);
  std::vector<DayLine> dayLines;
  dayLines.reserve(lines.size());
  for (const PoLine& l : lines) dayLines.push_back(PoDayLine(l));
  const DayLineLayout layout = importLayout ? *importLayout : DayLineLayout::Learn(dayLines, true);

  ImportDay d;
  d.customerId = customerId;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const PoLine& l = lines[n];
    const auto lineError = [&](const QString& what) {
      return source.LineError(what, l.lineNo, source.LineTextAt(l.lineNo));
    };
    d.day = l.day;
    d.clockChange = ClockChange::None;
    d.noted.Clear();
    const std::variant<LineReading, QString> read = layout.Read(dayLines[n]);
    if (const QString* refused = std::get_if<QString>(&read)) throw lineError(*refused);
    const LineReading& reading = std::get<LineReading>(read);
    for (int h = 0; h < reading.hours; ++h) {
      const int at = reading.at[static_cast<std::size_t>(h)];
      const QString cell = at < l.fields.size() ? l.fields[at] : QString();
      float& value = d.values[static_cast<std::size_t>(h)];
      if (cell.isEmpty()) throw lineError(QStringLiteral("Missing data for hour %1").arg(h + 1));
      // The field as the layout read it (session::LocaleNumber).
      const LineField& field = dayLines[n].fields[static_cast<std::size_t>(at)];
      if (!field.IsNumber()) throw lineError(QStringLiteral("Invalid value for hour %1: %2").arg(h + 1).arg(cell));
      value = static_cast<float>(field.value * 1000);
      const QByteArray written = cell.toUtf8();
      d.Note(value, l.lineNo, std::string_view(written.constData(), static_cast<std::size_t>(written.size())));
    }
    const int hours = reading.hours;
    d.intervals = hours == 25 ? FoldRepeatedHour(d.values, 1) : hours == 23 ? FillSkippedHour(d.values, 1) : 24;
    if (hours != 24) d.clockChange = ChangeOfCount(hours);
    StoreAtLine(w, d, source, l.lineNo);
  }
}

// ---- Cabin files

std::optional<CabinName> ReadCabinName(const QString& path) {
  const QString name = session::FileNameOfPath(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (name.size() < 5 || dot == 4) return std::nullopt;
  bool okYear = false, okMonth = false;
  const int year = name.mid(1, 1).toInt(&okYear);
  const int month = name.mid(2, 2).toInt(&okMonth);
  const QString id = name.mid(4, dot < 0 ? -1 : dot - 4);
  if (!okYear || !okMonth || id.trimmed().isEmpty()) return std::nullopt;
  const QDate first = session::MakeDate(2000 + year, month, 1);
  if (first == session::ZeroDate) return std::nullopt;
  return CabinName{id, first};
}

namespace {

// What `cells` cells from `first` would make for a meter on local time (23 cells on the day summer
// time begins, 25 on the day it ends), said where that is not what they make in normal time as
// `normal` has them: the file's cells cannot tell its meter's clock.
QString CabinCellsInLocalTime(const QDate& first, std::size_t cells, const FileSummary& normal) {
  QDate day = first;
  QDate change;
  std::size_t at = 0;
  for (;; day = day.addDays(1)) {
    const ClockChange clock = ClockChangeOn(day);
    if (clock != ClockChange::None) change = day;
    const std::size_t hours = clock == ClockChange::SkipsAnHour ? 23 : clock == ClockChange::RepeatsAnHour ? 25 : 24;
    if (at + hours > cells) break;
    at += hours;
  }
  if (!change.isValid()) return {};
  const QString whole = QString::number(first.daysTo(day));
  QString local = QStringLiteral("In local time, with %1 cells on %2, its %3 cells would make %4 whole days")
                      .arg(ClockChangeOn(change) == ClockChange::SkipsAnHour ? 23 : 25)
                      .arg(session::GeneralDate(change))
                      .arg(cells)
                      .arg(whole);
  if (at < cells) {
    if (day == normal.leftOut && static_cast<int>(cells - at) == normal.leftOutHours) return {};
    local +=
        QStringLiteral(" and end within the day %1 (after hour %2)").arg(session::GeneralDate(day)).arg(cells - at);
  }
  return local + QStringLiteral("; a cabin file is read in normal time, 24 cells a day.");
}

}  // namespace

namespace {

// The hours of a day as a meter on local time counts them.
std::size_t LocalHoursOf(const QDate& day) {
  const ClockChange clock = ClockChangeOn(day);
  return clock == ClockChange::SkipsAnHour ? 23 : clock == ClockChange::RepeatsAnHour ? 25 : 24;
}

// What a month's count of cells makes on each clock.
struct CabinCount {
  bool localWhole = false;   // whole days of a meter on local time, across a change of the clock
  std::optional<bool> told;  // the clock only one of them fits within the month (true: local)
  std::size_t localDays = 0;
  QDate change;  // the day the clock changes within those days
};

CabinCount CountCabinCells(const QDate& first, std::size_t cells) {
  CabinCount c;
  std::size_t at = 0;
  for (QDate day = first; at + LocalHoursOf(day) <= cells; day = day.addDays(1)) {
    if (ClockChangeOn(day) != ClockChange::None) c.change = day;
    at += LocalHoursOf(day);
    ++c.localDays;
  }
  c.localWhole = c.change.isValid() && at == cells;
  std::size_t localMonth = 0;
  bool monthChanges = false;
  for (QDate day = first; day.month() == first.month(); day = day.addDays(1)) {
    localMonth += LocalHoursOf(day);
    monthChanges = monthChanges || ClockChangeOn(day) != ClockChange::None;
  }
  const std::size_t normalMonth = static_cast<std::size_t>(first.daysInMonth()) * 24;
  // More cells than the month's hours on one clock, whole days on the other.
  if (c.localWhole && cells > normalMonth) c.told = true;
  if (monthChanges && cells % 24 == 0 && cells > localMonth) c.told = false;
  return c;
}

// The cells of a cabin file: its first line passed over, then 7 characters a cell across the
// lines; blanks after a line's last whole cell are no cell.
template <typename Cell>
void ForEachCabinCell(TextSource& source, ImportProgress* progress, Cell&& cell) {
  source.Next();  // the heading, passed over
  while (source.Next()) {
    if (progress) progress->Tick(source.Fraction());
    const std::string_view line = source.Line();
    for (std::size_t at = 0; at < line.size(); at += 7) {
      const std::string_view c = line.substr(at, 7);
      if (c.size() < 7 && TrimSpace(c).empty()) break;
      cell(line, c, at);
    }
  }
}

// No cabin month comes near this; a larger file is counted through a TextSource.
constexpr qint64 kLargestPlainCabinFile = qint64{1} << 20;

// The cells of a cabin file as ForEachCabinCell finds them, counted straight from the file's bytes
// (`bytes` keeps them, reused from file to file), where every byte after its first line is plain
// ASCII text, as a cabin file's cells and line ends are. Nothing where a byte is not, or the file
// is large: a TextSource then decides (the file's encoding, bytes no text holds), as its own import
// does. Every file of an import is counted before any is read, and opening each through a
// TextSource of its own cost the import a tenth more than reading the files did.
std::optional<std::size_t> CountPlainCabinCells(const QString& path, std::string& bytes) {
  FileBytes file(path);  // a DOS end-of-file mark that ends the file is left out, as a TextSource does
  if (file.Size() > kLargestPlainCabinFile) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(file.Size()));
  if (file.Read(bytes.data(), file.Size()) != file.Size()) return std::nullopt;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  // A line ends at CR, LF or CR LF, as a TextSource cuts it.
  const auto lineEnd = [](unsigned char c) { return c == '\n' || c == '\r'; };
  std::size_t i = 0;
  while (i < n && !lineEnd(b[i])) ++i;  // the heading, of any bytes
  std::size_t cells = 0;
  while (i < n) {
    if (b[i] == '\r' && i + 1 < n && b[i + 1] == '\n') ++i;
    const std::size_t start = ++i;
    std::size_t filled = 0;  // the line's length up to its last byte other than a blank or tab
    for (; i < n && !lineEnd(b[i]); ++i) {
      if ((b[i] < 0x20 && b[i] != '\t') || b[i] >= 0x80) return std::nullopt;
      if (b[i] != ' ' && b[i] != '\t') filled = i + 1 - start;
    }
    // Its whole cells, and a last part cell unless that is all blanks.
    const std::size_t whole = (i - start) / 7;
    cells += whole + (filled > whole * 7 ? 1 : 0);
  }
  return cells;
}

}  // namespace

QHash<QString, bool> CabinImportClocks(const QStringList& paths) {
  QHash<QString, bool> clocks;
  QSet<QString> untold;
  std::string bytes;
  for (const QString& path : paths) {
    const std::optional<CabinName> name = ReadCabinName(path);
    if (!name) continue;
    std::size_t cells = 0;
    try {
      if (const std::optional<std::size_t> plain = CountPlainCabinCells(path, bytes)) {
        cells = *plain;
      } else {
        TextSource source(path, 1);
        ForEachCabinCell(source, nullptr, [&](std::string_view, std::string_view, std::size_t) { ++cells; });
      }
    } catch (const ImportError&) {
      continue;  // its own import says why
    }
    const std::optional<bool> told = CountCabinCells(name->firstDay, cells).told;
    if (!told) continue;
    const QString key = session::CaselessId(name->customerId);
    if (const auto at = clocks.constFind(key); at != clocks.constEnd() && *at != *told) untold.insert(key);
    clocks.insert(key, *told);
  }
  for (const QString& key : untold) clocks.remove(key);
  return clocks;
}

FileSummary ReadCabinFile(TextSource& source, DayWriter& w, ImportProgress& progress, std::optional<bool> localTold) {
  const std::optional<CabinName> name = ReadCabinName(source.Path());
  if (!name) {
    throw ImportError(QStringLiteral("The name of the file %1 holds no year, month and customer of a cabin file (as "
                                     "X501K17.dbf: 5 the year, 01 the month, K17 the customer).")
                          .arg(source.Path()));
  }
  // The cells of the file in order, each with its energy (a blank cell is -100 and gives none) and
  // the line it stands on (for the message of a day refused).
  std::vector<float> cells;
  std::vector<double> cellEnergy;
  std::vector<qint64> cellLines;
  std::vector<std::size_t> cellPlaces;  // where in its line each cell stands
  std::vector<std::string> lines;
  qint64 lineNo = 0;
  ForEachCabinCell(source, &progress, [&](std::string_view line, std::string_view cell, std::size_t at) {
    if (lineNo != source.LineNo()) {
      lineNo = source.LineNo();
      lines.emplace_back(line);
    }
    float value = kMissingValue;
    double energy = 0;
    if (!TrimSpace(cell).empty()) {
      const std::optional<double> v = ParseNumber(cell);
      if (!v || !StorableValue(*v, 1))
        throw source.LineError(QStringLiteral("Invalid value: %1").arg(source.Text(cell)));
      value = static_cast<float>(*v);
      energy = *v;
    }
    cells.push_back(value);
    cellEnergy.push_back(energy);
    cellLines.push_back(source.LineNo());
    cellPlaces.push_back(at);
  });
  // 24 cells a day from the first of the month, as the format lays them, unless the month's count
  // of cells is whole days of a meter on local time (23 cells on the day summer time begins, 25 on
  // the day it ends). Those are read in local time where the count tells it (more cells than the
  // month has hours in normal time) or other files of the import do (`localTold`); where nothing
  // tells, the file is refused naming what each clock makes of its cells, never stored with its
  // days shifted. A count of whole days in normal time is read so, unless the import tells local
  // time (the file then ends within a day of local time).
  const auto localHours = LocalHoursOf;
  const CabinCount count = CountCabinCells(name->firstDay, cells.size());
  bool local = count.told.value_or(localTold.value_or(false));
  if (count.localWhole && !count.told && !localTold) {
    const std::size_t normalDays = cells.size() / 24;
    throw ImportError(
        QStringLiteral("The %1 cells of the file %2 fit either clock: in normal time they make %3 whole days and end "
                       "within the day %4 (after hour %5), in local time, with %6 cells on %7, %8 whole days; nothing "
                       "else in the import tells which clock its meter keeps. Nothing of the file is stored.")
            .arg(cells.size())
            .arg(source.Path())
            .arg(normalDays)
            .arg(session::GeneralDate(name->firstDay.addDays(static_cast<qint64>(normalDays))))
            .arg(cells.size() - normalDays * 24)
            .arg(LocalHoursOf(count.change))
            .arg(session::GeneralDate(count.change))
            .arg(count.localDays));
  }
  FileSummary summary;
  summary.customerId = name->customerId;
  ImportDay d;
  d.customerId = name->customerId;
  d.day = name->firstDay;
  for (std::size_t at = 0;; d.day = d.day.addDays(1)) {
    const std::size_t hours = local ? localHours(d.day) : 24;
    if (at + hours > cells.size()) {
      // The cells of a day the file ends within are not stored.
      if (at < cells.size()) {
        summary.leftOut = d.day;
        summary.leftOutHours = static_cast<int>(cells.size() - at);
        summary.localClock = CabinCellsInLocalTime(name->firstDay, cells.size(), summary);
      }
      break;
    }
    double energy = 0;
    d.noted.Clear();
    for (std::size_t h = 0; h < hours; ++h) {
      d.values[h] = cells[at + h];
      energy += cellEnergy[at + h];
      const qint64 lineNo = cellLines[at + h];
      d.Note(cells[at + h], lineNo,
             TrimSpace(std::string_view(lines[static_cast<std::size_t>(lineNo - 2)]).substr(cellPlaces[at + h], 7)));
    }
    d.intervals = static_cast<int>(hours);
    d.clockChange = ClockChange::None;
    if (hours != 24) {
      d.intervals = hours == 25 ? FoldRepeatedHour(d.values, 1) : FillSkippedHour(d.values, 1);
      d.clockChange = ChangeOfCount(static_cast<int>(hours));
    }
    at += hours;
    // A blank cell gives no value: a stored day keeps its own there.
    d.CarryValues();
    try {
      w.Store(d);
    } catch (const ValueRefused& e) {
      const qint64 lineNo = e.origin.line > 0 ? e.origin.line : cellLines[at - 1];
      throw source.LineError(e.what_(), lineNo, source.Text(lines[static_cast<std::size_t>(lineNo - 2)]));
    } catch (const DayRefused& e) {
      const qint64 lineNo = cellLines[at - 1];
      throw source.LineError(e.what_(), lineNo, source.Text(lines[static_cast<std::size_t>(lineNo - 2)]));
    }
    summary.energy += energy;
    if (summary.days == 0) summary.first = d.day;
    summary.last = d.day;
    ++summary.days;
  }
  return summary;
}

// ---- ABB

std::optional<QDate> AbbFileDate(const QString& path) {
  const QByteArray tail = path.right(10).toLatin1();
  const std::string_view s(tail.constData(), static_cast<std::size_t>(tail.size()));
  const int day = session::DatePart(Piece(s, 0, 2));
  const int month = session::DatePart(Piece(s, 2, 2));
  const int yy = session::DatePart(Piece(s, 4, 2));
  const QDate d = session::MakeDate(yy < 0 ? 0 : session::NotInTheFutureYear(yy), month, day);
  if (d == session::ZeroDate || path.size() < 10) return std::nullopt;
  return d;
}

namespace {

constexpr std::size_t kAbbFirstCell = 25;  // position 26, from 0
constexpr std::size_t kAbbCell = 7;

// The count of cells of an ABB line from its first hour on, up to the end of the line.
int AbbCells(const CharColumns& line) {
  return line.Size() > kAbbFirstCell ? static_cast<int>((line.Size() - kAbbFirstCell + kAbbCell - 1) / kAbbCell) : 0;
}

// The cells of an ABB line from its first hour on, up to the end of the line. `countOnly`: an
// ordinary line of no more than its 24 hours tells the layout by its count alone, and its cells
// are not read (but those of the days after a change of the clock, whose hours tell which reading
// of the change day they support).
DayLine AbbDayLine(const QDate& day, const CharColumns& line, bool countOnly) {
  DayLine l;
  l.day = day;
  if (countOnly && AbbCells(line) <= 24 && ClockChangeOn(day) == ClockChange::None && !FieldsWanted(day)) {
    l.count = AbbCells(line);
    return l;
  }
  for (std::size_t at = kAbbFirstCell; at < line.Size(); at += kAbbCell) {
    const std::string_view cell = TrimSpace(line.Piece(at, kAbbCell));
    l.fields.push_back(LineField::Of(cell, cell.empty() ? std::nullopt : ParseNumber(cell)));
  }
  return l;
}

}  // namespace

MeterLayouts AbbImportLayout(const QStringList& paths) {
  MeterLayouts layouts;
  for (const QString& path : paths) {
    const std::optional<QDate> day = AbbFileDate(path);
    if (!day || day->year() < 1974) continue;
    try {
      TextSource source(path);
      const QString file = paths.size() > 1 ? QFileInfo(path).fileName() : QString();
      while (source.Next()) {
        const CharColumns line = source.Columns(source.Line());
        if (line.Piece(20, 3) != "kWh") continue;
        DayLine l = AbbDayLine(*day, line, true);
        l.lineNo = source.LineNo();
        l.file = file;
        layouts.Add(source.Text(TrimSpace(line.Piece(0, 16))), std::move(l));
      }
    } catch (const ImportError&) {
      // A file that cannot be read tells nothing; its own import says why.
    }
  }
  layouts.Learn();
  return layouts;
}

void ReadAbbFile(TextSource& source, const QDate& day, DayWriter& w, ImportProgress& progress,
                 const MeterLayouts& layouts) {
  ImportDay d;
  d.day = day;
  std::string lastId;
  QString id;
  const DayLineLayout* layout = nullptr;
  while (source.Next()) {
    progress.Tick(source.Fraction());
    // Positions are characters: an id holding "ø" in a UTF-8 file leaves the unit where it is.
    const CharColumns line = source.Columns(source.Line());
    if (line.Piece(20, 3) != "kWh") continue;
    const std::string_view idCell = TrimSpace(line.Piece(0, 16));
    if (idCell != lastId || !layout) {
      lastId.assign(idCell);
      id = source.Text(idCell);
      // Each meter is read by the layout and on the clock its own lines in the files of the
      // import tell.
      layout = &layouts.Of(id);
    }
    d.customerId = id;
    d.noted.Clear();
    // Hour h (from 0) from the line's cell `at` (from 0): a blank cell, or one beyond the end of a
    // shorter line, is 0.
    const auto readHour = [&](std::size_t h, std::size_t at) {
      const std::string_view cell = line.Piece(kAbbFirstCell + kAbbCell * at, kAbbCell);
      double value = 0;
      if (!TrimSpace(cell).empty()) {
        const std::optional<double> v = ParseNumber(cell);
        if (!v)
          throw source.LineError(QStringLiteral("Invalid value for hour %1: %2").arg(h + 1).arg(source.Text(cell)));
        value = *v;
      }
      d.values[h] = static_cast<float>(value);
      d.Note(d.values[h], source.LineNo(), TrimSpace(cell));
    };
    if (layout->ReadsAsItStands(day, AbbCells(line))) {
      // The day's 24 values end at position 193.
      for (std::size_t h = 0; h < 24; ++h) readHour(h, h);
      d.intervals = 24;
      d.clockChange = ClockChange::None;
      StoreAt(w, d, source);
      continue;
    }
    DayLine read = AbbDayLine(day, line, false);
    read.lineNo = source.LineNo();
    const std::variant<LineReading, QString> reading = layout->Read(read);
    if (const QString* refused = std::get_if<QString>(&reading)) throw source.LineError(*refused);
    const LineReading& hours = std::get<LineReading>(reading);
    for (int h = 0; h < hours.hours; ++h)
      readHour(static_cast<std::size_t>(h), static_cast<std::size_t>(hours.at[static_cast<std::size_t>(h)]));
    if (hours.hours < 24) d.values[23] = 0;
    d.intervals = *TwentyFourHoursOn(d.values, hours.hours, day);
    d.clockChange = ChangeOfCount(hours.hours);
    StoreAt(w, d, source);
  }
}

// ---- TEE

namespace {

// A number field of a TEE record: a number with blanks around it, or blanks only, which read 0.
// Anything else, a letter typed for a digit above all, is damage: reading the digits before it
// would store a day on the wrong date or every value a hundred times too large.
std::optional<double> TeeNumber(std::string_view field) {
  const std::string_view t = TrimSpace(field);
  if (t.empty()) return 0.0;
  if (std::any_of(t.begin(), t.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }))
    return std::nullopt;
  return ParseNumber(t);
}

// The customer of a TEE file: its name after the first two characters, without its suffix, so
// that meters whose ids differ only after the sixth character keep days of their own.
QString TeeCustomerId(const QString& path) {
  const QString name = session::FileNameOfPath(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return name.left(dot < 0 ? name.size() : dot).mid(2);
}

}  // namespace

FileSummary ReadTeeFile(const QString& path, int intervalsPerDay, DayWriter& w, ImportProgress& progress) {
  constexpr qint64 kRecord = 392;
  FileSummary summary;
  summary.customerId = TeeCustomerId(path);
  if (session::TrimBlanks(summary.customerId).isEmpty()) {
    throw ImportError(QStringLiteral("The name of the file %1 holds no customer id after its first two characters. "
                                     "Nothing of it is stored.")
                          .arg(path));
  }
  FileBytes file(path);
  if (file.Size() % kRecord != 0) {
    throw ImportError(QStringLiteral("The file %1 does not hold whole records of %2 characters: it is cut short or "
                                     "is no TEE file. Nothing of it is stored.")
                          .arg(path)
                          .arg(kRecord));
  }
  std::array<char, kRecord> record{};
  const std::string_view r(record.data(), record.size());
  qint64 recordNo = 0;
  const auto recordError = [&](const QString& what) {
    return ImportError(
        BadLineMessage(what, path, recordNo, QString::fromLatin1(record.data(), 40) + QStringLiteral("…")));
  };
  const auto readRecord = [&] {
    if (file.Read(record.data(), kRecord) < kRecord) return false;
    ++recordNo;
    for (const char c : record) {
      if (static_cast<unsigned char>(c) < 32)
        throw ImportError(QStringLiteral("The file %1 holds bytes that no TEE file holds (record %2): it is damaged. "
                                         "Nothing of it is stored.")
                              .arg(path)
                              .arg(recordNo));
    }
    return true;
  };
  // The field at positions `from` + 1 … `from` + `length` of the record read last holds no number.
  const auto fieldError = [&](std::size_t from, std::size_t length, const QString& what) {
    return recordError(QStringLiteral("Invalid %1 (positions %2-%3): %4")
                           .arg(what)
                           .arg(from + 1)
                           .arg(from + length)
                           .arg(QString::fromLatin1(Piece(r, from, length))));
  };
  const auto header = [&](std::size_t from, std::size_t length, const char* what) {
    const std::optional<double> v = TeeNumber(Piece(r, from, length));
    if (!v) throw fieldError(from, length, QLatin1String(what));
    return *v;
  };
  if (!readRecord()) throw ImportError(QStringLiteral("The file %1 holds no records.").arg(path));
  int days = RoundHalfEven(header(12, 3, "number of days"));
  if (days == 0) days = 329;
  const double divisor = header(15, 4, "divisor");
  const double multiplier = header(19, 4, "multiplier");
  int factor = RoundHalfEven(header(23, 2, "factor"));
  if (factor == 0) factor = 1;
  if (divisor == 0) throw recordError(QStringLiteral("The divisor of the file's header is 0"));
  const double perCount = multiplier / divisor * 0.1 * factor;
  const int q = std::clamp(RoundHalfEven(96.0 / std::max(intervalsPerDay, 1)), 1, 96);
  ImportDay d;
  d.customerId = summary.customerId;
  d.intervals = RoundHalfEven(96.0 / q);
  QDate previous;
  for (int counted = 0; counted < days && readRecord();) {
    progress.Tick(file.Fraction());
    if (Piece(r, 0, 4) == "FFFF") continue;
    ++counted;
    // Year, month and day: whole numbers, none below 0.
    std::array<int, 3> ymd{};
    bool dated = true;
    for (std::size_t k = 0; k < 3; ++k) {
      const std::optional<double> v = TeeNumber(Piece(r, 2 * k, 2));
      dated = dated && v && *v >= 0;
      if (dated) ymd[k] = RoundHalfEven(*v);
    }
    const QDate day =
        dated ? session::MakeDate(session::NotInTheFutureYear(ymd[0]), ymd[1], ymd[2]) : session::ZeroDate;
    if (day == session::ZeroDate)
      throw recordError(QStringLiteral("Invalid date: ") + QString::fromLatin1(record.data(), 6));
    if (previous.isValid() && previous.daysTo(day) < -1) {
      throw ImportError(QStringLiteral("The records in the file: ") + path + QStringLiteral(" are not consecutive ") +
                        QStringLiteral("Last date: ") + session::GeneralDate(previous) + QStringLiteral(" New date: ") +
                        session::GeneralDate(day) + QStringLiteral("\n Nothing of the file is stored."));
    }
    previous = day;
    std::array<int, 96> counts{};
    for (int j = 1; j <= 96; ++j) {
      const std::size_t from = static_cast<std::size_t>(4 * j + 2);
      const std::optional<double> v = TeeNumber(Piece(r, from, 4));
      if (!v) throw fieldError(from, 4, QStringLiteral("count of quarter hour %1").arg(97 - j));
      counts[static_cast<std::size_t>(96 - j)] = RoundHalfEven(*v);
    }
    d.noted.Clear();
    for (int j = 1; j <= 96; ++j) {
      const std::size_t from = static_cast<std::size_t>(4 * j + 2);
      d.Note(static_cast<float>(counts[static_cast<std::size_t>(96 - j)] * perCount * 4), recordNo,
             TrimSpace(Piece(r, from, 4)));
    }
    for (int k = 0; k < d.intervals; ++k) {
      double e = 0;
      for (int i = k * q; i < (k + 1) * q && i < 96; ++i) e += counts[static_cast<std::size_t>(i)] * perCount;
      d.values[static_cast<std::size_t>(k)] = static_cast<float>(e * 4 / q);
      summary.energy += e;
    }
    d.day = day;
    try {
      w.Store(d);
    } catch (const DayRefused& e) {
      throw recordError(e.what_());
    }
    if (!summary.first.isValid() || day < summary.first) summary.first = day;
    if (!summary.last.isValid() || day > summary.last) summary.last = day;
    ++summary.days;
  }
  return summary;
}

// ---- Customer workbooks

QList<QDate> ReadCustomerSheet(const common::ExcelRange& sheet, const QString& customerId, DayWriter& w,
                               ImportProgress& progress, const QString& path, const session::DateReading& dates) {
  QList<QDate> leftOut;
  // The days closed by a midnight row, with that row and whether they are of use (their sum is more
  // than 0; the others are not stored): each held where it was put, as a day with its notes is large
  // (a vector would copy every day it holds each time it grows).
  struct Closed {
    ImportDay day;
    int row;
    bool used;
  };
  std::deque<Closed> closed;
  ImportDay d;
  d.noted.Call("row");
  d.customerId = customerId;
  bool open = false;  // a day has hour rows not yet closed by a midnight row
  double sum = 0;
  int stored = 0;
  int firstHour = 24;                               // the hour of the open day's first row (the hour it ends)
  int lastHour = 0;                                 // and of its last row
  bool changeRow = false;                           // a row ended the hour the clock changes (02:00–03:00)
  unsigned hoursEnded = 0;                          // bit h: a row ended the hour h (from 1)
  std::array<std::pair<int, float>, 25> endedBy{};  // the row that ended each hour, and its value
  // The clock of the sheet's meter, as its day summer time begins tells it (true: local time): a
  // sheet in normal time ends that day's third hour, so a row ending the third hour again on the
  // day summer time ends is that row given twice, not the hour's second pass.
  std::optional<bool> localClock;
  const auto openDay = [&](const QDate& day) {
    d.day = day;
    d.intervals = 24;
    d.noted.Clear();
    d.clockChange = ClockChange::None;
    std::fill_n(d.values.begin(), 24, kMissingValue);
    sum = 0;
    firstHour = 24;
    lastHour = 0;
    changeRow = false;
    hoursEnded = 0;
  };
  const auto cellError = [&](int row, const QString& column, const QString& what) {
    return ImportError(what + QStringLiteral(" in file: ") + path + QStringLiteral("\n Row :") + QString::number(row) +
                       QStringLiteral(" Column: ") + column +
                       QStringLiteral("\n Please correct the error. \n All updates from the import are canceled."));
  };
  // A day refused for a value it cannot hold beside the others: at that value's own row, as the
  // sheet holds it, else at the day's row `row`.
  const auto notHeld = [&](const ValueRefused& e, int row) {
    if (e.origin.line > 0) return cellError(static_cast<int>(e.origin.line), QStringLiteral("B"), e.what_());
    return cellError(row, QStringLiteral("A"), e.what_());
  };
  // A day left out for want of its midnight row is told, not stored; one that holds what no day can
  // is refused all the same.
  const auto leaveOut = [&](int row) {
    if (const std::optional<ValueRefused> refused = UnstorableDay(d)) throw notHeld(*refused, row);
    leftOut << d.day;
  };
  QHash<QDate, std::pair<int, float>> midnightRows;  // the row that closed each day, and its value
  const int lastRow = std::max(sheet.LastRow(), 10);
  for (int row = 10; row <= lastRow + 1; ++row) {
    const common::ExcelCell& a = sheet.Cell(row, 1);
    if (a.IsEmpty()) break;
    for (const int column : {1, 2}) {
      const common::ExcelCell& cell = sheet.Cell(row, column);
      if (cell.type != common::ExcelCellType::Formula) continue;
      const QString name = column == 1 ? QStringLiteral("A") : QStringLiteral("B");
      if (const std::optional<QString> formula = common::FormulaWithoutResult(cell, name + QString::number(row)))
        throw cellError(row, name, *formula);
    }
    std::optional<QDateTime> t = sheet.DateTimeAt(row, 1);
    if (!t && a.type == common::ExcelCellType::Text) t = session::LocaleDate(a.text, dates);
    if (!t) throw cellError(row, QStringLiteral("A"), QStringLiteral("Not a date and time: ") + a.Text());
    const common::ExcelCell& b = sheet.Cell(row, 2);
    float value = kMissingValue;
    if (!b.IsEmpty()) {
      std::optional<double> v;
      if (b.type == common::ExcelCellType::Number) v = b.number;
      if (b.type == common::ExcelCellType::Text) v = session::LocaleNumber(b.text);
      if (!v) throw cellError(row, QStringLiteral("B"), QStringLiteral("Not a number: ") + b.Text());
      if (!StorableValue(*v, 1))
        throw cellError(row, QStringLiteral("B"), QStringLiteral("Invalid value: ") + b.Text());
      value = static_cast<float>(*v);
    }
    // The value as the sheet writes it, for a refusal that names it: a number written as its cell's
    // text is (15 significant digits), without making a text of every row.
    const auto noteValue = [&] {
      if (value == kMissingValue) return;
      if (b.type == common::ExcelCellType::Number) {
        std::array<char, 32> text;
        const auto [end, ec] =
            std::to_chars(text.data(), text.data() + text.size(), b.number, std::chars_format::general, 15);
        if (ec == std::errc()) {
          d.Note(value, row, std::string_view(text.data(), static_cast<std::size_t>(end - text.data())));
          return;
        }
      }
      const QByteArray written = b.Text().toUtf8();
      d.Note(value, row, std::string_view(written.constData(), static_cast<std::size_t>(written.size())));
    };
    const int hour = t->time().hour();
    if (hour != 0) {
      // An hour of a day whose midnight row never came: that day is left out.
      if (open && t->date() != d.day) leaveOut(row);
      if (!open || t->date() != d.day) {
        openDay(t->date());
        open = true;
      }
      // A row that ends an hour of the day again is refused: only the third hour, on the day
      // summer time ends, is ended twice (below), once.
      const bool secondPass = hour == kChangeHour + 1 && lastHour == hour && localClock != false &&
                              ClockChangeOn(d.day) == ClockChange::RepeatsAnHour;
      const unsigned bit = 1u << (secondPass ? 0 : hour);
      if (hoursEnded & bit) {
        // The same value given again adds nothing; another value for the hour is refused naming
        // both rows.
        const auto [firstRow, first] = endedBy[secondPass ? 0 : static_cast<std::size_t>(hour)];
        if (first == value) continue;
        throw cellError(row, QStringLiteral("A"),
                        HourGivenTwice(hour - 1, d.day) + QStringLiteral(" (rows %1 and %2 end it with %3 and %4)")
                                                              .arg(firstRow)
                                                              .arg(row)
                                                              .arg(static_cast<double>(first))
                                                              .arg(b.Text()));
      }
      hoursEnded |= bit;
      endedBy[secondPass ? 0 : static_cast<std::size_t>(hour)] = {row, value};
      float& slot = d.values[static_cast<std::size_t>(hour - 1)];
      // On the day summer time ends, a clock of local time ends the third hour twice: the second
      // row is the hour's second pass, and the day holds both.
      if (secondPass) {
        slot = BothPasses(slot, value);
        d.clockChange = ClockChange::RepeatsAnHour;
        if (!std::isfinite(slot))
          throw cellError(row, QStringLiteral("B"), QStringLiteral("Invalid value: ") + b.Text());
      } else {
        slot = value;
      }
      noteValue();
      if (value != kMissingValue) sum += value;
      firstHour = std::min(firstHour, hour);
      lastHour = hour;
      changeRow = changeRow || hour == kChangeHour + 1;
    } else if (row > 10) {
      // The midnight row is hour 24 of the day before.
      const QDate day = t->date().addDays(-1);
      // A midnight row given again adds nothing where it repeats the value; another value for the
      // same hour is refused naming both rows, never stored over the first.
      if (const auto before = midnightRows.constFind(day); before != midnightRows.constEnd()) {
        const float first = before->second;
        if (first == value || (std::isnan(first) && std::isnan(value))) continue;
        throw cellError(row, QStringLiteral("A"),
                        HourGivenTwice(23, day) + QStringLiteral(" (rows %1 and %2 end it with %3 and %4)")
                                                      .arg(before->first)
                                                      .arg(row)
                                                      .arg(static_cast<double>(first))
                                                      .arg(b.Text()));
      }
      midnightRows.insert(day, {row, value});
      if (!open || d.day != day) {
        if (open) leaveOut(row);
        openDay(day);
      }
      d.values[23] = value;
      noteValue();
      if (value != kMissingValue) sum += value;
      if (ClockChangeOn(d.day) == ClockChange::SkipsAnHour && firstHour <= kChangeHour) localClock = !changeRow;
      // The hour that a clock of local time skips, between rows of the day, was not used.
      if (ClockChangeOn(d.day) == ClockChange::SkipsAnHour && firstHour <= kChangeHour && !changeRow) {
        d.values[kChangeHour] = 0;
        d.clockChange = ClockChange::SkipsAnHour;
      }
      d.CarryValues();
      closed.push_back({d, row, sum > 0});
      open = false;
    }
  }
  if (open) leaveOut(lastRow);
  // A day told left out is not stored, also where rows of it were closed by a midnight row apart
  // from the others.
  for (const auto& [day, row, used] : closed) {
    if (leftOut.contains(day.day)) continue;
    try {
      // A day of no use is not stored, but one that holds what no day can is refused all the same.
      if (!used) {
        if (const std::optional<ValueRefused> refused = UnstorableDay(day)) throw *refused;
        continue;
      }
      w.Store(day);
    } catch (const ValueRefused& e) {
      throw notHeld(e, row);
    } catch (const DayRefused& e) {
      throw cellError(row, QStringLiteral("A"), e.what_());
    }
    ++stored;
    progress.ShowNow(std::min(stored / 365.0, 1.0));
  }
  return leftOut;
}

}  // namespace kw::metered
