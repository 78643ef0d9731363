#include "inspection/export_days.h"

#include <QSaveFile>
#include <QSqlQuery>
#include <array>
#include <cstdint>
#include <stdexcept>

#include "inspection/inspection_common.h"
#include "metered/day_curves.h"
#include "model/metered_data.h"
#include "session/format.h"
#include "session/hvector.h"
#include "session/text.h"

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
    if (out_.write(buffer_) != buffer_.size()) throw std::runtime_error(out_.errorString().toStdString());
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

// The statement that reads a customer's days, keyed as the database keys them.
QSqlQuery CustomerDays(Session& s, const ExportCustomer& c) {
  if (s.MeteredDataUsesAlias) {
    return s.SingleCustConnection.query(
        QStringLiteral("SELECT DATO, SINGLECUSTID, HMAX, HMIN, HVECTOR, INTERVALS FROM METEREDDATA WHERE ALIAS = ? "
                       "ORDER BY DATO"),
        {c.Alias});
  }
  return s.SingleCustConnection.query(
      QStringLiteral("SELECT DATO, SINGLECUSTID, HMAX, HMIN, HVECTOR, INTERVALS FROM METEREDDATA WHERE SINGLECUSTID = "
                     "? ORDER BY DATO"),
      {session::TrimBlanks(c.SingleCustId)});
}

bool AskYes(Session& s, const QString& question) {
  return s.prompter().ask(question, Buttons::YesNo, {}, Button::No) == Button::Yes;
}

