#include "inspection/export_days.h"

#include <QSaveFile>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "inspection/inspection_common.h"
#include "metered/clock_mark.h"
#include "metered/day_curves.h"
#include "model/metered_data.h"
#include "session/file_dialogs.h"
#include "session/format.h"
#include "session/hvector.h"
#include "session/text.h"
#include "session/text_file.h"

namespace kw::inspection {

using session::Button;
using session::Buttons;
using session::DbError;
using session::Session;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kXsiNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kZultSchema = QStringLiteral("P:\\Telvoranix\\Zult schema\\Zult-Telvoranix.xsd");

// Collects the UTF-8 text of a file and hands it to the device in large pieces, so that memory
// stays at one piece whatever the file's size.
class ChunkedWriter {
 public:
  explicit ChunkedWriter(QIODevice& out) : out_(out) { buffer_.reserve(kChunk + 4096); }
  void Append(const QString& text) {
    buffer_ += text.toUtf8();
    FlushWhenFull();
  }
  QByteArray& Buffer() { return buffer_; }
  void FlushWhenFull() {
    if (buffer_.size() >= kChunk) Flush();
  }
  void Flush() {
    if (buffer_.isEmpty()) return;
    if (out_.write(buffer_) != buffer_.size()) {
      const auto* file = qobject_cast<const QFileDevice*>(&out_);
      throw session::FileNotWritten(file ? file->fileName() : QString(), out_.errorString());
    }
    buffer_.clear();
  }

