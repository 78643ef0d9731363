#pragma once
// Single rows keyed exactly: the name row of a customer type, a load-pattern class, the number
// of metered days behind a profile, and the central-network prices of a case.

#include <QString>
#include <optional>

#include "model/records.h"
#include "session/session.h"

namespace kw::model {

// Status of the exact-key readers.
inline constexpr int kRowFound = 0;
inline constexpr int kNoRow = -1;
inline constexpr int kReadError = -2;

struct TotalloadName {
  int Status = kNoRow;  // kRowFound or kNoRow
  QString Name;
  QString ClassId;          // TOTALLOADCLASSID
  double Multiple = 1;      // 1 when empty
  double Energy = 0;        // 1 when empty; 0 without a row
  bool EnergyEmpty = true;  // no row, or ENERGY empty: no energy is known
};
// The TOTALLOADNAME row of the country, customer type and tariff. An empty NAME or class reads
// as "". Throws DbError when the table cannot be read.
TotalloadName ReadTotalloadName(session::Session& s, const QString& countryId, const QString& customerId,
                                const QString& tariffId);

struct TotalloadClass {
  int Status = kNoRow;
  QString Name;
  bool EndUse = false;
};
// The TOTALLOADCLASS row of the country and class. Throws DbError when the table cannot be read.
TotalloadClass ReadTotalloadClass(session::Session& s, const QString& countryId, const QString& classId);

struct TotalloadConfidence {
  int Status = kNoRow;  // kRowFound, kNoRow, or kReadError after "ReadTotalloadConfidence: …"
  int Days = 0;         // 0 unless a row was read
};
TotalloadConfidence ReadTotalloadConfidence(session::Session& s, const QString& countryId, const QString& customerId,
                                            const QString& tariffId, const QString& daytypeId, const QString& seasonId,
                                            const QString& bandId);

// The central-network prices of a case (prices 0 and Found false when the case has no row). Sets
// DbStatus to 0.
// Nothing when the economic columns are off, or after "Error in ReadCentralNetwork: ". A read
// another program's hold keeps from the file is thrown (DbError), for the caller to tell.
std::optional<CentralNetworkRow> ReadCentralNetwork(session::Session& s, const QString& countryId,
                                                    const QString& caseId);

}  // namespace kw::model
