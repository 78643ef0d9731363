#include "enduses/profile_graph.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/statistics.h"
#include "customertypes/profile_text.h"
#include "enduses/enduse_text.h"
#include "model/analysis_settings.h"
#include "model/resample.h"
#include "session/clipboard_table.h"
#include "session/format.h"
#include "session/hvector.h"
#include "session/text.h"

namespace kw::enduses {

using session::Session;
using session::TrimBlanks;

namespace {

// One stored curve of the end use at the case's intervals.
struct Curve {
  QString daytype, season, plane, band;
  std::vector<float> values;

  bool SameLoadType(const Curve& other) const {
    const auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    return same(daytype, other.daytype) && same(season, other.season) && same(band, other.band);
  }
};

std::vector<Curve> CurvesOf(Session& s, const QString& enduseId, const QString& customerId, const QString& plane,
                            int intervals) {
  std::vector<Curve> out;
  const session::Where where = session::Where()
                                   .eq(QStringLiteral("COUNTRYID"), TrimBlanks(s.Case.CurrentCountryId))
                                   .eq(QStringLiteral("ENDUSEID"), TrimBlanks(enduseId))
                                   .eq(QStringLiteral("TYPE"), plane)
                                   .eq(QStringLiteral("CUSTOMERID"), TrimBlanks(customerId));
  customertypes::ForEachStoredCurve(
      s, EndUseTable().Name,
      {QStringLiteral("DAYTYPEID"), QStringLiteral("SEASONID"), QStringLiteral("TYPE"), QStringLiteral("TEMPBANDID")},
      where,
      {QStringLiteral("ENDUSEID"), QStringLiteral("DAYTYPEID"), QStringLiteral("SEASONID"),
       QStringLiteral("TEMPBANDID")},
      [&](const QStringList& cells, const std::vector<float>* stored) {
        // A curve that cannot be read has nothing to draw.
        if (!stored) return;
        Curve c{cells[0], cells[1], cells[2], cells[3], std::vector<float>(static_cast<size_t>(intervals))};
        model::ResampleDay(*stored, c.values);
        out.push_back(std::move(c));
      });
  return out;
}

}  // namespace

std::optional<EndUseProfileGraph> ProfileGraphOf(Session& s, const QString& enduseId, const QString& customerId,
                                                 const QString& tariffId, const QString& name) {
  const int n = std::clamp(s.Case.IntervalsPerDay, 1, session::MaxHVectorIntervals);
  const std::vector<Curve> b = CurvesOf(s, enduseId, customerId, QStringLiteral("B"), n);
  if (b.empty()) return std::nullopt;
  const int series = static_cast<int>(b.size());

  EndUseProfileGraph out;
  common::GraphRequest& r = out.Request;
  r.GraphTitle = name;
  r.GraphXTitle = QStringLiteral("Hour during day");
  r.GraphYTitle = QStringLiteral("Watt");
  r.GraphType = common::kGraphLine;
  r.GraphSource = common::kGraphSourceArray;
  r.GraphValues = common::GraphValueArray(n, series);
  QStringList header{QStringLiteral("SEASONID"), QStringLiteral("DAYTYPEID"), QStringLiteral("TYPE"),
                     QStringLiteral("TEMPBANDID")};
  for (int i = 1; i <= n; ++i) {
    r.GraphXLabels << QString::number(i);
    header << QStringLiteral("Interval-") + QString::number(i);
  }
  out.Table = header.join(QLatin1Char('\t')) + session::CrLf;
  for (int j = 1; j <= series; ++j) {
    const Curve& c = b[static_cast<size_t>(j - 1)];
    r.GraphSeriesNames << QStringList{c.season, c.daytype, c.plane, c.band}.join(QLatin1Char(' '));
    QStringList line{c.season, c.daytype, c.plane, c.band};
    for (int i = 1; i <= n; ++i) {
      const float v = c.values[static_cast<size_t>(i - 1)];
      r.GraphValues(i, j) = v;
      line << session::GeneralNumber(v);
    }
    out.Table += line.join(QLatin1Char('\t')) + session::CrLf;
  }

  // A band needs a spread between customers: with one customer or none it has no width.
  const int customers = model::ReadProfileAnalysisSettings(s, customerId, tariffId, enduseId, false).NoOfCustomers;
  if (customers < 2) return out;
  const double t = common::StudentT(customers - 1, 0.025f);
  const std::vector<Curve> deviations = CurvesOf(s, enduseId, customerId, QStringLiteral("S"), n);
  r.GraphHasConfidence = true;
  r.GraphConfidence = common::GraphConfidenceArray(n, series);
  for (int j = 1; j <= series; ++j) {
    const Curve& curve = b[static_cast<size_t>(j - 1)];
    const auto match =
        std::find_if(deviations.begin(), deviations.end(), [&](const Curve& sd) { return sd.SameLoadType(curve); });
    if (match == deviations.end()) continue;
    for (int i = 1; i <= n; ++i)
      r.GraphConfidence(i, j) =
          static_cast<float>(t * match->values[static_cast<size_t>(i - 1)] / std::sqrt(customers));
  }
  return out;
}

}  // namespace kw::enduses
