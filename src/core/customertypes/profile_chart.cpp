/*
 * Builds the chart of a customer type's stored B curves at a temperature the user gives, and the
 * same values as a tab-separated table. ReadChartAnswer parses the answer that AskChartQuestion
 * keeps asking for. ProfileChart then reads the temperature bands and the type's MULTIPLE and
 * fetches and sorts the B rows. For each row it shifts the curve by A times the gap between the
 * asked temperature and its band's typical temperature, found by TypicalTemperature. The A and S
 * curves come through LookUp, resampled to the case's intervals, and graph cells are numbered from
 * 1, so sorted row i fills series i.
 */
#include "customertypes/profile_chart.h"

#include <algorithm>
#include <cmath>

#include "common/statistics.h"
#include "customertypes/profile_rows.h"
#include "model/calendar.h"
#include "model/customer_types.h"
#include "model/profiles.h"
#include "model/resample.h"
#include "session/cell_validation.h"
#include "session/format.h"
#include "session/locale_text.h"
#include "session/text.h"

namespace kw::customertypes {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The typical temperature of a row's band: the band of that id in the row's season, else in any
// season; the built-in band "*" and an unknown id hold at 0 degrees.
float TypicalTemperature(const model::TempBandTable& bands, const QString& bandId, const QString& seasonId) {
  // Both ids are trimmed and compared without case; a band of the row's own season wins at once,
  // otherwise the first band of that id found in table order, in any season, is used.
  const QString id = bandId.trimmed();
  const QString season = seasonId.trimmed();
  const model::TempBandRow* any = nullptr;
  // The loop runs from band 2 to NoOfTempBands inclusive, so band 1 is never looked at and gives 0
  // like an unknown id.
  for (int b = 2; b <= bands.NoOfTempBands(); ++b) {
    const model::TempBandRow& band = bands[b];
    if (band.TempBandId.compare(id, Qt::CaseInsensitive) != 0) continue;
    if (band.SeasonId.compare(season, Qt::CaseInsensitive) == 0) return band.TypicalTemp;
    if (!any) any = &band;
  }
  return any ? any->TypicalTemp : 0.0f;
}

// A curve of the lookup at the case's intervals; nothing when it is missing.
std::optional<std::vector<float>> LookUp(session::Session& s, const ProfileKeys& keys, const QString& plane,
                                         double multiple, int intervals) {
  const model::ProfileCurve c = model::ReadTotalloadProfile(
      s, keys[ProfileKeys::Country], keys[ProfileKeys::Daytype], plane, keys[ProfileKeys::Customer],
      keys[ProfileKeys::Season], keys[ProfileKeys::Tariff], keys[ProfileKeys::Band], multiple);
  // A profile that is not found, or is found with no values, yields nullopt, so the caller adds
  // nothing for A and draws no band for S.
  if (c.Status != model::kProfileFound || c.Values.empty()) return std::nullopt;
  std::vector<float> out(static_cast<size_t>(intervals));
  model::ResampleDay(c.Values, out);
  return out;
}

bool ReadsAsNumber(const QString& text) {
  bool ok = false;
  // Used only to decide whether the customer id in the table gets apostrophes around it.
  text.trimmed().toDouble(&ok);
  return ok;
}

}  // namespace

std::optional<ChartQuestion> ReadChartAnswer(const QString& answer) {
  QStringView rest(answer);
  ChartQuestion q;
  // The first field runs up to the first model::Wildcard separator; only Y, after upper-casing,
  // normalises, so "y" with 5 after it normalises at 5 degrees and "N" alone means not normalised
  // at 0.
  q.Normalised = session::NextField(rest, model::Wildcard).toUpper() == QLatin1String("Y");
  if (session::TrimmedBlanks(rest).isEmpty()) return q;
  const std::optional<double> t = session::TypedNumber(rest.toString());
  // A temperature that does not read as a number, or is outside the temperature rule, rejects the
  // whole answer, so AskUntilRead asks again.
  if (!t || !session::TemperatureInRule(*t)) return std::nullopt;
  q.Temperature = *t;
  return q;
}

std::optional<ChartQuestion> AskChartQuestion(session::Prompter& p) {
  return session::AskUntilRead(p, QStringLiteral("Normalise=Y/N, Temperature "), QStringLiteral("Graph"),
                               QStringLiteral("N,0"),
                               QStringLiteral("The temperature must be a number from -100 to 150."), ReadChartAnswer);
}