 private:
  static constexpr qsizetype kChunk = 1 << 16;
  QIODevice& out_;
  QByteArray buffer_;
};

QString IntervalLabels(int n) {
  QString labels;
  for (int i = 1; i <= n; ++i) labels += QLatin1Char('\t') + QString::number(i);
  return labels;
}

// A file of the days a meter on local time measured, as the readers read it back: a day stored as
// laid out for a change of the clock is written as its 25 or 23 hours (metered::AsLocalHours), its
// mark read back with it, under columns that run to a 25th hour. The case's day must be whole hours.
bool WritesLocalHours(DayExportFormat format, int n) { return format != DayExportFormat::Xml && n % 24 == 0; }

QString Head(DayExportFormat format, int n) {
  switch (format) {
    case DayExportFormat::DayText:
      return QStringLiteral("SINGLECUSTID\tDATE\tINTERVALS") + IntervalLabels(n) + kCrLf;
    case DayExportFormat::WeekDayText:
      return QStringLiteral("SINGLECUSTID\tYEAR\tWEEKNO\tDAYINWEEK") + IntervalLabels(n) + kCrLf;
    case DayExportFormat::Xml:
      return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + kCrLf +
             QStringLiteral("<Zult xmlns:xsi=\"") + kXsiNamespace +
             QStringLiteral("\" xsi:noNamespaceSchemaLocation=\"") + XmlAttributeText(kZultSchema) +
             QStringLiteral("\">") + kCrLf;
  }
  return {};
}

// A file that the day-file readers read ends with an empty line; the XML file with its end tag.
QString Tail(DayExportFormat format) {
  return format == DayExportFormat::Xml ? QStringLiteral("</Zult>") + kCrLf : kCrLf;
}

// A day-text line straight into the writer's buffer.
void AppendDayTextLine(QByteArray& out, const QByteArray& id, const QDate& day, std::span<const float> values,
                       const QByteArray& mark, const QLocale& locale) {
  out += id;
  out += '\t';
  out += day.toString(Qt::ISODate).toLatin1();
  out += '\t';
  out += QByteArray::number(static_cast<qsizetype>(values.size()));
  for (const float v : values) {
    out += '\t';
    session::AppendGeneralNumber(out, v, mark, locale);
  }
  out += "\r\n";
}

QString DayLine(DayExportFormat format, const QString& id, const QDate& day, std::span<const float> values,
                const QLocale& locale) {
  QString line;
  line.reserve(static_cast<qsizetype>(values.size()) * 10 + 48);
  switch (format) {
    case DayExportFormat::DayText:
      // Written by AppendDayTextLine.
      break;
    case DayExportFormat::WeekDayText: {
      // ISO weeks, so that 1 January of a week that belongs to the year before imports back onto
      // its own date.
      int isoYear = 0;
      const int week = day.weekNumber(&isoYear);
      line += id + QLatin1Char('\t') + QString::number(isoYear) + QLatin1Char('\t') + QString::number(week) +
              QLatin1Char('\t') + QString::number(day.dayOfWeek());
      for (const float v : values) line += QLatin1Char('\t') + session::Format(v, QStringLiteral("######.#"), locale);
      line += kCrLf;
      break;
    }
    case DayExportFormat::Xml: {
      line += QStringLiteral("<Time-series Object-Id=\"") + XmlAttributeText(id) +
              QStringLiteral("\" Unit=\"kW\" Step=\"") + QString::number(1440 / static_cast<int>(values.size())) +
              QStringLiteral("\" Start=\"") + day.toString(Qt::ISODate) + QStringLiteral("\" Value=\"");
      bool first = true;
      for (const float v : values) {
        if (!first) line += QLatin1Char(' ');
        first = false;
        line += XmlAttributeText(session::Format(v, QStringLiteral("#####0.00"), locale));
      }
      line += QStringLiteral("\"/>") + kCrLf;
      break;
    }
  }
  return line;
}

// The statement that reads `columns` of a customer's days in date order, keyed as the database
// keys them; `only` (" AND …") narrows the days.
QSqlQuery CustomerDays(const session::MeteredDatabase& db, const ExportCustomer& c, const QString& columns,
                       const QString& only = {}) {
  const QString order = only + QStringLiteral(" ORDER BY DATO");
  if (db.UsesAlias) {
    return db.query(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM METEREDDATA WHERE ALIAS = ?") + order,
                    {c.Alias});
  }
  return db.query(
      QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM METEREDDATA WHERE SINGLECUSTID = ?") + order,
      {session::TrimBlanks(c.SingleCustId)});
}

// Whether a customer has a day stored as laid out for a change of the clock (a mark that belongs
// to the day's curve).
bool HasMarkedDays(const session::MeteredDatabase& db, const ExportCustomer& c) {
  QSqlQuery q = CustomerDays(db, c, QStringLiteral("HMAX, HMIN, HVECTOR, INTERVALS, ") + metered::kLocalHoursColumn,
                             QStringLiteral(" AND ") + metered::kLocalHoursColumn + QStringLiteral(" IS NOT NULL"));
  while (q.next()) {
    if (metered::MarkOfRow(q, 0, 4) != metered::ClockChange::None) return true;
  }
  return false;
}

// The curve of the current row (HMAX, HMIN, HVECTOR and INTERVALS from column `at` on) as the
// exports write it: at shown.size() intervals, brought there as the metered read brings a day, so
// that an interval overlapping a missing value is written as missing. False when the curve cannot
// be read.
bool ExportedValues(const QSqlQuery& q, int at, std::span<float> shown) {
  std::array<float, session::MaxHVectorIntervals> stored{};
  const QByteArray codes = q.value(at + 2).toByteArray();
  const int intervals = q.value(at + 3).toInt();
  if (q.value(at + 3).isNull() || !session::DecodeHVectorInto(q.value(at).toFloat(), q.value(at + 1).toFloat(),
                                                              {reinterpret_cast<const std::uint8_t*>(codes.constData()),
                                                               static_cast<size_t>(codes.size())},
                                                              intervals, stored))
    return false;
  model::ResampleMeteredDay(std::span<const float>(stored.data(), static_cast<size_t>(intervals)), shown);
  return true;
}

// Days named in a message: the consecutive days of a customer as one run, "<id> <first> to
// <last>"; past the first runs only the number of the other days.
class NamedDays {
 public:
  void Add(const QString& id, const QDate& day) {
    ++days_;
    if (!runs_.empty() && runs_.back().id == id && runs_.back().last.addDays(1) == day) {
      runs_.back().last = day;
      return;
    }
    runs_.push_back({id, day, day});
  }
  bool empty() const { return runs_.empty(); }
  QString Text() const {
    QStringList lines;
    qint64 listed = 0;
    for (const Run& r : runs_) {
      if (lines.size() == kListed) {
        lines << QStringLiteral("and %1 more days").arg(days_ - listed);
        break;
      }
      lines << r.id + QLatin1Char(' ') + r.first.toString(Qt::ISODate) +
                   (r.last == r.first ? QString() : QStringLiteral(" to ") + r.last.toString(Qt::ISODate));
      listed += r.first.daysTo(r.last) + 1;
    }
    return lines.join(QLatin1Char('\n'));
  }

