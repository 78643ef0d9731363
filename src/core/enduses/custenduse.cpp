/*
 * Reads and writes a country's ENDUSENAME rows, removes CUSTENDUSE links and lists the plane-B
 * profiles an end use lacks under the current calendar. EndUseNames reads a country's name rows in
 * one query into a hash keyed by trimmed, case-folded customer and end-use ids, so a grid can look
 * up each row without another query. StoreEndUseName trims every value and writes one row through
 * InsertOrOverwrite. MissingEndUseProfiles must read the calendar into the session model first and
 * then probes one profile per load type.
 */
#include "enduses/custenduse.h"

#include <QSqlQuery>

#include "model/calendar.h"
#include "model/enduse_profiles.h"
#include "session/clipboard_table.h"
#include "session/schema_upkeep.h"
#include "session/table_rows.h"
#include "session/text.h"

namespace kw::enduses {

using session::Session;
using session::TrimBlanks;
using session::Where;

namespace {

const QString kCountry = QStringLiteral("COUNTRYID");

// A class id as a name row stores it: trimmed and cut to fit the name row and the class table
// alike, or the name row would name a class the class table cannot hold.
QString StoredClassId(Session& s, const QString& classId) {
  QString id = TrimBlanks(classId);
  // Cut to each table's column length in turn, so the shorter length wins; a length of 0 or less
  // leaves the id uncut. With lengths 12 and 8, "RESIDENTIALHEAT" becomes "RESIDENT".
  for (const QString& table : {QStringLiteral("ENDUSENAME"), QStringLiteral("ENDUSECLASS")}) {
    const int size = session::GetFieldLength(s.MainConnection, s.prompter(), table, QStringLiteral("ENDUSECLASSID"));
    if (size > 0) id.truncate(size);
  }
  return id;
}

// The tab keeps pairs apart, so ("AB", "C") and ("A", "BC") give different keys; Read and Find
// build keys the same way.
QString NameKey(const QString& customerId, const QString& enduseId) {
  return TrimBlanks(customerId).toCaseFolded() + QLatin1Char('\t') + TrimBlanks(enduseId).toCaseFolded();
}

}  // namespace

void EndUseNames::Read(Session& s, const QString& countryId) {
  // Cleared first, so a second Read replaces the rows of the earlier country instead of merging
  // with them.
  rows_.clear();
  QSqlQuery q = s.MainConnection.query(
      QStringLiteral("SELECT CUSTOMERID, ENDUSEID, NAME, ENDUSECLASSID FROM ENDUSENAME WHERE COUNTRYID = ?"),
      {TrimBlanks(countryId)});
  while (q.next()) {
    const QString key = NameKey(session::TextOf(q.value(0)), session::TextOf(q.value(1)));
    // The first row of a key is the one a lookup finds.
    if (!rows_.contains(key)) rows_.insert(key, {true, session::TextOf(q.value(2)), session::TextOf(q.value(3))});
  }
}

model::EnduseName EndUseNames::Find(const QString& customerId, const QString& enduseId) const {
  // A pair without a row gives a default-constructed EnduseName.
  return rows_.value(NameKey(customerId, enduseId));
}

void StoreEndUseName(Session& s, const QString& countryId, const QString& customerId, const QString& enduseId,
                     const QString& name, const QString& classId) {
  const QString country = TrimBlanks(countryId);
  const QString customer = TrimBlanks(customerId);
  const QString enduse = TrimBlanks(enduseId);
  // The same two columns complete a new row and overwrite an existing one.
  const session::ColumnValues named = {{QStringLiteral("NAME"), TrimBlanks(name)},
                                       {QStringLiteral("ENDUSECLASSID"), StoredClassId(s, classId)}};
  // Only `named` is written over an existing row, so its CALENDAR stays; "1 season" goes only into
  // a new row.
  session::InsertOrOverwrite(
      s.MainConnection, QStringLiteral("ENDUSENAME"),
      Where().eq(kCountry, country).eq(QStringLiteral("CUSTOMERID"), customer).eq(QStringLiteral("ENDUSEID"), enduse),
      session::Joined({{kCountry, country},
                       {QStringLiteral("CUSTOMERID"), customer},
                       {QStringLiteral("ENDUSEID"), enduse},
                       {QStringLiteral("CALENDAR"), QStringLiteral("1 season")}},
                      named),
      named);
}

// The ids are trimmed before binding; 0 is returned when no link existed.
int DeleteCustEndUse(Session& s, const QString& enduseId, const QString& customerId) {
  return s.MainConnection.exec(QStringLiteral("DELETE FROM CUSTENDUSE WHERE ENDUSEID = ? AND CUSTOMERID = ?"),
                               {TrimBlanks(enduseId), TrimBlanks(customerId)});
}

std::optional<QString> MissingEndUseProfiles(Session& s, const QString& enduseId, const QString& customerId) {
  // A calendar that cannot be read returns nothing, not "No missing profiles.".
  if (!model::ReadCalendar(s)) return std::nullopt;
  const model::CalendarDefinition& d = s.Model.Dobject;
  const QString country = s.Case.CurrentCountryId;
  QString text;
  // Load types are numbered from 1 and index the calendar's per-load-type arrays directly.
  for (int t = 1; t <= d.MaxLoadType; ++t) {
    const auto slot = static_cast<size_t>(t);
    const model::ProfileCurve found =
        model::ReadEnduseProfile(s, country, enduseId, customerId, d.LoadTypeDaytypeId[slot], d.LoadTypeSeasonId[slot],
                                 QStringLiteral("B"), d.LoadTypeTempBandId[slot], 1);
    if (found.Status == model::kProfileFound) continue;
    // The label line is added only before the first missing row, so a complete set returns the
    // message instead of a lone label.
    if (text.isEmpty()) {
      text = QStringLiteral(
                 "COUNTRYID\tENDUSEID\tDAYTYPEID\tSEASONID\tDATATYPEID\tCUSTOMERID\tTEMPBANDID\tENVID\tTECHID") +
             session::CrLf;
    }
    // Nine tab-separated fields in the label's order, with ENVID and TECHID left empty; the ids
    // are written as passed, untrimmed.
    text += QStringList{country,
                        enduseId,
                        d.LoadTypeDaytypeId[slot],
                        d.LoadTypeSeasonId[slot],
                        QStringLiteral("B"),
                        customerId,
                        d.LoadTypeTempBandId[slot],
                        QString(),
                        QString()}
                .join(QLatin1Char('\t')) +
            session::CrLf;
  }
  return text.isEmpty() ? QStringLiteral("No missing profiles.") : text;
}

}  // namespace kw::enduses
