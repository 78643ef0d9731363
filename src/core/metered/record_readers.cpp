#include "metered/record_readers.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "metered/clock_mark.h"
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

void ReadStarRecordFile(TextSource& source, double factor, DayWriter& w, ImportProgress& progress) {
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
  unsigned hoursGiven = 0;                 // bit h: a record of hour h
  std::array<qint64, 25> givenLine{};      // the line of each hour's record (24: the second pass)
  std::array<std::string, 25> givenValue;  // and its value as written
  bool hourBefore = false, hourOf = false, hourAfter = false;
  const auto close = [&] {
    if (!open) return;
    if (!hourOf && hourBefore && hourAfter && ClockChangeOn(d.day) == ClockChange::SkipsAnHour) {
      d.values[kChangeHour] = 0;
      d.clockChange = ClockChange::SkipsAnHour;
    }
    d.CarryValues();
    StoreAt(w, d, source);
    closed.insert(dayCustomer, d.day);
    open = false;
  };
  std::optional<std::string> lastId;
  QString id, customer;
  while (source.Next()) {
    progress.Tick(source.Fraction());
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
    const QDate day = session::MakeDate(yy < 0 ? 0 : 2000 + yy, session::DatePart(date.Piece(3, 2)),
                                        session::DatePart(date.Piece(0, 2)));
    if (day == session::ZeroDate || date.Size() < 8)
      throw source.LineError(QStringLiteral("Invalid date: %1").arg(source.Text(dateCell)));
    const std::optional<long long> hour = ParseWhole(hourCell);
    if (!hour || *hour < 0 || *hour > 23)
      throw source.LineError(QStringLiteral("Illegal hour: %1").arg(source.Text(hourCell)));
    if (!lastId || idCell != *lastId) {
      id = source.Text(idCell);
      try {
        customer = w.Spelling(id);
      } catch (const DayRefused& e) {
        throw source.LineError(e.what_());
      }
      lastId.emplace(idCell);
    }
    if (open && (day != d.day || customer != dayCustomer)) close();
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
    const bool again =
        *hour == kChangeHour && lastHour == kChangeHour && ClockChangeOn(d.day) == ClockChange::RepeatsAnHour;
    const unsigned bit = 1u << (again ? 24 : *hour);
    if (hoursGiven & bit) {
      // The same record written again adds nothing; another value for the hour is refused.
      const std::size_t at = again ? 24 : static_cast<std::size_t>(*hour);
      if (valueCell == givenValue[at]) continue;
      throw source.LineError(HourGivenTwice(static_cast<int>(*hour), d.day) +
                             QStringLiteral(" (records of line %1 and of this line give it %2 and %3)")
                                 .arg(givenLine[at])
                                 .arg(QString::fromStdString(givenValue[at]), source.Text(valueCell)));
    }
    hoursGiven |= bit;
    givenLine[again ? 24 : static_cast<std::size_t>(*hour)] = source.LineNo();
    givenValue[again ? 24 : static_cast<std::size_t>(*hour)].assign(valueCell);
    const float firstPass = d.values[kChangeHour];
    if (again) d.values[kChangeHour] = kMissingValue;
    if (!valueCell.empty()) {
      const std::optional<double> v = ParseNumber(valueCell);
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

// ---- Nord Pool PO

namespace {

// A used line of a PO file as read: its day, and its fields from the first hour's (field 8) on,
// up to the last that holds anything.
struct PoLine {
  qint64 lineNo = 0;
  QDate day;
  QStringList fields;
};

// The clock a PO line on a change date is on, given that the file's lines give `trailer` fields
// after their hours (nothing: the file's ordinary lines do not tell). Nothing when its count fits
// either clock, or neither.
enum class PoClock { Normal, Local, Either, Neither };
PoClock PoLineClock(const PoLine& line, ClockChange change, std::optional<int> trailer) {
  const int n = static_cast<int>(line.fields.size());
  const int local = change == ClockChange::SkipsAnHour ? 23 : 25;
  // The hour the clock skipped, left empty, is told by its field alone.
  if (change == ClockChange::SkipsAnHour && n > kChangeHour && line.fields[kChangeHour].isEmpty())
    return PoClock::Local;
  if (trailer) {
    return n == 24 + *trailer ? PoClock::Normal : n == local + *trailer ? PoClock::Local : PoClock::Neither;
  }
  // Without ordinary lines to tell, a line may be followed by one field (a total, a status) or none.
  const bool normal = n == 24 || n == 25;
  const bool measured = n == local || n == local + 1;
  return normal && measured ? PoClock::Either : normal ? PoClock::Normal : measured ? PoClock::Local : PoClock::Neither;
}

}  // namespace

void ReadPoFile(TextSource& source, const QString& customerId, DayWriter& w, ImportProgress& progress) {
  static const QStringList kAreas = {QStringLiteral("SE;"), QStringLiteral("NO;"), QStringLiteral("DK;"),
                                     QStringLiteral("FI;")};
  constexpr int kFirstHour = 8;  // the field of hour 1
  // The file is read whole before its days are laid out: its ordinary lines say what follows the
  // hours (nothing, or the day's total, a status or a written 0: never an hour), and its lines on
  // the dates the clock changes say which clock its meter keeps.
  std::vector<PoLine> lines;
  std::vector<std::string_view> fields;
  while (source.Next()) {
    progress.Tick(source.Fraction());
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
  // What the ordinary lines give after their 24 hours: the same number of fields on every one.
  std::optional<int> trailer;
  bool ordinary = false, uniform = true;
  for (const PoLine& l : lines) {
    if (ClockChangeOn(l.day) != ClockChange::None || l.fields.size() < 24) continue;
    const int t = static_cast<int>(l.fields.size()) - 24;
    uniform = uniform && (!ordinary || trailer == t);
    trailer = t;
    ordinary = true;
  }
  if (!uniform) trailer.reset();
  // The clock of the lines on change dates that their count tells, for those it does not.
  std::optional<PoClock> fileClock;
  for (const PoLine& l : lines) {
    const ClockChange change = ClockChangeOn(l.day);
    if (change == ClockChange::None) continue;
    const PoClock clock = PoLineClock(l, change, trailer);
    if (clock == PoClock::Normal || clock == PoClock::Local)
      fileClock = fileClock && *fileClock != clock ? PoClock::Either : clock;
  }
  if (fileClock == PoClock::Either) fileClock.reset();

  ImportDay d;
  d.customerId = customerId;
  for (const PoLine& l : lines) {
    const auto lineError = [&](const QString& what) {
      return source.LineError(what, l.lineNo, source.LineTextAt(l.lineNo));
    };
    d.day = l.day;
    d.clockChange = ClockChange::None;
    d.noted.Clear();
    const ClockChange change = ClockChangeOn(l.day);
    int hours = 24;
    if (change != ClockChange::None) {
      PoClock clock = PoLineClock(l, change, trailer);
      if (clock == PoClock::Either && fileClock) clock = *fileClock;
      const int n = static_cast<int>(l.fields.size());
      const int local = change == ClockChange::SkipsAnHour ? 23 : 25;
      // A count that fits both clocks, or neither where the line gives more than the hours of
      // either, is refused naming what each clock makes of it.
      if (clock == PoClock::Either || (clock == PoClock::Neither && n >= 24)) {
        const auto reading = [&](int hours) {
          return n == hours  ? QStringLiteral("%1 hours").arg(hours)
                 : n > hours ? QStringLiteral("%1 hours and %2 more after them").arg(hours).arg(n - hours)
                             : QStringLiteral("%1 of its %2 hours").arg(n).arg(hours);
        };
        QString what = ClockUntold(l.day, n, reading(24), reading(local));
        if (trailer)
          what += QStringLiteral(" (the file's other lines give 24 hours and %1 more after them)").arg(*trailer);
        throw lineError(what);
      }
      if (clock == PoClock::Local &&
          !(change == ClockChange::SkipsAnHour && l.fields.size() > kChangeHour && l.fields[kChangeHour].isEmpty()))
        hours = local;
    }
    for (int h = 0; h < hours; ++h) {
      const QString cell = h < l.fields.size() ? l.fields[h] : QString();
      float& value = d.values[static_cast<std::size_t>(h)];
      if (cell.isEmpty()) {
        // The hour that the clock skips was not used.
        if (change == ClockChange::SkipsAnHour && h == kChangeHour && hours == 24) {
          value = 0;
          d.clockChange = ClockChange::SkipsAnHour;
          continue;
        }
        throw lineError(QStringLiteral("Missing data for hour %1").arg(h + 1));
      }
      const std::optional<double> v = session::LocaleNumber(cell);
      if (!v) throw lineError(QStringLiteral("Invalid value for hour %1: %2").arg(h + 1).arg(cell));
      value = static_cast<float>(*v * 1000);
      const QByteArray written = cell.toUtf8();
      d.Note(value, l.lineNo, std::string_view(written.constData(), static_cast<std::size_t>(written.size())));
    }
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

FileSummary ReadCabinFile(TextSource& source, DayWriter& w, ImportProgress& progress) {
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
  source.Next();  // the heading, passed over
  while (source.Next()) {
    progress.Tick(source.Fraction());
    std::string_view line = source.Line();
    lines.emplace_back(line);
    for (std::size_t at = 0; at < line.size(); at += 7) {
      const std::string_view cell = line.substr(at, 7);
      // Blanks after a line's last whole cell are no cell.
      if (cell.size() < 7 && TrimSpace(cell).empty()) break;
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
    }
  }
  // 24 cells a day from the first of the month, as the format lays them, unless the month's count
  // of cells fits only a meter on local time (23 cells on the day summer time begins, 25 on the day
  // it ends): more cells than the month has hours in normal time, all of them whole days in local
  // time. A count whole in local time that normal time cuts within a day, but within the month's
  // hours, fits either clock: it is read as the format lays it, as it always was, and the closing
  // message says what the cells would make in local time.
  const auto localHours = [](const QDate& day) -> std::size_t {
    const ClockChange clock = ClockChangeOn(day);
    return clock == ClockChange::SkipsAnHour ? 23 : clock == ClockChange::RepeatsAnHour ? 25 : 24;
  };
  bool local = false;
  {
    const QDate first = name->firstDay;
    const std::size_t monthHours = static_cast<std::size_t>(first.daysInMonth()) * 24;
    std::size_t at = 0;
    QDate day = first;
    bool change = false;
    while (at + localHours(day) <= cells.size()) {
      change = change || ClockChangeOn(day) != ClockChange::None;
      at += localHours(day);
      day = day.addDays(1);
    }
    local = change && at == cells.size() && cells.size() % 24 != 0 && cells.size() > monthHours;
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
  const QDate d = session::MakeDate(yy < 0 ? 0 : yy > 70 ? 1900 + yy : 2000 + yy, month, day);
  if (d == session::ZeroDate || path.size() < 10) return std::nullopt;
  return d;
}

void ReadAbbFile(TextSource& source, const QDate& day, DayWriter& w, ImportProgress& progress) {
  constexpr std::size_t kFirstCell = 25;  // position 26, from 0
  constexpr std::size_t kCell = 7;
  ImportDay d;
  d.day = day;
  const ClockChange change = ClockChangeOn(day);
  std::string lastId;
  QString id;
  while (source.Next()) {
    progress.Tick(source.Fraction());
    // Positions are characters: an id holding "ø" in a UTF-8 file leaves the unit where it is.
    const CharColumns line = source.Columns(source.Line());
    if (line.Piece(20, 3) != "kWh") continue;
    const std::string_view idCell = TrimSpace(line.Piece(0, 16));
    if (idCell != lastId) {
      lastId.assign(idCell);
      id = source.Text(idCell);
    }
    d.customerId = id;
    d.noted.Clear();
    // The day's 24 values end at position 193; those beyond the end of a shorter line are 0.
    for (std::size_t h = 0; h < 24; ++h) {
      const std::string_view cell = line.Piece(kFirstCell + kCell * h, kCell);
      double value = 0;
      if (!TrimSpace(cell).empty()) {
        const std::optional<double> v = ParseNumber(cell);
        if (!v)
          throw source.LineError(QStringLiteral("Invalid value for hour %1: %2").arg(h + 1).arg(source.Text(cell)));
        value = *v;
      }
      d.values[h] = static_cast<float>(value);
      d.Note(d.values[h], source.LineNo(), TrimSpace(cell));
    }
    int hours = 24;
    // A meter on local time writes the cells of the hours it measured: a line that ends after 23
    // cells on the day summer time begins (a blank cell is a cell, read 0). On the day it ends, a
    // number at positions 194–200 is its 25th hour, whatever its size: a file holds one day, so no
    // other line of it could tell that cell to be anything else. Text there (a status), as any
    // position after the day's cells, is not read.
    if (change == ClockChange::SkipsAnHour && line.Size() > kFirstCell + kCell * 22 &&
        line.Size() <= kFirstCell + kCell * 23) {
      hours = 23;
    } else if (change == ClockChange::RepeatsAnHour) {
      const std::string_view cell = TrimSpace(line.Piece(kFirstCell + kCell * 24, kCell));
      if (const std::optional<double> v = cell.empty() ? std::nullopt : ParseNumber(cell)) {
        d.values[24] = static_cast<float>(*v);
        d.Note(d.values[24], source.LineNo(), cell);
        hours = 25;
      }
    }
    d.intervals = *TwentyFourHoursOn(d.values, hours, day);
    d.clockChange = ChangeOfCount(hours);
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
        dated ? session::MakeDate(ymd[0] < 71 ? 2000 + ymd[0] : 1900 + ymd[0], ymd[1], ymd[2]) : session::ZeroDate;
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
                               ImportProgress& progress, const QString& path) {
  QList<QDate> leftOut;
  std::vector<std::pair<ImportDay, int>> closed;  // the days closed by a midnight row, with that row
  ImportDay d;
  d.noted.Call("row");
  d.customerId = customerId;
  bool open = false;  // a day has hour rows not yet closed by a midnight row
  double sum = 0;
  int stored = 0;
  int firstHour = 24;       // the hour of the open day's first row (the hour it ends)
  int lastHour = 0;         // and of its last row
  bool changeRow = false;   // a row ended the hour the clock changes (02:00–03:00)
  unsigned hoursEnded = 0;  // bit h: a row ended the hour h (from 1)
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
  QHash<QDate, std::pair<int, float>> midnightRows;  // the row that closed each day, and its value
  const int lastRow = std::max(sheet.LastRow(), 10);
  for (int row = 10; row <= lastRow + 1; ++row) {
    const common::ExcelCell& a = sheet.Cell(row, 1);
    if (a.IsEmpty()) break;
    for (const int column : {1, 2}) {
      const QString name = column == 1 ? QStringLiteral("A") : QStringLiteral("B");
      if (const std::optional<QString> formula =
              common::FormulaWithoutResult(sheet.Cell(row, column), name + QString::number(row)))
        throw cellError(row, name, *formula);
    }
    std::optional<QDateTime> t = sheet.DateTimeAt(row, 1);
    if (!t && a.type == common::ExcelCellType::Text) t = session::LocaleDate(a.text);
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
    const auto noteValue = [&] {
      const QByteArray written = b.Text().toUtf8();
      d.Note(value, row, std::string_view(written.constData(), static_cast<std::size_t>(written.size())));
    };
    const int hour = t->time().hour();
    if (hour != 0) {
      // An hour of a day whose midnight row never came: that day is left out.
      if (open && t->date() != d.day) leftOut << d.day;
      if (!open || t->date() != d.day) {
        openDay(t->date());
        open = true;
      }
      // A row that ends an hour of the day again is refused: only the third hour, on the day
      // summer time ends, is ended twice (below), once.
      const bool secondPass =
          hour == kChangeHour + 1 && lastHour == hour && ClockChangeOn(d.day) == ClockChange::RepeatsAnHour;
      const unsigned bit = 1u << (secondPass ? 0 : hour);
      if (hoursEnded & bit) throw cellError(row, QStringLiteral("A"), HourGivenTwice(hour - 1, d.day));
      hoursEnded |= bit;
      float& slot = d.values[static_cast<std::size_t>(hour - 1)];
      // On the day summer time ends, a clock of local time ends the third hour twice: the second
      // row is the hour's second pass, and the day holds both.
      if (hour == kChangeHour + 1 && lastHour == hour && ClockChangeOn(d.day) == ClockChange::RepeatsAnHour) {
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
        if (open) leftOut << d.day;
        openDay(day);
      }
      d.values[23] = value;
      noteValue();
      if (value != kMissingValue) sum += value;
      // The hour that a clock of local time skips, between rows of the day, was not used.
      if (ClockChangeOn(d.day) == ClockChange::SkipsAnHour && firstHour <= kChangeHour && !changeRow) {
        d.values[kChangeHour] = 0;
        d.clockChange = ClockChange::SkipsAnHour;
      }
      if (sum > 0) {
        d.CarryValues();
        closed.push_back({d, row});
      }
      open = false;
    }
  }
  if (open) leftOut << d.day;
  // A day told left out is not stored, also where rows of it were closed by a midnight row apart
  // from the others.
  for (const auto& [day, row] : closed) {
    if (leftOut.contains(day.day)) continue;
    try {
      w.Store(day);
    } catch (const ValueRefused& e) {
      // The value as the sheet holds it, at its own row.
      if (e.origin.line > 0) throw cellError(static_cast<int>(e.origin.line), QStringLiteral("B"), e.what_());
      throw cellError(row, QStringLiteral("A"), e.what_());
    } catch (const DayRefused& e) {
      throw cellError(row, QStringLiteral("A"), e.what_());
    }
    ++stored;
    progress.ShowNow(std::min(stored / 365.0, 1.0));
  }
  return leftOut;
}

}  // namespace kw::metered
