/*
 * Writes profile curves and confidence counts into TOTALLOADDATA, ENDUSEDATA and
 * TOTALLOADCONFIDENCE by their full key, and adds the reference rows that end-use profiles use but
 * lack. The Write* functions build the key as column/value pairs of trimmed ids and hand it to
 * WriteCurveRow, letting its exceptions pass. The Save* functions wrap them in Reported, which
 * shows the failure and returns kRowWriteError. StatusOf turns every row outcome into the header's
 * integer codes. AddMissingProfileKeys runs four DISTINCT queries per country and passes each
 * value to the session's Add* helpers, which add to one shared count.
 */
#include "model/profile_writers.h"

#include "model/curve_index.h"
#include "model/reader_support.h"
#include "session/model_writers.h"

namespace kw::model {

using namespace detail;
using session::ColumnValues;
using session::RowWrite;
using session::Session;
using session::Where;

namespace {

// `inserted` is the code for a fresh row: the profile writers pass kRowInserted, while the
// confidence writer passes kRowOverwritten, so it reports an insert and an overwrite alike.
// kRowWriteError is reached only for a value outside the three enum cases.
int StatusOf(RowWrite w, int inserted) {
  switch (w) {
    case RowWrite::Inserted:
      return inserted;
    case RowWrite::Overwritten:
      return kRowOverwritten;
    case RowWrite::Kept:
      return kRowKept;
  }
  return kRowWriteError;
}

int WriteCurve(Session& s, const QString& table, const ColumnValues& key, std::span<const float> values,
               bool overwrite) {
  // The same key goes in twice: as the equality condition that finds an existing row (WhereOf),
  // and as the key columns themselves.
  return StatusOf(WriteCurveRow(s.MainConnection, table, WhereOf(key), key, values, overwrite), kRowInserted);
}

// A writer's status, or kRowWriteError after showing why the row was not written.
template <typename Write>
int Reported(Session& s, Write&& write) {
  // Every std::exception is caught here, including the std::invalid_argument that the header names
  // for a curve's length, not only DbError.
  try {
    return write();
  } catch (const std::exception& e) {
    Tell(s, kw::session::FailureText(e, QString::fromStdString(e.what())));
    return kRowWriteError;
  }
}

}  // namespace

int WriteTotalloadProfile(Session& s, const QString& countryId, const QString& customerId, const QString& tariffId,
                          const QString& daytypeId, const QString& seasonId, const QString& plane,
                          const QString& bandId, std::span<const float> values, bool overwrite) {
  return WriteCurve(s, QStringLiteral("TOTALLOADDATA"),
                    {{QStringLiteral("COUNTRYID"), Key(countryId)},
                     {QStringLiteral("CUSTOMERID"), Key(customerId)},
                     {QStringLiteral("TARIFFID"), Key(tariffId)},
                     {QStringLiteral("DAYTYPEID"), Key(daytypeId)},
                     {QStringLiteral("SEASONID"), Key(seasonId)},
                     {QStringLiteral("TYPE"), Key(plane)},
                     {QStringLiteral("TEMPBANDID"), Key(bandId)}},
                    values, overwrite);
}

int WriteEnduseProfile(Session& s, const QString& countryId, const QString& enduseId, const QString& daytypeId,
                       const QString& seasonId, const QString& plane, const QString& customerId, const QString& bandId,
                       std::span<const float> values, bool overwrite) {
  // A blank or empty season is stored as the wildcard "*" rather than as an empty text; the other
  // key columns are stored trimmed but otherwise as given.
  const QString season = Key(seasonId).isEmpty() ? Wildcard : Key(seasonId);
  return WriteCurve(s, QStringLiteral("ENDUSEDATA"),
                    {{QStringLiteral("COUNTRYID"), Key(countryId)},
                     {QStringLiteral("ENDUSEID"), Key(enduseId)},
                     {QStringLiteral("DAYTYPEID"), Key(daytypeId)},
                     {QStringLiteral("SEASONID"), season},
                     {QStringLiteral("TYPE"), Key(plane)},
                     {QStringLiteral("CUSTOMERID"), Key(customerId)},
                     {QStringLiteral("TEMPBANDID"), Key(bandId)}},
                    values, overwrite);
}

int SaveTotalloadProfile(Session& s, const QString& countryId, const QString& customerId, const QString& tariffId,
                         const QString& daytypeId, const QString& seasonId, const QString& plane, const QString& bandId,
                         std::span<const float> values, bool overwrite) {
  // The lambda captures by reference and runs at once inside Reported, so the references are still
  // valid when it runs.
  return Reported(s, [&] {
    return WriteTotalloadProfile(s, countryId, customerId, tariffId, daytypeId, seasonId, plane, bandId, values,
                                 overwrite);
  });
}

int SaveEnduseProfile(Session& s, const QString& countryId, const QString& enduseId, const QString& daytypeId,
                      const QString& seasonId, const QString& plane, const QString& customerId, const QString& bandId,
                      std::span<const float> values, bool overwrite) {
  return Reported(s, [&] {
    return WriteEnduseProfile(s, countryId, enduseId, daytypeId, seasonId, plane, customerId, bandId, values,
                              overwrite);
  });
}

int SaveTotalloadConfidence(Session& s, const QString& countryId, const QString& customerId, const QString& tariffId,
                            const QString& daytypeId, const QString& seasonId, const QString& bandId, int days,
                            bool overwrite) {
  // The key has no TYPE column, so one DAYS value is held per key for all planes together.
  const ColumnValues key{{QStringLiteral("COUNTRYID"), Key(countryId)}, {QStringLiteral("CUSTOMERID"), Key(customerId)},
                         {QStringLiteral("TARIFFID"), Key(tariffId)},   {QStringLiteral("DAYTYPEID"), Key(daytypeId)},
                         {QStringLiteral("SEASONID"), Key(seasonId)},   {QStringLiteral("TEMPBANDID"), Key(bandId)}};
  // DAYS is the only non-key column: the new row is the key joined with it, and with overwrite off
  // no update values are given for an existing row.
  const ColumnValues value{{QStringLiteral("DAYS"), days}};
  try {
    // kRowOverwritten is passed as the insert code, so this writer returns 0 for both a new row
    // and a replaced one.
    return StatusOf(
        session::InsertOrOverwrite(s.MainConnection, QStringLiteral("TOTALLOADCONFIDENCE"), WhereOf(key),
                                   session::Joined(key, value), overwrite ? std::optional(value) : std::nullopt),
        kRowOverwritten);
  } catch (const session::DbError& e) {
    // Only DbError is caught here; any other exception reaches the caller.
    Tell(s, kw::session::FailureText(e, e.description()));
    return kRowWriteError;
  }
}

namespace {

// The key rows that the end-use profiles of one country use and lack. Throws DbError.
void AddMissingKeysOf(Session& s, const QString& country, const QString& calendarId, int& added) {
  // Gives the sorted distinct values of the given columns among the country's ENDUSEDATA rows. The
  // country is bound as a parameter, while the column names are pasted into the SQL text.
  auto distinct = [&](const QString& columns) {
    return s.MainConnection.query(QStringLiteral("SELECT DISTINCT ") + columns +
                                      QStringLiteral(" FROM ENDUSEDATA WHERE COUNTRYID = ? ORDER BY ") + columns,
                                  {country});
  };
  QSqlQuery tariffs = distinct(QStringLiteral("TARIFFID"));
  while (tariffs.next()) {
    // A NULL tariff is skipped. Day types, seasons and bands are passed on without a NULL check.
    if (!IsNull(tariffs, 0)) session::AddTariff(s, country, Text(tariffs, 0), added);
  }
  QSqlQuery daytypes = distinct(QStringLiteral("DAYTYPEID"));
  while (daytypes.next()) session::AddDayTypeDef(s, country, Text(daytypes, 0), added);
  QSqlQuery seasons = distinct(QStringLiteral("SEASONID"));
  while (seasons.next()) {
    // Fresh locals on each pass, so whatever AddSeasonDef leaves in them does not carry over to
    // the next season.
    QString calendar = calendarId;
    QString name;
    session::AddSeasonDef(s, country, Text(seasons, 0), added, calendar, name);
  }
  // Bands are read with their season: the same band id in two seasons gives two rows, and so two
  // AddTempBand calls.
  QSqlQuery bands = distinct(QStringLiteral("TEMPBANDID, SEASONID"));
  while (bands.next()) {
    session::AddTempBand(s, country, Text(bands, 0), Text(bands, 1), calendarId, added);
  }
}

}  // namespace

int AddMissingProfileKeys(Session& s, const QStringList& countries, const QString& calendarId) {
  // One count is shared by all countries; each Add* call adds to it in place.
  int added = 0;
  try {
    // The first DbError stops the remaining countries, and the count so far is replaced by -1.
    for (const QString& id : countries) AddMissingKeysOf(s, Key(id), calendarId, added);
  } catch (const session::DbError& e) {
    Tell(s, session::FailureText(e, QStringLiteral("Error in AddMissingProfileKeys: ") + e.description()));
    return -1;
  }
  Tell(s, QString::number(added) + QStringLiteral(" rows added in TARIFF, DAYTYPEDEF, SEASONDEF and TEMPBAND tables."));
  return added;
}

}  // namespace kw::model
