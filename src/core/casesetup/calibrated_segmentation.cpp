#include "casesetup/calibrated_segmentation.h"

#include <algorithm>
#include <functional>

#include "reports/segmentation_report.h"

namespace kw::casesetup {

reports::ReportOutcome RunReportSegmentation(session::Session& s, reports::ReportState& state,
                                             const SegmentationRequest& request, const reports::PeriodDialog& ask) {
  reports::ReportOutcome outcome;
  if (!state.LastEstimation) return outcome;
  const session::BusyGuard busy(s.Busy, session::kTaskReport);
  reports::SegmentationRequest r;
  r.Mode = request.Mode;
  r.Calibrated = request.Calibrated;
  r.ShowGraph = request.ShowGraph;
  r.KeepText = request.KeepText;
  r.ShowSingleCustomerOption = request.OfferSingleCustomer;
  reports::SegmentationOutcome out = reports::SegmentLastEstimation(s, state, ask, std::move(r));
  outcome.Ok = out.Ok;
  outcome.Text = out.Text;
  outcome.ShowSpreadsheet = !out.Text.isEmpty();
  // The duration command draws its own graph from the segmentation's, even when none is shown.
  if (out.Ok && out.Graph.GraphValues.isDimensioned()) outcome.Graphs.push_back(std::move(out.Graph));
  return outcome;
}

ReportSegmentationFunction& ReportSegmentationHook() {
  static ReportSegmentationFunction hook = RunReportSegmentation;
  return hook;
}

common::GraphRequest DurationGraph(const common::GraphRequest& segmentation, const QString& caseId,
                                   const QString& powerUnit) {
  common::GraphRequest g;
  g.GraphTitle = QStringLiteral("Duration graph of mean power consumption for ") + caseId;
  g.GraphXTitle = QStringLiteral("Percent of time");
  g.GraphYTitle = QStringLiteral("Power consumption per interval ") + powerUnit;
  g.GraphType = 3;
  g.GraphSeriesNames = segmentation.GraphSeriesNames;
  const common::GraphValueArray& in = segmentation.GraphValues;
  const int points = in.isDimensioned() ? in.points() : 0;
  const int series = in.isDimensioned() ? in.series() : 0;
  g.GraphValues = common::GraphValueArray(points, series);
  std::vector<double> column(static_cast<size_t>(points));
  for (int s = 1; s <= series; ++s) {
    for (int j = 1; j <= points; ++j) column[static_cast<size_t>(j - 1)] = in(j, s);
    std::sort(column.begin(), column.end(), std::greater<>());
    for (int j = 1; j <= points; ++j) g.GraphValues(j, s) = column[static_cast<size_t>(j - 1)];
  }
  for (int j = 1; j <= points; ++j) g.GraphXLabels << QString::number(100.0 * j / points, 'f', 1);
  return g;
}

}  // namespace kw::casesetup
