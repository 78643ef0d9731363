/*
 * Checks a customer type against the case period. ReadCaseDays reads the calendar, the case's
 * climate temperatures and the load type of each day, and LookUp fetches one plane of the type's
 * profile for a load type's day type, season and band at multiple 1. CheckProfiles lists the load
 * types that occur in the period but have no B curve. TemperatureSensitivity needs the A, B and S
 * curves of every load type and relates the summed A to the expected energy over the period's
 * days. Both report a failure by message and return nullopt.
 */
#include "customertypes/profile_check.h"

#include <vector>

#include "estimation/load_type_index.h"
#include "model/calendar.h"
#include "model/climate.h"
#include "model/profiles.h"
#include "model/resample.h"
#include "session/current_case.h"
#include "session/format.h"

namespace kw::customertypes {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The case period's temperatures and the load type of every day, for the calendar of `s.Model`.
struct CaseDays {
  std::vector<float> Temperatures;
  std::vector<int> LoadTypes;
};

std::optional<CaseDays> ReadCaseDays(session::Session& s) {
  // A calendar that cannot be read stops here with no message from this function.
  if (!model::ReadCalendar(s)) return std::nullopt;
  const session::CurrentCase& c = s.Case;
  if (const std::optional<QString> refusal = session::CasePeriodRefusal(c)) {
    s.prompter().message(*refusal);
    return std::nullopt;
  }
  s.ErrorContext = QStringLiteral("Error in reading climatedata");
  const QDate start = c.CaseStartDate();
  // A negative day count is treated as no days, which gives empty series.
  const int days = std::max(c.CaseNoOfDays, 0);
  // The days as the estimation reads them: a short gap filled, a long one named by its first day.
  const model::WeightedClimate climate = model::ReadClimateForRow(s, c.CurrentClimateId, start, days);
  // Status 2 gets its own message naming the climate id; any other non-zero status is described by
  // MissingClimateMessage.
  if (climate.Status == 2) {
    s.prompter().message(QStringLiteral("Missing climatedata for CLIMATEID  :") + c.CurrentClimateId);
    return std::nullopt;
  }
  if (climate.Status != 0) {
    s.prompter().message(model::MissingClimateMessage(s, c.CurrentClimateId, c.CaseYear, climate));
    return std::nullopt;
  }
  CaseDays out;
  out.Temperatures = climate.Temperatures;
  // Padded with 0 degrees, or cut, to exactly one value per day, so indexing by day in
  // TemperatureSensitivity stays in range.
  out.Temperatures.resize(static_cast<size_t>(days), 0.0f);
  out.LoadTypes.assign(static_cast<size_t>(days), 0);
  // The load types start at 0; a day left at 0, or at any value outside 1 to MaxLoadType, is
  // skipped by both callers.
  if (!estimation::DefineLoadTypeIndexSeries(s, start, days, out.LoadTypes, s.Model.Dobject, s.Model.TempBands,
                                             out.Temperatures))
    return std::nullopt;
  return out;
}

model::ProfileCurve LookUp(session::Session& s, const CustomerTypeKey& type, int lt, const QString& plane) {
  const model::CalendarDefinition& d = s.Model.Dobject;
  const auto at = static_cast<size_t>(lt);
  // Multiple 1, so the curves are those of the type itself, as TemperatureSensitivity's sums need.
  return model::ReadTotalloadProfile(s, s.Case.CurrentCountryId, d.LoadTypeDaytypeId[at], plane, type.CustomerId,
                                     d.LoadTypeSeasonId[at], type.TariffId, d.LoadTypeTempBandId[at], 1);
}

}  // namespace