 private:
  static constexpr qsizetype kListed = 20;
  struct Run {
    QString id;
    QDate first;
    QDate last;
  };
  std::vector<Run> runs_;
  qint64 days_ = 0;
};

// The question before a day text is written whose import would not give back every day as it is
// stored: the day-file import reads every value as positive, and the file has no column for the
// estimated mark. Nothing when every day comes back as stored. Throws DbError.
std::optional<QString> DayTextLossQuestion(Session& s, const session::MeteredDatabase& db,
                                           const std::vector<ExportCustomer>& customers) {
  const int n = metered::CaseDayIntervals(s);
  std::vector<float> shown(static_cast<size_t>(n));
  NamedDays negative;
  NamedDays estimated;
  const session::BusyGuard busy(s.Busy, kTaskExport);
  for (const ExportCustomer& c : customers) {
    const QString id = session::TrimBlanks(c.SingleCustId);
    // Only a day marked estimated or with a value below zero (its smallest stored value) can be lost.
    QSqlQuery q =
        CustomerDays(db, c, QStringLiteral("DATO, COALESCE(ESTIMATED, 0) <> 0, HMAX, HMIN, HVECTOR, INTERVALS"),
                     QStringLiteral(" AND (COALESCE(ESTIMATED, 0) <> 0 OR HMIN < 0)"));
    while (q.next()) {
      // A day the export leaves out is named by the export itself.
      if (!ExportedValues(q, 2, shown)) continue;
      const QDate day = session::DateFromSql(q.value(0));
      if (q.value(1).toBool()) estimated.Add(id, day);
      // Values within one packing step of zero are zero as far as the stored curve can tell.
      const double step = (q.value(2).toDouble() - q.value(3).toDouble()) / 65534.0;
      if (std::any_of(shown.begin(), shown.end(),
                      [step](float v) { return v != model::MissingMeteredValue && v < -step; }))
        negative.Add(id, day);
    }
    s.prompter().yield();
  }
  if (negative.empty() && estimated.empty()) return std::nullopt;
  QString question = QStringLiteral("Imported again, this file would not give back these days as they are stored:");
  if (!negative.empty()) {
    question += QStringLiteral("\n\nValues below zero, which the day-file import reads as positive values:\n") +
                negative.Text();
  }
  if (!estimated.empty()) {
    question += QStringLiteral(
                    "\n\nMarked estimated, which the file does not record; they would come back as "
                    "metered days:\n") +
                estimated.Text();
  }
  return question + QStringLiteral("\n\nWrite the file anyway?");
}

bool AskYes(Session& s, const QString& question) {
  return s.prompter().ask(question, Buttons::YesNo, {}, Button::No) == Button::Yes;
}

// Whether the save dialog of an export asks before it replaces a file: the day text and the XML
// file are saved as every text file is, which asks; the PVE file replaces one without a word.
enum class Replacing { Ask, Silently };

// The save dialog of the text files; the path chosen, or nullopt when cancelled (or declined).
std::optional<QString> AskFile(Session& s, const QString& title, const QString& proposed, Replacing replacing) {
  session::FileDialogRequest r;
  r.title = title;
  r.filter = QStringLiteral("Txt files (*.txt)");
  r.defaultSuffix = QStringLiteral("txt");
  r.initialName = proposed;
  r.confirmOverwrite = false;
  if (replacing == Replacing::Ask) return session::AskSaveFile(s.prompter(), r);
  std::optional<QString> path = s.prompter().saveFile(r);
  if (path && path->isEmpty()) return std::nullopt;
  return path;
}

// Writes the file through a save file: it replaces `path` only when every day was written.
// `failurePrefix` heads the message of a failure. True when the file was written.
bool WriteExportFile(metered::MeteredWindow& w, const std::vector<ExportCustomer>& customers, DayExportFormat format,
                     ExportIdSource ids, const QString& path, const QString& failurePrefix) {
  Session& s = w.MeteredSession();
  session::Prompter& p = s.prompter();
  const session::BusyGuard busy(s.Busy, kTaskExport);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    p.message(failurePrefix + session::FileNotWrittenMessage(path, file.errorString()));
    return false;
  }
  DayExportResult result;
  std::optional<QString> failure;
  try {
    result = WriteCustomerDays(s, w.Database(), customers, format, ids, file, QLocale(),
                               [&w](const QString& id) { w.SetText1(id); });
  } catch (const DbError& e) {
    // A file another program holds is told by the one message that says so.
    failure = session::FailureText(e, failurePrefix + e.description());
  } catch (const std::exception& e) {
    failure = failurePrefix + QString::fromStdString(e.what());
  }
  // The box showed the customer being written; what follows is told in messages.
  w.HideText1();
  if (failure) {
    file.cancelWriting();
    p.message(*failure);
    return false;
  }
  if (!file.commit()) {
    p.message(failurePrefix + session::FileNotWrittenMessage(path, file.errorString()));
    return false;
  }
  if (!result.SkippedDays.isEmpty()) {
    p.message(QStringLiteral("These days were left out, their stored curves cannot be read:\n") +
              result.SkippedDays.join(QLatin1Char('\n')));
  }
  p.message(QStringLiteral("Text written to file ") + path);
  return true;
}

}  // namespace

