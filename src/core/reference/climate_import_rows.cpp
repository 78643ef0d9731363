/*
 * Turns the days an import read into CLIMATEDATA rows and writes them. ImportedDays numbers each
 * trimmed station id the first time it is seen, and Rows counts the distinct rows the days will
 * make under the table's case-folded station key. StoreClimateDays writes every day through one
 * upsert inside one transaction; on a DbError it rolls back and tells the failure. The other
 * helpers check a station id against the size of the CLIMATEID column, read numbers with either
 * decimal mark, shorten large station numbers and build the fault text that names a bad line.
 */
#include "reference/climate_import_rows.h"

#include <algorithm>
#include <cmath>

#include "reference/climate_days.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/locale_text.h"
#include "session/model_writers.h"
#include "session/number_text.h"
#include "session/row_reader.h"
#include "session/schema.h"
#include "session/text.h"

namespace kw::reference {

using session::DbError;

namespace {

// A day's stored form, "YYYY-MM-DD" (as SqlDate writes it), built without a date format: the
// writer binds one for every row.
QString StoredDay(qint64 julianDay) {
  // Each digit is taken by division, so the year always gives four characters and the month and
  // day two each: 2023, 7, 4 gives "2023-07-04".
  int y = 0, m = 0, d = 0;
  QDate::fromJulianDay(julianDay).getDate(&y, &m, &d);
  const char16_t text[10] = {char16_t(u'0' + y / 1000 % 10),
                             char16_t(u'0' + y / 100 % 10),
                             char16_t(u'0' + y / 10 % 10),
                             char16_t(u'0' + y % 10),
                             u'-',
                             char16_t(u'0' + m / 10),
                             char16_t(u'0' + m % 10),
                             u'-',
                             char16_t(u'0' + d / 10),
                             char16_t(u'0' + d % 10)};
  return QString(reinterpret_cast<const QChar*>(text), 10);
}

// The temperature as UpdateClimateData stores it: rounded to one decimal, half away from zero.
// A float widened to double times ten is exact, so the rounding sees the value's own digits.
double OneDecimal(float temperature) { return std::round(static_cast<double>(temperature) * 10.0) / 10.0; }

}  // namespace

// The importers and the table share one range by delegating to the session rule.
bool StorableTemperature(double temperature) { return session::TemperatureInRule(temperature); }

bool StorableStation(QStringView id) {
  // The column size is looked up in the schema once, on the first call, and kept from then on. A
  // schema without CLIMATEID gives 0, and then no id is storable.
  static const int size = [] {
    for (const session::ColumnDef& c : session::FindTableDef(QStringLiteral("CLIMATEDATA"))->columns)
      if (c.name == QLatin1String("CLIMATEID")) return c.size;
    return 0;
  }();
  // Blanks are trimmed before the length is measured, so " 1870 " counts as four characters.
  const QStringView trimmed = TrimmedBlanks(id);
  return !trimmed.isEmpty() && trimmed.size() <= size;
}

// Ids are compared exactly here, so "ab" and "AB" get two indexes. Rows treats them as one table
// key.
int ImportedDays::Station(QStringView id) {
  const QString key = TrimmedBlanks(id).toString();
  const auto it = index_.constFind(key);
  if (it != index_.constEnd()) return *it;
  const int n = static_cast<int>(stations_.size());
  stations_ << key;
  index_.insert(key, n);
  return n;
}

int ImportedDays::Rows() const {
  // Each station id once, as the NOCASE key of CLIMATEID sees it.
  QHash<QString, quint64> keyOf;
  std::vector<quint64> stationKey;
  stationKey.reserve(static_cast<size_t>(stations_.size()));
  for (const QString& id : stations_) {
    const QString folded = session::FoldCase(id);
    auto known = keyOf.constFind(folded);
    // A new key is the count of keys before it was inserted, so keys run 0, 1, 2 in the order the
    // folded ids are first seen.
    if (known == keyOf.constEnd()) known = keyOf.insert(folded, static_cast<quint64>(keyOf.size()));
    stationKey.push_back(*known);
  }
  std::vector<quint64> keys;
  keys.reserve(days_.size());
  for (const ImportedDay& d : days_)
    keys.push_back(stationKey[static_cast<size_t>(d.station)] << 32 | static_cast<quint32>(d.day));
  std::sort(keys.begin(), keys.end());
  return static_cast<int>(std::unique(keys.begin(), keys.end()) - keys.begin());
}

QString DaysWithoutTemperatureNote(const ImportedDays& days) {
  const std::vector<ImportedDay>& all = days.Days();
  const auto isMarked = [](const ImportedDay& d) { return d.temperature == kMissingDayTemperature; };
  // Quick exit: with no day marked -100 there is nothing to count.
  if (std::none_of(all.begin(), all.end(), isMarked)) return {};
  // A day given again overwrites what the file gave for it before, as it does in the table.
  QHash<QPair<int, qint64>, const ImportedDay*> last;
  for (const ImportedDay& d : all) last.insert(qMakePair(d.station, d.day), &d);
  int count = 0;
  const ImportedDay* first = nullptr;
  // Only the value a day ends with counts. A day given -100 and then 5.2 is not counted, and the
  // earliest remaining marked day is the one named.
  for (const ImportedDay* d : std::as_const(last)) {
    if (!isMarked(*d)) continue;
    ++count;
    if (!first || d->day < first->day) first = d;
  }
  // first stays null when every marked day was overwritten later by a value.
  if (!first) return {};
  const bool stations = days.Stations().size() > 1;
  return QStringLiteral(
             "Days without a measured temperature: %1, the first %2; they are stored as days without a "
             "temperature (-100).")
      .arg(count)
      .arg(session::GeneralDate(QDate::fromJulianDay(first->day)) +
           (stations ? QStringLiteral(" (station ") + days.Stations()[first->station] + QStringLiteral(")")
                     : QString()));
}

// The fault keeps the line number, so the caller can report where the import stopped.
ImportFault LineFault(const QString& head, int lineNo, const QString& value, const QString& column, QStringView line) {
  return {lineNo, head + QStringLiteral("\n Lineno: ") + QString::number(lineNo) + QStringLiteral("\n Value: ") +
                      value + QStringLiteral("\n Column: ") + column + QStringLiteral("\n Line: ") + line.toString() +
                      QStringLiteral("\n Please correct the error. \n All updates from the import are canceled.")};
}

std::optional<double> FieldNumber(QStringView field) {
  // Plain numbers straight from the text; another decimal mark (the locale's own) by its rule.
  if (const std::optional<double> n = session::ParseNumber(field)) return n;
  return session::LocaleNumber(field.toString());
}

// Example: 10000 gives 1000 and 18700 gives 1870; 9999 is kept as it is.
qint64 FourDigitStation(qint64 number) { return number >= 10000 ? number / 10 : number; }

std::optional<int> StoreClimateDays(session::Session& s, const ImportedDays& days, bool registerStations,
                                    const QString& source) {
  session::Connection& db = s.MainConnection;
  session::Prompter& p = s.prompter();
  // The failure is told together with `source`, so the message can name the file of which nothing
  // was stored.
  const auto tell = [&](const DbError& e) { p.message(session::ImportFailureText(e, e.description(), source)); };
  try {
    // A transaction that cannot begin is told and nothing is tried.
    db.beginTransaction();
  } catch (const DbError& e) {
    tell(e);
    return std::nullopt;
  }
  int written = 0;
  try {
    session::RowWriter upsert(db,
                              QStringLiteral("INSERT INTO CLIMATEDATA (CLIMATEID, DATE, TEMPERATURE) VALUES (?, ?, ?) "
                                             "ON CONFLICT (CLIMATEID, DATE) DO UPDATE SET TEMPERATURE = "
                                             "excluded.TEMPERATURE"));
    const QStringList& ids = days.Stations();
    for (const ImportedDay& d : days.Days()) {
      const QString day = StoredDay(d.day);
      upsert.bind(1, QStringView(ids[d.station]));
      upsert.bind(2, QStringView(day));
      // A NaN temperature binds NULL and so stores a day with no value.
      if (std::isnan(d.temperature)) {
        upsert.bindNull(3);
      } else {
        // Example: 21.25f becomes 212.5 when widened and multiplied, rounds to 213, and is stored
        // as 21.3.
        upsert.bind(3, OneDecimal(d.temperature));
      }
      upsert.run();
    }
    // This counts distinct rows, not statements run. A station and date given twice runs the
    // upsert twice but counts once.
    written = days.Rows();
    if (registerStations) {
      int added = 0;
      for (const QString& id : ids) {
        QString name;
        // Each station missing from CLIMATE is added inside the same transaction. `added` and
        // `name` are outputs this loop does not use.
        session::AddClimateIfMissing(s, id, added, name);
      }
    }
    // The commit comes only after every row and station, so a failure anywhere before it leaves
    // the tables untouched.
    db.commit();
  } catch (const DbError& e) {
    db.rollback();
    tell(e);
    return std::nullopt;
  } catch (...) {
    db.rollback();
    throw;
  }
  return written;
}

}  // namespace kw::reference
