#include "reports/peak_day_reports.h"

#include "reports/fixed_width_table.h"
#include "reports/line_demand.h"
#include "session/clipboard_table.h"
#include "session/dates.h"

namespace kw::reports {

namespace {

using estimation::EstimationError;
using session::CrLf;

const QString kValue = QStringLiteral("#####0.0");
const QString kContribution = QStringLiteral("########0.0");
const QString kDemand = QStringLiteral("#######0.0");

int IntegrationMinutesOf(const estimation::EstimationResult& r) {
  return r.Case.IntegrationMinutes > 0 ? r.Case.IntegrationMinutes : 1440 / std::max(r.IntervalsPerDay(), 1);
}

// A graph of the day's lines over the interval numbers they show.
common::GraphRequest DayGraph(const QString& title, const QString& unit, const QStringList& series,
                              const std::vector<DayLine>& lines) {
  common::GraphRequest g = LineGraph(title, QStringLiteral("Interval"), unit, series);
  g.GraphValues = common::GraphValueArray(static_cast<int>(lines.size()), static_cast<int>(series.size()), true);
  for (std::size_t j = 0; j < lines.size(); ++j) g.GraphValues(static_cast<int>(j) + 1, 0) = lines[j].Interval;
  return g;
}

QStringList Descriptions(const estimation::EstimationResult& r) {
  QStringList names;
  for (int i = 1; i <= r.NumCustomerTypes(); ++i) names << r.CustomerAllocation[i].Description;
  return names;
}

void RequireDaySeries(std::size_t size, const estimation::EstimationResult& r) {
  if (size < static_cast<std::size_t>(r.IntervalsPerDay()))
    throw EstimationError(QStringLiteral("The estimation holds no results for the intervals of the day."));
}

}  // namespace

std::vector<DayLine> PeakDayLines(const estimation::EstimationResult& r, int firstMinutes) {
  const int perDay = r.IntervalsPerDay();
  const int m = IntegrationMinutesOf(r);
  session::SummerTimeDay day{QStringLiteral("NORMAL"), perDay, 0, 0};
  if (r.PeakTime.isValid()) day = session::SummerTimeDayType(session::WallClock(r.PeakTime), m);
  const bool springChange = day.dayType == QLatin1String("NSDAY");
  const bool autumnChange = day.dayType == QLatin1String("SNDAY");
  std::vector<DayLine> lines;
  int t = firstMinutes;
  int i = 0;
  bool repeated = false;
  // The hour that does not exist on the day summer time begins is 02:00–03:00: its intervals end
  // with the one at 03:00 (changeInterval), as the autumn day repeats them.
  const int skipped = day.changeInterval - day.hourIntervals + 1;
  for (int j = 1; j <= day.intervals; ++j) {
    ++i;
    if (springChange && i == skipped) {
      t += day.hourIntervals * m;
      i += day.hourIntervals;
    }
    // The day's intervals are those of the case: a day type of another length cannot reach beyond.
    if (i < 1 || i > perDay) break;
    lines.push_back({i, t});
    t += m;
    if (autumnChange && i == day.changeInterval && !repeated) {
      i -= day.hourIntervals;
      t -= day.hourIntervals * m;
      repeated = true;
    }
  }
  return lines;
}

void ReportPeakDayDistribution(ReportJob& job) {
  RunReportPiece(job, QStringLiteral("Error in ReportPeakDayDistribution: "), [](ReportJob& job, ReportPiece& out) {
    const estimation::EstimationResult& r = job.Estimation;
    const estimation::DisplayUnits& u = job.State.Units;
    RequireDaySeries(r.IntervalMaxExpected.size(), r);
    RequireDaySeries(r.IntervalMaxUpper.size(), r);
    const QString title = QStringLiteral("Distribution of power demand during peak day");
    const std::vector<DayLine> lines = PeakDayLines(r, IntegrationMinutesOf(r));
    common::GraphRequest g =
        DayGraph(title, u.DisplayPowerUnit,
                 {QStringLiteral("Expected power demand"), QStringLiteral("Peak power demand")}, lines);

    QString& text = out.Text;
    text += CrLf + CrLf + CrLf + TitleLine(title) + UnderlineOf(title) + CrLf;
    QString line = Cell(QStringLiteral("Interval"), kHeadingPicture, QStringLiteral("l"));
    AddCell(line, Cell(QStringLiteral("Expected  "), kHeadingPicture, QStringLiteral("l")));
    AddCell(line, Cell(QStringLiteral("Peak "), kHeadingPicture, QStringLiteral("l")));
    text += line + CrLf;
    line = Cell(QStringLiteral(" "), kHeadingPicture, QStringLiteral("l"));
    AddCell(line, Cell(QStringLiteral(" demand "), kHeadingPicture, QStringLiteral("l")));
    AddCell(line, Cell(QStringLiteral(" demand "), kHeadingPicture, QStringLiteral("l")));
    text += line + CrLf;
    line = Cell(QString(), kHeadingPicture, QStringLiteral("l"));
    AddCell(line, Cell(u.DisplayPowerUnit, kHeadingPicture, QStringLiteral("e")));
    AddCell(line, Cell(u.DisplayPowerUnit, kHeadingPicture, QStringLiteral("e")));
    text += line + CrLf + CrLf;

    for (std::size_t j = 0; j < lines.size(); ++j) {
      const auto at = static_cast<std::size_t>(lines[j].Interval - 1);
      const double expected = r.IntervalMaxExpected[at] / u.DisplayPowerDivisor;
      const double peak = r.IntervalMaxUpper[at] / u.DisplayPowerDivisor;
      line = Cell(ClockText(lines[j].Minutes), QString(), QStringLiteral("l"));
      AddCell(line, Cell(expected, kValue, QStringLiteral("r")));
      AddCell(line, Cell(peak, kValue, QStringLiteral("r")));
      text += line + CrLf;
      g.GraphValues(static_cast<int>(j) + 1, 1) = expected;
      g.GraphValues(static_cast<int>(j) + 1, 2) = peak;
    }
    text += CrLf;
    out.Graphs.push_back(std::move(g));
  });
}

void ReportPeakDayContribution(ReportJob& job) {
  RunReportPiece(job, QStringLiteral("Error in ReportPeakDayContribution: "), [](ReportJob& job, ReportPiece& out) {
    const estimation::EstimationResult& r = job.Estimation;
    const estimation::DisplayUnits& u = job.State.Units;
    const int rows = r.NumCustomerTypes();
    for (int k = 1; k <= rows; ++k) RequireDaySeries(r.CustomerAllocation[k].PeakDayLoad.size(), r);
    const QString title = QStringLiteral("Estimated contribution to demand during peak day");
    const std::vector<DayLine> lines = PeakDayLines(r, 0);
    common::GraphRequest g = DayGraph(title + QStringLiteral(" "), u.DisplayPowerUnit, Descriptions(r), lines);

    QString& text = out.Text;
    text += CrLf + CrLf + TitleLine(title) + UnderlineOf(title);
    text += QStringLiteral("Results defined for level 1, utility input node") + CrLf + CrLf;
    QString heading[3] = {Cell(QStringLiteral("Interval"), kHeadingPicture, QStringLiteral("l")),
                          Cell(QStringLiteral("       "), kHeadingPicture, QStringLiteral("l")),
                          Cell(QString(), kHeadingPicture, QStringLiteral("l"))};
    for (int k = 1; k <= rows; ++k) {
      const model::CustomerTypeRow& row = r.CustomerAllocation[k];
      if (row.Number <= 0) continue;
      AddCell(heading[0], Cell(QStringLiteral("Contribution from"), kHeadingPicture, QStringLiteral("l")));
      AddCell(heading[1], Cell(row.Description, kHeadingPicture, QStringLiteral("l")));
      AddCell(heading[2], Cell(u.DisplayPowerUnit, kHeadingPicture, QStringLiteral("e")));
    }
    for (const QString& h : heading) text += h + CrLf;
    text += CrLf;

    for (std::size_t j = 0; j < lines.size(); ++j) {
      const auto at = static_cast<std::size_t>(lines[j].Interval - 1);
      QString line = Cell(ClockText(lines[j].Minutes), QString(), QStringLiteral("l"));
      for (int k = 1; k <= rows; ++k) {
        const model::CustomerTypeRow& row = r.CustomerAllocation[k];
        if (row.Number <= 0) continue;
        const double v = row.PeakDayLoad[at] / u.DisplayPowerDivisor;
        AddCell(line, Cell(v, kContribution, QStringLiteral("r")));
        g.GraphValues(static_cast<int>(j) + 1, k) = v;
      }
      text += line + CrLf;
    }
    out.Graphs.push_back(std::move(g));
  });
}

void ReportPeakDayExpectedDemand(ReportJob& job, bool showConfidence) {
  RunReportPiece(
      job, QStringLiteral("Error in ReportPeakDayExpectedDemand: "),
      [showConfidence](ReportJob& job, ReportPiece& out) {
        const estimation::EstimationResult& r = job.Estimation;
        const estimation::DisplayUnits& u = job.State.Units;
        const int rows = r.NumCustomerTypes();
        const std::vector<DayLine> lines = PeakDayLines(r, IntegrationMinutesOf(r));
        const int n = static_cast<int>(lines.size());
        common::GraphRequest g = DayGraph(QStringLiteral("Estimated expected demand at peak day "), u.DisplayPowerUnit,
                                          Descriptions(r), lines);
        g.GraphHasConfidence = true;
        g.GraphConfidence = common::GraphConfidenceArray(n, rows);

        // Each line's demand on the peak day; none without a peak day.
        std::vector<std::optional<LineDayDemand>> demand(static_cast<std::size_t>(rows) + 1);
        if (r.PeakDay >= 0) {
          CheckLineRecords(r);
          for (int k = 1; k <= rows; ++k) demand[static_cast<std::size_t>(k)].emplace(r, k, r.PeakDay);
        }

        QString& text = out.Text;
        text += CrLf + CrLf + TitleLine(QStringLiteral("Estimated expected demand at peak day: ")) + CrLf;
        QString heading[3] = {Cell(QStringLiteral("     "), kHeadingPicture, QStringLiteral("l")),
                              Cell(QStringLiteral("Interval"), kHeadingPicture, QStringLiteral("l")),
                              Cell(QString(), kHeadingPicture, QStringLiteral("l"))};
        const QStringList valueTitles =
            showConfidence ? QStringList{QStringLiteral("e.v. - conf."), QStringLiteral("expected value"),
                                         QStringLiteral("e.v. + conf.")}
                           : QStringList{QStringLiteral("expected value")};
        for (int k = 1; k <= rows; ++k) {
          for (const QString& valueTitle : valueTitles) {
            AddCell(heading[0], Cell(r.CustomerAllocation[k].Description, kHeadingPicture, QStringLiteral("l")));
            AddCell(heading[1], Cell(valueTitle, kHeadingPicture, QStringLiteral("l")));
            AddCell(heading[2], Cell(u.DisplayPowerUnit, kHeadingPicture, QStringLiteral("e")));
          }
        }
        for (const QString& h : heading) text += h + CrLf;
        text += CrLf;

        const double q = u.DisplayPowerDivisor;
        for (int j = 1; j <= n; ++j) {
          const int at = lines[static_cast<std::size_t>(j - 1)].Interval - 1;
          QString line =
              Cell(ClockText(lines[static_cast<std::size_t>(j - 1)].Minutes), QString(), QStringLiteral("l"));
          for (int k = 1; k <= rows; ++k) {
            const std::optional<LineDayDemand>& d = demand[static_cast<std::size_t>(k)];
            const double e = d ? d->Expected(at) : 0.0;
            const double h = d ? d->HalfWidth(at) : 0.0;
            if (showConfidence) AddCell(line, Cell((e - h) / q, kDemand, QStringLiteral("r")));
            AddCell(line, Cell(e / q, kDemand, QStringLiteral("r")));
            if (showConfidence) AddCell(line, Cell((e + h) / q, kDemand, QStringLiteral("r")));
            g.GraphValues(j, k) = e / q;
            g.GraphConfidence(j, k) = static_cast<float>(h / q);
          }
          text += line + CrLf;
        }
        out.Graphs.push_back(std::move(g));
      });
}

}  // namespace kw::reports
