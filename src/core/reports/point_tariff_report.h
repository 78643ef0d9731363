#pragma once
// The point-tariff report: the cost and rates of every voltage level, the estimated tariff of
// every tariff row, the cost elements and the income of each tariff term, as tab-separated text.
// It reads the last point-tariff estimate of the estimation with the merges and manual changes
// made since, and changes nothing.

#include <QString>

#include "estimation/estimation_result.h"
#include "session/report_text.h"

namespace kw::reports {

// Appends the report on r.PointTariffs to `text`; amounts in `currency`. Lines end in CR LF.
void PrintPointTariff(session::ReportText& text, const estimation::EstimationResult& r, const QString& currency);

}  // namespace kw::reports
