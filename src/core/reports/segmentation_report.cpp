#include "reports/segmentation_report.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "estimation/calibration.h"
#include "estimation/display_units.h"
#include "estimation/enduse_segmentation.h"
#include "metered/metered_database.h"
#include "model/enduse_profiles.h"
#include "model/metered_data.h"
#include "model/metered_load.h"
#include "reports/calibration_tables.h"
#include "reports/energy_points.h"
#include "session/clipboard_table.h"
#include "session/format.h"
#include "session/open_database.h"
#include "session/text.h"

namespace kw::reports {

namespace {

using estimation::EstimationResult;
using estimation::FormatColumn;
using session::CrLf;

const QChar kTab = QLatin1Char('\t');

struct ModeTexts {
  QString TextTitle;
  QString GraphTitleEstimated;
  QString GraphTitleCalibrated;
};

const ModeTexts& TextsOf(int mode) {
  static const ModeTexts texts[] = {
      {QStringLiteral("End-use segmentation of Estimated Load "),
       QStringLiteral("End-use segmentation of Estimated Load for: "),
       QStringLiteral("End-use segmentation of Calibrated Load for: ")},
      {QStringLiteral("End-use segmentation with customers "),
       QStringLiteral("End-use segmentation with customers for: "),
       QStringLiteral("End-use segmentation with customers for: ")},
      {QStringLiteral("Customer segmentation with End-use "),
       QStringLiteral("Customer segmentation with end-use for: "),
       QStringLiteral("Customer segmentation with end-use for: ")},
      {QStringLiteral("Customer segmentation of Estimated Load "),
       QStringLiteral("Customer segmentation of estimated Load for: "),
       QStringLiteral("Customer segmentation of calibrated Load for: ")},
      {QStringLiteral("Energy consumption for different end-uses by customer type ***"),
       QStringLiteral("Energy consumption for different end-uses by customer type for: "),
       QStringLiteral("Energy consumption for different end-uses by customer type for: ")},
  };
  return texts[mode];
}

// How a step ended: go on, stop quietly with what the user chose, or stop on a failure.
enum class Step { Go, Quiet, Fail };

// Compresses the graph's points into sums of `every` points, as energies in the power unit × hours,
// sorted by total or in time order, and writes the axis titles and the footer.
struct Compression {
  int Every = 1;
  int IntervalsPerDay = 24;
  bool Sort = false;
  QDate First;
  QDate Last;
  int Days = 1;
};

void CompressGraph(common::GraphRequest& g, const Compression& c, const estimation::DisplayUnits& units) {
  const int every = std::max(c.Every, 1);
  const int n = c.IntervalsPerDay;
  const QString& unit = units.DisplayPowerUnit;
  // The values are powers: every point, whatever its length, is an energy.
  const EnergyPoints shown = EnergyPointsOf(n, every, unit);
  g.GraphXTitle = shown.XTitle;
  g.GraphYTitle = shown.YTitle;
  const double hours = shown.Hours;
  const int points = g.GraphValues.points();
  const int series = g.GraphValues.series();
  std::vector<std::vector<double>> sums;  // [compressed point][series − 1]
  std::vector<double> running(static_cast<std::size_t>(series), 0.0);
  for (int p = 1; p <= points; ++p) {
    for (int i = 1; i <= series; ++i) running[static_cast<std::size_t>(i - 1)] += g.GraphValues(p, i);
    if (p % every == 0 || (p == points && p > 1)) {
      for (double& v : running) v *= hours;
      sums.push_back(running);
      std::fill(running.begin(), running.end(), 0.0);
    }
  }
  const int count = static_cast<int>(sums.size());
  std::vector<double> totals(static_cast<std::size_t>(count), 0.0);
  double peak = 0;
  double energy = 0;
  for (int q = 0; q < count; ++q) {
    const auto& row = sums[static_cast<std::size_t>(q)];
    const double total = std::accumulate(row.begin(), row.end(), 0.0);
    totals[static_cast<std::size_t>(q)] = total;
    if (total > peak) peak = total;
    energy += total;
  }

  std::vector<int> order(static_cast<std::size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  g.GraphXLabels.clear();
  if (c.Sort) {
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return totals[static_cast<std::size_t>(a)] > totals[static_cast<std::size_t>(b)];
    });
    for (int q = 1; q <= count; ++q) g.GraphXLabels << QString::number(q);
  } else {
    // A point shorter than a day is labelled with its end, a day or more with its beginning.
    const qint64 step = 60LL * (1440 / n) * every;
    QDateTime t(c.First, QTime(0, 0), Qt::UTC);
    if (step < 86400) t = t.addSecs(step);
    for (int q = 0; q < count; ++q) g.GraphXLabels << session::GeneralDate(t.addSecs(step * q));
  }
  g.GraphValues = common::GraphValueArray(count, series);
  for (int q = 1; q <= count; ++q) {
    const auto& row = sums[static_cast<std::size_t>(order[static_cast<std::size_t>(q - 1)])];
    for (int i = 1; i <= series; ++i) g.GraphValues(q, i) = row[static_cast<std::size_t>(i - 1)];
  }