// The save dialog of the text files: no question before a file is replaced.
std::optional<QString> AskFile(Session& s, const QString& title, const QString& proposed) {
  session::FileDialogRequest r;
  r.title = title;
  r.filter = QStringLiteral("Txt files (*.txt)");
  r.defaultSuffix = QStringLiteral("txt");
  r.initialName = proposed;
  r.confirmOverwrite = false;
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
    p.message(failurePrefix + path + QStringLiteral(": ") + file.errorString());
    return false;
  }
  DayExportResult result;
  try {
    result = WriteCustomerDays(s, customers, format, ids, file, QLocale(), [&w](const QString& id) { w.SetText1(id); });
  } catch (const std::exception& e) {
    file.cancelWriting();
    p.message(failurePrefix + QString::fromStdString(e.what()));
    return false;
  }
  if (!file.commit()) {
    p.message(failurePrefix + path + QStringLiteral(": ") + file.errorString());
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

DayExportResult WriteCustomerDays(Session& s, const std::vector<ExportCustomer>& customers, DayExportFormat format,
                                  ExportIdSource ids, QIODevice& out, const QLocale& locale,
                                  const std::function<void(const QString&)>& showCustomer) {
  const int n = metered::CaseDayIntervals(s);
  ChunkedWriter writer(out);
  writer.Append(Head(format, n));
  DayExportResult result;
  std::array<float, session::MaxHVectorIntervals> stored{};
  std::vector<float> shown(static_cast<size_t>(n));
  const QByteArray mark = QString(locale.decimalPoint()).toUtf8();
  QString lastId;
  QByteArray idBytes;
  for (const ExportCustomer& c : customers) {
    const QString gridId = session::TrimBlanks(c.SingleCustId);
    // In databases keyed by ALIAS, every day of the customer names the register's customer of
    // that ALIAS (none: an empty id).
    QString aliasId;
    if (ids == ExportIdSource::DayRow && s.MeteredDataUsesAlias)
      aliasId = session::TrimBlanks(model::GetSingleCustIdByAlias(s, c.Alias));
    if (showCustomer) showCustomer(gridId);
    QSqlQuery q = CustomerDays(s, c);
    while (q.next()) {
      const QDate day = session::DateFromSql(q.value(0));
      QString id = gridId;
      if (ids == ExportIdSource::DayRow)
        id = s.MeteredDataUsesAlias ? aliasId : session::TrimBlanks(q.value(1).toString());
      const QByteArray codes = q.value(4).toByteArray();
      const int intervals = q.value(5).toInt();
      const bool decoded =
          !q.value(5).isNull() && session::DecodeHVectorInto(q.value(2).toFloat(), q.value(3).toFloat(),
                                                             {reinterpret_cast<const std::uint8_t*>(codes.constData()),
                                                              static_cast<size_t>(codes.size())},
                                                             intervals, stored);
      if (!decoded) {
        result.SkippedDays << (gridId + QLatin1Char(' ') + day.toString(Qt::ISODate));
        continue;
      }
      model::ResampleMeteredDay(std::span<const float>(stored.data(), static_cast<size_t>(intervals)), shown);
      if (format == DayExportFormat::DayText) {
        if (id != lastId || idBytes.isNull()) {
          lastId = id;
          idBytes = id.toUtf8();
        }
        AppendDayTextLine(writer.Buffer(), idBytes, day, shown, mark, locale);
        writer.FlushWhenFull();
      } else {
        writer.Append(DayLine(format, id, day, shown, locale));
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
  Session& s = w.MeteredSession();
  std::vector<ExportCustomer> out;
  for (const int row : w.SelectedRows()) {
    ExportCustomer c;
    c.SingleCustId = CustomerIdOf(w, row);
    if (s.MeteredDataUsesAlias) {
      bool whole = false;
      const QVariant alias = w.RowValue(row, QStringLiteral("ALIAS"));
      c.Alias = alias.toInt(&whole);
      if (session::IsNull(alias) || !whole) continue;
    }
    out.push_back(c);
  }
  return out;
}

QString ProposedXmlFileName(Session& s, const std::vector<ExportCustomer>& customers) {
  QString id;
  if (!customers.empty()) {
    const ExportCustomer& last = customers.back();
    id = last.SingleCustId;
    // The Object-Id of the last day written, untrimmed.
    const QVariant dayId =
        s.MeteredDataUsesAlias
            ? s.SingleCustConnection.scalar(
                  QStringLiteral("SELECT SINGLECUSTID FROM METEREDDATA WHERE ALIAS = ? ORDER BY DATO DESC LIMIT 1"),
                  {last.Alias})
            : s.SingleCustConnection.scalar(QStringLiteral("SELECT SINGLECUSTID FROM METEREDDATA WHERE SINGLECUSTID "
                                                           "= ? ORDER BY DATO DESC LIMIT 1"),
                                            {session::TrimBlanks(last.SingleCustId)});
    if (dayId.isValid()) id = s.MeteredDataUsesAlias ? model::GetSingleCustIdByAlias(s, last.Alias) : dayId.toString();
  }
  return QStringLiteral("Time-series-") + id + QStringLiteral(".XML");
}

void ExportDayText(metered::MeteredWindow& w, ExportIdSource ids) {
  Session& s = w.MeteredSession();
  if (!AskYes(s, QStringLiteral("Copy selected customers to file (See manual for details on format): "))) return;
  const std::optional<QString> path =
      AskFile(s, QStringLiteral("Save file"), QStringLiteral("Kwentra-SinglecustomerData.TXT"));
  if (!path) return;
  WriteExportFile(w, SelectedExportCustomers(w), DayExportFormat::DayText, ids, *path, QString());
}

void ExportWeekDayText(metered::MeteredWindow& w) {
  Session& s = w.MeteredSession();
  const std::optional<QString> path = AskFile(s, QStringLiteral("Save PVE file"), QStringLiteral("Kwentra-PVE.TXT"));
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
    proposed = ProposedXmlFileName(s, customers);
  } catch (const DbError& e) {
    s.prompter().message(e.description());
    return;
  }
  const std::optional<QString> path = AskFile(s, QStringLiteral("Save file"), proposed);
  if (!path) return;
  WriteExportFile(w, customers, DayExportFormat::Xml, ExportIdSource::DayRow, *path, QString());
}

}  // namespace kw::inspection
