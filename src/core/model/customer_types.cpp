/*
 * Reads single rows by exact key from TOTALLOADNAME, TOTALLOADCLASS, TOTALLOADCONFIDENCE and
 * CENTRALNETWORK into small result structs, each starting at its no-row default and filled from
 * the first matching row only. The name and class readers let DbError reach the caller, while the
 * confidence and central-network readers catch it, report it through Tell and mark or drop the
 * result.
 */
#include "model/customer_types.h"

#include "model/reader_support.h"

namespace kw::model {

using namespace detail;
using session::DbError;
using session::Session;

TotalloadName ReadTotalloadName(Session& s, const QString& countryId, const QString& customerId,
                                const QString& tariffId) {
  TotalloadName out;
  QSqlQuery q =
      s.MainConnection.query(QStringLiteral("SELECT NAME, TOTALLOADCLASSID, MULTIPLE, ENERGY FROM TOTALLOADNAME "
                                            "WHERE COUNTRYID = ? AND CUSTOMERID = ? AND TARIFFID = ?"),
                             {Key(countryId), Key(customerId), Key(tariffId)});
  // Without a row the struct keeps Status kNoRow, Energy 0 and EnergyEmpty true, so callers can
  // tell a missing row from an empty ENERGY, where Energy reads 1 but EnergyEmpty is still true.
  if (!q.next()) return out;
  out.Status = kRowFound;
  out.Name = Text(q, 0);
  out.ClassId = Text(q, 1);
  out.Multiple = Number(q, 2, 1);
  out.Energy = Number(q, 3, 1);
  out.EnergyEmpty = IsNull(q, 3);
  return out;
}

TotalloadClass ReadTotalloadClass(Session& s, const QString& countryId, const QString& classId) {
  TotalloadClass out;
  QSqlQuery q = s.MainConnection.query(
      QStringLiteral("SELECT NAME, ENDUSE FROM TOTALLOADCLASS WHERE COUNTRYID = ? AND TOTALLOADCLASSID = ?"),
      {Key(countryId), Key(classId)});
  if (!q.next()) return out;
  out.Status = kRowFound;
  out.Name = Text(q, 0);
  out.EndUse = Flag(q, 1);
  return out;
}

TotalloadConfidence ReadTotalloadConfidence(Session& s, const QString& countryId, const QString& customerId,
                                            const QString& tariffId, const QString& daytypeId, const QString& seasonId,
                                            const QString& bandId) {
  TotalloadConfidence out;
  try {
    QSqlQuery q = s.MainConnection.query(
        QStringLiteral("SELECT DAYS FROM TOTALLOADCONFIDENCE WHERE COUNTRYID = ? AND CUSTOMERID = ? AND TARIFFID = ? "
                       "AND DAYTYPEID = ? AND SEASONID = ? AND TEMPBANDID = ?"),
        {Key(countryId), Key(customerId), Key(tariffId), Key(daytypeId), Key(seasonId), Key(bandId)});
    if (q.next()) {
      out.Status = kRowFound;
      // DAYS may hold a fraction and is brought to a whole count with RoundHalfEven.
      out.Days = RoundHalfEven(Number(q, 0));
    }
  } catch (const DbError& e) {
    Tell(s, kw::session::FailureText(e, QStringLiteral("ReadTotalloadConfidence: ") + e.description()));
    // A failed read reports the message and returns kReadError with Days 0, so callers must check
    // Status before using Days.
    out.Status = kReadError;
  }
  return out;
}

std::optional<CentralNetworkRow> ReadCentralNetwork(Session& s, const QString& countryId, const QString& caseId) {
  // DbStatus is reset before the economics check, so it reads 0 even when nothing is returned.
  s.DbStatus = 0;
  if (!s.EconomicsEnabled) return std::nullopt;
  CentralNetworkRow out;
  try {
    QSqlQuery q = s.MainConnection.query(
        QStringLiteral("SELECT POWERPRICEPR, ENERGYPRICEPR, ReactivePowerPrice, COSPHI FROM CENTRALNETWORK "
                       "WHERE CASEID = ? AND COUNTRYID = ?"),
        {Key(caseId), Key(countryId)});
    if (q.next()) {
      out.Found = true;
      // The stored prices are divided by 1000, so a POWERPRICEPR of 250 gives 0.25, while COSPHI
      // is taken unscaled.
      out.PowerPrice = static_cast<float>(Number(q, 0) / 1000);
      out.EnergyPrice = static_cast<float>(Number(q, 1) / 1000);
      out.ReactivePowerPrice = static_cast<float>(Number(q, 2) / 1000);
      out.CosPhi = static_cast<float>(Number(q, 3));
    }
  } catch (const DbError& e) {
    // The prices are there, only not to be read now: no table is missing.
    if (session::InUseByAnotherProgram(e)) throw;
    // Any other database error is reported here and yields nothing, the same result as economics
    // being off, so callers cannot tell the two apart by the return value.
    Tell(s, QStringLiteral("Error in ReadCentralNetwork: ") + e.description());
    return std::nullopt;
  }
  return out;
}

}  // namespace kw::model
