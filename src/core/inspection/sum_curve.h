#pragma once
// The total metered load of the customers selected in the metered-data grid, interval by interval
// over a period chosen in the analysis parameter dialog.

#include <QDate>
#include <functional>
#include <optional>

#include "analysis/analyse_dialog.h"
#include "inspection/inspection_common.h"
#include "metered/local_days.h"

namespace kw::inspection {

// Shows the analysis parameter dialog on the values (a test answers it).
using AnalyseDialogChooser = std::function<void(analysis::AnalyseDialogValues&)>;

// The days a sum curve adds up for the dialog's answers: before the date the N days before it,
// after it the date and the N − 1 days after, all data the 365 days before today; never today or
// later, whose data are not complete.
analysis::AnalysisPeriod SumCurvePeriod(const analysis::AnalyseDialogValues& v, const QDate& today);

// Adds a customer's series, read over the period, to the sum of its points: only days with a row
// and without a missing value add; the hour its clock skipped counts as metered::PowerTotal says.
// False for a customer without a counted value, which adds nothing.
bool AddToSumCurve(const MeteredSeries& customer, metered::PowerTotal& sum);
// The graph of the sum of `counted` customers from `first` on, `intervals` points a day.
common::GraphRequest SumCurveGraph(const metered::PowerTotal& sum, const QDate& first, int intervals, int counted);

// "Sum Curve": asks, shows the dialog, adds up the selected customers (the current one when none
// is selected) and says how many it counted.
std::optional<InspectionOutput> SumCurve(metered::MeteredWindow& w, analysis::AnalyseDialogValues& v,
                                         const AnalyseDialogChooser& choose, const QDate& today);

}  // namespace kw::inspection
