#include "reports/coincident_peak_report.h"

#include <cmath>

#include "estimation/display_units.h"
#include "reports/fixed_width_table.h"
#include "session/clipboard_table.h"
#include "session/format.h"
#include "session/text.h"

namespace kw::reports {

namespace {

using estimation::FormatColumn;
using session::CrLf;

const QChar kTab = QLatin1Char('\t');
const QString kPower = QStringLiteral("#####0.0");

// A quotient without meaning (a line without customers or load, a level without load) shows an
// empty cell rather than an infinity.
QVariant Finite(double value) { return std::isfinite(value) ? QVariant(value) : QVariant(); }
QString FormatFinite(double value, const QString& picture) {
  return std::isfinite(value) ? session::Format(value, picture) : QString();
}

class CoincidentPeak {
 public:
  explicit CoincidentPeak(const estimation::EstimationResult& r)
      : r_(r),
        units_(estimation::SelectDisplayUnits(100000, r.IntervalsPerDay())),
        minutes_(static_cast<int>(std::nearbyint(24.0 / r.IntervalsPerDay() * 60))),
        years_(r.CaseNoOfDays() / 365.0) {}

  QString Text() const;

 private:
  // The end of interval k (from 1) of a day, as a time of day.
  QDateTime TimeOf(int k) const {
    return QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC).addSecs(60LL * minutes_ * k);
  }
  // A load factor in %: the energy of the period over what the peak (Wh per interval) would give
  // in as many hours; the customer types, the input node and the level lines alike.
  double LoadFactor(double energy, double peak) const { return energy / years_ / (peak * 60 / minutes_) / 8760 * 100; }
  QString RowLine(const model::CustomerTypeRow& row, double peak) const;
  double Responsibility(const model::CustomerTypeRow& row, double peak) const;
  QString PeakSummary() const;
  QString Losses() const;

