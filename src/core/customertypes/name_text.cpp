#include "customertypes/name_text.h"

#include <QSqlQuery>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "customertypes/import_text.h"
#include "session/busy.h"
#include "session/cell_validation.h"
#include "session/clipboard_table.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/locale_text.h"
#include "session/model_writers.h"
#include "session/table_rows.h"
#include "session/text.h"

namespace kw::customertypes {

using namespace detail;
using session::Session;

namespace {

const QString kTable = QStringLiteral("TOTALLOADNAME");

// The fields in label order.
enum Field {
  Country,
  Customer,
  Tariff,
  Class,
  Name,
  Multiple,
  Energy,
  Database,
  SqlStmt,
  QualityCheck,
  Normalise,
  Aba,
  NoOfDays,
  ClimateCorr,
  Date,
  NoOfCustomers,
  Calendar,
  FieldCount
};

// The columns of the fields, as the table names them.
const char* const kColumns[FieldCount] = {"COUNTRYID",     "CUSTOMERID", "TARIFFID", "TOTALLOADCLASSID", "NAME",
                                          "MULTIPLE",      "ENERGY",     "DATABASE", "SQLSTMT",          "QualityCheck",
                                          "Normalise",     "ABA",        "NoOfDays", "ClimateCorr",      "Date",
                                          "NoOfCustomers", "Calendar"};

bool IsWholeField(int f) { return f == QualityCheck || f == Aba || f == NoOfDays || f == NoOfCustomers; }
bool IsYesNoField(int f) { return f == Normalise || f == ClimateCorr; }

// The text of a stored value as the name text writes it.
QString ExportValue(int field, const QVariant& v) {
  if (field == Multiple) return session::IsNull(v) ? QStringLiteral("1") : session::GeneralNumber(v.toDouble());
  if (field == Energy) return session::IsNull(v) ? QStringLiteral("0") : session::GeneralNumber(v.toDouble());
  if (field == Calendar) {
    const QString calendar = session::TrimBlanks(session::TextOf(v));
    return calendar.isEmpty() ? QStringLiteral("STANDARD") : calendar;
  }
  if (session::IsNull(v)) return {};
  if (IsWholeField(field)) return session::GeneralNumber(session::NumberOf(v));
  if (IsYesNoField(field)) return session::NumberOf(v) != 0 ? QStringLiteral("True") : QStringLiteral("False");
  if (field == Date) {
    const QDateTime d = session::DateTimeFromSql(v);
    return d.date() == session::ZeroDate ? QString() : session::LocaleDateText(d);
  }
  return session::TrimBlanks(session::TextOf(v));
}

// One row of the text as read.
struct NameRow {
  std::array<QString, FieldCount> text{};
  double multiple = 0;
  double energy = 0;
  session::StoredAnalysisSettings settings{};
  std::vector<int> unset;  // fields left unset (empty, where the program reads them unset otherwise than as 0)
};

// Converts a field into the row; the kind of value expected when the text is none.
std::optional<QString> ReadField(int field, const QString& value, const session::DateReading& dates, NameRow& row) {
  row.text[static_cast<size_t>(field)] = value;
  if (field == Multiple || field == Energy) {
    const auto n = session::LocaleNumber(value);
    if (!n) return QStringLiteral("a number");
    // The columns the customer-type window shows hold to its rules (MULTIPLE at least 0).
    if (!session::ValueHolds(kTable, QLatin1String(kColumns[field]), session::NumberText(*n), session::ValueFrom::File))
      return QStringLiteral("a value the customer-type window takes for it");
    (field == Multiple ? row.multiple : row.energy) = *n;
    return std::nullopt;
  }
  if (IsWholeField(field)) {
    const QString column = QLatin1String(kColumns[field]);
    int whole = 0;
    if (value.isEmpty()) {
      // What the export writes for a value left unset (a type never analysed): unset again where the
      // program reads it unset otherwise than as 0 (the recipe), else the 0 it always stored.
      if (session::EmptyStaysEmpty(kTable, column)) row.unset.push_back(field);
    } else {
      const auto n = session::LocaleNumber(value);
      if (!n || std::abs(*n) > std::numeric_limits<int>::max()) return QStringLiteral("a whole number");
      whole = RoundHalfEven(*n);
      // The window's rules hold as stored (ABA below 3, NOOFDAYS from 1, no negative NOOFCUSTOMERS).
      if (!session::ValueHolds(kTable, column, QString::number(whole), session::ValueFrom::File))
        return QStringLiteral("a value the customer-type window takes for it");
    }
    switch (field) {
      case QualityCheck:
        row.settings.QualityCheck = whole;
        break;
      case Aba:
        row.settings.ABA = whole;
        break;
      case NoOfDays:
        row.settings.NoOfDays = whole;
        break;
      default:
        row.settings.NoOfCustomers = whole;
    }
    return std::nullopt;
  }
  if (IsYesNoField(field)) {
    bool yes = false;
    // Left unset, as a type never analysed is exported.
    if (value.isEmpty() && session::EmptyStaysEmpty(kTable, QLatin1String(kColumns[field]))) row.unset.push_back(field);
    if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
      yes = true;
    } else if (!value.isEmpty() && value.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0) {
      const auto n = session::LocaleNumber(value);
      if (!n) return QStringLiteral("True, False or a number");
      yes = *n != 0;
    }
    (field == Normalise ? row.settings.Normalise : row.settings.ClimateCorr) = yes;
    return std::nullopt;
  }
  if (field == Date) {
    row.settings.Date = session::ZeroDate;
    if (value.isEmpty()) return std::nullopt;
    const auto d = session::LocaleDate(value, dates);
    if (!d) return QStringLiteral("a date");
    row.settings.Date = d->date();
  }
  return std::nullopt;
}

}  // namespace

