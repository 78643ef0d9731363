#pragma once
// How completely the metered database holds the days of the customers selected in the grid: the
// availability of every week of a period ("Quality per week"), the share of customers without a
// missing day ("Quality of Metered energy"), and the hidden comparison of the day profiles of
// customers with and without load control.

#include <QDate>
#include <optional>

#include "inspection/inspection_common.h"

namespace kw::inspection {

// The period and choice typed into the quality commands' input box.
struct QualityPeriod {
  QDate Start;
  QDate End;
  bool RemoveEstimated = true;
};
// The box's proposal: 1 January of this year, today (tomorrow from noon on), "Y", moved inside the
// days the metered database `db` holds (ProposedPeriod). Throws DbError when they cannot be read.
QString QualityPeriodDefault(const session::Session& s, const session::Connection& db, const QDateTime& now);
// The period an answer gives, or nullopt when its start or end is no date (the box is then asked
// again).
std::optional<QualityPeriod> ReadQualityPeriod(const QString& answer, const QDateTime& now);

// One customer's weeks: stored days from the first Monday on, `weeks` weeks.
struct WeekAvailability {
  std::vector<double> Percent;  // per week
  double Mean = 0;              // over all weeks
};
// A week whose Monday lies outside the customer's span [spanFirst, spanLast] counts as complete;
// a customer without a stored day in the period counts 0 % in every week.
WeekAvailability WeeklyAvailability(const MeteredSeries& series, const QDate& spanFirst, const QDate& spanLast,
                                    int weeks);

// "Quality per week": asks the period, measures every selected customer (every one when none is
// selected) and gives the graph of the weeks and the table of the customers.
std::optional<InspectionOutput> QualityPerWeek(metered::MeteredWindow& w, const QDateTime& now);

// "Quality of Metered energy": asks the period and says which share of the selected customers has
// a stored day for every day of its span in the period. A period field that is no date ends it.
void QualityOfMeteredEnergy(metered::MeteredWindow& w, const QDateTime& now);

// "SjekkStyring": asks a day and draws the summed day profiles of the customers with and without
// load control, each per unit of its mean.
std::optional<InspectionOutput> CheckLoadControl(metered::MeteredWindow& w);

}  // namespace kw::inspection
