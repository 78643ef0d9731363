#include "model/profiles.h"

#include <QHash>
#include <cmath>

#include "model/curve_index.h"
#include "model/reader_support.h"
#include "model/resample.h"

namespace kw::model {

using namespace detail;
using session::DbError;
using session::Session;
using session::Where;

namespace detail {

int CaseIntervals(const Session& s) {
  const int n = s.Case.IntervalsPerDay;
  if (n < 1 || n > MaxIntervals) {
    throw DbError(QStringLiteral("The case has %1 intervals per day; a day holds 1 to %2.").arg(n).arg(MaxIntervals));
  }
  return n;
}

double PlaneScale(Plane p, double multiple) { return p == PlaneS ? std::sqrt(std::fabs(multiple)) : multiple; }

}  // namespace detail

namespace {

const QStringList kFixed{QStringLiteral("CUSTOMERID"), QStringLiteral("TYPE")};
const QStringList kWildcard{QStringLiteral("DAYTYPEID"), QStringLiteral("SEASONID"), QStringLiteral("TARIFFID"),
                            QStringLiteral("TEMPBANDID")};

QVariantList ExactOrWildcard(const QString& id) { return {Key(id), Wildcard}; }

Plane PlaneOfLetter(const QString& letter) {
  const QString l = UpperKey(letter);
  return l == QLatin1String("S") ? PlaneS : l == QLatin1String("A") ? PlaneA : PlaneB;
}

QString ConfidenceKey(const QStringList& parts) { return FoldCase(parts.join(QChar(0x1f))); }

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
  const std::vector<float>* found =
      index.Find({Key(customerId), Key(plane)}, {Key(daytypeId), Key(seasonId), Key(tariffId), Key(bandId)});
  if (!found) return out;
  const double f = PlaneScale(PlaneOfLetter(plane), multiple);
  out.Status = kProfileFound;
  out.Intervals = static_cast<int>(found->size());
  out.Values.reserve(found->size());
  for (const float v : *found) out.Values.push_back(static_cast<float>(v * f));
  return out;
}

CustomerTypeProfiles LoadCustomerTypeProfiles(Session& s, const CustomerAllocation& lines, const CalendarDefinition& d,
                                              bool allLoadTypes) {
  const int intervals = CaseIntervals(s);
  const int n = lines.NumCustomerTypes();
  const int loadTypes = d.MaxLoadType;
  CustomerTypeProfiles p;
  for (const Plane plane : AllPlanes) p[plane] = ProfileCube(n, loadTypes, intervals);
  p.ProfileConfidenceDays = LineLoadTypeTable<int>(n, loadTypes);
  p.MissingCustomerTypeProfile = LineLoadTypeTable<char>(n, loadTypes);
  if (n == 0 || loadTypes == 0) return p;

  const QString country = Key(s.Case.CurrentCountryId);
  QVariantList customers;
  for (int i = 1; i <= n; ++i) {
    const QString id = Key(lines[i].CustomerId);
    if (!customers.contains(id)) customers << id;
  }

  // Every curve of the lines' customer types, and their confidence counts.
  CurveIndex index(kFixed, kWildcard);
  index.Load(s.MainConnection, QStringLiteral("TOTALLOADDATA"),
             Where().eq(QStringLiteral("COUNTRYID"), country).in(QStringLiteral("CUSTOMERID"), customers));
  QHash<QString, int> confidence;
  {
    const Where where = Where().eq(QStringLiteral("COUNTRYID"), country).in(QStringLiteral("CUSTOMERID"), customers);
    QSqlQuery q = s.MainConnection.query(
        QStringLiteral("SELECT CUSTOMERID, TARIFFID, DAYTYPEID, SEASONID, TEMPBANDID, DAYS FROM TOTALLOADCONFIDENCE") +
            where.sql(),
        where.values());
    while (q.next()) {
      const QString key = ConfidenceKey({Text(q, 0), Text(q, 1), Text(q, 2), Text(q, 3), Text(q, 4)});
      if (!confidence.contains(key)) confidence.insert(key, RoundHalfEven(Number(q, 5)));
    }
  }

  // Codes of the keys, found once: per load type its day type, season and band; per line its
  // customer type and tariff.
  using Choice = CurveIndex::Choice;
  struct LoadTypeKeys {
    Choice daytype, season, band;
  };
  auto keysOf = [&](int t) {
    return LoadTypeKeys{index.WildcardChoice(0, d.LoadTypeDaytypeId[t]), index.WildcardChoice(1, d.LoadTypeSeasonId[t]),
                        index.WildcardChoice(3, d.LoadTypeTempBandId[t])};
  };
  std::array<int, 3> planeCodes{};
  for (const Plane plane : AllPlanes) planeCodes[plane] = index.FixedCode(1, PlaneLetter(plane));
  std::vector<int> customerCodes(static_cast<size_t>(n) + 1);
  std::vector<Choice> tariffChoices(static_cast<size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    customerCodes[static_cast<size_t>(i)] = index.FixedCode(0, Key(lines[i].CustomerId));
    tariffChoices[static_cast<size_t>(i)] = index.WildcardChoice(2, Key(lines[i].TariffId));
  }
  const int def = d.DefaultLoadType;
  const LoadTypeKeys defaults = def > 0 ? keysOf(def) : LoadTypeKeys{};

  const double toEnergy = s.Case.IntegrationMinutes / 60.0 * 1000.0;
  for (int t = 1; t <= loadTypes; ++t) {
    const bool used = static_cast<size_t>(t) < d.LoadTypeUsed.size() && d.LoadTypeUsed[static_cast<size_t>(t)];
    if (!allLoadTypes && !used) continue;
    const LoadTypeKeys keys = keysOf(t);
    for (int i = 1; i <= n; ++i) {
      const CustomerTypeRow& line = lines[i];
      p.ProfileConfidenceDays(i, t) =
          confidence.value(ConfidenceKey({Key(line.CustomerId), Key(line.TariffId), d.LoadTypeDaytypeId[t],
                                          d.LoadTypeSeasonId[t], d.LoadTypeTempBandId[t]}),
                           0);
      const Choice tariff = tariffChoices[static_cast<size_t>(i)];
      for (const Plane plane : AllPlanes) {
        const std::array<int, 2> fixed{customerCodes[static_cast<size_t>(i)], planeCodes[plane]};
        const std::vector<float>* curve =
            index.Find(fixed, std::array<Choice, 4>{keys.daytype, keys.season, tariff, keys.band});
        if (!curve && def > 0) {
          curve = index.Find(fixed, std::array<Choice, 4>{defaults.daytype, defaults.season, tariff, defaults.band});
          if (curve) p.MissingCustomerTypeProfile(i, t) = 1;
        }
        if (!curve) {
          if (plane == PlaneB) p.MissingCustomerTypeProfile(i, t) = 1;
          continue;
        }
        ResampleDay(*curve, std::span<float>(p[plane].Curve(i, t), static_cast<size_t>(intervals)),
                    toEnergy * PlaneScale(plane, line.Multiple));
      }
    }
  }
  return p;
}

}  // namespace kw::model