std::optional<QString> CheckProfiles(session::Session& s, const CustomerTypeKey& type) {
  if (s.prompter().ask(QStringLiteral("Produce a list of missing profiles for the customer type ") + type.CustomerId,
                       session::Buttons::OkCancel,
                       QStringLiteral("Missing customer type profiles.")) != session::Button::Ok)
    return std::nullopt;
  const std::optional<CaseDays> days = ReadCaseDays(s);
  if (!days) return std::nullopt;
  const model::CalendarDefinition& d = s.Model.Dobject;
  // One flag per load type, index 0 unused, so each load type is checked once however many days it
  // covers.
  std::vector<bool> occurs(static_cast<size_t>(d.MaxLoadType) + 1, false);
  for (const int lt : days->LoadTypes) {
    if (lt >= 1 && lt <= d.MaxLoadType) occurs[static_cast<size_t>(lt)] = true;
  }
  QString missing;
  for (int lt = 1; lt <= d.MaxLoadType; ++lt) {
    if (!occurs[static_cast<size_t>(lt)]) continue;
    const auto at = static_cast<size_t>(lt);
    // The session's current season and day type are set before each lookup and stay at those of
    // the last load type checked.
    s.Selection.CurrentSeasonId = d.LoadTypeSeasonId[at];
    s.Selection.CurrentDaytypeId = d.LoadTypeDaytypeId[at];
    if (LookUp(s, type, lt, QStringLiteral("B")).Status == model::kProfileFound) continue;
    // The line's columns follow the header below; the tariff is not among them.
    missing += QStringList{s.Case.CurrentCountryId, d.LoadTypeDaytypeId[at], d.LoadTypeSeasonId[at],
                           QStringLiteral("B"),     type.CustomerId,         d.LoadTypeTempBandId[at]}
                   .join(QLatin1Char('\t')) +
               kCrLf;
  }
  if (missing.isEmpty()) return QStringLiteral("No missing profiles.");
  return QStringLiteral("Undefined data:") + kCrLf +
         QStringLiteral("COUNTRYID\tDAYTYPEID\tSEASONID\tDATATYPEID\tCUSTOMERID\tTEMPBANDID") + kCrLf + missing;
}

std::optional<QString> TemperatureSensitivity(session::Session& s, const CustomerTypeKey& type) {
  const std::optional<CaseDays> days = ReadCaseDays(s);
  if (!days) return std::nullopt;
  const model::CalendarDefinition& d = s.Model.Dobject;
  const int intervals = model::detail::CaseIntervals(s);
  // Example: a 15-minute integration gives 250, turning a kW value into Wh per interval (0.25 h ×
  // 1000).
  const double toWh = s.Case.IntegrationMinutes / 60.0 * 1000;
  // [load type][interval] of planes A and B, Wh per interval at multiple 1.
  const auto size = static_cast<size_t>(d.MaxLoadType + 1) * static_cast<size_t>(intervals);
  std::vector<float> a(size), b(size);
  // Every load type of the calendar is read, not only those of the period's days, so a missing
  // curve for an unused load type still stops the calculation.
  for (int lt = 1; lt <= d.MaxLoadType; ++lt) {
    s.Selection.CurrentSeasonId = d.LoadTypeSeasonId[static_cast<size_t>(lt)];
    for (const QString& plane : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("S")}) {
      const model::ProfileCurve c = LookUp(s, type, lt, plane);
      if (c.Status != model::kProfileFound || c.Values.empty()) {
        s.prompter().message(
            QStringLiteral("Kwentra is unable to calculate temperature sensisivity, as there are missing load curves "
                           "for this customer type!"));
        return std::nullopt;
      }
      // S is only required to exist; its values are not used.
      if (plane == QLatin1String("S")) continue;
      std::span<float> out(plane == QLatin1String("A") ? a : b);
      model::ResampleDay(c.Values, out.subspan(static_cast<size_t>(lt) * intervals, static_cast<size_t>(intervals)),
                         toWh);
    }
  }
  double sumA = 0;
  double sumE = 0;
  for (size_t day = 0; day < days->LoadTypes.size(); ++day) {
    const int lt = days->LoadTypes[day];
    if (lt < 1 || lt > d.MaxLoadType) continue;
    const int band = d.LoadTypeBandNo[static_cast<size_t>(lt)];
    const float typical =
        band >= 1 && band <= s.Model.TempBands.NoOfTempBands() ? s.Model.TempBands[band].TypicalTemp : 0.0f;
    const double dt = days->Temperatures[day] - typical;
    const size_t first = static_cast<size_t>(lt) * intervals;
    for (size_t j = first; j < first + static_cast<size_t>(intervals); ++j) {
      sumA += a[j];
      sumE += b[j] + a[j] * dt;
    }
  }
  // Example: if A sums to 100 Wh and B + A × dt to 10200 Wh over the period, the figure is "0.980%
  // "; a total of 0 gives n/a instead of dividing by zero.
  const QString figure = sumE == 0
                             ? QStringLiteral("n/a")
                             : session::Format(sumA / sumE * 100, QStringLiteral("#0.000")) + QStringLiteral("% ");
  return QStringLiteral("Temperature sensitivity for customer/tariffid: ") + type.CustomerId + QStringLiteral("/") +
         type.TariffId + kCrLf + QStringLiteral("Change of energy demand per Centigrade: ") + QStringLiteral("\t") +
         figure;
}

}  // namespace kw::customertypes
