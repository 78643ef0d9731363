/*
 * Reads customer-type day curves from TOTALLOADDATA by the wildcard lookup rule, and builds the
 * profile store of a case's customer lines per load type. Both paths load rows into a CurveIndex.
 * There CUSTOMERID and TYPE must match exactly and day type, season, tariff and band may match
 * "*"; then they ask the index for the best curve. LoadCustomerTypeProfiles reads all curves and
 * TOTALLOADCONFIDENCE rows of the lines' customer types in one query each. It turns every key text
 * into an integer code once, then fills each cell by code lookup and resamples the chosen curve to
 * the case's intervals.
 */
#include "model/profiles.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/curve_index.h"
#include "model/reader_support.h"
#include "model/resample.h"
#include "session/row_reader.h"

namespace kw::model {

using namespace detail;
using session::DbError;
using session::Session;
using session::Where;

namespace detail {

int CaseIntervals(const Session& s) { return CaseIntervals(s.Case); }

// Anything outside 1 … 96 throws before any table is sized. For example, a case with 0 intervals
// fails here instead of producing empty curves.
int CaseIntervals(const session::CurrentCase& c) {
  const int n = c.IntervalsPerDay;
  if (n < 1 || n > MaxIntervals) {
    throw DbError(QStringLiteral("The case has %1 intervals per day; a day holds 1 to %2.").arg(n).arg(MaxIntervals));
  }
  return n;
}

// Plane S scales by the square root of the absolute multiple. A multiple of 4 gives 2 on S and 4
// on A and B; a multiple of -4 gives 2 on S but -4 on A and B.
double PlaneScale(Plane p, double multiple) { return p == PlaneS ? std::sqrt(std::fabs(multiple)) : multiple; }

}  // namespace detail

namespace {

// The positions in these lists are the column numbers used below. Fixed: 0 customer, 1 plane.
// Wildcard: 0 day type, 1 season, 2 tariff, 3 band, which is also the tie-break order of the
// lookup rule.
const QStringList kFixed{QStringLiteral("CUSTOMERID"), QStringLiteral("TYPE")};
const QStringList kWildcard{QStringLiteral("DAYTYPEID"), QStringLiteral("SEASONID"), QStringLiteral("TARIFFID"),
                            QStringLiteral("TEMPBANDID")};

// The IN list of the exact id and "*", so the query fetches only rows that could win.
QVariantList ExactOrWildcard(const QString& id) { return {Key(id), Wildcard}; }

Plane PlaneOfLetter(const QString& letter) {
  const QString l = UpperKey(letter);
  // Any letter other than S or A, including an empty one, counts as plane B.
  return l == QLatin1String("S") ? PlaneS : l == QLatin1String("A") ? PlaneA : PlaneB;
}

// DAYS of the TOTALLOADCONFIDENCE rows of a country's customer types, found by the codes of their
// keys (customer type, tariff, day type, season, band; letter case ignored).
class ConfidenceDays {
 public:
  using Key = std::array<int, 5>;

