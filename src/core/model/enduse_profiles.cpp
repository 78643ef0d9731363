/*
 * Looks up end-use curves in ENDUSEDATA and sums them per customer type. EnduseSource reads the
 * CUSTENDUSE links of a set of customer types and all their curves into a CurveIndex, with one
 * query each. Its Sum method then filters the links by end use or class, finds each curve for a
 * load type with the default load type as fallback, resamples it to the case's intervals and adds
 * it, scaled by the link's multiple. SumEnduseProfiles uses this for one customer type and
 * LoadEnduseClassProfiles for every line, column, plane and load type, while ReadEnduseProfile
 * returns one stored curve unresampled.
 */
#include "model/enduse_profiles.h"

#include <QHash>
#include <algorithm>

#include "model/curve_index.h"
#include "model/customer_types.h"
#include "model/enduses.h"
#include "model/reader_support.h"
#include "model/resample.h"

namespace kw::model {

using namespace detail;
using session::DbError;
using session::Session;
using session::Where;

namespace {

// Columns the CurveIndex matches exactly; their order here is the order of the first key list
// passed to Find.
const QStringList kFixed{QStringLiteral("ENDUSEID"), QStringLiteral("CUSTOMERID"), QStringLiteral("TYPE"),
                         QStringLiteral("TEMPBANDID")};
// Columns where the index also accepts a row stored with "*"; they are given as the second key
// list to Find.
const QStringList kWildcard{QStringLiteral("DAYTYPEID"), QStringLiteral("SEASONID")};

// The end-use links and curves of a set of customer types, read with one query each.
class EnduseSource {
 public:
  EnduseSource() : index_(kFixed, kWildcard) {}

  // Must run before Sum, which only sees the customer types loaded here.
  void Load(Session& s, const QString& countryId, const QVariantList& customers) {
    QString marks;
    // Builds one placeholder per customer type, so three customer types give "?, ?, ?". Both
    // callers pass at least one customer type.
    for (qsizetype i = 0; i < customers.size(); ++i) marks += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    QSqlQuery q = s.MainConnection.query(
        QStringLiteral("SELECT CE.CUSTOMERID, CE.ENDUSEID, EN.ENDUSECLASSID, CE.MULTIPLE FROM CUSTENDUSE CE "
                       "INNER JOIN ENDUSENAME EN ON CE.ENDUSEID = EN.ENDUSEID AND CE.CUSTOMERID = EN.CUSTOMERID "
                       "WHERE EN.COUNTRYID = ? AND CE.CUSTOMERID IN (") +
            marks + QStringLiteral(") ORDER BY CE.CUSTOMERID, CE.ENDUSEID"),
        QVariantList{Key(countryId)} + customers);
    while (q.next()) {
      // Links are grouped under the case-folded customer type, with the class folded too, so later
      // comparisons ignore case; an empty MULTIPLE counts as 1.
      links_[FoldCase(Text(q, 0))].push_back(Link{Text(q, 1), FoldCase(Text(q, 2)), Number(q, 3, 1)});
    }
    index_.Load(s.MainConnection, QStringLiteral("ENDUSEDATA"),
                Where().eq(QStringLiteral("COUNTRYID"), Key(countryId)).in(QStringLiteral("CUSTOMERID"), customers));
  }

