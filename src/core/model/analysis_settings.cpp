/*
 * Reads and writes a profile's analysis recipe in the main database, and maps a recipe's stored
 * DATABASE text to and from a file path. RowOf picks the table and its key columns for both
 * reading and writing: TOTALLOADNAME for a customer type and tariff, ENDUSENAME for an end use.
 * The reader starts from defaults and overwrites each column that is not Null.
 * SaveProfileAnalysisSettings wraps WriteProfileAnalysisSettings and turns its database exceptions
 * into a false result.
 */
#include "model/analysis_settings.h"

#include <QDir>
#include <QFileInfo>

#include "model/reader_support.h"
#include "session/dates.h"
#include "session/table_rows.h"

namespace kw::model {

using namespace detail;
using session::Session;
using session::Where;

namespace {

const char* const kTotalLoadName = "TOTALLOADNAME";
const char* const kEnduseName = "ENDUSENAME";
// A DATABASE that names a file beside the main database begins so.
const QString kBesideMain = QStringLiteral("./");

// The row's table and key columns.
struct SettingsRow {
  QString table;
  session::ColumnValues key;
};
// Every key value passes through Key, and an empty countryId takes the case's current country. The
// end-use key has ENDUSEID but no TARIFFID; the total-load key has TARIFFID but no ENDUSEID.
SettingsRow RowOf(Session& s, const QString& customerId, const QString& tariffId, const QString& enduseId, bool endUse,
                  const QString& countryId = {}) {
  const QString country = Key(countryId.isEmpty() ? s.Case.CurrentCountryId : countryId);
  if (endUse) {
    return {QString::fromLatin1(kEnduseName),
            {{QStringLiteral("COUNTRYID"), country},
             {QStringLiteral("ENDUSEID"), Key(enduseId)},
             {QStringLiteral("CUSTOMERID"), Key(customerId)}}};
  }
  return {QString::fromLatin1(kTotalLoadName),
          {{QStringLiteral("COUNTRYID"), country},
           {QStringLiteral("CUSTOMERID"), Key(customerId)},
           {QStringLiteral("TARIFFID"), Key(tariffId)}}};
}

}  // namespace

StoredAnalysisSettings ReadProfileAnalysisSettings(Session& s, const QString& customerId, const QString& tariffId,
                                                   const QString& enduseId, bool analyseCustomerData,
                                                   const QString& database, int noOfCustomers,
                                                   const QString& countryId) {
  // The end-use row is used only when the end-use id is not empty as a key and customer data are
  // not analysed. This one flag picks both the defaults below and the table read.
  const bool endUse = !Key(enduseId).isEmpty() && !analyseCustomerData;
  StoredAnalysisSettings a;
  a.QualityCheck = endUse ? 0 : 1;
  a.Normalise = false;
  a.ABA = endUse ? 2 : 1;
  a.NoOfDays = 1;
  a.ClimateCorr = true;
  a.Date = QDate::currentDate();
  a.Database = database;
  a.NoOfCustomers = noOfCustomers;
  a.Calendar = endUse ? QStringLiteral("1 season") : s.Case.CurrentCalendarId;
  // A read that fails is no empty recipe: the failure goes to the caller, which stops.
  const SettingsRow row = RowOf(s, customerId, tariffId, enduseId, endUse, countryId);
  const Where where = WhereOf(row.key);
  QSqlQuery q = s.MainConnection.query(
      QStringLiteral("SELECT SQLSTMT, QualityCheck, Normalise, ABA, NoOfDays, ClimateCorr, \"Date\", DATABASE, "
                     "NoOfCustomers, Calendar FROM ") +
          session::QuoteIdent(row.table) + where.sql(),
      where.values());
  // With no row, the defaults stand, with DATABASE and NoOfCustomers taken from the arguments.
  if (!q.next()) return a;
  // Each column is taken only when not Null, so a row with some Null columns mixes stored values
  // and defaults. Numbers are rounded half to even, so a stored 2.5 gives 2.
  if (!IsNull(q, 0)) a.SqlStmt = Text(q, 0);
  if (!IsNull(q, 1)) a.QualityCheck = RoundHalfEven(Number(q, 1));
  if (!IsNull(q, 2)) a.Normalise = Flag(q, 2);
  if (!IsNull(q, 3)) a.ABA = RoundHalfEven(Number(q, 3));
  if (!IsNull(q, 4)) a.NoOfDays = RoundHalfEven(Number(q, 4));
  if (!IsNull(q, 5)) a.ClimateCorr = Flag(q, 5);
  if (!IsNull(q, 6)) a.Date = session::DateFromSql(q.value(6));
  if (!IsNull(q, 7)) a.Database = Text(q, 7);
  if (!IsNull(q, 8)) a.NoOfCustomers = RoundHalfEven(Number(q, 8));
  if (!IsNull(q, 9)) a.Calendar = Text(q, 9);
  return a;
}

QString RecipeDatabasePath(const Session& s, const QString& stored, const QString& none) {
  if (session::TrimBlanks(stored).isEmpty()) return none;
  // A text not beginning "./", or any text while no main database is open, is returned unchanged.
  // With the main database at "/data/main.db", "./meter.db" gives "/data/meter.db".
  if (!stored.startsWith(kBesideMain) || !s.MainConnection.isOpen()) return stored;
  return QFileInfo(s.MainConnection.path()).absoluteDir().filePath(stored.mid(kBesideMain.size()));
}

QString RecipeDatabaseText(const Session& s, const QString& stored, const QString& opened) {
  if (session::TrimBlanks(stored).isEmpty()) return opened;
  // Both sides go through ResolveDbPath and cleanPath, so two spellings of one file compare equal
  // and the stored text is kept.
  const auto file = [&s](const QString& path) {
    return QDir::cleanPath(QFileInfo(s.ResolveDbPath(path)).absoluteFilePath());
  };
  // The stored text is resolved with an empty fallback, so a blank or different stored text gives
  // `opened`.
  return file(RecipeDatabasePath(s, stored, {})) == file(opened) ? stored : opened;
}

// Only the column values the writer stores are compared; fields outside AnalysisColumns do not
// count.
bool SameRecipe(StoredAnalysisSettings a, StoredAnalysisSettings b) {
  return session::AnalysisColumns(a) == session::AnalysisColumns(b);
}

bool SaveProfileAnalysisSettings(Session& s, const QString& customerId, const QString& tariffId,
                                 const QString& enduseId, bool analyseCustomerData, StoredAnalysisSettings& settings,
                                 const QString& countryId) {
  try {
    WriteProfileAnalysisSettings(s, customerId, tariffId, enduseId, analyseCustomerData, settings, countryId);
    return true;
  } catch (const session::ChangeRefused& e) {
    s.prompter().message(kw::session::FailureText(e, e.description()));
    return false;
  } catch (const session::DbError&) {
    return false;
  }
}

void WriteProfileAnalysisSettings(Session& s, const QString& customerId, const QString& tariffId,
                                  const QString& enduseId, bool analyseCustomerData, StoredAnalysisSettings& settings,
                                  const QString& countryId) {
  // Here the row is chosen by analyseCustomerData alone, whatever enduseId holds.
  const SettingsRow row = RowOf(s, customerId, tariffId, enduseId, !analyseCustomerData, countryId);
  const session::ColumnValues values = session::AnalysisColumns(settings);
  // The key serves both as the WHERE clause for overwriting and as part of the inserted row, so an
  // insert carries the key together with the recipe values.
  session::InsertOrOverwrite(s.MainConnection, row.table, WhereOf(row.key), session::Joined(row.key, values), values);
}

}  // namespace kw::model
