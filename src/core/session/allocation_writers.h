#pragma once
// Writers of customer allocation lines: one customer type connected to a voltage level in a
// case, one CUSTOMERALLOCATION row keyed by COUNTRYID, CASEID and LINENO. Both writers check the
// line first and refuse, with a message, a line without a name, with a voltage level outside 1 to
// 5, without annual energy, or with a negative number of customers. A database failure is shown
// as "Error in <writer>: " and the reason; the writer then returns false with nothing stored.

#include <QString>
#include <cmath>

namespace kw::session {

class Session;

// The fields of a customer allocation line that the writers read and may change.
struct AllocationLine {
  int LineNo = 0;         // LINENO; 0: a line without a stored number of its own
  float Energy = 0;       // Wh; stored as GWh in ENERGY
  int LevelId = 0;        // LEVELID, 1 to 5
  double Number = 0;      // NUMBER of customers
  QString CustomerId;     // CUSTOMERID
  QString TariffId;       // TARIFFID
  float ServiceCost = 0;  // SERVICECOST, written only while economics are enabled
  QString ClimateId;      // CLIMATEID
  int Year = 0;           // YEAR
  float EnergyTCorr = 0;  // ENERGYTCORR, in the column's own unit
  QString Description;    // DESCRIPTION: the line's name
};

// Wh in a GWh of the ENERGY column.
inline constexpr double kWhPerGWh = 1e9;

// The largest energy of a customer line, in GWh, whose Wh fit the single-precision values the
// program calculates with; a larger one would be infinite there.
inline constexpr double kMostLineEnergy = 0x1.FFFFFFp127 / kWhPerGWh;

// Whether an energy of a customer line, in GWh as ENERGY holds it, fits the single-precision Wh
// that the program calculates with (the rule of the column ENERGY of its window).
inline bool EnergyHolds(double gwh) { return std::fabs(gwh) < kMostLineEnergy; }

// Adds the line as a new row under the case's largest LINENO plus 1 (0 for a case without lines);
// the line's own LineNo is not changed. True when the row was stored. A refused line may be
// changed in memory: Energy 1 after the annual-energy message, Number 0 after the number message.
bool insertintoCustomerAllocation(Session& s, const QString& countryId, const QString& caseId, AllocationLine& line,
                                  bool* failed = nullptr);
// The same for a caller that tells a failure of the database itself: it throws DbError.
bool InsertAllocationLine(Session& s, const QString& countryId, const QString& caseId, AllocationLine& line);

// Writes line number `index` of the case's table to its row: found by LINENO, or by YEAR and
// DESCRIPTION when the line's LineNo is 0 (the row's LINENO is then copied into the line, whether
// or not it is overwritten). A found row is overwritten only when `overwrite` is set (else false,
// nothing written); a missing row is added under the line's LineNo. A line without a number of
// its own whose case already holds LINENO 0 is added under the case's largest LINENO plus 1, which
// the line then takes. True when the row was stored.
bool UpdateCustomerAllocation(Session& s, const QString& countryId, int index, const QString& caseId,
                              AllocationLine& line, bool overwrite, bool* failed = nullptr);

}  // namespace kw::session
