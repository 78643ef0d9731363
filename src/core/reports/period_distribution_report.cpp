#include "reports/period_distribution_report.h"

#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "estimation/level_losses.h"
#include "session/clipboard_table.h"
#include "session/format.h"
#include "session/text.h"

namespace kw::reports {

namespace {

using session::CrLf;

const QChar kTab = QLatin1Char('\t');

// Asks for the period until its dates are valid; false on Cancel.
bool AskForPeriod(ReportJob& job) {
  const estimation::EstimationResult& r = job.Estimation;
  ReportPeriod& p = job.State.Period;
  for (;;) {
    p.SetStartDate(r.CaseStartDate());
    p.EndDate = r.CaseStartDate().addDays(r.CaseNoOfDays());
    p.MsgText = kExpectedLoadPeriodPrompt;
    p.ShowBeforeAfter = false;
    p.ShowNumberOfDays = true;
    p.ShowResidual = false;
    // The interval and single-customer boxes, which this report does not read, show as the
    // dialog's last caller left them.
    p.ShowLosses = true;
    p.NumberOfDays = r.CaseNoOfDays();
    p.ShowSort = false;
    if (!job.AskPeriod) return false;
    job.AskPeriod(p);
    if (p.Status == kPeriodCancelled) return false;
    if (p.SelectedDate.isValid() && p.SelectedDate.addDays(p.NumberOfDays - 1).isValid()) return true;
    job.Session.prompter().message(QStringLiteral("Error in dates, try again."));
  }
}

}  // namespace

std::optional<DaytimeIntervals> DaytimeOf(const QString& answer, int intervalsPerDay) {
  const std::optional<std::pair<int, int>> hours = session::WholeNumberPair(answer, 0, 24, 1, 24);
  if (!hours) return std::nullopt;
  return DaytimeIntervals{static_cast<int>(std::nearbyint(intervalsPerDay * hours->first / 24.0)),
                          static_cast<int>(std::nearbyint(intervalsPerDay * hours->second / 24.0))};
}

void AnnualDistributionofExpDemand(ReportJob& job) {
  const estimation::EstimationResult& r = job.Estimation;
  session::Prompter& prompter = job.Session.prompter();
  if (!AskForPeriod(job)) {
    job.Ok = false;
    return;
  }
  const ReportPeriod& p = job.State.Period;
  const QDate first = p.SelectedDate;
  const int days = std::max(p.NumberOfDays, 0);
  const bool losses = p.CalcLosses;

  const int n = r.IntervalsPerDay();
  const std::optional<DaytimeIntervals> asked =
      session::AskUntilRead(prompter, QStringLiteral("Give start and end hours that defines the 'day-time' period:"),
                            QStringLiteral("Power/temperature graph"), QStringLiteral("7,20"),
                            QStringLiteral("The hours must be whole numbers from 0 to 24."),
                            [n](const QString& answer) { return DaytimeOf(answer, n); });
  if (!asked) {
    job.Ok = false;
    return;
  }
  const DaytimeIntervals daytime = *asked;

  try {
    const model::SeasonPeriods& periods = r.SeasonPeriods;
    // The table's lines are the calendar's periods of the year, each with the sums of its month.
    if (periods.NoOfSeasonPeriods() > 12)
      throw std::runtime_error("The calendar has more than 12 periods of the year; the table holds the 12 months.");

    // The report level's load over the whole case period, on a copy of the estimation: a run
    // with losses stores level values, and the estimation stays as it was.
    estimation::EstimationResult records = r;
    std::vector<float> load(static_cast<std::size_t>(n) * static_cast<std::size_t>(r.CaseNoOfDays()), 0.0f);
    try {
      estimation::EstimateLoadInLevel(records, r.ReportLevel, load, losses, 1.0f);
    } catch (const estimation::EstimationError& e) {
      prompter.message(kw::session::FailureText(e, e.description()));
      job.Ok = false;
      return;
    }

    std::array<double, 13> day{};    // [month 1 … 12]
    std::array<double, 13> night{};  // [month 1 … 12]
    const qint64 startDay = r.CaseStartDate().daysTo(first);
    for (int k = 0; k < days; ++k) {
      const qint64 base = (startDay + k) * n;
      if (base < 0 || base + n > static_cast<qint64>(load.size())) continue;
      const int month = first.addDays(k).month();
      for (int j = 1; j <= n; ++j) {
        const float v = load[static_cast<std::size_t>(base + j - 1)];
        (daytime.First < j && j <= daytime.Last ? day : night)[static_cast<std::size_t>(month)] += v;
      }
    }

    const estimation::DisplayUnits& units = job.State.Units;
    const double divisor = units.DisplayEnergyDivisor;
    common::GraphRequest graph;
    graph.GraphXTitle = QStringLiteral("Month");
    graph.GraphYTitle = units.DisplayEnergyUnit;
    graph.GraphType = common::kGraphPie;
    graph.GraphSeriesNames = {QStringLiteral("Energy demand during day-time"),
                              QStringLiteral("Energy demand during night-time")};
    graph.GraphXLabels = QStringList(12);
    graph.GraphValues = common::GraphValueArray(12, 2);

    const QString title = losses ? QStringLiteral("Distribution of expected load including losses : ")
                                 : QStringLiteral("Distribution of expected load excluding losses : ");
    graph.GraphTitle = title;
    const QString unit = units.DisplayEnergyUnit;
    QString text = CrLf + CrLf + title.toUpper() + CrLf + session::RepeatText(title, QStringLiteral("-")) + CrLf;
    text += QStringList{QStringLiteral("      "), QStringLiteral("Energy demand  "), QStringLiteral("Energy demand"),
                        QStringLiteral("Total during")}
                .join(kTab) +
            CrLf;
    text += QStringList{QStringLiteral("Month "), QStringLiteral("during day-time"), QStringLiteral("during night "),
                        QStringLiteral("month       ")}
                .join(kTab) +
            CrLf;
    text += QStringList{QStringLiteral("      "), unit, unit, unit}.join(kTab) + CrLf + CrLf;

    const QString picture = QStringLiteral("#######0.0");
    double dayTotal = 0;
    double nightTotal = 0;
    for (int i = 1; i <= periods.NoOfSeasonPeriods(); ++i) {
      const auto m = static_cast<std::size_t>(i);
      const QString& name = periods.Names[m];
      text += name + kTab + session::Format(day[m] / divisor, picture) + kTab +
              session::Format(night[m] / divisor, picture) + kTab +
              session::Format((day[m] + night[m]) / divisor, picture) + CrLf;
      graph.GraphXLabels[i - 1] = name;
      graph.GraphValues(i, 1) = day[m] / divisor;
      graph.GraphValues(i, 2) = night[m] / divisor;
      dayTotal += day[m];
      nightTotal += night[m];
    }
    text += QStringLiteral("Total ") + kTab + session::Format(dayTotal / divisor, picture) + kTab +
            session::Format(nightTotal / divisor, picture) + kTab +
            session::Format((dayTotal + nightTotal) / divisor, picture) + CrLf + CrLf;

    graph.GraphSource = common::kGraphSourceArray;
    job.Text.AppendReportText(text);
    job.Graphs.push_back(std::move(graph));
  } catch (const std::exception& e) {
    prompter.message(kw::session::FailureText(e, QStringLiteral("Error in AnnualDistributionofExpDemand: ") + QString::fromStdString(e.what())));
    job.Ok = false;
  }
}

}  // namespace kw::reports
