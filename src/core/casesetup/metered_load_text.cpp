/*
 * Exports the current case's metered days as tab-separated text, and imports such text from a file
 * or from the clipboard. Export writes a label line and one line per readable day; days laid out
 * for a clock change are written as the hours measured. Import reads the label line with
 * MeteredLoadReader::ReadLabels, then scans every line's dates to decide the order of day and
 * month. It then reads each line with ReadDay and stores it through a MeteredLoadWriter in one
 * transaction, which is committed only after the user confirms.
 */
#include "casesetup/metered_load_text.h"

#include <algorithm>
#include <cmath>

#include "casesetup/metered_load_days.h"
#include "metered/clock_mark.h"
#include "metered/import_pipeline.h"
#include "metered/local_days.h"
#include "model/metered_load.h"
#include "session/busy.h"
#include "session/clipboard_table.h"
#include "session/format.h"
#include "session/hvector.h"
#include "session/locale_text.h"
#include "session/number_text.h"
#include "session/text.h"
#include "session/text_file.h"

namespace kw::casesetup {

using session::Session;

namespace {

const QString kTab = QStringLiteral("\t");
const QString kCanceled = QStringLiteral("\n Please correct the error. \n All updates from the import are canceled.");

// The next cell of a line from `pos`, cut at a tab and trimmed of blanks.
QStringView NextCellOf(QStringView line, qsizetype& pos) {
  // Once pos has passed the end, the line has no more cells and an empty view is returned. A line
  // ending in a tab gives one final empty cell, because pos == size yields an empty cell and moves
  // pos to size + 1. Callers use pos <= size to mean "this cell stands within the line".
  if (pos > line.size()) return {};
  const qsizetype tab = line.indexOf(u'\t', pos);
  const qsizetype end = tab < 0 ? line.size() : tab;
  const QStringView cell = line.mid(pos, end - pos);
  pos = end + 1;
  return session::TrimmedBlanks(cell);
}

// A value cell: a decimal comma or point, an empty cell 0; nullopt for a cell that holds no number.
std::optional<double> CellNumber(QStringView cell) {
  // An empty cell counts as 0. A plain number is tried first, then the user's locale, so "1,5" can
  // still read as 1.5 there.
  if (cell.isEmpty()) return 0.0;
  if (const std::optional<double> n = session::ParseNumber(cell)) return n;
  return session::LocaleNumber(cell.toString());
}

QString DayLineMessage(const QString& head, int lineNo, QStringView line) {
  return head + QStringLiteral(" in file: \n Lineno :") + QString::number(lineNo) + QStringLiteral(" Line: ") +
         line.toString() + kCanceled;
}

// The lines of `rest` that hold more than blanks.
int LinesWithText(QStringView rest) {
  // Counts every line with text to the end, not stopping at further blank lines; LinesNotRead
  // reports this number.
  int count = 0;
  while (!rest.isEmpty()) {
    if (!session::TrimmedBlanks(session::CutLine(rest)).isEmpty()) ++count;
  }
  return count;
}

// The day lines are numbered from 1; the text's own lines count the label line too.
QString EmptyLineName(int lineNo, const QString& source) {
  return QStringLiteral("Lineno :") + QString::number(lineNo) + QStringLiteral(" (line ") +
         QString::number(lineNo + 1) + QStringLiteral(" of the ") + source + QLatin1Char(')');
}

QString EmptyPastedLine(int lineNo) {
  return QStringLiteral("Empty line in the pasted text: \n ") + EmptyLineName(lineNo, QStringLiteral("text")) +
         kCanceled;
}

QString LinesNotRead(int lineNo, int after) {
  return QStringLiteral("The file ends at its empty line, ") + EmptyLineName(lineNo, QStringLiteral("file")) +
         QStringLiteral(": ") + QString::number(after) +
         (after == 1 ? QStringLiteral(" line after it was not read.")
                     : QStringLiteral(" lines after it were not read."));
}

QString IntervalNumber(int j) { return QStringLiteral(" ") + QString::number(j); }

QString MissingInterval(int j, int lineNo, QStringView line) {
  return DayLineMessage(QStringLiteral("Missing data for interval no ") + IntervalNumber(j), lineNo, line);
}

QString IllegalInterval(int j, int lineNo, QStringView line) {
  return DayLineMessage(QStringLiteral("Illegal interval no ") + IntervalNumber(j), lineNo, line);
}

// A cell the day cannot be read from: the error, the line number and the line.
QString BadCell(const QString& what, int lineNo, QStringView line) {
  return QStringLiteral("An error occurred, :") + what + QStringLiteral("\n Lineno :") + QString::number(lineNo) +
         QStringLiteral(" Line: ") + line.toString() + kCanceled;
}

}  // namespace

// ---- Export

QString ExportMeteredLoad(Session& s, int* skipped) {
  // Days whose curve cannot be read are skipped and counted in *skipped when that pointer is
  // given.
  const int intervals = s.Case.IntervalsPerDay;
  const std::vector<MeteredLoadDay> days =
      ReadCaseMeteredDays(s, s.Case.CurrentCountryId, s.Case.CurrentCaseId, intervals);
  // Days of whole hours laid out for a change of the clock are written as the hours measured.
  const bool local = intervals % 24 == 0 && std::any_of(days.begin(), days.end(), [](const MeteredLoadDay& d) {
                       return d.Key.Laid != metered::ClockChange::None;
                     });
  QString text = QStringLiteral("COUNTRYID\tCASEID\tDATE\tINTERVALS");
  for (int i = 1; i <= (local ? intervals / 24 * 25 : intervals); ++i) text += kTab + QString::number(i);
  text += session::CrLf;
  int left = 0;
  text.reserve(text.size() + static_cast<qsizetype>(days.size()) * (40 + 8 * intervals));
  const QString picture = QStringLiteral("##0.000");
  // Room for a day of 25 hours.
  std::vector<float> laid(static_cast<size_t>(intervals / 24 * 25 + intervals % 24));
  for (const MeteredLoadDay& day : days) {
    if (day.Values.empty()) {
      ++left;
      continue;
    }
    std::copy(day.Values.begin(), day.Values.end(), laid.begin());
    // count is the number of values AsLocalHours leaves in `laid` for the day's mark; INTERVALS on
    // the line carries this count, not the case's interval count.
    const int count = local ? metered::AsLocalHours(laid, intervals / 24, day.Key.Laid) : intervals;
    text += day.Key.CountryId + kTab + day.Key.CaseId + kTab + MeteredDateText(day.Key.Date) + kTab +
            QString::number(count);
    for (int i = 0; i < count; ++i) text += kTab + session::Format(laid[static_cast<size_t>(i)], picture);
    text += session::CrLf;
  }
  if (skipped) *skipped = left;
  return text;
}

// ---- Reading the text

bool MeteredLoadReader::ReadLabels(const QString& labelLine) {
  // The label line is kept so that ReadDay can quote it when it finds an unknown label.
  labelLine_ = labelLine;
  labels_.clear();
  const QStringView line(labelLine_);
  qsizetype pos = 0;
  everyColumn_ = false;
  // Reading stops at the first empty label or at kMaxMeteredLoadLabels labels.
  while (pos <= line.size() && static_cast<int>(labels_.size()) < kMaxMeteredLoadLabels) {
    const QString text = NextCellOf(line, pos).toString().toUpper();
    if (text.isEmpty()) {
      // An empty label followed only by blanks means every column with content is labelled.
      // ReadDay then refuses non-zero values beyond the labelled columns.
      everyColumn_ = pos > line.size() || session::TrimmedBlanks(line.mid(pos)).isEmpty();
      break;
    }
    Label label;
    label.text = text;
    if (text == QLatin1String("COUNTRYID")) {
      label.kind = Label::Kind::CountryId;
    } else if (text == QLatin1String("CASEID")) {
      label.kind = Label::Kind::CaseId;
    } else if (text == QLatin1String("DATE")) {
      label.kind = Label::Kind::Date;
    } else if (text == QLatin1String("INTERVALS")) {
      label.kind = Label::Kind::Intervals;
    } else if (const std::optional<double> n = session::LocaleNumber(text)) {
      label.kind = Label::Kind::Number;
      label.number = static_cast<int>(std::clamp(std::nearbyint(*n), -1e6, 1e6));
    } else if (text.startsWith(QLatin1String("H-"))) {
      label.kind = Label::Kind::HourPart;
      label.number = static_cast<int>(session::ToNumber(text.mid(2, 2)));
      label.part = static_cast<int>(session::ToNumber(text.mid(5, 2)));
    }
    labels_.push_back(std::move(label));
  }
  if (pos > line.size()) everyColumn_ = true;
  int values = 0;
  int lastHour = 0;
  for (const Label& l : labels_) {
    values += l.kind == Label::Kind::Number || l.kind == Label::Kind::HourPart ? 1 : 0;
    if (l.kind == Label::Kind::HourPart) lastHour = std::max(lastHour, l.number);
  }
  // Counts the value columns and the highest H- hour. The answer lets ReadDay accept empty or zero
  // cells beyond a day's count.
  toTwentyFifthHour_ = metered::RunsToTwentyFifthHour(values, lastHour);
  // False only when no label was read; the import then refuses the text.
  return !labels_.empty();
}

QString MeteredLoadReader::ReadDay(QStringView line, int lineNo, const session::DateReading& dates,
                                   MeteredLoadLine& day) const {
  std::bitset<kMaxLineValues + 1> present;
  std::bitset<kMaxLineValues + 1> valued;  // the cell holds a value other than 0
  std::bitset<kMaxLineValues + 1> within;  // the cell stands within the line (it did not end before it)
  bool countGiven = false;                 // an INTERVALS cell gave the line's count
  // The day is reused from line to line, so Date and Noted are reset here. Values are not reset,
  // but the check that intervals 1 … Count are all present makes sure each used value was set on
  // this line.
  day.Date = QDate();
  // The count defaults to the labels minus three, so COUNTRYID, CASEID, DATE and 24 hour columns
  // give 24. An INTERVALS cell replaces it.
  day.Count = LabelCount() - 3;
  day.Noted.Clear();
  bool dated = false;
  qsizetype pos = 0;
  for (const Label& label : labels_) {
    // Taken before the cell is cut, so it records whether the cell existed in the line rather than
    // lying past the line's end.
    const bool inLine = pos <= line.size();
    const QStringView cell = NextCellOf(line, pos);
    int j = 0;
    switch (label.kind) {
      case Label::Kind::CountryId:
        day.CountryId = cell.toString();
        continue;
      case Label::Kind::CaseId:
        day.CaseId = cell.toString();
        continue;
      case Label::Kind::Date: {
        const std::optional<QDateTime> date = session::LocaleDate(cell.toString(), dates);
        if (!date)
          return BadCell(QStringLiteral("The DATE \"") + cell.toString() + QStringLiteral("\" is no date."), lineNo,
                         line);
        day.Date = date->date();
        dated = true;
        continue;
      }
      case Label::Kind::Intervals: {
        const std::optional<double> n = session::LocaleNumber(cell.toString());
        // INTERVALS must be a whole number. It is clamped to ±1e6 before the cast.
        if (!n || *n != std::floor(*n))
          return BadCell(
              QStringLiteral("The INTERVALS \"") + cell.toString() + QStringLiteral("\" is no whole number."), lineNo,
              line);
        day.Count = static_cast<int>(std::clamp(*n, -1e6, 1e6));
        countGiven = true;
        continue;
      }
      case Label::Kind::Number:
        j = label.number;
        break;
      case Label::Kind::HourPart:
        // Depends on day.Count as read so far, so an INTERVALS column placed before the H- columns
        // changes the mapping. If 96 intervals give 24 hours, H-03/2 maps to 2 * 96 / 24 + 2 = 10.
        j = static_cast<int>(std::nearbyint(
            (label.number - 1) * static_cast<double>(day.Count) / metered::HoursOfCount(day.Count) + label.part));
        break;
      case Label::Kind::Unknown:
        return QStringLiteral("Invalid Field in file: ") + label.text +
               QStringLiteral(
                   "\n The errors are found in the first line of the file,  \n where the column labels are found. "
                   "Consult the manual.  \n The file should be in METEREDLOAD.TXT format.\n Lineno :") +
               QString::number(lineNo) + QStringLiteral(" Line: ") + labelLine_ + kCanceled;
    }
    if (j == 0) continue;  // a column numbered 0 stands for no interval
    if (j < 1 || j > kMaxLineValues) return IllegalInterval(j, lineNo, line);
    const std::optional<double> v = CellNumber(cell);
    if (!v)
      return BadCell(QStringLiteral("The value \"") + cell.toString() + QStringLiteral("\" of interval ") +
                         QString::number(j) + QStringLiteral(" is no number."),
                     lineNo, line);
    // A value beyond what a stored day holds would become infinite.
    if (!session::SingleHolds(*v))
      return BadCell(QStringLiteral("The value \"") + cell.toString() + QStringLiteral("\" of interval ") +
                         QString::number(j) + QStringLiteral(" is too large."),
                     lineNo, line);
    // A later column with the same interval number overwrites the earlier value.
    day.Values[static_cast<size_t>(j - 1)] = static_cast<float>(*v);
    const QByteArray written = cell.toUtf8();
    // Records each value with its line and its text as written, so a refusal of the packed day can
    // quote the cells as typed.
    day.Noted.Note(static_cast<float>(*v), lineNo,
                   std::string_view(written.constData(), static_cast<std::size_t>(written.size())));
    present.set(static_cast<size_t>(j));
    valued.set(static_cast<size_t>(j), *v != 0);
    within.set(static_cast<size_t>(j), inLine);
  }
  // A value after the last labelled column belongs to no interval.
  for (int column = LabelCount() + 1; everyColumn_ && pos <= line.size(); ++column) {
    const std::optional<double> v = CellNumber(NextCellOf(line, pos));
    if (v && *v != 0)
      return BadCell(QStringLiteral("Column %1 holds a value, but has no label.").arg(column), lineNo, line);
  }
  // On the day summer time begins a meter on local time measures 23 hours: under the labels of 24
  // a line that ends before its 24th hour is that day, as a line that says so by its INTERVALS; the
  // cells of the hour it has not may stand there, empty or 0.
  const bool spring = metered::ClockChangeOn(day.Date) == metered::ClockChange::SkipsAnHour;
  // With 96 labels there are 4 intervals per hour. If cells 93 … 96 all lie past the line's end,
  // the count drops to 92, which is 23 hours. An explicit INTERVALS cell skips this check.
  if (spring && !countGiven && day.Count % 24 == 0 && day.Count > 0 && day.Count <= kMaxDayValues) {
    const int perHour = day.Count / 24;
    bool ended = true;
    for (int j = 23 * perHour + 1; j <= day.Count; ++j) ended = ended && !within.test(static_cast<size_t>(j));
    if (ended) day.Count = 23 * perHour;
  }
  const int hours = metered::HoursOfCount(day.Count);
  const bool unusedMayStand = toTwentyFifthHour_ || (spring && hours == 23);
  // Only a 25-hour day may use up to kMaxLineValues; any other day is limited to kMaxDayValues.
  if (day.Count < 1 || day.Count > (hours == 25 ? kMaxLineValues : kMaxDayValues))
    return IllegalInterval(day.Count, lineNo, line);
  for (int j = 1; j <= day.Count; ++j) {
    if (!present.test(static_cast<size_t>(j))) return MissingInterval(j, lineNo, line);
  }
  // Beyond the count, only a non-zero value is refused when unused cells may stand; otherwise any
  // present cell is refused.
  const std::bitset<kMaxLineValues + 1>& given = unusedMayStand ? valued : present;
  for (int j = day.Count + 1; j <= kMaxLineValues; ++j) {
    if (given.test(static_cast<size_t>(j))) return IllegalInterval(j, lineNo, line);
  }
  if (!dated) return BadCell(QStringLiteral("The line has no DATE."), lineNo, line);
  // The days summer time ends and begins, as a meter on local time gives them, are their 24 hours.
  const std::optional<int> whole = metered::TwentyFourHoursOn(day.Values, day.Count, day.Date);
  if (!whole) return BadCell(metered::NoDayOfHours(hours, day.Date) + QLatin1Char('.'), lineNo, line);
  // The mark comes from the count as read, before the count is replaced by the day's 24-hour
  // count.
  day.Laid = metered::ChangeOfCount(day.Count);
  day.Count = *whole;
  return {};
}

// ---- Import

MeteredLoadImport ImportMeteredLoad(Session& s, bool fromClipboard, const QString& clipboardText) {
  session::Prompter& p = s.prompter();
  if (fromClipboard) {
    // An empty clipboard gives a message and an empty result, which is not Ok.
    if (clipboardText.isEmpty()) {
      p.message(QStringLiteral("Clipboard empty"));
      return {};
    }
    return ImportMeteredLoadText(s, clipboardText, true);
  }
  session::FileDialogRequest request;
  request.title = QStringLiteral("Import METEREDLOAD data");
  request.filter = QStringLiteral("Txt files (*.txt)");
  request.initialName = QStringLiteral("*.TXT");
  request.defaultSuffix = QStringLiteral("txt");
  const std::optional<QString> path = p.openFile(request);
  if (!path || path->isEmpty()) return {};
  QString text;
  try {
    text = session::ReadTextFile(*path);
  } catch (const std::exception& e) {
    p.message(kw::session::FailureText(e, QStringLiteral("An error occurred, :") + QString::fromStdString(e.what())));
    return {};
  }
  return ImportMeteredLoadText(s, text);
}

MeteredLoadImport ImportMeteredLoadText(Session& s, const QString& text, bool pasted) {
  session::Prompter& p = s.prompter();
  QStringView rest(text);
  QString labelLine = session::CutLine(rest).toString();
  // A label line wrapped in double quotes is unwrapped before its labels are read.
  if (labelLine.size() >= 2 && labelLine.startsWith(QLatin1Char('"')) && labelLine.endsWith(QLatin1Char('"')))
    labelLine = labelLine.mid(1, labelLine.size() - 2);
  MeteredLoadReader reader;
  if (!reader.ReadLabels(labelLine)) {
    p.message(QStringLiteral("No fields in file !"));
    return {};
  }
  // The order of day and month is told by the whole text: every line's dates are gathered first.
  session::DateOrderScan scan(session::DateSeries::Days);
  {
    // Scans a copy of the view so that `rest` still starts at the first day line. The scan stops
    // at the first blank line, as the import loop does.
    QStringView lines = rest;
    int scanned = 0;
    while (!lines.isEmpty()) {
      const QStringView line = session::CutLine(lines);
      if (session::TrimmedBlanks(line).isEmpty()) break;
      scan.Add(line, ++scanned);
    }
  }
  const session::DateOrderDecision order = session::DecideDateOrder(scan, p);
  if (!order.refusal.isEmpty()) {
    p.message(order.refusal + kCanceled);
    return {};
  }
  const session::DateReading dates = session::MeasuredDates(order.order);

  const session::BusyGuard busy(s.Busy, session::kTaskImport);
  MeteredLoadImport result;
  try {
    // Rollback is called explicitly on refusal paths, and commit only after the user confirms.
    session::TransactionScope transaction(s.MainConnection, session::kTaskImport);
    model::MeteredLoadWriter writer(s);
    // A day that names no country or case, in its columns or its cells, is one of the case.
    const QString country = session::TrimBlanks(s.Case.CurrentCountryId);
    const QString caseId = session::TrimBlanks(s.Case.CurrentCaseId);
    MeteredLoadLine day;
    int lineNo = 0;
    QString notRead;
    while (!rest.isEmpty()) {
      const QStringView line = session::CutLine(rest);
      if (session::TrimmedBlanks(line).isEmpty()) {
        // Nothing but line ends left: the text is over (a copied text ends so). An empty line
        // before further lines refuses a paste; a file ends there, its lines after it counted.
        const int after = LinesWithText(rest);
        if (after == 0) break;
        if (pasted) {
          s.MainConnection.rollback();
          // lineNo + 1 is the number the empty line would have had as a day line.
          p.message(EmptyPastedLine(lineNo + 1));
          return {};
        }
        notRead = LinesNotRead(lineNo + 1, after);
        break;
      }
      ++lineNo;
      p.yield();
      const QString refusal = reader.ReadDay(line, lineNo, dates, day);
      if (!refusal.isEmpty()) {
        s.MainConnection.rollback();
        p.message(refusal);
        return {};
      }
      if (session::TrimBlanks(day.CountryId).isEmpty()) day.CountryId = country;
      if (session::TrimBlanks(day.CaseId).isEmpty()) day.CaseId = caseId;
      // Only the first Count values are stored; entries beyond Count are not passed to the writer.
      const std::span<const float> values(day.Values.data(), static_cast<size_t>(day.Count));
      // A day the packing cannot hold beside its other values is refused at its line.
      try {
        writer.Store(day.CountryId, day.CaseId, day.Date, values, true, day.Laid, session::ValuesKnown::AsWritten());
      } catch (const session::ValueNotHeld& e) {
        const QString whose =
            QStringLiteral("case %1 on %2").arg(session::TrimBlanks(day.CaseId), session::GeneralDate(day.Date));
        p.message(BadCell(metered::NotHeldText(e, whose, day.Noted) + QLatin1Char('.'), lineNo, line));
        return {};
      } catch (const std::exception& e) {
        p.message(session::ImportFailureText(e, QString::fromStdString(e.what()), session::ImportedFile(pasted)));
        return {};
      }
    }
    if (!notRead.isEmpty()) p.message(notRead);
    // Confirmation defaults to Yes; any other answer rolls back every day stored from this text.
    if (p.ask(QStringLiteral("Save all changes?"), session::Buttons::YesNo, QString(), session::Button::Yes) !=
        session::Button::Yes) {
      s.MainConnection.rollback();
      p.message(QStringLiteral("No records are updated in METEREDLOAD"));
      return {};
    }
    s.MainConnection.commit();
    result.Ok = true;
    // Days is the number of day lines read, which equals the number of Store calls made.
    result.Days = lineNo;
  } catch (const std::exception& e) {
    p.message(session::ImportFailureText(e, QStringLiteral("An error occurred, :") + QString::fromStdString(e.what()),
                                         session::ImportedFile(pasted)));
    return {};
  }
  p.message(QString::number(result.Days) + QStringLiteral(" records are updated in METEREDLOAD"));
  return result;
}

}  // namespace kw::casesetup
