#include "casesetup/household_statistics.h"

#include <QLocale>
#include <cmath>
#include <optional>
#include <vector>

#include "casesetup/customer_connection.h"
#include "casesetup/yearly_records.h"
#include "model/customer_types.h"
#include "session/allocation_writers.h"
#include "session/clipboard_table.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/text.h"

namespace kw::casesetup {

using session::Session;

namespace {

constexpr double kWhPerGWh = 1e9;
constexpr double kWhPerKWh = 1e3;
const QString kTab = QStringLiteral("\t");
const QString kProgressText = QStringLiteral("Progress: ");
// The work as a change refused while it runs names it.
const QString kTaskHouseholds = QStringLiteral("a calculation of household lines");

// The table's heading: the year, the total and the groups.
template <std::size_t N, typename Group>
QString TableHeading(const std::array<Group, N>& groups) {
  QString text = QStringLiteral("Årstall") + kTab + QStringLiteral("Sum");
  for (const Group& g : groups) text += kTab + QString::fromLatin1(g.Description);
  return text + session::CrLf;
}

// A year's line: the year, its total and the group energies (Wh).
QString TableLine(int year, double total, const std::vector<double>& energies) {
  QString text = QString::number(year) + kTab + session::GeneralNumber(total);
  for (const double e : energies) text += kTab + TableEnergyText(e / kWhPerGWh);
  return text + session::CrLf;
}

// Shares `total` (GWh) out in proportion to the weights; Wh.
std::vector<double> ShareOut(double total, const std::vector<double>& weights) {
  double sum = 0;
  for (const double w : weights) sum += w;
  std::vector<double> out(weights.size(), 0.0);
  if (sum == 0) return out;
  const double scale = total * kWhPerGWh / sum;
  for (std::size_t i = 0; i < weights.size(); ++i) out[i] = weights[i] * scale;
  return out;
}

}  // namespace

double HouseholdCustomers(const HouseholdGroup& g, int year) {
  return g.Customers1990 * std::pow(g.Growth, year - kCustomerModelYear);
}

double OtherCarrierCustomers(const OtherCarrierGroup& g, int year) {
  if (year < kCustomerModelYear) return g.Customers1980 * std::pow(g.GrowthBefore1990, year - 1980);
  return g.Customers1990 * std::pow(g.GrowthFrom1990, year - kCustomerModelYear);
}

QString TableEnergyText(double gwh) {
  return (gwh >= 0 ? QStringLiteral(" ") : QString()) + session::GeneralNumber(gwh, QLocale::c());
}

HouseholdOutcome HouseholdLinesFromStatistics(Session& s) {
  HouseholdOutcome out;
  session::Prompter& p = s.prompter();
  const session::BusyGuard busy(s.Busy, kTaskHouseholds);
  const QString country = session::TrimBlanks(s.Case.CurrentCountryId);
  try {
    model::CustomerAllocation lines;
    for (const HouseholdGroup& g : kHouseholdGroups) {
      model::CustomerTypeRow row;
      row.CustomerId = QString::fromLatin1(g.CustomerId);
      row.Description = QString::fromLatin1(g.Description);
      row.TariffId = kHouseholdTariffId;
      row.ClimateId = kHouseholdClimateId;
      row.LevelId = kHouseholdLevel;
      const model::TotalloadName name = model::ReadTotalloadName(s, country, row.CustomerId, row.TariffId);
      row.TotalLoadClassId = name.ClassId;
      row.Multiple = static_cast<float>(name.Multiple);
      lines.rows.push_back(row);
    }
    std::optional<estimation::EstimationResult> r = PrepareYearlyRecords(s, std::move(lines));
    if (!r) return out;
    std::optional<estimation::DayCalendar> calendar = estimation::DayCalendar::Read(s, r->Dobject, r->TempBands);
    if (!calendar) return out;

    const QString caption = QStringLiteral("Temperature correction");
    std::unique_ptr<session::ProgressReporter> progress = p.progress(caption);
    QString table = TableHeading(kHouseholdGroups);
    session::TransactionScope transaction(s.MainConnection, kTaskHouseholds);
    int c = 0;
    for (const HouseholdYear& year : kHouseholdYears) {
      progress->ShowProgress(caption, kProgressText, static_cast<double>(++c) / kHouseholdYears.size());
      // The groups share the one climate: its year is read and classified once.
      const std::optional<ClassifiedDays> days =
          ReadClassifiedDays(s, *calendar, kHouseholdClimateId, session::MakeDate(year.Year, 1, 1),
                             session::DaysInYear(year.Year), year.Year);
      if (!days) return HouseholdOutcome{};
      const LoadTypeDays summary = SummariseLoadTypeDays(*r, *days);
      std::vector<double> weights;
      for (std::size_t i = 0; i < kHouseholdGroups.size(); ++i) {
        auto perCustomer = static_cast<float>(ProfileEnergyOfDays(*r, static_cast<int>(i) + 1, summary));
        if (i == kCabinGroup) perCustomer = static_cast<float>(year.CabinKWh * kWhPerKWh);
        weights.push_back(perCustomer * HouseholdCustomers(kHouseholdGroups[i], year.Year));
      }
      const std::vector<double> energies = ShareOut(year.ElectricityGWh, weights);
      bool failed = false;
      for (std::size_t i = 0; i < kHouseholdGroups.size(); ++i) {
        session::AllocationLine line = AllocationLineOf(r->CustomerAllocation[static_cast<int>(i) + 1]);
        line.LineNo = out.Lines + 1;
        line.Year = year.Year;
        line.Number = HouseholdCustomers(kHouseholdGroups[i], year.Year);
        line.Energy = static_cast<float>(energies[i]);
        if (session::insertintoCustomerAllocation(s, country, s.Case.CurrentCaseId, line, &failed)) ++out.Lines;
        if (failed) return HouseholdOutcome{};
      }
      table += TableLine(year.Year, year.ElectricityGWh, energies);
    }
    transaction.Commit();
    out.Written = true;
    out.Table = table;
  } catch (const session::DbError& e) {
    p.message(kw::session::FailureText(e, e.description()));
    return HouseholdOutcome{};
  } catch (const std::exception& e) {
    p.message(kw::session::FailureText(e, QString::fromStdString(e.what())));
    return HouseholdOutcome{};
  }
  return out;
}

QString OtherCarriersTable(Session& s) {
  const QString caption = QStringLiteral("Andre energibærere...");
  std::unique_ptr<session::ProgressReporter> progress = s.prompter().progress(caption);
  QString table = TableHeading(kOtherCarrierGroups);
  int c = 0;
  for (const OtherCarrierYear& year : kOtherCarrierYears) {
    progress->ShowProgress(caption, kProgressText, static_cast<double>(++c) / kOtherCarrierYears.size());
    std::vector<double> weights;
    for (const OtherCarrierGroup& g : kOtherCarrierGroups)
      weights.push_back(g.KWhPerDwelling * kWhPerKWh * OtherCarrierCustomers(g, year.Year));
    table += TableLine(year.Year, year.GWh, ShareOut(year.GWh, weights));
  }
  return table;
}

}  // namespace kw::casesetup
