#include "estimation/customer_numbers.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "estimation/engine_support.h"
#include "model/climate.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/text.h"

namespace kw::estimation {

using model::CustomerTypeRow;
using model::PlaneA;
using model::PlaneB;
using model::PlaneS;
using session::Session;

namespace {

QString LineMessage(const QString& text, const CustomerTypeRow& line) {
  return text + QStringLiteral("\nCustomerid: ") + line.CustomerId + QStringLiteral("\n");
}

// The expected energy of one customer of line i over a series of days; nothing after the
// missing-profile message.
std::optional<double> ProfileEnergyOf(Session& s, const EstimationResult& r, int i, std::span<const int> loadTypes,
                                      std::span<const float> temps, const QDate& start, int days, bool tariffLine) {
  const model::CustomerTypeProfiles& p = r.CustomerTypeProfiles;
  const int n = r.IntervalsPerDay();
  const auto entries = static_cast<std::size_t>(r.Dobject.MaxLoadType) + 1;
  std::vector<double> sumA(entries), sumB(entries);
  std::vector<char> summed(entries, 0);
  double energy = 0;
  for (int d = 0; d < days; ++d) {
    const int t = detail::CheckedLoadType(r, loadTypes[static_cast<std::size_t>(d)]);
    const CustomerTypeRow& line = r.CustomerAllocation[i];
    if (p.MissingCustomerTypeProfile(i, t)) {
      const auto k = static_cast<std::size_t>(t);
      QString text = QStringLiteral("The following necessary loadcurve is missing:\nDate: ") +
                     session::Format(start.addDays(d), s.ShortDateFormat) + QStringLiteral("\nDaytypeindex: ") +
                     r.Dobject.LoadTypeDaytypeId[k] + QStringLiteral("\nSeason: ") + r.Dobject.LoadTypeSeasonId[k] +
                     QStringLiteral("\nCustomerid: ") + line.CustomerId;
      if (tariffLine) text += QStringLiteral("\n Tariffid: ") + line.TariffId;
      text += QStringLiteral("\nTemperature band: ") + r.TempBands[r.Dobject.LoadTypeBandNo[k]].TempBandId +
              QStringLiteral("\nDefine this loadcurve and try again.");
      s.prompter().message(text);
      return std::nullopt;
    }
    const auto k = static_cast<std::size_t>(t);
    if (!summed[k]) {
      const float* a = p[PlaneA].Curve(i, t);
      const float* b = p[PlaneB].Curve(i, t);
      for (int j = 0; j < n; ++j) {
        sumA[k] += a[j];
        sumB[k] += b[j];
      }
      summed[k] = 1;
    }
    energy += sumB[k] + sumA[k] * (temps[static_cast<std::size_t>(d)] - r.TypicalTemp(t));
  }
  return energy;
}

// Completes the number or energy of line i from its ProfileEnergy, a number from the annual energy
// by the AnnualProfileEnergy: the customers of the line's year, on every day of the period; false
// after a message.
bool CompleteLine(Session& s, EstimationResult& r, int i) {
  CustomerTypeRow& line = r.CustomerAllocation[i];
  const double number = line.Number;
  const double energy = line.Energy;
  const QString mode = LineInputMode(line, r.Case.CaseInputMode);
  auto refuse = [&](const QString& text) {
    s.prompter().message(LineMessage(text, line));
    return false;
  };
  // A number or scale derived from a profile that gives no energy would be infinite.
  auto noProfileEnergy = [&] {
    return refuse(
        QStringLiteral("Error when calculating number of customers.\nThe load profile gives no energy over "
                       "the period."));
  };
  if (mode == QLatin1String("N")) {
    if (number == 0) return refuse(QStringLiteral("Number of customers must be defined for the customer type:"));
    line.Energy = static_cast<float>(line.ProfileEnergy * number);
    return true;
  }
  if (mode == QLatin1String("E") || number == 0) {
    if (energy == 0)
      return refuse(QStringLiteral("Annual energy demand of customers must be defined for the customer type:"));
    if (line.AnnualProfileEnergy == 0) return noProfileEnergy();
    line.Number = energy / line.AnnualProfileEnergy;
    // Over a period that is not the year, the line's energy is that of its customers in the period.
    if (r.Year.Holds(i)) line.Energy = static_cast<float>(line.ProfileEnergy * line.Number);
    return true;
  }
  if (mode != QLatin1String("B") || r.Case.CasePartialPeriod)
    return refuse(QStringLiteral("Number and/ or energy must be defined for the customer type:"));
  if (energy == 0)
    return refuse(
        QStringLiteral("Annual energy demand and number of customers must be defined for the customer type:"));
  if (line.ProfileEnergy == 0) return noProfileEnergy();
  const double q = energy / (number * line.ProfileEnergy);
  if (q < 0) {
    s.prompter().message(
        QStringLiteral("If a load profile is negative (production, or load reduction) then the "
                       "annual energy consumption must be negative"));
    return false;
  }
  const auto qa = static_cast<float>(q);
  const auto qs = static_cast<float>(std::sqrt(q));
  model::CustomerTypeProfiles& p = r.CustomerTypeProfiles;
  const int n = r.IntervalsPerDay();
  for (int t = 1; t <= r.Dobject.MaxLoadType; ++t) {
    float* a = p[PlaneA].Curve(i, t);
    float* b = p[PlaneB].Curve(i, t);
    float* sd = p[PlaneS].Curve(i, t);
    for (int j = 0; j < n; ++j) {
      a[j] *= qa;
      b[j] *= qa;
      sd[j] *= qs;
    }
  }
  line.ProfileEnergy = static_cast<float>(line.ProfileEnergy * q);
  line.AnnualProfileEnergy = line.ProfileEnergy;  // both given: only over the whole year
  return true;
}

}  // namespace

QString LineInputMode(const CustomerTypeRow& line, const QString& caseInputMode) {
  if (line.Number == 0 && line.Energy > 0) return QStringLiteral("E");
  if (line.Number > 0 && line.Energy == 0) return QStringLiteral("N");
  return caseInputMode;
}

bool NumberFromAnnualEnergy(const CustomerTypeRow& line, const QString& caseInputMode) {
  const QString mode = LineInputMode(line, caseInputMode);
  return line.Energy != 0 && mode != QLatin1String("N") && (mode == QLatin1String("E") || line.Number == 0);
}

double AnnualEnergyOf(const CustomerTypeRow& line) {
  return static_cast<double>(line.AnnualProfileEnergy) * line.Number;
}

int CalculateNumberOfCustomers(Session& s, EstimationResult& r) {
  try {
    const int lines = r.NumCustomerTypes();
    detail::CheckProfileStore(r);
    detail::CheckDayTables(r);
    for (int i = 1; i <= lines; ++i) {
      const std::optional<double> e = ProfileEnergyOf(s, r, i, r.LoadTypeIndex.Column(i), r.DailyTemperature.Column(i),
                                                      r.CaseStartDate(), r.CaseNoOfDays(), true);
      if (!e) return -1;
      CustomerTypeRow& line = r.CustomerAllocation[i];
      line.ProfileEnergy = static_cast<float>(*e);
      line.AnnualProfileEnergy = line.ProfileEnergy;
      if (r.Year.Holds(i)) {
        const std::optional<double> year =
            ProfileEnergyOf(s, r, i, r.Year.LoadTypeIndex.Column(i), r.Year.Temperature.Column(i), r.Year.Start,
                            r.Year.Days(), true);
        if (!year) return -1;
        line.AnnualProfileEnergy = static_cast<float>(*year);
      }
    }
    for (int i = 1; i <= lines; ++i) {
      if (!CompleteLine(s, r, i)) return -1;
    }
    const int levels = r.NumVoltageLevels();
    for (int level = levels; level >= 1; --level) {
      double sum = 0;
      for (int i = 1; i <= lines; ++i) {
        if (r.CustomerAllocation[i].LevelId == level) sum += r.CustomerAllocation[i].Energy;
      }
      r.VoltageLevels[level].LevelEnergy = sum;
    }
    for (int level = levels; level >= 2; --level)
      r.VoltageLevels[level - 1].LevelEnergy += r.VoltageLevels[level].LevelEnergy;
    for (int level = 1; level <= levels; ++level) {
      model::VoltageLevelRow& l = r.VoltageLevels[level];
      l.LevelEnergyPerTrafo = l.NumberOfTrafos > 0 ? l.LevelEnergy / l.NumberOfTrafos : 0;
    }
    return 0;
  } catch (const std::exception& e) {
    s.prompter().message(kw::session::FailureText(e, QStringLiteral("Error when calculating number of customers.\n") +
                         QString::fromStdString(e.what())));
    return -1;
  }
}

int CalculateNumberOfCustomersForRow(Session& s, EstimationResult& r, int row, std::span<const int> loadTypes,
                                     std::span<const float> temps, const QDate& start, int days) {
  try {
    if (row < 1 || row > r.NumCustomerTypes() || days < 0 || loadTypes.size() < static_cast<std::size_t>(days) ||
        temps.size() < static_cast<std::size_t>(days))
      throw EstimationError(QStringLiteral("The line or its day series do not fit the period."));
    detail::CheckProfileStore(r);
    const std::optional<double> e = ProfileEnergyOf(s, r, row, loadTypes, temps, start, days, false);
    if (!e) return -1;
    CustomerTypeRow& line = r.CustomerAllocation[row];
    line.ProfileEnergy = static_cast<float>(*e);
    line.AnnualProfileEnergy = line.ProfileEnergy;
    return CompleteLine(s, r, row) ? 0 : -1;
  } catch (const std::exception& e) {
    s.prompter().message(kw::session::FailureText(e, QStringLiteral("Error when calculating number of customers.\n") +
                         QString::fromStdString(e.what())));
    return -1;
  }
}

ClimateDataYears GetClimateDataYears(Session& s, const QString& climateId, int yearsBack) {
  ClimateDataYears out;
  out.FirstDay = out.LastDay = session::ZeroDate;
  const QString id = climateId.trimmed();
  QSqlQuery q =
      s.MainConnection.query(QStringLiteral("SELECT MIN(DATE), MAX(DATE) FROM CLIMATEDATA WHERE CLIMATEID = ?"), {id});
  if (!q.next()) return out;
  const QDate first = session::DateFromSql(q.value(0));
  const QDate last = session::DateFromSql(q.value(1));
  if (first == session::ZeroDate || last == session::ZeroDate) return out;
  // The days a line reads run from the station's first row to its last, a measured day or one
  // marked missing alike, and a gap of up to a week beyond either is filled: a year is whole where
  // its 1 January and its 31 December lie no further out.
  const QDate lastReach = last.addDays(model::kShortGapDays);
  int lastYear = lastReach.month() == 12 && lastReach.day() == 31 ? lastReach.year() : lastReach.year() - 1;
  const QDate firstReach = first.addDays(-model::kShortGapDays);
  int firstYear = firstReach.month() == 1 && firstReach.day() == 1 ? firstReach.year() : firstReach.year() + 1;
  // A TYPE "A" station's first stored year stands for every year, round which its days wrap.
  const QVariant type = s.MainConnection.scalar(QStringLiteral("SELECT TYPE FROM CLIMATE WHERE CLIMATEID = ?"), {id});
  if (type.isValid() && session::TrimBlanks(type.toString()).compare(QLatin1String("A"), Qt::CaseInsensitive) == 0) {
    firstYear = std::min(firstYear, first.year());
    lastYear = std::max(lastYear, first.year());
  }
  firstYear = std::max(firstYear, lastYear - yearsBack);
  out.FirstDay = QDate(firstYear, 1, 1);
  out.LastDay = QDate(lastYear, 12, 31);
  out.Years = std::max(lastYear - firstYear + 1, 0);
  return out;
}

}  // namespace kw::estimation