  const QString number = QStringLiteral("###########.00");
  g.GraphFooter = QStringLiteral("Peak power: ") + session::Format(peak, number) + QLatin1Char(' ') + g.GraphYTitle +
                  QStringLiteral("  Energy consumption: ") + session::Format(energy, number) + QLatin1Char(' ') + unit +
                  QLatin1Char('h');
  if (c.Days == 1)
    g.GraphFooter += QStringLiteral(" Time: ") + session::GeneralDate(c.First);
  else
    g.GraphFooter += QStringLiteral(" Time period: ") + session::GeneralDate(c.First) + QLatin1Char('-') +
                     session::GeneralDate(c.Last);
}

class Segmentation {
 public:
  Segmentation(session::Session& s, const EstimationResult& r, const estimation::DisplayUnits& units,
               ReportPeriod& period, const PeriodDialog& askPeriod, SegmentationRequest request)
      : s_(s), r_(r), units_(units), period_(period), askPeriod_(askPeriod), req_(std::move(request)) {}

  SegmentationOutcome Run();

 private:
  Step LoadEndUses();
  Step AskForPeriod();
  // Cuts the period to the days of the case; false when none is left.
  bool KeepCaseDays();
  Step ReadSingleCustomer();
  void WriteHead();
  void LayOutColumns();
  Step RunDays();
  std::optional<std::vector<float>> MeteredDay(const QDate& date, int k);
  void AddPeriodEnergy(const DayTable& table, std::span<const float> losses);
  void Finish();

  int Mode() const { return req_.Mode; }
  bool UsesEndUses() const { return Mode() != kCustomerSegmentation; }
  int EndUses() const { return store_ ? store_->NoOfEnduseClasses() : 0; }
  QString EndUseName(int e) const {
    return e <= EndUses() ? store_->EnduseClasses[static_cast<std::size_t>(e)].Name : QStringLiteral("Residual");
  }
  void AddColumn(const QString& name) { names_ << name; }
  void HeadingRow(const QStringList& cells);

  session::Session& s_;
  const EstimationResult& r_;
  const estimation::DisplayUnits& units_;
  ReportPeriod& period_;
  const PeriodDialog& askPeriod_;
  SegmentationRequest req_;