  const estimation::EstimationResult& r_;
  estimation::DisplayUnits units_;
  int minutes_;
  double years_;
};

double CoincidentPeak::Responsibility(const model::CustomerTypeRow& row, double peak) const {
  const int j = r_.PeakInterval;
  if (peak <= 1 || j < 0) return 0;
  const auto at = [j](const auto& series) {
    return j < static_cast<int>(series.size()) ? static_cast<double>(series[static_cast<std::size_t>(j)]) : 0.0;
  };
  double share = at(row.PeakDayLoad) / peak * 100;
  const double level = at(r_.PeakDayLevelLoad);
  if (level > 0) share *= r_.PeakPower / level;
  return share;
}

QString CoincidentPeak::RowLine(const model::CustomerTypeRow& row, double peak) const {
  const QString l = QStringLiteral("l");
  return Line({FormatColumn(row.Description, QStringLiteral("@@@@@@@@@"), 35, l),
               FormatColumn(Finite(peak / row.Number / units_.DisplayPowerDivisor), kPower, 8, QStringLiteral("r")),
               FormatColumn(TimeOf(row.OwnPeakInterval + 1), QStringLiteral("hh:nn"), 8, l),
               FormatColumn(Finite(LoadFactor(row.Energy, peak)), kPower, 8, l), FormatColumn(row.Number, kPower, 8, l),
               FormatColumn(Finite(Responsibility(row, peak)), QStringLiteral("####.0"), 8, l)});
}

QString CoincidentPeak::PeakSummary() const {
  const int day = r_.PeakDay;
  const bool known = day >= 0 && day < r_.LoadTypeIndex.Days() && day < r_.DailyTemperature.Days();
  const int t = known ? r_.LoadTypeIndex(day, 0) : 0;
  auto idOf = [t](const std::vector<QString>& ids) {
    return t > 0 && t < static_cast<int>(ids.size()) ? ids[static_cast<std::size_t>(t)] : QString();
  };
  const QDate peakTime = r_.PeakTime;
  const qint64 week = peakTime.isValid() ? 1 + QDate(peakTime.year(), 1, 1).daysTo(peakTime) / 7 : 0;
  QString text;
  text += QStringLiteral("Maximal local power: ") + kTab +
          FormatColumn(r_.PeakPower / units_.DisplayPowerDivisor, QStringLiteral("#####0.00"), 8, QStringLiteral("r")) +
          FormatColumn(units_.DisplayPowerUnit, QStringLiteral("@@@"), 5, QStringLiteral("e")) + CrLf;
  text += QStringLiteral("Time of maximal: ") + kTab + session::GeneralDate(peakTime) + CrLf;
  text += QStringLiteral("Week (rel Jan. 1) of maximal: ") + kTab + QString::number(week) + CrLf;
  text += QStringLiteral("Season of maximal: ") + kTab + idOf(r_.Dobject.LoadTypeSeasonId) + CrLf;
  text += QStringLiteral("Daytype of maximal: ") + kTab + idOf(r_.Dobject.LoadTypeDaytypeId) + CrLf;
  text += QStringLiteral("Tempband of maximal: ") + kTab + idOf(r_.Dobject.LoadTypeTempBandId) + CrLf;
  text += QStringLiteral("Temperature of maximal: ") + kTab +
          session::GeneralNumber(known ? r_.DailyTemperature(day, 0) : 0.0f) + CrLf;
  return text + CrLf + CrLf;
}

QString CoincidentPeak::Losses() const {
  const model::VoltageLevelRow level = r_.NumVoltageLevels() >= 1 ? r_.VoltageLevels[1] : model::VoltageLevelRow{};
  const double useful = level.LevelPeak;
  const double infed = level.PeakWithLosses;
  const double usefulEnergy = level.LevelEnergyPerTrafo;
  const double infedEnergy = level.InfeedEnergy;
  const double pd = units_.DisplayPowerDivisor;
  const double ed = units_.DisplayEnergyDivisor;
  const QString one = QStringLiteral("####.#");
  const QString unitPicture = QStringLiteral("@@@");
  const QString e = QStringLiteral("e");

  QString text =
      Line({QStringLiteral(" "), QStringLiteral("Power") + FormatColumn(units_.DisplayPowerUnit, unitPicture, 5, e),
            QStringLiteral("Energy ") + FormatColumn(units_.DisplayEnergyUnit, unitPicture, 5, e),
            QStringLiteral("Load factor")});
  if (infed != useful) {
    text += Line({QStringLiteral("Lost max.power and energy and load factor: "),
                  FormatFinite((infed - useful) / pd, QStringLiteral("####.##")),
                  FormatFinite((infedEnergy - usefulEnergy) / ed, one),
                  FormatFinite(LoadFactor(infedEnergy - usefulEnergy, infed - useful), one)});
  }
  text += Line({QStringLiteral("Useful max.power and energy : "), FormatFinite(useful / pd, one),
                FormatFinite(usefulEnergy / ed, one), FormatFinite(LoadFactor(usefulEnergy, useful), one)});
  text += Line({QStringLiteral("Infed max.power and energy : "), FormatFinite(infed / pd, one),
                FormatFinite(infedEnergy / ed, one), FormatFinite(LoadFactor(infedEnergy, infed), one)});
  const QString two = QStringLiteral("###.##");
  text += CrLf;
  text += Line({QStringLiteral("Marginal loss coefficient %: "), FormatFinite((infed - useful) / useful * 100, two)});
  text += Line({QStringLiteral("Mean loss coefficient %: "),
                FormatFinite((infedEnergy - usefulEnergy) / usefulEnergy * 100, two)});
  return text + CrLf;
}

QString CoincidentPeak::Text() const {
  const QString caption = QStringLiteral("ESTIMATED COINCIDENT PEAK DEMAND (RESISTANCE LOSSES EXCLUDED): ");
  QString text = CrLf + CrLf + CrLf + caption + CrLf + session::RepeatText(caption, QStringLiteral("-")) + CrLf;
  text += QStringLiteral("Results defined for grid level ") + QString::number(r_.ReportLevel) + CrLf;
  text += QStringLiteral("Results are defined for single customers ") + CrLf + CrLf;

  const QString e = QStringLiteral("e");
  text += Line({Heading(QStringLiteral("Customer"), 35), Heading(QStringLiteral("Max.-"), 8),
                Heading(QStringLiteral("Local "), 8), Heading(QStringLiteral("Load "), 8),
                Heading(QStringLiteral("Number"), 8), Heading(QStringLiteral("Power"), 8)});
  text += Line({Heading(QStringLiteral("    "), 35), Heading(QStringLiteral("local"), 8),
                Heading(QStringLiteral("max."), 8), Heading(QStringLiteral("factor"), 8),
                Heading(QStringLiteral("of"), 8), Heading(QStringLiteral("Respons-"), 8)});
  text += Line({Heading(QString(), 35), Heading(QStringLiteral("power"), 8), Heading(QStringLiteral(" "), 8),
                Heading(QStringLiteral(" "), 8), Heading(QStringLiteral("customers"), 8),
                Heading(QStringLiteral("ibility"), 8)}) +
          CrLf;
  text += Line({Heading(QString(), 35, QStringLiteral("l")), Heading(units_.DisplayPowerUnit, 8, e),
                Heading(QStringLiteral("Hour"), 8, e), Heading(QStringLiteral("%"), 8, e),
                Heading(QStringLiteral(" "), 8), Heading(QStringLiteral("%"), 8, e)}) +
          CrLf;

  text += QStringLiteral(" * Non-coincident load :") + CrLf;
  for (int i = 1; i <= r_.NumCustomerTypes(); ++i)
    text += RowLine(r_.CustomerAllocation[i], r_.CustomerAllocation[i].NonCoincidentPeak);
  text += QStringLiteral(" * Coincident load :") + CrLf;
  for (int i = 1; i <= r_.NumCustomerTypes(); ++i)
    text += RowLine(r_.CustomerAllocation[i], r_.CustomerAllocation[i].CoincidentPeak);

  double energy = 0;  // of the consuming lines: production does not lower the node's load factor
  for (int i = 1; i <= r_.NumCustomerTypes(); ++i) {
    if (r_.CustomerAllocation[i].Energy > 0) energy += r_.CustomerAllocation[i].Energy;
  }
  text += CrLf;
  text += Line({FormatColumn(QStringLiteral("Input node"), kHeadingPicture, 35, QStringLiteral("l")),
                FormatColumn(r_.PeakPower / units_.DisplayPowerDivisor, kPower, 8, QStringLiteral("r")),
                FormatColumn(TimeOf(r_.PeakInterval + 1), QStringLiteral("hh:nn"), 8, QStringLiteral("l")),
                FormatColumn(Finite(LoadFactor(energy, r_.PeakPower)), kPower, 8, QStringLiteral("l"))});
  text += CrLf;
  text += PeakSummary();
  text += Losses();
  return text;
}

}  // namespace

QString CoincidentPeakText(const estimation::EstimationResult& r) { return CoincidentPeak(r).Text(); }

void ReportCoincidentPeak(ReportJob& job) { job.Text.AppendReportText(CoincidentPeakText(job.Estimation)); }

}  // namespace kw::reports
