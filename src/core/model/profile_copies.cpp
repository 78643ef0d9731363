/*
 * Copies a customer type's stored curves and end-use links onto another customer type. ReadCurves
 * loads the source rows of TOTALLOADDATA or ENDUSEDATA into memory. The copy then writes them one
 * at a time through the profile writers, putting each status into DbStatus and each day type into
 * the selection. InOneTransaction wraps every public copy: it holds the session busy, opens a
 * transaction only when none is running, and turns any exception into a message and false.
 * CopyEndUsesWithProfiles runs the link copy and the curve copy in one such transaction and labels
 * a failure with the step that was running.
 */
#include "model/profile_copies.h"

#include <cmath>
#include <optional>

#include "model/analysis_settings.h"
#include "model/curve_index.h"
#include "model/enduses.h"
#include "model/profile_writers.h"
#include "model/reader_support.h"
#include "session/model_writers.h"
#include "session/table_rows.h"

namespace kw::model {

using namespace detail;
using session::DbError;
using session::Session;

namespace {

// One stored curve with the key columns a copy takes over.
struct StoredCurve {
  // TYPE is read into plane and TEMPBANDID into band; enduse stays empty unless ENDUSEID is
  // selected.
  QString enduse, daytype, season, plane, band;
  std::vector<float> values;
};

// The curves of a profile table that `where` selects (its key columns ENDUSEID when `withEnduse`).
std::vector<StoredCurve> ReadCurves(Session& s, const QString& table, const session::Where& where, bool withEnduse) {
  std::vector<StoredCurve> out;
  // When asked for, ENDUSEID is column 8, after the eight fixed columns; the packed curve starts
  // at column 4.
  QSqlQuery q = s.MainConnection.query(
      QStringLiteral("SELECT DAYTYPEID, SEASONID, TYPE, TEMPBANDID, HMAX, HMIN, HVECTOR, INTERVALS") +
          (withEnduse ? QStringLiteral(", ENDUSEID") : QString()) + QStringLiteral(" FROM ") +
          session::QuoteIdent(table) + where.sql() + QStringLiteral(" ORDER BY DAYTYPEID, SEASONID, TYPE, TEMPBANDID"),
      where.values());
  while (q.next()) {
    StoredCurve c{withEnduse ? Text(q, 8) : QString(), Text(q, 0), Text(q, 1), Text(q, 2), Text(q, 3), {}};
    // The label names the table, day type and season, so a damaged curve's error tells which row
    // it was.
    c.values = DecodeStoredCurve(q, 4, table + QLatin1Char(' ') + c.daytype + QLatin1Char('/') + c.season);
    out.push_back(std::move(c));
  }
  return out;
}

// Runs a copy in one transaction of its own, holding the session busy: the first failing read or
// write ends it, shows `errorPrefix` with the reason and takes back every row the copy had
// written, so that a target is never left half copied. Within the transaction of a command that
// copies several things (CopyAllOrNothing) the copy is part of that one, which its failure ends.
template <typename Copy>
bool InOneTransaction(Session& s, const QString& errorPrefix, Copy&& copy) {
  // The session stays busy for the whole copy, also when the copy joins a running transaction.
  const session::BusyGuard busy(s.Busy, session::kTaskCopy);
  session::Connection& db = s.MainConnection;
  try {
    std::optional<session::TransactionScope> transaction;
    // Inside a running transaction, such as the one CopyAllOrNothing opens, no scope of its own is
    // opened, so the commit and the undo belong to the outer transaction.
    if (!db.inTransaction()) transaction.emplace(db, session::kTaskCopy);
    copy();
    // Only a scope of its own is committed; a joined transaction is committed by the command that
    // began it.
    if (transaction) transaction->Commit();
    return true;
  } catch (const std::exception& e) {
    // The exception goes no further: an outer copy sees only false, and CopyAllOrNothing then
    // returns before its Commit.
    Tell(s, session::FailureText(e, errorPrefix + QString::fromStdString(e.what())));
    return false;
  }
}

}  // namespace

bool CopyAllOrNothing(Session& s, const std::function<bool()>& copy) {
  const session::BusyGuard busy(s.Busy, session::kTaskCopy);
  // The transaction begins unconditionally, so the copies inside find it running and join it.
  session::TransactionScope transaction(s.MainConnection, session::kTaskCopy);
  // A false copy returns before Commit, so none of the copies' writes are committed.
  if (!copy()) return false;
  transaction.Commit();
  return true;
}

bool CopyCustomerProfiles(Session& s, const QString& countryId, const QString& sourceCustomerId,
                          const QString& sourceTariffId, const QString& targetCustomerId, const QString& targetTariffId,
                          float factor) {
  return InOneTransaction(s, QStringLiteral("Error in CopyCustomerProfiles:"), [&] {
    const std::vector<StoredCurve> curves = ReadCurves(s, QStringLiteral("TOTALLOADDATA"),
                                                       session::Where()
                                                           .eq(QStringLiteral("COUNTRYID"), Key(countryId))
                                                           .eq(QStringLiteral("TARIFFID"), Key(sourceTariffId))
                                                           .eq(QStringLiteral("CUSTOMERID"), Key(sourceCustomerId)),
                                                       false);
    // Taken by value, since the list read is const and the values are scaled in place.
    for (StoredCurve c : curves) {
      const QString plane = UpperKey(c.plane);
      // Planes A and B scale linearly, and any other plane by sqrt(|factor|): a factor of 4 or -4
      // multiplies S by 2, and A and B by 4 or -4.
      const double f =
          plane == QLatin1String("A") || plane == QLatin1String("B") ? factor : std::sqrt(std::fabs(factor));
      for (float& v : c.values) v = static_cast<float>(v * f);
      // Set before each write, so afterwards the selection holds the day type of the last curve
      // written.
      s.Selection.CurrentDaytypeId = c.daytype;
      s.DbStatus = WriteTotalloadProfile(s, countryId, targetCustomerId, targetTariffId, c.daytype, c.season, c.plane,
                                         c.band, c.values, true);
    }
  });
}

namespace {

// The end-use curves of a customer type for the target, inside the caller's transaction.
void CopyEndUseCurves(Session& s, const QString& countryId, const QString& sourceCustomerId,
                      const QString& targetCustomerId, const QString& enduseId) {
  session::Where where;
  where.eq(QStringLiteral("COUNTRYID"), Key(countryId)).eq(QStringLiteral("CUSTOMERID"), Key(sourceCustomerId));
  // An empty end-use id adds no filter, so every end use of the source is copied.
  if (!Key(enduseId).isEmpty()) where.eq(QStringLiteral("ENDUSEID"), Key(enduseId));
  for (const StoredCurve& c : ReadCurves(s, QStringLiteral("ENDUSEDATA"), where, true)) {
    s.Selection.CurrentDaytypeId = c.daytype;
    s.DbStatus = WriteEnduseProfile(s, countryId, c.enduse, c.daytype, c.season, c.plane, targetCustomerId, c.band,
                                    c.values, true);
  }
}

// The end-use links with their name rows for the target, inside the caller's transaction.
void CopyEndUseLinks(Session& s, const QString& countryId, const QString& sourceCustomerId,
                     const QString& targetCustomerId, float factor) {
  struct Link {
    QString enduse;
    double multiple;
    double energy;
  };
  std::vector<Link> links;
  // Links are selected by customer alone, not by country, and are all collected before any write.
  QSqlQuery q = s.MainConnection.query(
      QStringLiteral("SELECT ENDUSEID, MULTIPLE, ENERGY FROM CUSTENDUSE WHERE CUSTOMERID = ? ORDER BY ENDUSEID"),
      {Key(sourceCustomerId)});
  while (q.next()) {
    // A null MULTIPLE or ENERGY throws, which ends the whole copy before any link is written.
    if (IsNull(q, 1) || IsNull(q, 2)) throw DbError(QStringLiteral("Invalid use of Null"));
    links.push_back({Text(q, 0), Number(q, 1), Number(q, 2)});
  }
  const QString& country = countryId;
  int added = 0;
  for (const Link& link : links) {
    // MULTIPLE is scaled by the factor, while ENERGY is carried over unchanged.
    session::UpdateCustEndUse(s, link.enduse, targetCustomerId, link.multiple * factor, link.energy, true);
    const EnduseName source = GetEnduseName(s, country, link.enduse, sourceCustomerId);
    // An end use that has no name row for the source gets only its link.
    if (!source.Found) continue;
    const QString name = Key(source.Name).isEmpty() ? link.enduse : source.Name;
    // An empty class falls back to the id's first four characters, so HEAT01 gives HEAT.
    const QString classId = Key(source.ClassId).isEmpty() ? link.enduse.left(4) : source.ClassId;
    StoredAnalysisSettings settings =
        ReadProfileAnalysisSettings(s, sourceCustomerId, s.Selection.CurrentTariffId, link.enduse, false);
    session::UpdateEndUseName(s, country, targetCustomerId, link.enduse, added, name, classId, settings);
  }
}

}  // namespace

bool CopyEndUseProfiles(Session& s, const QString& countryId, const QString& sourceCustomerId,
                        const QString& targetCustomerId, const QString& enduseId) {
  return InOneTransaction(s, QStringLiteral("Error in CopyEndUseProfiles:"),
                          [&] { CopyEndUseCurves(s, countryId, sourceCustomerId, targetCustomerId, enduseId); });
}

bool CopyCustEnduse(Session& s, const QString& sourceCustomerId, const QString& targetCustomerId, float factor) {
  return InOneTransaction(s, QStringLiteral("Error in CopyCustEnduse"), [&] {
    // The country is the case's current one, not a parameter.
    CopyEndUseLinks(s, s.Case.CurrentCountryId, sourceCustomerId, targetCustomerId, factor);
  });
}

EndUsesCopied CopyEndUsesWithProfiles(Session& s, const QString& countryId, const QString& sourceCustomerId,
                                      const QString& targetCustomerId) {
  try {
    // Checked before any transaction is opened, so without profiles nothing is written and no
    // message is shown.
    if (!session::RowExists(s.MainConnection, QStringLiteral("ENDUSEDATA"),
                            session::Where()
                                .eq(QStringLiteral("COUNTRYID"), Key(countryId))
                                .eq(QStringLiteral("CUSTOMERID"), Key(sourceCustomerId))))
      return EndUsesCopied::NoProfiles;
  } catch (const DbError& e) {
    // A failing check is reported under the profile step's prefix.
    Tell(s, session::FailureText(e, QStringLiteral("Error in CopyEndUseProfiles:") + e.description()));
    return EndUsesCopied::Failed;
  }
  // Each step names itself in the message of a failure.
  QString step = QStringLiteral("Error in CopyCustEnduse");
  // The prefix is empty because the inner handler already puts the step's own prefix into the
  // message.
  const bool copied = InOneTransaction(s, QString(), [&] {
    try {
      CopyEndUseLinks(s, countryId, sourceCustomerId, targetCustomerId, 1);
      // Advanced only after the links were copied, so a later failure names the profile step.
      step = QStringLiteral("Error in CopyEndUseProfiles:");
      // An empty end-use id copies the curves of every end use.
      CopyEndUseCurves(s, countryId, sourceCustomerId, targetCustomerId, {});
    } catch (const session::ChangeRefused&) {
      throw;  // told alone, as every refused change is
    } catch (const std::exception& e) {
      if (session::InUseByAnotherProgram(e)) throw;  // told alone as well
      // Wrapped again as a DbError, so InOneTransaction tells the step's prefix followed by the
      // original reason.
      throw DbError(step + QString::fromStdString(e.what()));
    }
  });
  return copied ? EndUsesCopied::Copied : EndUsesCopied::Failed;
}

}  // namespace kw::model