const QStringList& TotalLoadNameLabels() {
  static const QStringList labels = [] {
    QStringList l;
    for (const char* c : kColumns) l << QString::fromLatin1(c).toUpper();
    return l;
  }();
  return labels;
}

QString TotalLoadNameText(Session& s, const QString& countryId, const std::vector<CustomerTypeKey>& types) {
  QStringList columns;
  for (const char* c : kColumns) columns << session::QuoteIdent(QString::fromLatin1(c));
  const QString select = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                         QStringLiteral(" FROM TOTALLOADNAME WHERE COUNTRYID = ? AND CUSTOMERID = ? AND TARIFFID = ?");
  QString text = TotalLoadNameLabels().join(QLatin1Char('\t')) + session::CrLf;
  const QString country = session::TrimBlanks(countryId);
  for (const CustomerTypeKey& type : types) {
    QSqlQuery q = s.MainConnection.query(
        select, {country, session::TrimBlanks(type.CustomerId), session::TrimBlanks(type.TariffId)});
    while (q.next()) {
      QStringList cells;
      for (int f = 0; f < FieldCount; ++f) cells << session::OneCell(ExportValue(f, q.value(f)));
      text += cells.join(QLatin1Char('\t')) + session::CrLf;
    }
  }
  return text;
}

NameImport ImportTotalLoadName(Session& s, bool fromClipboard, bool overwrite, const QString& text,
                               const QString& country) {
  const session::BusyGuard busy(s.Busy, session::kTaskImport);
  session::Prompter& p = s.prompter();
  NameImport result;
  const auto source = ImportSource(p, fromClipboard, text, QStringLiteral("Import TOTALLOADName"));
  if (!source) return result;
  // The dates of all rows tell the order of day and month before any row is read.
  session::DateOrderScan scan;
  const QStringList all = source->split(QLatin1Char('\n'));
  for (qsizetype i = 1; i < all.size(); ++i) scan.Add(all[i], i);
  const session::DateOrderDecision order = session::DecideDateOrder(scan, p);
  if (!order.refusal.isEmpty()) {
    p.message(QStringLiteral("An error occurred, :") + order.refusal + kCanceledTail);
    return result;
  }
  // An analysis's starting date, which a user may give in the century nearest today.
  const session::DateReading dates{order.order, session::TwoDigitYears::NearestCentury};
  TextLines lines(*source);
  const QStringList labels = ReadLabels(lines.Next());
  if (labels.isEmpty()) {
    p.message(QStringLiteral("No fields in file !"));
    return result;
  }
  std::vector<int> fields;  // per label: its field, or -1 for a label passed over
  for (const QString& label : labels) fields.push_back(static_cast<int>(TotalLoadNameLabels().indexOf(label)));

  // A row names its country, or is one of the country the rows are imported for.
  const QString listedCountry = session::TrimBlanks(country).isEmpty() ? s.Case.CurrentCountryId : country;
  QStringList countries;
  const LinesImported done =
      ImportLines(s, lines, kTable, session::ImportedFile(fromClipboard), [&](const QString& line, int lineNo) {
        const auto stop = [&](const QString& description) {
          return std::optional<QString>(QStringLiteral("An error occurred, :") + description + QLatin1Char('\n') +
                                        LineReference(lineNo, line) + kCanceledTail);
        };
        NameRow row;
        QStringView rest = line;
        for (size_t i = 0; i < fields.size(); ++i) {
          const QString value = session::TrimBlanks(session::NextToken(rest, QStringLiteral("\t")));
          if (fields[i] < 0) continue;
          if (const auto expected = ReadField(fields[i], value, dates, row)) {
            return stop(QStringLiteral("The field ") + labels[static_cast<qsizetype>(i)] + QStringLiteral(" holds \"") +
                        value + QStringLiteral("\", which is not ") + *expected + QLatin1Char('.'));
          }
        }
        if (row.text[Country].isEmpty()) row.text[Country] = listedCountry;
        const QString& country = row.text[Country];
        const session::Where key = session::Where()
                                       .eq(QStringLiteral("COUNTRYID"), country)
                                       .eq(QStringLiteral("CUSTOMERID"), row.text[Customer])
                                       .eq(QStringLiteral("TARIFFID"), row.text[Tariff]);
        try {
          if (overwrite || !session::RowExists(s.MainConnection, kTable, key)) {
            int added = 0;
            session::StoredAnalysisSettings settings = row.settings;
            settings.SqlStmt = row.text[SqlStmt];
            settings.Database = row.text[Database];
            settings.Calendar = row.text[Calendar];
            session::UpdateTotalLoadName(s, country, row.text[Customer], row.text[Tariff], added, row.text[Class],
                                         row.text[Name], settings, row.multiple, row.energy);
            for (const int f : row.unset) {
              s.MainConnection.exec(QStringLiteral("UPDATE TOTALLOADNAME SET ") +
                                        session::QuoteIdent(QLatin1String(kColumns[f])) + QStringLiteral(" = NULL") +
                                        key.sql(),
                                    key.values());
            }
          }
        } catch (const session::DbError& e) {
          // A change the database refuses now is no fault of the line.
          if (!session::FailureText(e, {}).isEmpty()) throw;
          return stop(e.description());
        }
        NoteCountry(countries, country);
        return std::optional<QString>();
      });
  result.Lines = done.lines;
  result.Result = done.committed;
  if (done.committed) result.Countries = countries;
  return result;
}

}  // namespace kw::customertypes
