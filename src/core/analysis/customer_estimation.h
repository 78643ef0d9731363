#pragma once
// The per-customer half of a profile analysis: every metered customer that the selection names is
// read over the analysis period, checked, given each day's temperature and load type, and its load
// of every interval regressed on temperature per load type (optionally after bringing it to the
// common climate of the case). One line per customer goes into the report.

#include <QDate>
#include <QString>
#include <optional>

#include "analysis/customer_results.h"
#include "model/records.h"
#include "session/report_text.h"
#include "session/session.h"

namespace kw::analysis {

struct CustomerEstimationRequest {
  QDate PeriodStart;  // both days included
  QDate PeriodEnd;
  // The day test: 0 none, 1 a positive day sum, 2 every interval above 0, 3 and up also a peak
  // limit in kWh/h for the customer, below 0 a least energy in kWh (its absolute value).
  int QualityCheck = 1;
  bool Normalise = false;  // bring every customer to the case's climate
  bool ShowData = false;   // list the usable days instead of the customers' lines
  QString ShowSeasonId;    // the days listed: season and day type, "*" for any
  QString ShowDaytypeId;
  QString CustomerFilter;  // the stored selection text; blank selects every customer
  bool ClimateCorr = true;
  bool SkipEstimatedDays = true;
  // The work as the message of a run stopped by a failed read names it ("The analysis of …").
  QString Work = QStringLiteral("The analysis");
};

struct CustomerEstimation {
  // False when the run stopped early (no customer selected, an unreadable selection, a climate
  // station that CLIMATE lacks, the calendar failing); the customers kept so far stay.
  bool AnalysisOk = false;
  // The run stopped at a read that failed — the case, the calendar, the selection, a customer's
  // days or temperatures (a file another program holds, a damaged day) — after one message that
  // says so: its results are no result.
  bool Stopped = false;
  // Normalisation was asked for and the case has a climate: the results are normalised.
  bool Normalised = false;
  CustomerResults Results;
};

// The calendar an analysis works on: the temperature bands and load types of the current country
// and calendar id, read anew into records of its own. Nothing after the readers' messages.
std::optional<model::ModelState> ReadAnalysisCalendar(session::Session& s);

// Runs over the selected customers of `metered` with the calendar `calendar` (bands and load
// types of the analysis), appending to `report`. The case's climate is `s.Selection.SelectedClimateId`
// (empty: every day's temperature is 0). A customer dropped by a check gets a line naming why; an
// unexpected error drops that customer after its message. A read of the databases that fails stops
// the run there (Stopped), told once: the failure, and that `r.Work` stopped and stored nothing.
CustomerEstimation EstExpectedValuesEC(session::Session& s, session::MeteredDatabase& metered,
                                       const model::ModelState& calendar, const CustomerEstimationRequest& r,
                                       session::ReportText& report);

}  // namespace kw::analysis