std::optional<ProfileChartResult> ProfileChart(session::Session& s, const CustomerTypeKey& type,
                                               const ChartQuestion& question) {
  const int intervals = model::detail::CaseIntervals(s);
  const std::optional<model::TempBandTable> bands = model::ReadTempBands(s, s.Case.CurrentCountryId);
  if (!bands) return std::nullopt;
  const double m = model::ReadTotalloadName(s, s.Case.CurrentCountryId, type.CustomerId, type.TariffId).Multiple;

  std::vector<EditorProfile> rows =
      QueryProfileRows(s,
                       session::Where()
                           .eq(QStringLiteral("CUSTOMERID"), session::TrimBlanks(type.CustomerId))
                           .eq(QStringLiteral("TARIFFID"), session::TrimBlanks(type.TariffId))
                           .eq(QStringLiteral("TYPE"), QStringLiteral("B")),
                       intervals)
          .Rows;
  const auto descending = [](const EditorProfile& a, const EditorProfile& b) {
    for (const int k : {ProfileKeys::Daytype, ProfileKeys::Season, ProfileKeys::Tariff, ProfileKeys::Band}) {
      const int c = a.Keys[k].compare(b.Keys[k], Qt::CaseInsensitive);
      if (c != 0) return c > 0;
    }
    return false;
  };
  // stable_sort keeps the query's order among rows whose four keys are equal apart from case;
  // descending puts day type "WE" before "WD".
  std::stable_sort(rows.begin(), rows.end(), descending);

  ProfileChartResult out;
  common::GraphRequest& g = out.Graph;
  g.GraphTitle =
      QStringLiteral("Profiles at ") + session::GeneralNumber(question.Temperature) + QStringLiteral(" Centigrades");
  g.GraphXTitle = QStringLiteral("Hour during day");
  g.GraphYTitle = question.Normalised ? QStringLiteral("P.U.") : QStringLiteral("kW");
  g.GraphType = common::kGraphLine;
  g.GraphSource = common::kGraphSourceArray;
  // At least one series, matching the single unnamed series name added when there are no rows.
  const int series = std::max<int>(1, static_cast<int>(rows.size()));
  g.GraphValues.Resize(intervals, series, false);
  g.GraphConfidence.Resize(intervals, series, false);
  for (int j = 0; j < intervals; ++j) g.GraphXLabels << QString();
  if (rows.empty()) g.GraphSeriesNames << QString();

  QStringList header = {QStringLiteral("SEASONID"), QStringLiteral("DAYTYPEID"),  QStringLiteral("TARIFFID"),
                        QStringLiteral("TYPE"),     QStringLiteral("TEMPBANDID"), QStringLiteral("CustomerID")};
  for (int j = 1; j <= intervals; ++j) header << QStringLiteral("Interval-%1").arg(j);
  out.Table = header.join(QLatin1Char('\t')) + kCrLf;

  // A band needs at least two customers behind the profile.
  const double ncl = s.Case.CaseNcl;
  // t is worked out once for all rows, with CaseNcl - 1 rounded to the nearest whole number as
  // degrees of freedom; with CaseNcl of 1 or less it stays 0 and the rows get no band.
  const double t = ncl > 1 ? common::StudentT(static_cast<int>(std::nearbyint(ncl - 1)), 0.025f) : 0;
  for (int i = 1; i <= static_cast<int>(rows.size()); ++i) {
    const EditorProfile& row = rows[static_cast<size_t>(i - 1)];
    const ProfileKeys& k = row.Keys;
    g.GraphSeriesNames << k[ProfileKeys::Season] + QStringLiteral(" ") + k[ProfileKeys::Daytype] + QStringLiteral(" ") +
                              type.CustomerId + QStringLiteral("/") + type.TariffId + QStringLiteral(" B ") +
                              k[ProfileKeys::Band];
    // Example: asked for 5 degrees, a row whose band's typical temperature is 2 gets shift 3; a B
    // value of 10 with m = 2 becomes 20, and an A value of 0.5 from the lookup adds 1.5, giving
    // 21.5.
    const float shift = static_cast<float>(question.Temperature) -
                        TypicalTemperature(*bands, k[ProfileKeys::Band], k[ProfileKeys::Season]);
    std::vector<float> d(row.Values);
    for (float& v : d) v = static_cast<float>(v * m);
    // A is read with the same m, so it is not multiplied again here; a missing A leaves d at m ×
    // B.
    if (const auto a = LookUp(s, k, QStringLiteral("A"), m, intervals)) {
      for (int j = 0; j < intervals; ++j) d[static_cast<size_t>(j)] += shift * (*a)[static_cast<size_t>(j)];
    }
    double r = 1;
    if (question.Normalised) {
      r = common::ArrayMean(d);
      // A day mean of 0 would divide by zero, so r falls back to 1 and the curve is left as it is.
      if (r == 0) r = 1;
    }
    QStringList line = {
        k[ProfileKeys::Season],
        k[ProfileKeys::Daytype],
        k[ProfileKeys::Tariff],
        QStringLiteral("B"),
        k[ProfileKeys::Band],
        ReadsAsNumber(type.CustomerId) ? QLatin1Char('\'') + type.CustomerId + QLatin1Char('\'') : type.CustomerId};
    for (int j = 1; j <= intervals; ++j) {
      const double v = d[static_cast<size_t>(j - 1)] / r;
      g.GraphValues(j, i) = v;
      line << session::GeneralNumber(static_cast<float>(v));  // the curves are single precision
    }
    out.Table += line.join(QLatin1Char('\t')) + kCrLf;
    // Set on every row, even when the band is skipped below, so the graph has confidence on as
    // soon as there is one row.
    g.GraphHasConfidence = true;
    if (ncl <= 1) continue;
    if (const auto sd = LookUp(s, k, QStringLiteral("S"), m, intervals)) {
      for (int j = 1; j <= intervals; ++j)
        g.GraphConfidence(j, i) = static_cast<float>(t * (*sd)[static_cast<size_t>(j - 1)] / std::sqrt(ncl) / r);
    }
  }
  return out;
}

}  // namespace kw::customertypes
