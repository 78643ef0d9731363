#include "reports/period_load_reports.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "common/sorting.h"
#include "estimation/level_losses.h"
#include "reports/energy_points.h"
#include "reports/fixed_width_table.h"
#include "session/clipboard_table.h"
#include "session/dates.h"
#include "session/format.h"

namespace kw::reports {

namespace {

using estimation::EstimationError;
using estimation::EstimationResult;
using session::CrLf;

const QString kErrorTitle = QStringLiteral("Error in ecpectedloadwithlosses: ");
const QString kTotalPicture = QStringLiteral("###########.00");

// The period chosen in the dialog, inside the case's period.
struct ChosenPeriod {
  QDate Start;
  int Offset = 0;  // days from the case's first day
  int Days = 0;
  int Compression = 1;
  bool Sort = false;
  bool Losses = false;
};

// Asks for the period until the dialog gives one inside the case's period; none after Cancel,
// which clears the job's Ok.
std::optional<ChosenPeriod> AskLoadPeriod(ReportJob& job, bool expectedLoad) {
  const EstimationResult& r = job.Estimation;
  const QDate first = r.CaseStartDate();
  const int caseDays = r.CaseNoOfDays();
  ReportPeriod& p = job.State.Period;
  for (;;) {
    p.SetStartDate(first);
    p.EndDate = first.addDays(caseDays);
    p.NumberOfDays = caseDays;
    p.ShowBeforeAfter = false;
    p.ShowNumberOfDays = true;
    p.ShowLosses = expectedLoad;
    // The prompt and the other boxes show as the dialog's last caller left them.
    if (expectedLoad) p.ShowIntervals = true;
    job.AskPeriod(p);
    if (p.Status == kPeriodCancelled) {
      job.Ok = false;
      return std::nullopt;
    }
    ChosenPeriod chosen;
    chosen.Start = p.SelectedDate;
    chosen.Offset = chosen.Start.isValid() ? static_cast<int>(first.daysTo(chosen.Start)) : -1;
    chosen.Days = std::min(p.NumberOfDays, caseDays - chosen.Offset);
    chosen.Compression = std::max(p.Compression, 1);
    chosen.Sort = p.Sort;
    chosen.Losses = p.CalcLosses;
    // A period outside the load series the case's estimation covers has no values to show.
    if (chosen.Offset >= 0 && chosen.Offset < caseDays && chosen.Days >= 1) return chosen;
    job.Session.prompter().message(QStringLiteral("Error in dates, try again."));
  }
}

// The case's load fed into the report level, one value per interval of the period.
std::vector<float> LevelLoad(EstimationResult& own, bool withLosses, float loadFactor) {
  std::vector<float> load(
      static_cast<std::size_t>(own.IntervalsPerDay()) * static_cast<std::size_t>(own.CaseNoOfDays()), 0.0f);
  estimation::EstimateLoadInLevel(own, std::max(own.ReportLevel, 1), load, withLosses, loadFactor);
  return load;
}

// Axis titles of a graph of `n` intervals a point: per day, per hour or per half hour where a
// point is one of these; `unit` is the value unit and `perHour` what follows it for a point of one
// hour ("h/h" for power summed to energy, "/h" for a percentage).
void GroupAxisTitles(common::GraphRequest& g, int perDay, int n, const QString& unit, const QString& perHour,
                     const QString& perDayText) {
  const EnergyPoints span = EnergyPointsOf(perDay, n, unit);
  if (span.Kind == EnergyPoints::Day) {
    g.GraphXTitle = span.XTitle;
    g.GraphYTitle = unit + perDayText;
  } else if (span.Kind == EnergyPoints::Hour) {
    g.GraphXTitle = span.XTitle;
    g.GraphYTitle = unit + perHour;
  } else if (perDay == 48 && n == 1) {
    g.GraphXTitle = QStringLiteral("30 minutes interval");
    g.GraphYTitle = unit;
  }
}

// The expected load's axis titles for `n` intervals a point, and what a point's sum of powers is
// multiplied by. A day, an hour and any group of several intervals of a case that is not hourly
// are energies (the sum × the interval's hours); one interval alone is its power; the other
// groups of an hourly case keep the power titles, their sums being the energies of their hours.
double ExpectedLoadAxisTitles(common::GraphRequest& g, int perDay, int n, const QString& unit) {
  const EnergyPoints span = EnergyPointsOf(perDay, n, unit);
  if (span.Kind == EnergyPoints::Group && (n == 1 || perDay == 24)) {
    GroupAxisTitles(g, perDay, n, unit, QStringLiteral("h/h"), QStringLiteral("h/day"));
    return 1;
  }
  g.GraphXTitle = span.XTitle;
  g.GraphYTitle = span.YTitle;
  return span.Hours;
}

// The graph's points from the period's values, grouped, each multiplied by `scale`, maybe sorted,
// into the request.
GraphPoints FillPoints(common::GraphRequest& g, const std::vector<float>& values, const QStringList& labels,
                       const ChosenPeriod& period, bool mean, float scale = 1) {
  GraphPoints points = GroupPoints(values, labels, period.Compression, mean);
  for (float& v : points.Values) v *= scale;
  if (period.Sort) SortPoints(points);
  const int count = static_cast<int>(points.Values.size());
  g.GraphValues = common::GraphValueArray(count, 1);
  for (int j = 1; j <= count; ++j) g.GraphValues(j, 1) = points.Values[static_cast<std::size_t>(j - 1)];
  g.GraphXLabels = points.Labels;
  return points;
}

// What follows the date in the general date form of each interval's start: nothing at midnight,
// else a blank and the time of day.
QStringList TimesOfDay(int perDay, const QDate& day) {
  const QString date = session::GeneralDate(day);
  const double m = IntervalMinutes(perDay);
  QStringList times;
  for (int i = 0; i < perDay; ++i)
    times << session::GeneralDate(session::WallClock(day).addSecs(std::llround(i * m * 60))).mid(date.size());
  return times;
}

// Element of a period series for interval i (0 …) of day j (0 …) of the chosen period.
std::size_t SeriesIndex(const EstimationResult& r, const ChosenPeriod& period, int j, int i) {
  return static_cast<std::size_t>(period.Offset + j) * static_cast<std::size_t>(r.IntervalsPerDay()) +
         static_cast<std::size_t>(i);
}

}  // namespace

GraphPoints GroupPoints(const std::vector<float>& values, const QStringList& labels, int n, bool mean) {
  GraphPoints points;
  const auto k = static_cast<qsizetype>(values.size());
  float sum = 0;
  for (qsizetype at = 1; at <= k; ++at) {
    sum += values[static_cast<std::size_t>(at - 1)];
    if (at % n != 0 && !(at == k && k > 1)) continue;
    points.Values.push_back(mean ? sum / static_cast<float>(n) : sum);
    const qsizetype label = std::max<qsizetype>(at - n, 0);
    points.Labels.append(label < labels.size() ? labels.at(label) : QString());
    sum = 0;
  }
  return points;
}

float GraphPoints::Largest() const {
  float largest = 0;
  for (const float v : Values) largest = std::max(largest, v);
  return largest;
}

float GraphPoints::Sum() const {
  float sum = 0;
  for (const float v : Values) sum += v;
  return sum;
}

void SortPoints(GraphPoints& points) {
  std::vector<int> index(points.Values.size());
  std::iota(index.begin(), index.end(), 1);
  common::QuickSortIndexed(points.Values, index, true);
  QStringList labels;
  labels.reserve(points.Labels.size());
  for (const int i : index) labels.append(points.Labels.at(i - 1));
  points.Labels = std::move(labels);
}

void ecpectedloadwithlosses(ReportJob& job) {
  RunReportPiece(job, kErrorTitle, [](ReportJob& job, ReportPiece& out) {
    const std::optional<ChosenPeriod> period = AskLoadPeriod(job, true);
    if (!period) return;
    const EstimationResult& r = job.Estimation;
    const estimation::DisplayUnits& u = job.State.Units;
    const QString caption = QStringLiteral("Annual Distribution of Expected Demand");
    const std::unique_ptr<session::ProgressReporter> progress = job.Session.prompter().progress(caption);
    progress->ShowProgress(caption, QStringLiteral("Start of estimation: "), 0);

    common::GraphRequest g = LineGraph(QStringLiteral("Expected total power demand per interval during period."),
                                       QStringLiteral("Interval no"), u.DisplayPowerUnit, {QStringLiteral("Power")});
    // The reports compute on records of their own: the last estimation stays as it was.
    EstimationResult own = r;
    const std::vector<float> load = LevelLoad(own, period->Losses, 1.0f);

    const int perDay = r.IntervalsPerDay();
    const double m = IntervalMinutes(perDay);
    const QString title = period->Losses ? QStringLiteral("Expected load including losses : ")
                                         : QStringLiteral("Expected load excluding losses : ");
    QString& text = out.Text;
    text.reserve(static_cast<qsizetype>(period->Days) * perDay * 10 + 1000);
    text += CrLf + CrLf + TitleLine(title) + UnderlineOf(title);
    text += QStringLiteral("Values are presented in ").toUpper() + u.DisplayPowerUnit + CrLf + CrLf;
    text += Cell(QStringLiteral("Date/hour"), kHeadingPicture, QStringLiteral("l"));
    for (int i = 1; i <= perDay; ++i) AddCell(text, ClockText(static_cast<int>(std::lround(i * m))));
    text += CrLf;

    const std::size_t count = static_cast<std::size_t>(period->Days) * static_cast<std::size_t>(perDay);
    std::vector<float> values(count);
    QStringList labels;
    labels.reserve(static_cast<qsizetype>(count));
    const QString picture = QStringLiteral("####0.###");
    const QStringList times = TimesOfDay(perDay, period->Start);
    std::size_t c = 0;
    for (int j = 0; j < period->Days; ++j) {
      progress->ShowProgress(caption, QStringLiteral("Dayno: ") + QString::number(j + 1),
                             static_cast<double>(j + 1) / period->Days);
      // Every label is the interval's start as a general date: the date, and the time after it.
      const QString date = session::GeneralDate(period->Start.addDays(j));
      text += date;
      for (int i = 0; i < perDay; ++i, ++c) {
        const double v = load[SeriesIndex(r, *period, j, i)] / u.DisplayPowerDivisor;
        AddCell(text, session::Format(v, picture));
        values[c] = static_cast<float>(v);
        labels.append(date + times.at(i));
      }
      text += CrLf;
    }

    const double scale = ExpectedLoadAxisTitles(g, perDay, period->Compression, u.DisplayPowerUnit);
    const GraphPoints points = FillPoints(g, values, labels, *period, false, static_cast<float>(scale));
    const float peak = points.Largest();
    // The period's energy: its powers' sum × the interval's hours, whatever a point shows. A year
    // of quarter hours is 35 040 powers: summed in single precision they would lose some of it.
    const double energy = std::accumulate(values.begin(), values.end(), 0.0) * 24.0 / perDay;
    g.GraphFooter = QStringLiteral("Peak power: ") + session::Format(peak, kTotalPicture) + QStringLiteral(" ") +
                    g.GraphYTitle + QStringLiteral("  Energy consumption: ") + session::Format(energy, kTotalPicture) +
                    QStringLiteral(" ") + u.DisplayPowerUnit + QStringLiteral("h");
    out.Graphs.push_back(std::move(g));
  });
}

void ReportMarginalLosses(ReportJob& job) {
  RunReportPiece(job, kErrorTitle, [](ReportJob& job, ReportPiece& out) {
    const std::optional<ChosenPeriod> period = AskLoadPeriod(job, false);
    if (!period) return;
    const EstimationResult& r = job.Estimation;
    const std::unique_ptr<session::ProgressReporter> progress =
        job.Session.prompter().progress(QStringLiteral("Annual Distribution of losses"));
    progress->ShowProgress(QStringLiteral("Annual Distribution of losses"), QStringLiteral("Start of estimation: "), 0);

    // The loss of a percentage is shown in "%"; the report leaves the run's display units alone.
    const QString percent = QStringLiteral("%");
    common::GraphRequest g = LineGraph(QStringLiteral("Expected marginal losses per interval during period."),
                                       QStringLiteral("Interval no"), percent, {QStringLiteral("Marginal")});
    // Both runs with losses use the loss coefficients the estimation fixed, so L101 − P101 and
    // L1 − P1 are the losses at the higher and at the normal load.
    EstimationResult own = r;
    const std::vector<float> p1 = LevelLoad(own, false, 1.0f);
    const std::vector<float> p101 = LevelLoad(own, false, 1.01f);
    const std::vector<float> l1 = LevelLoad(own, true, 1.0f);
    const std::vector<float> l101 = LevelLoad(own, true, 1.01f);

    const int perDay = r.IntervalsPerDay();
    const std::size_t count = static_cast<std::size_t>(period->Days) * static_cast<std::size_t>(perDay);
    std::vector<float> values(count);
    QStringList labels;
    labels.reserve(static_cast<qsizetype>(count));
    const QString caption = QStringLiteral("Annual Distribution of Marginal losses");
    // The labels are the intervals' starts as the expected load's are, so that the graph lays its
    // points on the time axis; a date with ":" and the hour would leave them at bare point numbers.
    const QStringList times = TimesOfDay(perDay, period->Start);
    std::size_t c = 0;
    for (int j = 0; j < period->Days; ++j) {
      progress->ShowProgress(caption, QStringLiteral("Dayno: ") + QString::number(j + 1),
                             static_cast<double>(j + 1) / period->Days);
      const QString date = session::GeneralDate(period->Start.addDays(j));
      for (int i = 0; i < perDay; ++i, ++c) {
        const std::size_t x = SeriesIndex(r, *period, j, i);
        const double growth = static_cast<double>(p101[x]) - p1[x];
        if (growth == 0) throw EstimationError(QStringLiteral("Division by zero"));
        const double marginal =
            ((static_cast<double>(l101[x]) - p101[x]) - (static_cast<double>(l1[x]) - p1[x])) / growth * 100;
        values[c] = static_cast<float>(marginal);
        labels.append(date + times.at(i));
      }
    }

    GroupAxisTitles(g, perDay, period->Compression, percent, QStringLiteral("/h"), QStringLiteral("/day"));
    const GraphPoints points = FillPoints(g, values, labels, *period, true);
    const float maximum = points.Largest();
    const float mean = points.Values.empty() ? 0.0f : points.Sum() / static_cast<float>(points.Values.size());
    g.GraphFooter = QStringLiteral("Maximum marginal loss: ") + session::Format(maximum, kTotalPicture) +
                    QStringLiteral(" %  Mean marginal loss: ") + session::Format(mean, kTotalPicture) +
                    QStringLiteral(" %");
    // Its table is not kept in the report text: the graph is what the report shows.
    out.Graphs.push_back(std::move(g));
  });
}

}  // namespace kw::reports