  QString errorContext_;
  std::shared_ptr<const model::EnduseProfiles> store_;
  QDate first_;
  QDate last_;
  bool losses_ = false;
  bool singleCustomer_ = false;
  int endUseColumns_ = 0;  // end uses, and the residual when asked
  QStringList names_;      // the report columns
  int tableColumns_ = 0;   // columns of the class table (modes 0 and 4): the columns after the losses
  std::vector<int> columnIndex_;
  std::vector<double> periodEnergy_;  // [column − 1], mode 4
  std::vector<float> meteredValues_;  // single customer: the period's values, Wh per interval
  session::ReportText text_;
  common::GraphRequest graph_;
  int point_ = 0;
};

SegmentationOutcome Segmentation::Run() {
  SegmentationOutcome out;
  if (Mode() < kEndUseSegmentation || Mode() > kPeriodEnergySegmentation) {
    out.Ok = false;
    return out;
  }
  try {
    Step step = LoadEndUses();
    out.EnduseProfiles = store_;
    if (step == Step::Go) step = AskForPeriod();
    if (step == Step::Go && singleCustomer_) step = ReadSingleCustomer();
    if (step == Step::Go) {
      WriteHead();
      LayOutColumns();
      step = RunDays();
    }
    if (step != Step::Go) {
      out.Ok = step == Step::Quiet;
      return out;
    }
    Finish();
  } catch (const std::exception& e) {
    s_.prompter().message(kw::session::FailureText(e, errorContext_.isEmpty()
                              ? QStringLiteral("Error in ReportSegmentation: ") + QString::fromStdString(e.what())
                              : errorContext_));
    out.Ok = false;
    return out;
  }
  out.Graph = std::move(graph_);
  out.ShowGraph = req_.ShowGraph;
  if (req_.KeepText && Mode() != kPeriodEnergySegmentation) out.Text = text_.Text();
  return out;
}

Step Segmentation::LoadEndUses() {
  if (!UsesEndUses()) return Step::Go;
  store_ = req_.EnduseProfiles;
  if (!store_) {
    errorContext_ = QStringLiteral("Error when collecting end-use profiles");
    std::optional<model::EnduseProfiles> loaded =
        model::LoadEnduseClassProfiles(s_, r_.Case, r_.CustomerAllocation, r_.Dobject, false, QString());
    if (!loaded) return Step::Fail;
    store_ = std::make_shared<const model::EnduseProfiles>(std::move(*loaded));
  }
  for (int e = 1; e <= EndUses(); ++e) {
    for (const model::ProfileCube& c : store_->Columns[static_cast<std::size_t>(e)]) {
      if (c.Lines() < r_.NumCustomerTypes() || c.LoadTypes() < r_.Dobject.MaxLoadType ||
          c.Intervals() != r_.IntervalsPerDay())
        throw estimation::EstimationError(QStringLiteral("The end-use profiles do not fit the estimated case."));
    }
  }
  return Step::Go;
}

Step Segmentation::AskForPeriod() {
  ReportPeriod& p = period_;
  int fixed = 0;
  for (int e = 1; e <= EndUses(); ++e) fixed += store_->EnduseClasses[static_cast<std::size_t>(e)].Fixed ? 1 : 0;
  const QDate caseStart = r_.CaseStartDate();
  const int caseDays = r_.CaseNoOfDays();
  p.ShowResidual = UsesEndUses() && fixed == EndUses();
  p.ShowLosses = true;
  p.SetStartDate(caseStart);
  p.EndDate = caseStart.addDays(caseDays);
  p.ShowIntervals = Mode() != kPeriodEnergySegmentation;
  p.NumberOfDays = Mode() == kPeriodEnergySegmentation || caseDays < 7 ? caseDays : 7;
  p.MsgText = Mode() == kPeriodEnergySegmentation
                  ? QStringLiteral("Give Start and end date of period to be considered:")
                  : QStringLiteral("Give Start and end date of segmentation period:");
  p.ShowSingleCustdata = req_.ShowSingleCustomerOption;
  p.ShowBeforeAfter = false;
  p.ShowNumberOfDays = true;
  if (Mode() == kPeriodEnergySegmentation) p.ShowSort = false;
  if (!askPeriod_) return Step::Fail;
  askPeriod_(p);
  if (p.Status == kPeriodCancelled) return Step::Fail;

  endUseColumns_ = EndUses() + (p.CalcResidual && p.ShowResidual ? 1 : 0);
  losses_ = p.CalcLosses;
  singleCustomer_ = req_.Calibrated && p.UseSingleCustData;
  first_ = p.SelectedDate;
  last_ = p.SelectedDate.addDays(p.NumberOfDays - 1);
  // A single customer's metered days may still change the period.
  if (singleCustomer_) return Step::Go;
  return KeepCaseDays() ? Step::Go : Step::Quiet;
}

bool Segmentation::KeepCaseDays() {
  // Only days the estimation covers can be segmented.
  const QDate caseStart = r_.CaseStartDate();
  first_ = std::max(first_, caseStart);
  last_ = std::min(last_, caseStart.addDays(r_.CaseNoOfDays() - 1));
  return first_ <= last_;
}

Step Segmentation::ReadSingleCustomer() {
  // The customer's database is read on a connection of the report's own, which writes nothing: the
  // file the metered-data window opens, the demo's beside the main database where no file is named.
  session::MeteredDatabase db(QStringLiteral("segmentation"));
  QString path = metered::MeteredDatabaseToOpen(s_);
  if (!session::OpenDatabase(s_, path, db)) return Step::Fail;
  db.exec(QStringLiteral("PRAGMA query_only = ON"));
  db.UsesAlias = db.column(QStringLiteral("SINGLECUSTINFO"), QStringLiteral("ALIAS")).has_value();

  const std::optional<QString> answer =
      s_.prompter().input(QStringLiteral("Give ID of Single customer that should be used for calibration"), QString(),
                          r_.Case.CurrentCaseId);
  if (!answer || session::TrimBlanks(*answer).isEmpty()) return Step::Quiet;
  const QString customerId = session::TrimBlanks(*answer);
  const model::SingleCustInfo info = model::ReadSingleCustInfo(db, customerId, false);
  if (!info.Found) {
    s_.prompter().message(QStringLiteral("The single customer ") + customerId +
                          QStringLiteral(" is not in the metered database ") + db.path() + u'.');
    return Step::Fail;
  }

  // A period reaching outside the customer's metered days becomes the customer's whole metered
  // range, of which the days the estimation covers are segmented.
  const bool widened = first_ < info.FirstDate || last_ > info.LastDate;
  if (widened) {
    first_ = info.FirstDate;
    last_ = info.LastDate;
  }
  if (!KeepCaseDays()) {
    if (!widened) return Step::Quiet;
    s_.prompter().message(QStringLiteral("The single customer ") + customerId +
                          QStringLiteral(" has no metered values within the period."));
    return Step::Fail;
  }
  // The customer's days at the estimation's intervals, whatever the case read since has.
  const int n = r_.IntervalsPerDay();
  meteredValues_.assign(static_cast<std::size_t>(first_.daysTo(last_) + 1) * static_cast<std::size_t>(n), 0.0f);
  // The load to calibrate to is the meter's power in each interval: the hour skipped on the day
  // summer time begins has no value, which the calibration leaves uncalibrated.
  const model::MeteredPeriod read =
      model::ReadMeteredData(s_, db, meteredValues_, customerId, info.Alias, first_, last_, -1.0f, 0, false,
                             model::DayRead::Power, model::MissingValues::Marked, {}, n);
  // A period without metered days is no error: every interval keeps the fill value.
  if (read.Failed || read.Status == -2) return Step::Fail;
  // Stored kWh per hour become Wh per interval of the case; intervals without a value stay
  // negative, which the calibration leaves uncalibrated.
  const double toWh = 1000.0 * r_.Case.IntegrationMinutes / 60.0;
  for (float& v : meteredValues_) v = static_cast<float>(v * toWh);
  return Step::Go;
}

void Segmentation::WriteHead() {
  const ModeTexts& texts = TextsOf(Mode());
  const bool dates = Mode() == kPeriodEnergySegmentation;
  const QString picture = QStringLiteral("dd/mm/yyyy");
  if (req_.KeepText) {
    text_.AppendReportText(CrLf + CrLf + texts.TextTitle.toUpper() + CrLf +
                           session::RepeatText(texts.TextTitle, QStringLiteral("-")) + CrLf +
                           (dates ? QStringLiteral("Starting date: ") : QStringLiteral("Starting time: ")) +
                           session::Format(first_, picture) +
                           (dates ? QStringLiteral(" End date:      ") : QStringLiteral(" End time:      ")) +
                           session::Format(last_, picture) + CrLf);
  }
  graph_.GraphXTitle = QStringLiteral("Interval");
  graph_.GraphYTitle = units_.DisplayPowerUnit;
  graph_.GraphType = 5;
  graph_.GraphTitle =
      (req_.Calibrated ? texts.GraphTitleCalibrated : texts.GraphTitleEstimated) + r_.Case.CurrentCaseId;
}

void Segmentation::HeadingRow(const QStringList& cells) {
  if (!req_.KeepText) return;
  QString row;
  for (qsizetype i = 0; i < cells.size(); ++i) {
    if (i > 0) row += kTab;
    row += cells[i];
  }
  text_.AppendReportText(row + CrLf);
}

void Segmentation::LayOutColumns() {
  errorContext_ = QStringLiteral("Error when printing segmentation");
  auto heading = [](const QString& text) {
    return FormatColumn(text, QStringLiteral("@@@@@@@@@@"), 8, QStringLiteral("l"));
  };
  const QString unitCell = FormatColumn(units_.DisplayPowerUnit, QStringLiteral("@@@@@@@@@@"), 8, QStringLiteral("e"));
  if (losses_) AddColumn(QStringLiteral("Losses"));
  const int rows = r_.NumCustomerTypes();
  auto description = [&](int row) { return r_.CustomerAllocation[row].Description; };

  switch (Mode()) {
    case kEndUseSegmentation:
    case kPeriodEnergySegmentation: {
      columnIndex_.assign(static_cast<std::size_t>(r_.NoOfTotalLoadClasses()) + 1, 0);
      for (int k = 1; k <= r_.NoOfTotalLoadClasses(); ++k) {
        const model::TotalLoadClassRow& cls = r_.TotalLoadClasses[static_cast<std::size_t>(k)];
        columnIndex_[static_cast<std::size_t>(k)] = static_cast<int>(names_.size()) - (losses_ ? 1 : 0);
        if (cls.EndUse) {
          for (int e = 1; e <= EndUses(); ++e) AddColumn(cls.TotalLoadClassId + QLatin1Char('/') + EndUseName(e));
        } else {
          AddColumn(cls.Name);
        }
      }
      tableColumns_ = static_cast<int>(names_.size()) - (losses_ ? 1 : 0);
      break;
    }
    case kEndUseByCustomerSegmentation:
    case kCustomerByEndUseSegmentation: {
      const bool endUseOuter = Mode() == kEndUseByCustomerSegmentation;
      // Columns and headings follow the order of the values: the losses (when shown), then each
      // end use of each row.
      QStringList top{heading(QStringLiteral("Time"))};
      QStringList second{heading(QStringLiteral("    "))};
      QStringList units{heading(QStringLiteral("    "))};
      if (losses_) {
        top << heading(QStringLiteral("Losses"));
        second << heading(QStringLiteral("  "));
        units << unitCell;
      }
      const int outer = endUseOuter ? endUseColumns_ : rows;
      const int inner = endUseOuter ? rows : endUseColumns_;
      for (int a = 1; a <= outer; ++a) {
        for (int b = 1; b <= inner; ++b) {
          const int e = endUseOuter ? a : b;
          const int row = endUseOuter ? b : a;
          AddColumn(endUseOuter ? EndUseName(e) + QLatin1Char('-') + description(row)
                                : description(row) + QLatin1Char('-') + EndUseName(e));
          top << heading(endUseOuter ? EndUseName(e) : description(row));
          second << heading(endUseOuter ? description(row) : EndUseName(e));
          units << unitCell;
        }
      }
      HeadingRow(top);
      HeadingRow(second);
      HeadingRow(units);
      HeadingRow({});
      break;
    }
    case kCustomerSegmentation: {
      QStringList top{heading(QStringLiteral("Day and hour"))};
      QStringList units{heading(QStringLiteral("    "))};
      if (losses_) {
        top << heading(QStringLiteral("Losses"));
        units << unitCell;
      }
      for (int k = 1; k <= r_.NoOfTotalLoadClasses(); ++k) {
        const QString& name = r_.TotalLoadClasses[static_cast<std::size_t>(k)].Name;
        AddColumn(name);
        top << heading(name);
        units << unitCell;
      }
      HeadingRow(top);
      HeadingRow(units);
      HeadingRow({});
      break;
    }
    default:
      break;
  }

  graph_.GraphSeriesNames = names_;
  const int columns = static_cast<int>(names_.size());
  if (Mode() == kPeriodEnergySegmentation) {
    periodEnergy_.assign(static_cast<std::size_t>(columns), 0.0);
  } else {
    const int points = r_.IntervalsPerDay() * static_cast<int>(first_.daysTo(last_) + 1);
    graph_.GraphValues = common::GraphValueArray(points, columns);
    graph_.GraphXLabels = QStringList();
    graph_.GraphXLabels.reserve(points);
  }
}

std::optional<std::vector<float>> Segmentation::MeteredDay(const QDate& date, int k) {
  const int n = r_.IntervalsPerDay();
  if (singleCustomer_) {
    const auto from = meteredValues_.begin() + static_cast<std::ptrdiff_t>(k) * n;
    return std::vector<float>(from, from + n);
  }
  std::optional<std::vector<float>> day =
      model::ReadMeteredLoad(s_, r_.Case.CurrentCountryId, r_.Case.CurrentCaseId, date, n);
  if (!day)
    s_.prompter().message(QStringLiteral("Missing Metered load for date: ") +
                          session::Format(date, QStringLiteral("Short Date")));
  return day;
}

Step Segmentation::RunDays() {
  const int n = r_.IntervalsPerDay();
  const int rows = r_.NumCustomerTypes();
  const int offset = static_cast<int>(r_.CaseStartDate().daysTo(first_));
  const int days = static_cast<int>(first_.daysTo(last_) + 1);
  const std::unique_ptr<session::ProgressReporter> progress = s_.prompter().progress();
  for (int k = 0; k < days; ++k) {
    progress->ShowProgress(QStringLiteral("Segmentation process "), QStringLiteral("% of days estimated"),
                           static_cast<double>(k + 1) / days);
    const int d = offset + k;
    const QDate date = first_.addDays(k);
    estimation::CalibratedDay day;
    if (req_.Calibrated) {
      const std::optional<std::vector<float>> metered = MeteredDay(date, k);
      if (!metered) return Step::Fail;
      day = estimation::CalibrateDayLoadToMetered(s_, r_, *metered, date, d);
    } else {
      day = estimation::CalibrateDayLoad(r_, d);
    }
    if (day.Status < 0) return Step::Fail;

    estimation::EnduseDayResult split;
    if (UsesEndUses()) {
      split = estimation::EnduseDayResult(n, EndUses() + 1, rows);
      estimation::DistributeEndUses(split, r_, *store_, day.Factors, day.RowLoads, d, false);
    }
    const CalibrationDay cd{date, n, day.Losses, losses_, units_.DisplayPowerDivisor};
    const int columns = static_cast<int>(names_.size());
    switch (Mode()) {
      case kEndUseSegmentation:
      case kPeriodEnergySegmentation: {
        DayTable table(n, tableColumns_);
        CopyEndUseTableByClass(split, r_, columnIndex_, EndUses(), table);
        if (Mode() == kPeriodEnergySegmentation) {
          AddPeriodEnergy(table, day.Losses);
          break;
        }
        if (req_.KeepText) PrintCalibrationTable(text_, cd, tableColumns_, table);
        GraphCalibration(graph_, cd, columns, table, point_);
        break;
      }
      case kEndUseByCustomerSegmentation:
      case kCustomerByEndUseSegmentation: {
        const int order = Mode() == kEndUseByCustomerSegmentation ? kEndUseOuter : kRowOuter;
        if (req_.KeepText) PrintCalibrationByEndUse(text_, cd, split, endUseColumns_, rows, order);
        GraphCalibrationByEndUse(graph_, cd, split, endUseColumns_, rows, order, point_);
        break;
      }
      case kCustomerSegmentation:
        if (req_.KeepText) PrintCalibration(text_, cd, r_, day.RowLoads);
        GraphCalibrationByClass(graph_, cd, r_, day.RowLoads, point_);
        break;
      default:
        break;
    }
  }
  return Step::Go;
}

void Segmentation::AddPeriodEnergy(const DayTable& table, std::span<const float> losses) {
  const int n = r_.IntervalsPerDay();
  std::size_t column = 0;
  if (losses_) periodEnergy_[column++] += std::accumulate(losses.begin(), losses.begin() + n, 0.0);
  for (int c = 1; c <= tableColumns_; ++c, ++column) {
    double sum = 0;
    for (int j = 0; j < n; ++j) sum += table(j, c);
    periodEnergy_[column] += sum;
  }
}

void Segmentation::Finish() {
  if (Mode() == kPeriodEnergySegmentation) {
    graph_.GraphXTitle = QStringLiteral("Type of customer");
    graph_.GraphYTitle = units_.DisplayEnergyUnit;
    graph_.GraphType = common::kGraphPie;
    const int columns = static_cast<int>(periodEnergy_.size());
    graph_.GraphValues = common::GraphValueArray(1, columns);
    for (int c = 1; c <= columns; ++c)
      graph_.GraphValues(1, c) = periodEnergy_[static_cast<std::size_t>(c - 1)] / units_.DisplayEnergyDivisor;
  } else {
    Compression c;
    c.Every = period_.Compression;
    c.IntervalsPerDay = r_.IntervalsPerDay();
    c.Sort = period_.Sort;
    c.First = first_;
    c.Last = last_;
    c.Days = static_cast<int>(first_.daysTo(last_) + 1);
    CompressGraph(graph_, c, units_);
  }
  graph_.GraphSource = common::kGraphSourceArray;
}

}  // namespace