QString XmlAttributeText(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (const QChar c : value) {
    switch (c.unicode()) {
      case u'&':
        out += QStringLiteral("&amp;");
        break;
      case u'<':
        out += QStringLiteral("&lt;");
        break;
      case u'>':
        out += QStringLiteral("&gt;");
        break;
      case u'"':
        out += QStringLiteral("&quot;");
        break;
      case u'\'':
        out += QStringLiteral("&apos;");
        break;
      case u'\t':
        out += QStringLiteral("&#9;");
        break;
      case u'\n':
        out += QStringLiteral("&#10;");
        break;
      case u'\r':
        out += QStringLiteral("&#13;");
        break;
      default:
        // XML 1.0 holds no other control character, not even as a reference.
        if (c.unicode() >= 0x20) out += c;
    }
  }
  return out;
}

DayExportResult WriteCustomerDays(Session& s, const session::MeteredDatabase& db,
                                  const std::vector<ExportCustomer>& customers, DayExportFormat format,
                                  ExportIdSource ids, QIODevice& out, const QLocale& locale,
                                  const std::function<void(const QString&)>& showCustomer) {
  const int n = metered::CaseDayIntervals(s);
  ChunkedWriter writer(out);
  const bool marks = WritesLocalHours(format, n) && metered::KeepsClockMarks(db, QStringLiteral("METEREDDATA"));
  const bool local = marks && std::any_of(customers.begin(), customers.end(),
                                          [&db](const ExportCustomer& c) { return HasMarkedDays(db, c); });
  writer.Append(Head(format, local ? n / 24 * 25 : n));
  DayExportResult result;
  // Room for a day of 25 hours.
  std::vector<float> laid(static_cast<size_t>(n / 24 * 25 + n % 24));
  const std::span<float> shown = std::span<float>(laid).first(static_cast<size_t>(n));
  const QByteArray mark = QString(locale.decimalPoint()).toUtf8();
  QString lastId;
  QByteArray idBytes;
  for (const ExportCustomer& c : customers) {
    const QString gridId = session::TrimBlanks(c.SingleCustId);
    // In databases keyed by ALIAS, every day of the customer names the register's customer of
    // that ALIAS (none: an empty id).
    QString aliasId;
    if (ids == ExportIdSource::DayRow && db.UsesAlias)
      aliasId = session::TrimBlanks(model::GetSingleCustIdByAlias(db, c.Alias));
    if (showCustomer) showCustomer(gridId);
    QSqlQuery q = CustomerDays(db, c,
                               QStringLiteral("DATO, SINGLECUSTID, HMAX, HMIN, HVECTOR, INTERVALS") +
                                   (local ? QStringLiteral(", ") + metered::kLocalHoursColumn : QString()));
    while (q.next()) {
      const QDate day = session::DateFromSql(q.value(0));
      QString id = gridId;
      if (ids == ExportIdSource::DayRow) id = db.UsesAlias ? aliasId : session::TrimBlanks(q.value(1).toString());
      if (!ExportedValues(q, 2, shown)) {
        result.SkippedDays << (gridId + QLatin1Char(' ') + day.toString(Qt::ISODate));
        continue;
      }
      const std::span<const float> values =
          local ? std::span<const float>(laid).first(
                      static_cast<size_t>(metered::AsLocalHours(laid, n / 24, metered::MarkOfRow(q, 2, 6))))
                : std::span<const float>(shown);
      if (format == DayExportFormat::DayText) {
        if (id != lastId || idBytes.isNull()) {
          lastId = id;
          idBytes = id.toUtf8();
        }
        AppendDayTextLine(writer.Buffer(), idBytes, day, values, mark, locale);
        writer.FlushWhenFull();
      } else {
        writer.Append(DayLine(format, id, day, values, locale));
      }
      ++result.DaysWritten;
    }
    s.prompter().yield();
  }
  writer.Append(Tail(format));
  writer.Flush();
  return result;
}

