/*
 * NormaliseMeteredEnergy walks the customer's days alongside the common climate's temperatures and
 * load types. It leaves out days with no temperature, days the quality check flags and load types
 * out of range. For each interval that holds a value, it adds the metered value and the model
 * value t × gradient + value at 0 from the first regression, then divides both sums by the
 * interval count. FindAlternateProfile is called only for a day whose load type has no result; the
 * first such day without a substitute ends the whole call with a message.
 */
#include "analysis/normalise.h"

#include <algorithm>

#include "model/metered_data.h"

namespace kw::analysis {

namespace {

// Ids match regardless of letter case.
bool SameId(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString NoProfileMessage(const QString& custId, const QString& season, const QString& daytype, const QString& band) {
  return QStringList{QStringLiteral("When normalising annual energy demand for SINGLECUSTID: ") + custId,
                     QStringLiteral("Kwentra is missing a profile for the period defined by:"),
                     QStringLiteral("Seasonid: ") + season,
                     QStringLiteral("Daytypeid: ") + daytype,
                     QStringLiteral("Tempbandid: ") + band,
                     QStringLiteral("Alternate profiles from other daytypes and temperature bands are not available"),
                     QStringLiteral("Data for this building will not be used. ")}
      .join(QLatin1Char('\n'));
}

}  // namespace

// Three passes over load types 1 … min(MaxLoadType, NumLoadTypes). If load types 3 and 5 share the
// asked season and day type and both have results, `bandId` ends as load type 5's band, because
// each later match overwrites it.
int FindAlternateProfile(const CustomerResult& r, const model::CalendarDefinition& d, const QString& seasonId,
                         const QString& daytypeId, QString& bandId) {
  const int last = std::min(d.MaxLoadType, r.NumLoadTypes);
  auto at = [&](const std::vector<QString>& ids, int lt) { return ids[static_cast<std::size_t>(lt)]; };
  for (int lt = 1; lt <= last; ++lt) {
    if (r.HasResult(lt) && SameId(at(d.LoadTypeSeasonId, lt), seasonId) &&
        SameId(at(d.LoadTypeDaytypeId, lt), daytypeId))
      bandId = at(d.LoadTypeTempBandId, lt);
  }
  // Within the chosen band, the same day type is preferred; the first such load type with a result
  // wins.
  for (int lt = 1; lt <= last; ++lt) {
    if (r.HasResult(lt) && SameId(at(d.LoadTypeTempBandId, lt), bandId) &&
        SameId(at(d.LoadTypeDaytypeId, lt), daytypeId))
      return lt;
  }
  // Last resort: any load type of the band that has a result, whatever its season and day type.
  for (int lt = 1; lt <= last; ++lt) {
    if (r.HasResult(lt) && SameId(at(d.LoadTypeTempBandId, lt), bandId)) return lt;
  }
  return 0;
}

NormalisedLoad NormaliseMeteredEnergy(const CustomerPeriod& period, std::span<const float> commonTemps,
                                      std::span<const int> commonLoadTypes, const CustomerResult& first,
                                      const model::CalendarDefinition& d, int qualityCheck) {
  NormalisedLoad out;
  double metered = 0;
  double modelled = 0;
  // The shortest of the three lengths bounds the loop, so every index stays in range.
  const int days =
      std::min({period.Days(), static_cast<int>(commonTemps.size()), static_cast<int>(commonLoadTypes.size())});
  for (int i = 0; i < days; ++i) {
    const float t = commonTemps[static_cast<std::size_t>(i)];
    // Without the common climate's temperature the day cannot be modelled.
    if (t == Missing) continue;
    const std::span<const float> day = period.Day(i);
    // A day the test flags is left out entirely.
    if (model::CheckDayValues(qualityCheck, day, 1, period.Intervals, 0)) continue;
    int lt = commonLoadTypes[static_cast<std::size_t>(i)];
    // This also drops days whose load type is 0, the value given where the common climate has no
    // temperature.
    if (lt < 1 || lt > first.NumLoadTypes || lt > d.MaxLoadType) continue;
    if (!first.HasResult(lt)) {
      const QString season = d.LoadTypeSeasonId[static_cast<std::size_t>(lt)];
      const QString daytype = d.LoadTypeDaytypeId[static_cast<std::size_t>(lt)];
      QString band = d.LoadTypeTempBandId[static_cast<std::size_t>(lt)];
      const QString wanted = band;
      // The substitute holds for this day only; the next day starts again from its own load type.
      lt = FindAlternateProfile(first, d, season, daytype, band);
      if (lt == 0) {
        out.Message = NoProfileMessage(first.SingleCustId, season, daytype, wanted);
        // Returns at once with Ok false and the named load type's ids.
        return out;
      }
    }
    for (int k = 0; k < period.Intervals; ++k) {
      // The hour skipped on the day summer time begins is no interval of the customer's load.
      const float v = day[static_cast<std::size_t>(k)];
      if (metered::IsNoValue(v)) continue;
      const std::size_t c = first.Cell(lt, k);
      ++out.NormalIntervalCount;
      metered += v;
      // For example, t = −5, gradient −0.2 and value at 0 of 3.0 add 1.0 + 3.0 = 4.0.
      modelled += t * first.Gradient[c] + first.ValueAt0[c];
    }
  }
  if (out.NormalIntervalCount > 0) {
    out.MeteredMeanLoad = static_cast<float>(metered / out.NormalIntervalCount);
    out.NormalMeanLoad = static_cast<float>(modelled / out.NormalIntervalCount);
  }
  // With no counted interval both means stay 0, so Ok is false as well.
  out.Ok = out.NormalMeanLoad > 0;
  return out;
}

}  // namespace kw::analysis