  // Adds the curves of the customer type's end uses (see SumEnduseProfiles) into `sum`, which
  // holds the case's intervals; -1 when no end use is linked.
  int Sum(const QString& customerId, const QString& classId, const QString& enduseId, Plane plane, int t,
          const CalendarDefinition& d, std::vector<float>& sum) {
    const auto found = links_.constFind(FoldCase(customerId));
    if (found == links_.constEnd()) return -1;
    const QString wantedEnduse = FoldCase(enduseId);
    const QString wantedClass = FoldCase(classId);
    const QString letter = PlaneLetter(plane);
    const int def = d.DefaultLoadType;
    std::vector<float> work(sum.size());
    // Status turns 0 as soon as one link passes the filter, even if none of its curves is found,
    // so 0 with an unchanged sum means linked end uses without curves.
    int status = -1;
    for (const Link& link : *found) {
      // When an end use is given, only that end use counts, whatever its class; otherwise a link
      // counts when its class equals classId or is the wildcard.
      if (!wantedEnduse.isEmpty() ? FoldCase(link.enduseId) != wantedEnduse
                                  : link.classId != wantedClass && link.classId != Wildcard)
        continue;
      status = 0;
      std::span<const float> curve = index_.Find({link.enduseId, customerId, letter, d.LoadTypeTempBandId[t]},
                                                 {d.LoadTypeDaytypeId[t], d.LoadTypeSeasonId[t]});
      // A curve missing for load type t is looked up again under the calendar's default load type,
      // but only when that default is above 0.
      if (curve.empty() && def > 0) {
        curve = index_.Find({link.enduseId, customerId, letter, d.LoadTypeTempBandId[def]},
                            {d.LoadTypeDaytypeId[def], d.LoadTypeSeasonId[def]});
      }
      if (curve.empty()) continue;
      // work is sized like sum and receives the curve at the case's intervals, scaled by
      // PlaneScale, before it is added.
      ResampleDay(curve, work, PlaneScale(plane, link.multiple));
      for (size_t j = 0; j < sum.size(); ++j) sum[j] += work[j];
    }
    return status;
  }

