#include "casesetup/yearly_records.h"

#include <cmath>

#include "estimation/engine_support.h"
#include "model/calendar.h"
#include "model/case_records.h"
#include "model/climate.h"
#include "model/profiles.h"
#include "session/locale_text.h"
#include "session/text.h"

namespace kw::casesetup {

using estimation::EstimationResult;
using session::Session;

std::optional<int> YearOf(const QVariant& cell) {
  if (session::IsNull(cell)) return std::nullopt;
  const std::optional<double> n = session::LocaleNumber(cell.toString());
  if (!n || *n != std::floor(*n) || *n < 1 || *n > 9999) return std::nullopt;
  return static_cast<int>(*n);
}

std::vector<YearlyLine> ReadYearlyLines(Session& s, const QString& countryId, const QString& caseId) {
  std::vector<YearlyLine> out;
  QSqlQuery q = s.MainConnection.query(
      QStringLiteral("SELECT LINENO, DESCRIPTION, CUSTOMERID, TARIFFID, YEAR, NUMBER FROM CUSTOMERALLOCATION "
                     "WHERE COUNTRYID = ? AND CASEID = ? ORDER BY LINENO"),
      {session::TrimBlanks(countryId), session::TrimBlanks(caseId)});
  while (q.next()) {
    YearlyLine line;
    line.LineNo = q.value(0).toInt();
    line.Description = session::TrimBlanks(session::TextOf(q.value(1)));
    line.CustomerId = session::TextOf(q.value(2));
    line.TariffId = session::TextOf(q.value(3));
    line.Year = YearOf(q.value(4));
    if (!session::IsNull(q.value(5)) && !q.value(5).toString().isEmpty()) line.Number = session::NumberOf(q.value(5));
    out.push_back(std::move(line));
  }
  return out;
}

std::optional<YearSpan> YearsOf(const std::vector<YearlyLine>& lines) {
  std::optional<YearSpan> span;
  for (const YearlyLine& line : lines) {
    if (!line.Year) continue;
    if (!span) span = YearSpan{*line.Year, *line.Year};
    span->First = std::min(span->First, *line.Year);
    span->Last = std::max(span->Last, *line.Year);
  }
  return span;
}

std::optional<EstimationResult> PrepareYearlyRecords(Session& s, model::CustomerAllocation lines) {
  EstimationResult r;
  r.Case = s.Case;
  // The tools work on whole years of their lines, whatever the period of the case.
  r.Case.CasePartialPeriod = false;
  r.CustomerAllocation = std::move(lines);
  const session::CurrentCase& c = s.Case;
  try {
    // The lines' levels are not asked for: the tools estimate no level, and a grid without
    // levels of its own reads as the standard grid's.
    std::optional<model::VoltageLevelRead> levels = model::ReadVoltageLevels(s, c.CurrentCountryId, c.CurrentGridId, 0);
    if (!levels) return std::nullopt;
    r.VoltageLevels = std::move(levels->Levels);
    std::optional<model::TempBandTable> bands = model::ReadTempBands(s, c.CurrentCountryId);
    if (!bands) return std::nullopt;
    std::optional<model::CalendarDefinition> calendar = model::DefineDobject(s, *bands);
    if (!calendar) return std::nullopt;
    r.TempBands = std::move(*bands);
    r.Dobject = std::move(*calendar);
    r.CustomerTypeProfiles = model::LoadCustomerTypeProfiles(s, r.CustomerAllocation, r.Dobject, true);
  } catch (const session::DbError& e) {
    s.prompter().message(kw::session::FailureText(e, e.description()));
    return std::nullopt;
  }
  return r;
}

std::optional<ClassifiedDays> ReadClassifiedDays(Session& s, estimation::DayCalendar& calendar,
                                                 const QString& climateId, const QDate& start, int days, int year) {
  model::WeightedClimate climate = model::ReadClimateForRow(s, climateId, start, days);
  if (climate.Status == 2) {
    s.prompter().message(kMissingClimate + climateId);
    return std::nullopt;
  }
  if (climate.Status != 0) {
    s.prompter().message(model::MissingClimateMessage(s, climateId, year, climate));
    return std::nullopt;
  }
  ClassifiedDays out;
  out.Start = start;
  out.Temperatures = std::move(climate.Temperatures);
  out.LoadTypes.assign(out.Temperatures.size(), 0);
  if (!calendar.FillLoadTypes(start, out.Temperatures, out.LoadTypes)) return std::nullopt;
  return out;
}

LoadTypeDays SummariseLoadTypeDays(const EstimationResult& r, const ClassifiedDays& days) {
  const auto entries = static_cast<std::size_t>(r.Dobject.MaxLoadType) + 1;
  std::vector<float> typical(entries, 0.0f);
  for (int t = 1; t <= r.Dobject.MaxLoadType; ++t) typical[static_cast<std::size_t>(t)] = r.TypicalTemp(t);
  LoadTypeDays out;
  out.Days.assign(entries, 0);
  out.SumDT.assign(entries, 0.0);
  for (std::size_t d = 0; d < days.LoadTypes.size(); ++d) {
    const auto t = static_cast<std::size_t>(estimation::detail::CheckedLoadType(r, days.LoadTypes[d]));
    ++out.Days[t];
    out.SumDT[t] += static_cast<double>(days.Temperatures[d] - typical[t]);
  }
  return out;
}

double ProfileEnergyOfDays(const EstimationResult& r, int row, const LoadTypeDays& days) {
  const model::CustomerTypeProfiles& p = r.CustomerTypeProfiles;
  const int n = r.IntervalsPerDay();
  double energy = 0;
  for (int t = 1; t <= r.Dobject.MaxLoadType && static_cast<std::size_t>(t) < days.Days.size(); ++t) {
    const auto k = static_cast<std::size_t>(t);
    if (days.Days[k] == 0) continue;
    const float* a = p[model::PlaneA].Curve(row, t);
    const float* b = p[model::PlaneB].Curve(row, t);
    double sumA = 0;
    double sumB = 0;
    for (int j = 0; j < n; ++j) {
      sumA += a[j];
      sumB += b[j];
    }
    energy += days.Days[k] * sumB + days.SumDT[k] * sumA;
  }
  return energy;
}

}  // namespace kw::casesetup
