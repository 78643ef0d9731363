#pragma once
// The load estimation of the current case from start to end: the case and everything it needs are
// read from the main database once, the customer lines completed, and the voltage levels, losses
// and peaks estimated. Each step is shown in the caller's status line and a progress display.

#include <optional>

#include "estimation/estimation_result.h"
#include "session/session.h"

namespace kw::estimation {

// Result codes.
inline constexpr int kEstimationDone = 0;       // ran to its end
inline constexpr int kVoltageLevelsFailed = 1;  // reading the voltage levels failed
inline constexpr int kClimateMissing = 2;       // a climate id has no climate data
inline constexpr int kEstimationStopped = -1;   // any other stop

struct EstimationOutcome {
  int Result = kEstimationStopped;             // one of the codes above, each after its message
  std::optional<EstimationResult> Estimation;  // the new estimation; set only when Result is 0
};

// Estimates the current case (`s.Case.CurrentCaseId`, read afresh into `s.Case`). `mode` "Case"
// estimates the case's period with each line's climate; "Tempkorr" reads the lines of all years of
// the case, starts each line's period on 1 January of its own year and reads no temperature (all
// 0). `loadAllLoadTypes` loads the profiles of every load type, not only those the period uses.
// `reportLevel` is carried into the result (raised to 1). In a "Case" estimation whose period is
// not the case's whole year, the lines that find their number of customers from their annual
// energy (every line with `annualOfEveryLine`) are also given the days of the year, and their
// profile energy of the year (`AnnualProfileEnergy`) is what relates energy and number, as in the
// case of the year; those customers are the line's on every day of the period, days past the
// year's end included, and no other year is read. Stops after its message with a nonzero result:
// a stored period of no days or of a first day that does not exist, no lines or more than 180, an
// unknown customer type and tariff, levels, calendar or climate that cannot be read (a day of the
// period, or of such a line's year, that the station's stored days do not hold or hold only in a
// gap longer than a week names the first day missing), a missing load curve, a line without
// number or energy, or any unexpected error (its description).
EstimationOutcome EstimateCaseLoad(session::Session& s, bool loadAllLoadTypes, const QString& mode,
                                   const StatusText& status = {}, int reportLevel = 1, bool annualOfEveryLine = false);

// The last step of an estimation, for `EstimateCaseLoad` and for a window that estimates on its
// own records: `LargestRowPeak` becomes the largest own peak of one line in W (by absolute size,
// the first of equal ones), a peak interval that was never found becomes the first interval, and
// the display units are chosen for `PeakPower`.
void FinishEstimation(EstimationResult& r);

}  // namespace kw::estimation