std::vector<ExportCustomer> SelectedExportCustomers(metered::MeteredWindow& w) {
  std::vector<ExportCustomer> out;
  for (const int row : w.SelectedRows()) {
    ExportCustomer c;
    c.SingleCustId = CustomerIdOf(w, row);
    if (w.Database().UsesAlias) {
      bool whole = false;
      const QVariant alias = w.RowValue(row, QStringLiteral("ALIAS"));
      c.Alias = alias.toInt(&whole);
      if (session::IsNull(alias) || !whole) continue;
    }
    out.push_back(c);
  }
  return out;
}

QString ProposedXmlFileName(const session::MeteredDatabase& db, const std::vector<ExportCustomer>& customers) {
  QString id;
  if (!customers.empty()) {
    const ExportCustomer& last = customers.back();
    id = last.SingleCustId;
    // The Object-Id of the last day written, untrimmed.
    const QVariant dayId =
        db.UsesAlias
            ? db.scalar(
                  QStringLiteral("SELECT SINGLECUSTID FROM METEREDDATA WHERE ALIAS = ? ORDER BY DATO DESC LIMIT 1"),
                  {last.Alias})
            : db.scalar(QStringLiteral("SELECT SINGLECUSTID FROM METEREDDATA WHERE SINGLECUSTID "
                                       "= ? ORDER BY DATO DESC LIMIT 1"),
                        {session::TrimBlanks(last.SingleCustId)});
    if (dayId.isValid()) id = db.UsesAlias ? model::GetSingleCustIdByAlias(db, last.Alias) : dayId.toString();
  }
  return QStringLiteral("Time-series-") + session::ProposedFileName(id) + QStringLiteral(".XML");
}

void ExportDayText(metered::MeteredWindow& w, ExportIdSource ids) {
  Session& s = w.MeteredSession();
  if (!AskYes(s, QStringLiteral("Copy selected customers to file (See manual for details on format): "))) return;
  const std::vector<ExportCustomer> customers = SelectedExportCustomers(w);
  std::optional<QString> loss;
  try {
    loss = DayTextLossQuestion(s, w.Database(), customers);
  } catch (const DbError& e) {
    // A file another program holds is told now: no file is asked for that could not be written.
    if (session::InUseByAnotherProgram(e)) {
      s.prompter().message(session::FailureText(e, {}));
      return;
    }
    // Days that cannot be read fail the writing too, which tells why and leaves no file.
  }
  if (loss && !AskYes(s, *loss)) return;
  const std::optional<QString> path =
      AskFile(s, QStringLiteral("Save file"), QStringLiteral("Kwentra-SinglecustomerData.TXT"), Replacing::Ask);
  if (!path) return;
  WriteExportFile(w, customers, DayExportFormat::DayText, ids, *path, QString());
}

void ExportWeekDayText(metered::MeteredWindow& w) {
  Session& s = w.MeteredSession();
  const std::optional<QString> path =
      AskFile(s, QStringLiteral("Save PVE file"), QStringLiteral("Kwentra-PVE.TXT"), Replacing::Silently);
  if (!path) return;
  WriteExportFile(w, SelectedExportCustomers(w), DayExportFormat::WeekDayText, ExportIdSource::DayRow, *path,
                  QStringLiteral("Error in export in pve format: "));
}

void ExportXml(metered::MeteredWindow& w) {
  Session& s = w.MeteredSession();
  if (!AskYes(s, QStringLiteral("Copy selected customers to xml file: "))) return;
  const std::vector<ExportCustomer> customers = SelectedExportCustomers(w);
  QString proposed;
  try {
    proposed = ProposedXmlFileName(w.Database(), customers);
  } catch (const DbError& e) {
    s.prompter().message(kw::session::FailureText(e, e.description()));
    return;
  }
  const std::optional<QString> path = AskFile(s, QStringLiteral("Save file"), proposed, Replacing::Ask);
  if (!path) return;
  WriteExportFile(w, customers, DayExportFormat::Xml, ExportIdSource::DayRow, *path, QString());
}

}  // namespace kw::inspection
