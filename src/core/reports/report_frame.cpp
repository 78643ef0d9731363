#include "reports/report_frame.h"

#include "estimation/display_units.h"
#include "session/clipboard_table.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/text.h"

namespace kw::reports {

namespace {

using session::CrLf;

// What the frame reads of an estimation, in one place.
const session::CurrentCase& EstimatedCase(const estimation::EstimationResult& r) { return r.Case; }
estimation::DisplayUnits UnitsForPeak(const estimation::EstimationResult& r) {
  return estimation::SelectDisplayUnits(r.PeakPower, r.IntervalsPerDay());
}

QString InputModeLines(const session::CurrentCase& c) {
  if (c.CaseInputMode == QLatin1String("B") && !c.CasePartialPeriod)
    return QStringLiteral("CUSTOMERNO='B'. Both annual energy and number are used in the estimation. ") + CrLf +
           QStringLiteral("Customer profiles can be altered as a consequence. ") + CrLf;
  // Lines given by annual energy find their numbers of customers by the year over any period.
  if (c.CaseInputMode == QLatin1String("E"))
    return QStringLiteral("CUSTOMERNO='E'. Annual energy by customer type are used ") + CrLf +
           QStringLiteral("to find number of single customers. ") + CrLf;
  return QStringLiteral("User input of number of customer are used without altering") + CrLf +
         QStringLiteral("to find number of single customers. ") + CrLf;
}

QString ClimateLines(const session::CurrentCase& c, const estimation::EstimationResult& r) {
  if (session::TrimBlanks(c.CurrentClimateId) == QLatin1String("0"))
    return QStringLiteral("No climatedata used in this case.  ") + CrLf;
  const QString degrees = QStringLiteral(" Degrees Centigrade");
  return QStringLiteral("Climate:  ") + c.CurrentClimateId + QStringLiteral("-") + r.ClimateName + CrLf +
         QStringLiteral("Lowest mean day temperature: ") +
         session::Format(r.LowestMeanTemperature, QStringLiteral("##0.0")) + degrees + CrLf +
         QStringLiteral("Period mean day temperature: ") +
         session::Format(r.PeriodMeanTemperature, QStringLiteral("##0.0")) + degrees + CrLf;
}

ReportJob NewJob(session::Session& s, ReportState& state, const PeriodDialog& askPeriod, const QDate& today) {
  ReportJob job(s, state, askPeriod);
  job.Text.ResetReportText();
  job.Text.AppendReportText(ReportHead(s, job.Estimation, today));
  state.Units = UnitsForPeak(job.Estimation);
  return job;
}

// Runs one report of the list on the job; the show flag is the report's own unless it sets it.
void RunOne(ReportJob& job, const ReportDefinition& report) {
  if (!report.Run) return;
  job.ShowSpreadsheet = report.KeepsSpreadsheet;
  report.Run(job);
  if (report.ReselectsUnits) job.State.Units = UnitsForPeak(job.Estimation);
}

ReportOutcome OutcomeOf(ReportJob& job) {
  return {job.Text.Text(), std::move(job.Graphs), job.ShowSpreadsheet, job.Ok};
}

}  // namespace

QString ReportHead(const session::Session& s, const estimation::EstimationResult& r, const QDate& today) {
  const session::CurrentCase& c = EstimatedCase(r);
  const QString title = QStringLiteral("Results from KWENTRA ");
  QString head = CrLf + CrLf;
  head += title.toUpper() + CrLf;
  head += session::RepeatText(title, QStringLiteral("-")) + CrLf + CrLf;
  head += QStringLiteral("Estimation date:    ") + session::Format(today, QStringLiteral("Short Date")) + CrLf;
  head += QStringLiteral("Name of database:    ") + s.MainDbPath + CrLf + CrLf;
  head += QStringLiteral("Case:                ") + c.CurrentCaseId + CrLf;
  head += QStringLiteral("Case text:           ") + c.CaseDescription + CrLf;
  head +=
      QStringLiteral("Confidence interval: ") + session::GeneralNumber(c.CaseConfidence) + QStringLiteral("%") + CrLf;
  head += QStringLiteral("Integration period:  ") + QString::number(c.IntegrationMinutes) + QStringLiteral(" minutes") +
          CrLf;
  head += QStringLiteral("Start of simulation period:  ") +
          session::GeneralDate(session::MakeDate(c.CaseYear, c.CaseStartMonth, c.CaseStartDay)) + CrLf;
  head += QStringLiteral("Number of simulation days:   ") + QString::number(c.CaseNoOfDays) +
          QStringLiteral(" days. ") + CrLf;
  head += InputModeLines(c);
  head += (c.CaseSnle ? QStringLiteral("Simplified log normal distribution is used (SNLE=true) ")
                      : QStringLiteral("Normal distribution is used (SNLE=false) ")) +
          CrLf + CrLf;
  head += ClimateLines(c, r);
  if (s.EconomicsEnabled) {
    head += CrLf + QStringLiteral("Point tariff calculation data:  ") + CrLf;
    head +=
        QStringLiteral("Spot price: ") + session::Format(c.CaseSpotPrice * 1000.0f, QStringLiteral("Currency")) + CrLf;
    head +=
        QStringLiteral("Marginal losses: ") + session::Format(c.CaseMarginalLosses, QStringLiteral("Percent")) + CrLf;
  }
  head += CrLf + CrLf + CrLf;
  return head;
}

ReportOutcome RunReport(session::Session& s, ReportState& state, const ReportDefinition& report,
                        const PeriodDialog& askPeriod, const QDate& today) {
  if (!state.LastEstimation) return {};
  const session::BusyGuard busy(s.Busy, session::kTaskReport);
  ReportJob job = NewJob(s, state, askPeriod, today);
  RunOne(job, report);
  return OutcomeOf(job);
}

ReportOutcome MakeReport(session::Session& s, ReportState& state, const std::vector<ReportDefinition>& list,
                         const std::vector<bool>& ticked, const PeriodDialog& askPeriod, const QDate& today) {
  if (!state.LastEstimation) return {};
  const session::BusyGuard busy(s.Busy, session::kTaskReport);
  ReportJob job = NewJob(s, state, askPeriod, today);
  job.InBatch = true;
  for (std::size_t k = 0; k < list.size() && k < ticked.size(); ++k) {
    const ReportDefinition& report = list[k];
    if (!ticked[k] || !report.Run) continue;
    if (!report.ConfidenceTitle.isEmpty()) {
      const session::Button b = s.prompter().ask(QStringLiteral("Show confidence intervals"),
                                                 session::Buttons::YesNoCancel, report.ConfidenceTitle);
      if (b != session::Button::Yes && b != session::Button::No) break;
      job.Confidence = b == session::Button::Yes;
    }
    RunOne(job, report);
  }
  return OutcomeOf(job);
}

}  // namespace kw::reports