 private:
  struct Link {
    QString enduseId;
    QString classId;  // folded
    double multiple = 1;
  };
  QHash<QString, std::vector<Link>> links_;
  CurveIndex index_;
};

}  // namespace

// Loads only the rows of this one key into a fresh index, with day type and season either exact or
// "*", and lets Find choose among them.
ProfileCurve ReadEnduseProfile(Session& s, const QString& countryId, const QString& enduseId, const QString& customerId,
                               const QString& daytypeId, const QString& seasonId, const QString& plane,
                               const QString& bandId, double multiple) {
  CurveIndex index(kFixed, kWildcard);
  Where where;
  where.eq(QStringLiteral("COUNTRYID"), Key(countryId))
      .eq(QStringLiteral("ENDUSEID"), Key(enduseId))
      .eq(QStringLiteral("CUSTOMERID"), Key(customerId))
      .eq(QStringLiteral("TYPE"), Key(plane))
      .eq(QStringLiteral("TEMPBANDID"), Key(bandId))
      .in(QStringLiteral("DAYTYPEID"), {Key(daytypeId), Wildcard})
      .in(QStringLiteral("SEASONID"), {Key(seasonId), Wildcard});
  index.Load(s.MainConnection, QStringLiteral("ENDUSEDATA"), where);
  ProfileCurve out;
  const std::span<const float> found =
      index.Find({Key(enduseId), Key(customerId), Key(plane), Key(bandId)}, {Key(daytypeId), Key(seasonId)});
  // Without a curve the result holds CaseIntervals zeros; with one, its length is that of the
  // stored curve, which is not resampled here.
  if (found.empty()) {
    out.Status = kNoRow;
    out.Intervals = CaseIntervals(s);
    out.Values.assign(static_cast<size_t>(out.Intervals), 0.0f);
    return out;
  }
  // The plane letter is compared upper-cased, so "s" and "S" both select PlaneS, and any other
  // letter is treated as PlaneA.
  const double f = PlaneScale(UpperKey(plane) == QLatin1String("S") ? PlaneS : PlaneA, multiple);
  out.Status = kProfileFound;
  out.Intervals = static_cast<int>(found.size());
  for (const float v : found) out.Values.push_back(static_cast<float>(v * f));
  return out;
}

EnduseSum SumEnduseProfiles(Session& s, const QString& countryId, const QString& customerId, const QString& classId,
                            const QString& enduseId, Plane plane, int loadType, const CalendarDefinition& d) {
  // A fresh source per call reads the links and curves of this one customer type, so repeated
  // calls repeat both queries.
  EnduseSource source;
  source.Load(s, countryId, {Key(customerId)});
  EnduseSum out;
  out.Values.assign(static_cast<size_t>(CaseIntervals(s)), 0.0f);
  out.Status = source.Sum(Key(customerId), Key(classId), Key(enduseId), plane, loadType, d, out.Values);
  return out;
}

std::optional<EnduseProfiles> LoadEnduseClassProfiles(Session& s, const session::CurrentCase& forCase,
                                                      const CustomerAllocation& lines, const CalendarDefinition& d,
                                                      bool perCustomerType, const QString& customerId) {
  const QString& countryId = forCase.CurrentCountryId;
  // With perCustomerType the columns are the end uses linked to customerId; otherwise they are the
  // country's end-use classes.
  const std::optional<std::vector<EnduseClassRow>> columns =
      perCustomerType ? GetCustomerEnduseClasses(s, customerId) : Getenduseclasses(s, countryId);
  // The column readers report their own failures, so nothing more is told here.
  if (!columns) return std::nullopt;
  try {
    const int intervals = CaseIntervals(forCase);
    const int n = lines.NumCustomerTypes();
    const int loadTypes = d.MaxLoadType;
    EnduseProfiles store;
    store.EnduseClasses = *columns;
    const int count = store.NoOfEnduseClasses();
    // Columns and EnduseClasses are used from index 1. Every cube is sized before the early
    // return, so an allocation without lines or columns still gets a store of the full shape.
    store.Columns.resize(static_cast<size_t>(count) + 1);
    for (int c = 1; c <= count; ++c) {
      for (const Plane p : AllPlanes) store.Plane(c, p) = ProfileCube(n, loadTypes, intervals);
    }
    if (n == 0 || count == 0) return store;

    QVariantList customers;
    // A line that repeats a customer type, compared case-folded, points to its first line: lines
    // A, B, a give 1, 2, 1, and only A and B are queried.
    std::vector<int> firstRowOf(static_cast<size_t>(n) + 1, 0);  // the first row with the same customer type
    for (int i = 1; i <= n; ++i) {
      const QString id = Key(lines[i].CustomerId);
      firstRowOf[static_cast<size_t>(i)] = i;
      for (int k = 1; k < i; ++k) {
        if (FoldCase(Key(lines[k].CustomerId)) == FoldCase(id)) {
          firstRowOf[static_cast<size_t>(i)] = k;
          break;
        }
      }
      if (firstRowOf[static_cast<size_t>(i)] == i) customers << id;
    }
    EnduseSource source;
    source.Load(s, countryId, customers);

    // The summed curves are power; multiplying by the interval length in hours gives energy per
    // interval, so 15 minutes gives a factor of 0.25.
    const double toEnergy = forCase.IntegrationMinutes / 60.0;
    std::vector<float> sum(static_cast<size_t>(intervals));
    for (int c = 1; c <= count; ++c) {
      const QString columnId = Key(store.EnduseClasses[static_cast<size_t>(c)].Id);
      for (const Plane p : AllPlanes) {
        ProfileCube& cube = store.Plane(c, p);
        for (int i = 1; i <= n; ++i) {
          const int first = firstRowOf[static_cast<size_t>(i)];
          for (int t = 1; t <= loadTypes; ++t) {
            float* out = cube.Curve(i, t);
            // The first line of this customer type is always lower, so its curve for the same
            // plane and load type was filled earlier in this loop and can be copied.
            if (first < i) {
              std::copy_n(cube.Curve(first, t), intervals, out);
              continue;
            }
            std::fill(sum.begin(), sum.end(), 0.0f);
            // The column id is passed as the class or as the end use depending on perCustomerType,
            // and the other argument is left empty.
            const int status = source.Sum(Key(lines[i].CustomerId), perCustomerType ? QString() : columnId,
                                          perCustomerType ? columnId : QString(), p, t, d, sum);
            // When no end use is linked, the curve is left as the new cube holds it.
            if (status != 0) continue;
            for (int j = 0; j < intervals; ++j) out[j] = static_cast<float>(sum[static_cast<size_t>(j)] * toEnergy);
          }
        }
      }
    }
    return store;
  } catch (const DbError& e) {
    // A database error at any step drops the whole store after its description is reported.
    Tell(s, kw::session::FailureText(e, e.description()));
    return std::nullopt;
  }
}

}  // namespace kw::model
