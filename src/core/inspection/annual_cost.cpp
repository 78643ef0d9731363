/*
 * Prices one metered customer's hourly energy over a period the user picks, against a network
 * tariff read from the main database. AnnualCostCommand checks the current row and the 24
 * intervals a day. AnnualCostOf then reads the customer's days and highest power, builds a
 * calendar of its own, reads the tariff terms for that power, and reads the temperatures that give
 * each day its load type. ComputeAnnualCost adds the energy, power, capacity and general parts,
 * and the result is shown as a tab-separated report in the spreadsheet window. A database read
 * that fails throws DbError up to AnnualCostCommand, which shows its message.
 */
#include "inspection/annual_cost.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

#include "estimation/load_type_index.h"
#include "inspection/inspection_common.h"
#include "model/calendar.h"
#include "model/climate.h"
#include "model/metered_data.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/text.h"

namespace kw::inspection {

using session::DbError;
using session::Session;

namespace {

// Compared with the load type's season id after it is trimmed and upper-cased, so "highl " also
// marks the high-load season.
const QString kHighLoadSeason = QStringLiteral("HIGHL");
// The day hours (from 1) of the capacity part.
constexpr int kFirstCapacityHour = 8;
constexpr int kLastCapacityHour = 20;

// A column the query does not have reads as 0 instead of failing, so an absent hour column leaves
// that hour's price at 0.
float Number(const QSqlQuery& q, const QString& column) {
  const int i = q.record().indexOf(column);
  return i < 0 ? 0.0f : static_cast<float>(session::NumberOf(q.value(i)));
}
// As with Number, an absent column gives an empty text.
QString Text(const QSqlQuery& q, const QString& column) {
  const int i = q.record().indexOf(column);
  return i < 0 ? QString() : session::TextOf(q.value(i));
}

// "Str": a number with a blank in front of a positive one, and "." as the decimal mark.
QString StrNumber(float v) { return (v >= 0 ? QStringLiteral(" ") : QString()) + QString::number(v, 'g', 7); }

// Money amounts of the report, in the session's "Currency" format.
QString Currency(double v) { return session::Format(v, QStringLiteral("Currency")); }

// The command past its checks of the row and the case; throws DbError for a read that fails.
void AnnualCostOf(metered::MeteredWindow& w, const TariffPeriodChooser& choosePeriod);

}  // namespace

TariffDefinition ReadTariffDefinition(Session& s, const QString& countryId, const QString& tariffId, float maxPower,
                                      float priceScale, const model::CalendarDefinition& dobject) {
  session::Prompter& p = s.prompter();
  session::Connection& db = s.MainConnection;
  const QString country = session::TrimBlanks(countryId);
  const QString tariff = session::TrimBlanks(tariffId);
  TariffDefinition t;
  // Indexed by load type from 1, so entry 0 stays a default term with every hour price at 0.
  t.EnergyTerms.resize(static_cast<size_t>(dobject.MaxLoadType) + 1);

  for (int lt = 1; lt <= dobject.MaxLoadType; ++lt) {
    const QString season = session::TrimBlanks(dobject.LoadTypeSeasonId[static_cast<size_t>(lt)]);
    const QString daytype = session::TrimBlanks(dobject.LoadTypeDaytypeId[static_cast<size_t>(lt)]);
    bool taken = false;
    {
      // The exact day type before "*", the exact season before "*", the smallest range first.
      QSqlQuery q = db.query(
          QStringLiteral("SELECT * FROM TARIFFENERGY WHERE COUNTRYID = ? AND (DAYTYPEID = ? OR DAYTYPEID = '*') AND "
                         "(SEASONID = ? OR SEASONID = '*') AND TARIFFID = ? ORDER BY DAYTYPEID DESC, SEASONID DESC, "
                         "POWERRANGE ASC"),
          {country, daytype, season, tariff});
      // Every row is read, even past the one taken: any row at all marks the tariff as found (ok),
      // while only the first whose POWERRANGE lies strictly above maxPower supplies the prices. A
      // row whose POWERRANGE equals maxPower is passed over.
      while (q.next()) {
        t.ok = true;
        if (taken || !(Number(q, QStringLiteral("POWERRANGE")) > maxPower)) continue;
        taken = true;
        TariffEnergyTerm& e = t.EnergyTerms[static_cast<size_t>(lt)];
        e.TariffId = Text(q, QStringLiteral("TARIFFID"));
        e.SeasonId = Text(q, QStringLiteral("SEASONID"));
        e.DaytypeId = Text(q, QStringLiteral("DAYTYPEID"));
        e.Explanation = Text(q, QStringLiteral("EXPLANATION"));
        // Columns "1" to "24" hold the hour prices, each divided by priceScale; hour h goes to
        // HourPrice[h − 1].
        for (int h = 1; h <= 24; ++h)
          e.HourPrice[static_cast<size_t>(h - 1)] = Number(q, QString::number(h)) / priceScale;
      }
    }
    // The load type keeps its all-zero prices, so its days add energy but no energy cost.
    if (!taken) {
      p.message(QStringLiteral("The following period is not defined under the tariff (ENERGY PART): ") + season +
                QLatin1Char(' ') + daytype);
    }
  }

  {
    QSqlQuery q = db.query(
        QStringLiteral("SELECT * FROM TARIFFPOWER WHERE COUNTRYID = ? AND TARIFFID = ? ORDER BY POWERRANGE ASC"),
        {country, tariff});
    // Each step starts where the previous one ended, and the first starts at 0. For example,
    // POWERRANGE values 50 and 100 give steps 0–50 and 50–100.
    float lower = 0;
    while (q.next()) {
      t.ok = true;
      // Rows past kMaxTariffPowerSteps are still read, so they can set ok, but they add no step.
      if (static_cast<int>(t.PowerSteps.size()) >= kMaxTariffPowerSteps) continue;
      TariffPowerStep step;
      step.TariffId = Text(q, QStringLiteral("TARIFFID"));
      step.Explanation = Text(q, QStringLiteral("EXPLANATION"));
      step.LowerBound = lower;
      step.UpperBound = Number(q, QStringLiteral("POWERRANGE"));
      step.Price = Number(q, QStringLiteral("PRICE"));
      lower = step.UpperBound;
      t.PowerSteps.push_back(step);
    }
  }

  bool generalTaken = false;
  {
    QSqlQuery q = db.query(
        QStringLiteral("SELECT * FROM TARIFFGENERAL WHERE COUNTRYID = ? AND TARIFFID = ? ORDER BY POWERRANGE ASC"),
        {country, tariff});
    while (q.next()) {
      t.ok = true;
      // As in the energy part: the first row with POWERRANGE above maxPower gives the general
      // terms, and later rows only set ok.
      if (generalTaken || !(Number(q, QStringLiteral("POWERRANGE")) > maxPower)) continue;
      generalTaken = true;
      const QSqlRecord r = q.record();
      t.GeneralTerms.TariffId = Text(q, QStringLiteral("TARIFFID"));
      t.GeneralTerms.Explanation = Text(q, QStringLiteral("EXPLANATION"));
      t.GeneralTerms.PowerRange = Number(q, QStringLiteral("POWERRANGE"));
      t.GeneralTerms.Price = session::NumberOf(q.value(r.indexOf(QStringLiteral("PRICE"))));
      t.GeneralTerms.CapacityPrice = session::NumberOf(q.value(r.indexOf(QStringLiteral("KAPASITETSPRIS"))));
    }
  }
  // Without a general row, the fixed and capacity prices stay 0.
  if (!generalTaken) p.message(QStringLiteral("General terms are not defined under the tariff: ") + tariffId);
  return t;
}

AnnualCost ComputeAnnualCost(std::span<const float> hours, std::span<const int> loadTypes,
                             const model::CalendarDefinition& dobject, const TariffDefinition& tariff, float maxPower) {
  AnnualCost c;
  // Only whole days that also have a load type are priced; a trailing partial day of hours is
  // ignored.
  const size_t days = std::min(loadTypes.size(), hours.size() / 24);
  for (size_t d = 0; d < days; ++d) {
    const std::span<const float> day = hours.subspan(d * 24, 24);
    // Values are rounded before they are compared with the marker, so a stored marker with a small
    // float error still counts as missing. Such a day adds neither energy, cost nor peak.
    if (std::any_of(day.begin(), day.end(), [](float v) { return std::nearbyint(v) == model::MissingMeteredValue; })) {
      ++c.MissingDays;
      continue;
    }
    const int t = loadTypes[d];
    // A load type outside the tariff's terms still adds energy, but no energy cost.
    const bool known = t >= 1 && t < static_cast<int>(tariff.EnergyTerms.size());
    for (size_t h = 0; h < 24; ++h) {
      if (known) c.EnergyCost += static_cast<double>(tariff.EnergyTerms[static_cast<size_t>(t)].HourPrice[h]) * day[h];
      c.Energy += day[h];
    }
    // Checked against the calendar's own range, apart from the tariff's, before the season ids are
    // indexed.
    const bool highLoad =
        t >= 1 && t <= dobject.MaxLoadType &&
        session::TrimBlanks(dobject.LoadTypeSeasonId[static_cast<size_t>(t)]).toUpper() == kHighLoadSeason;
    if (highLoad) {
      // Hours are 1-based: hours 8 to 20 read day[7] to day[19].
      for (int h = kFirstCapacityHour; h <= kLastCapacityHour; ++h)
        c.HighLoadPeak = std::max(c.HighLoadPeak, day[static_cast<size_t>(h - 1)]);
    }
  }
  // The capacity part uses the single highest value over all high-load days, not a sum per day.
  c.CapacityCost = tariff.GeneralTerms.CapacityPrice * c.HighLoadPeak;

  // The steps in order, the tariff's unfilled ones at 0; the step holding the highest load is
  // counted up to it.
  float highest = 0;
  // Example: steps 0–50 at 10 and 50–100 at 8, with maxPower 70. The first step is passed whole
  // (500) and the second is counted up to 70 (20 × 8 = 160), giving PowerCost 660 and
  // HighestStepBound 100. When maxPower lies above every step, the default steps past the tariff's
  // add 0, and the loop ends with the last real bound below maxPower, which AnnualCostOf then
  // reports.
  for (int k = 0; k < kMaxTariffPowerSteps; ++k) {
    const TariffPowerStep step =
        k < static_cast<int>(tariff.PowerSteps.size()) ? tariff.PowerSteps[static_cast<size_t>(k)] : TariffPowerStep{};
    if (maxPower > step.UpperBound) {
      c.PowerCost += static_cast<double>(step.UpperBound - step.LowerBound) * step.Price;
      highest = std::max(highest, step.UpperBound);
      continue;
    }
    // Reached for the step holding maxPower, also when maxPower equals its upper bound; the loop
    // stops here.
    c.PowerCost += static_cast<double>(maxPower - step.LowerBound) * step.Price;
    highest = step.UpperBound;
    break;
  }
  c.HighestStepBound = highest;
  // The general price is added once, whatever the number of days.
  c.GeneralCost = tariff.GeneralTerms.Price;
  c.TotalCost = c.GeneralCost + c.PowerCost + c.CapacityCost + c.EnergyCost;
  return c;
}

void AnnualCostCommand(metered::MeteredWindow& w, const TariffPeriodChooser& choosePeriod) {
  Session& s = w.MeteredSession();
  session::Prompter& p = s.prompter();
  const int row = w.CurrentRow();
  if (row < 0) return;
  // Prices are per hour: the series has 24 values a day.
  if (s.Case.IntervalsPerDay != 24) {
    p.message(QStringLiteral("The annual cost is computed from hourly values: the case must have 24 intervals per "
                             "day, it has ") +
              QString::number(s.Case.IntervalsPerDay) + QLatin1Char('.'));
    return;
  }
  // A read that fails stops the command with its message: no cost is made of the values read before
  // it, nor of a tariff or temperatures that could not be read.
  try {
    AnnualCostOf(w, choosePeriod);
  } catch (const DbError& e) {
    p.message(session::FailureText(e, e.description()));
  }
}

namespace {

void AnnualCostOf(metered::MeteredWindow& w, const TariffPeriodChooser& choosePeriod) {
  Session& s = w.MeteredSession();
  session::Prompter& p = s.prompter();
  const int row = w.CurrentRow();
  // The tariff id priced is the grid cell's, while the UNKNOWN check below uses the id in the
  // customer's record.
  const QString tariffId = CellText(w, row, QStringLiteral("TARIFFID"));
  const QString customer = CustomerIdOf(w, row);
  const model::SingleCustInfo info = model::ReadSingleCustInfo(w.Database(), customer, s.RemoveEstimatedDays);
  if (session::TrimBlanks(info.TariffId).toUpper() == QLatin1String("UNKNOWN")) {
    p.message(QStringLiteral("Unknown tariff, finishing estimation of cost."));
    return;
  }
  // The first day is offered between the customer's first and last metered dates; Cancel (nullopt)
  // ends the command silently.
  const std::optional<TariffPeriod> period =
      choosePeriod({QStringLiteral("Start date of tariff period:"), info.FirstDate, info.LastDate});
  if (!period) return;
  const int D = period->NumberOfDays;
  if (D < 1) {
    p.message(QStringLiteral("The number of days of the tariff period must be 1 or more."));
    return;
  }
  const QDate first = period->FirstDay;
  // last = first + D − 1, so D = 7 starting on a Monday ends on the Sunday.
  const QDate last = first.addDays(D - 1);

  // Marks the session busy with the report task until the function returns, on every path.
  const session::BusyGuard busy(s.Busy, session::kTaskReport);
  // The calendar of this run only: the session's calendar stays as it was.
  const std::optional<model::TempBandTable> bands = model::ReadTempBands(s, s.Case.CurrentCountryId);
  if (!bands) return;
  std::optional<model::CalendarDefinition> dobject = model::DefineDobject(s, *bands);
  if (!dobject) return;

  // The energy part prices each hour's energy as stored; the power part the customer's highest
  // power, which the read gives as the meter measured it (the hour gone through twice on the day
  // summer time ends is one hour's power, not two). The high-load hours 8 to 20 lie past the hour
  // the clock changes.
  std::vector<float> hours(static_cast<size_t>(D) * 24, model::MissingMeteredValue);
  // Hours the read does not fill keep the missing marker, so ComputeAnnualCost counts their days
  // as missing. The read's peak is the power the tariff terms are chosen by.
  const model::MeteredPeriod read =
      model::ReadMeteredDays(s, w.Database(), hours, customer, info.Alias, first, last, model::MissingMeteredValue, 0,
                             false, model::DayRead::Energy);
  const float maxPower = read.PeakValue;

  // Hour prices are divided by 100 as they are read.
  const TariffDefinition tariff = ReadTariffDefinition(s, s.Case.CurrentCountryId, tariffId, maxPower, 100, *dobject);
  if (!tariff.ok) return;

  const model::ClimateSeries climate = model::ReadStationDays(s, info.ClimateId, first, last, -100, QString());
  if (climate.Status == -1) {
    p.message(QStringLiteral("Missing climatedata, quitting"));
    return;
  }
  std::vector<int> loadTypes(static_cast<size_t>(D), 0);
  // Days the climate series does not cover are filled with -100 before the load types are defined.
  std::vector<float> temps = climate.Temperatures;
  temps.resize(static_cast<size_t>(D), -100);
  // A false return ends the command without a report.
  if (!estimation::DefineLoadTypeIndexSeries(s, first, D, loadTypes, *dobject, *bands, temps)) return;

  const AnnualCost c = ComputeAnnualCost(hours, loadTypes, *dobject, tariff, maxPower);
  // Only a warning: the report is still shown, with the power part counted only up to the highest
  // step.
  if (c.HighestStepBound < maxPower) {
    p.message(QStringLiteral("Too high max power ! : ") + session::GeneralNumber(maxPower) +
              QStringLiteral(". Highest part of tariff: ") + StrNumber(c.HighestStepBound));
  }

  // The report's fields are tab-separated and its lines end in CR LF.
  const QString crlf = QStringLiteral("\r\n");
  QString report;
  report += QStringLiteral("Tariff cost for customer: \t") + customer + QLatin1Char('\t') + info.Name + crlf;
  report += QStringLiteral(" Tariff \t") + tariffId + crlf;
  report += QStringLiteral(" Start date for tariff period: \t") + session::GeneralDate(first) + crlf;
  report += QStringLiteral(" End date for tariff period: \t") + session::GeneralDate(last) + crlf;
  report += QStringLiteral(" Missing days: \t") + QString::number(c.MissingDays) + crlf;
  report += QStringLiteral(" General cost: \t") + Currency(c.GeneralCost) + crlf;
  report += QStringLiteral(" Power cost: \t") + Currency(c.PowerCost) + QStringLiteral("\t(") +
            session::GeneralNumber(maxPower) + QStringLiteral(" kW)") + crlf;
  report += QStringLiteral(" Capasity cost: \t") + Currency(c.CapacityCost) + QStringLiteral("\t(") +
            session::GeneralNumber(c.HighLoadPeak) + QStringLiteral(" kW)") + crlf;
  report += QStringLiteral(" Energy cost: \t") + Currency(c.EnergyCost) + QStringLiteral("\t(") +
            session::GeneralNumber(static_cast<float>(c.Energy)) + QStringLiteral(" kWh)") + crlf;
  report += QStringLiteral(" Total cost: \t") + Currency(c.TotalCost) + crlf;
  w.ShowSpreadsheet(report);
}

}  // namespace

}  // namespace kw::inspection