SegmentationOutcome ReportSegmentation(session::Session& s, const estimation::EstimationResult& r,
                                       const estimation::DisplayUnits& units, ReportPeriod& period,
                                       const PeriodDialog& askPeriod, SegmentationRequest request) {
  return Segmentation(s, r, units, period, askPeriod, std::move(request)).Run();
}

SegmentationOutcome SegmentLastEstimation(session::Session& s, ReportState& state, const PeriodDialog& askPeriod,
                                          SegmentationRequest request) {
  // The end-use profiles are read once per opening of the report window and estimation.
  if (!state.ReloadEnduseProfiles && state.EnduseProfilesFor.lock() == state.LastEstimation)
    request.EnduseProfiles = state.EnduseProfiles;
  SegmentationOutcome out =
      ReportSegmentation(s, *state.LastEstimation, state.Units, state.Period, askPeriod, std::move(request));
  if (out.EnduseProfiles) {
    state.EnduseProfiles = out.EnduseProfiles;
    state.EnduseProfilesFor = state.LastEstimation;
    state.ReloadEnduseProfiles = false;
  }
  return out;
}

void RunSegmentationReport(ReportJob& job, int mode) {
  SegmentationRequest request;
  request.Mode = mode;
  request.KeepText = mode == kPeriodEnergySegmentation;
  SegmentationOutcome out = SegmentLastEstimation(job.Session, job.State, job.AskPeriod, std::move(request));
  job.Ok = out.Ok;
  job.Text.AppendReportText(out.Text);
  if (out.ShowGraph) job.Graphs.push_back(std::move(out.Graph));
}

}  // namespace kw::reports