  // One query, read in place.
  void Load(const session::Connection& db, const QString& country, const QVariantList& customers) {
    const Where where = Where().eq(QStringLiteral("COUNTRYID"), country).in(QStringLiteral("CUSTOMERID"), customers);
    session::RowReader q(
        db,
        QStringLiteral("SELECT CUSTOMERID, TARIFFID, DAYTYPEID, SEASONID, TEMPBANDID, DAYS FROM TOTALLOADCONFIDENCE") +
            where.sql(),
        where.values());
    while (q.next()) {
      Key key;
      // Each key text is coded by its column's KeyColumn, so a key is five ints compared as an
      // array.
      for (std::size_t c = 0; c < key.size(); ++c) key[c] = columns_[c].Add(q.text(static_cast<int>(c)));
      // A NULL DAYS counts as 0. A number is rounded half to even and clamped to the int range.
      rows_.push_back({key, q.isNull(5) ? 0 : RoundHalfEven(q.number(5))});
    }
    // By key, the first row of a key first.
    std::stable_sort(rows_.begin(), rows_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  int Code(int column, const QString& value) const { return columns_[static_cast<std::size_t>(column)].Code(value); }
  // The days of a key; 0 when no row has it.
  int Days(const Key& key) const {
    const auto it =
        std::lower_bound(rows_.begin(), rows_.end(), key, [](const auto& row, const Key& k) { return row.first < k; });
    // Only an exact match of all five codes gives days; anything else gives 0.
    return it != rows_.end() && it->first == key ? it->second : 0;
  }

 private:
  std::array<KeyColumn, 5> columns_;
  std::vector<std::pair<Key, int>> rows_;
};

}  // namespace

ProfileCurve ReadTotalloadProfile(Session& s, const QString& countryId, const QString& daytypeId, const QString& plane,
                                  const QString& customerId, const QString& seasonId, const QString& tariffId,
                                  const QString& bandId, double multiple) {
  CurveIndex index(kFixed, kWildcard);
  Where where;
  where.eq(QStringLiteral("COUNTRYID"), Key(countryId))
      .eq(QStringLiteral("CUSTOMERID"), Key(customerId))
      .eq(QStringLiteral("TYPE"), Key(plane))
      .in(QStringLiteral("DAYTYPEID"), ExactOrWildcard(daytypeId))
      .in(QStringLiteral("SEASONID"), ExactOrWildcard(seasonId))
      .in(QStringLiteral("TARIFFID"), ExactOrWildcard(tariffId))
      .in(QStringLiteral("TEMPBANDID"), ExactOrWildcard(bandId));
  index.Load(s.MainConnection, QStringLiteral("TOTALLOADDATA"), where);
  ProfileCurve out;
  // An empty span means no row matched, and the curve goes back with Status kProfileMissing and no
  // values.
  const std::span<const float> found =
      index.Find({Key(customerId), Key(plane)}, {Key(daytypeId), Key(seasonId), Key(tariffId), Key(bandId)});
  if (found.empty()) return out;
  // The stored values are scaled as they are, with no resampling, so Intervals is the row's own
  // count, not the case's.
  const double f = PlaneScale(PlaneOfLetter(plane), multiple);
  out.Status = kProfileFound;
  out.Intervals = static_cast<int>(found.size());
  out.Values.reserve(found.size());
  for (const float v : found) out.Values.push_back(static_cast<float>(v * f));
  return out;
}

CustomerTypeProfiles LoadCustomerTypeProfiles(Session& s, const CustomerAllocation& lines, const CalendarDefinition& d,
                                              bool allLoadTypes) {
  const int intervals = CaseIntervals(s);
  const int n = lines.NumCustomerTypes();
  const int loadTypes = d.MaxLoadType;
  CustomerTypeProfiles p;
  // The tables are sized even when there are no lines or load types, so callers always get the n ×
  // loadTypes shape.
  for (const Plane plane : AllPlanes) p[plane] = ProfileCube(n, loadTypes, intervals);
  p.ProfileConfidenceDays = LineLoadTypeTable<int>(n, loadTypes);
  p.MissingCustomerTypeProfile = LineLoadTypeTable<char>(n, loadTypes);
  if (n == 0 || loadTypes == 0) return p;

  const QString country = Key(s.Case.CurrentCountryId);
  QVariantList customers;
  // Customer ids without duplicates, in line order, for the IN lists of both queries.
  for (int i = 1; i <= n; ++i) {
    const QString id = Key(lines[i].CustomerId);
    if (!customers.contains(id)) customers << id;
  }

  // Every curve of the lines' customer types, and their confidence counts.
  CurveIndex index(kFixed, kWildcard);
  index.Load(s.MainConnection, QStringLiteral("TOTALLOADDATA"),
             Where().eq(QStringLiteral("COUNTRYID"), country).in(QStringLiteral("CUSTOMERID"), customers));
  ConfidenceDays confidence;
  confidence.Load(s.MainConnection, country, customers);

  // Codes of the keys, found once: per load type its day type, season and band; per line its
  // customer type and tariff. Lines whose customer type, tariff (as the stored rows tell tariffs
  // apart) and multiple are alike get alike curves: they are worked out for the first such line
  // and copied for the others.
  using Choice = CurveIndex::Choice;
  struct LoadTypeKeys {
    Choice daytype, season, band;
  };
  auto keysOf = [&](int t) {
    // Codes for the columns of the index's wildcard list: 0 day type, 1 season, 3 band.
    return LoadTypeKeys{index.WildcardChoice(0, d.LoadTypeDaytypeId[t]), index.WildcardChoice(1, d.LoadTypeSeasonId[t]),
                        index.WildcardChoice(3, d.LoadTypeTempBandId[t])};
  };
  std::array<int, 3> planeCodes{};
  for (const Plane plane : AllPlanes) planeCodes[plane] = index.FixedCode(1, PlaneLetter(plane));
  struct LineKeys {
    int customer = CurveIndex::kNone;
    Choice tariff;
    int like = 0;  // the first line with the same curves
    std::array<int, 2> confidence{};
  };
  // Entry 0 is unused, matching the 1-based line numbers.
  std::vector<LineKeys> lineKeys(static_cast<size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    LineKeys& k = lineKeys[static_cast<size_t>(i)];
    k.customer = index.FixedCode(0, Key(lines[i].CustomerId));
    k.tariff = index.WildcardChoice(2, Key(lines[i].TariffId));
    k.confidence = {confidence.Code(0, Key(lines[i].CustomerId)), confidence.Code(1, Key(lines[i].TariffId))};
    k.like = i;
    for (int other = 1; other < i; ++other) {
      const LineKeys& o = lineKeys[static_cast<size_t>(other)];
      if (o.customer == k.customer && o.tariff == k.tariff && lines[other].Multiple == lines[i].Multiple) {
        k.like = other;
        break;
      }
    }
  }
  const int def = d.DefaultLoadType;
  // With no default load type the choices stay default-constructed. They are never used, because
  // the fallback below also checks def > 0.
  const LoadTypeKeys defaults = def > 0 ? keysOf(def) : LoadTypeKeys{};

  // Factor from kW to Wh over one integration period: 15 minutes gives 15 / 60 × 1000 = 250.
  const double toEnergy = s.Case.IntegrationMinutes / 60.0 * 1000.0;
  for (int t = 1; t <= loadTypes; ++t) {
    // A load type beyond the end of LoadTypeUsed counts as unused.
    const bool used = static_cast<size_t>(t) < d.LoadTypeUsed.size() && d.LoadTypeUsed[static_cast<size_t>(t)];
    if (!allLoadTypes && !used) continue;
    const LoadTypeKeys keys = keysOf(t);
    const std::array<int, 3> confidenceKeys{confidence.Code(2, d.LoadTypeDaytypeId[t]),
                                            confidence.Code(3, d.LoadTypeSeasonId[t]),
                                            confidence.Code(4, d.LoadTypeTempBandId[t])};
    for (int i = 1; i <= n; ++i) {
      const LineKeys& k = lineKeys[static_cast<size_t>(i)];
      // Confidence is looked up for every line, including those whose curves are copied, with its
      // own customer and tariff codes.
      p.ProfileConfidenceDays(i, t) =
          confidence.Days({k.confidence[0], k.confidence[1], confidenceKeys[0], confidenceKeys[1], confidenceKeys[2]});
      if (k.like != i) {
        // The copy source has a lower line number, so it was already filled for this load type in
        // this same pass.
        for (const Plane plane : AllPlanes) std::copy_n(p[plane].Curve(k.like, t), intervals, p[plane].Curve(i, t));
        p.MissingCustomerTypeProfile(i, t) = p.MissingCustomerTypeProfile(k.like, t);
        continue;
      }
      for (const Plane plane : AllPlanes) {
        const std::array<int, 2> fixed{k.customer, planeCodes[plane]};
        std::span<const float> curve =
            index.Find(fixed, std::array<Choice, 4>{keys.daytype, keys.season, k.tariff, keys.band});
        // Fallback to the default load type's day type, season and band, with the line's own
        // tariff; the cell is flagged only if that curve exists.
        if (curve.empty() && def > 0) {
          curve = index.Find(fixed, std::array<Choice, 4>{defaults.daytype, defaults.season, k.tariff, defaults.band});
          if (!curve.empty()) p.MissingCustomerTypeProfile(i, t) = 1;
        }
        if (curve.empty()) {
          // If both lookups find nothing, only plane B sets the flag; planes A and S stay as
          // ProfileCube created them, unflagged.
          if (plane == PlaneB) p.MissingCustomerTypeProfile(i, t) = 1;
          continue;
        }
        // The curve is resampled to the case's intervals with toEnergy times the plane's scale of
        // the line's multiple as factor.
        ResampleDay(curve, std::span<float>(p[plane].Curve(i, t), static_cast<size_t>(intervals)),
                    toEnergy * PlaneScale(plane, lines[i].Multiple));
      }
    }
  }
  return p;
}

}  // namespace kw::model
