/*
 * AnalyseMeteredLoad drives a statistical addition. It reads the calendar, writes the report head,
 * runs the customer estimation over the request's period and, when results are shown, asks how
 * many customers the meterings stand for. For each load type, AddUpLoadType then adds the
 * customers' per-interval regressions into planes: A (temperature sensitivity), B (expected value
 * at the band's typical temperature), S (deviation) and H (band half-width). Report writes a
 * section per load type and ProfileGraph one graph per profiled load type. The profiled planes are
 * either handed back or stored by StorePlanes inside one transaction, announced by Replacing
 * before and Replaced after. The session's current season and day type follow the load-type loop.
 */
#include "analysis/statistical_addition.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/customer_estimation.h"
#include "common/statistics.h"
#include "model/analysis_settings.h"
#include "model/calendar.h"
#include "model/profile_writers.h"
#include "model/reader_support.h"
#include "session/busy.h"
#include "session/clipboard_table.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/locale_text.h"
#include "session/number_text.h"
#include "session/text.h"

namespace kw::analysis {

using session::CrLf;
using session::Format;

namespace {

const QChar kTab = QLatin1Char('\t');

using model::detail::RoundHalfEven;

// Gives an empty id for a load type outside the vector instead of indexing past it.
QString Id(const std::vector<QString>& ids, int lt) {
  return lt >= 0 && static_cast<std::size_t>(lt) < ids.size() ? ids[static_cast<std::size_t>(lt)] : QString();
}

// The ids that name a load type in the report, the graph and the stored rows.
struct LoadTypeIds {
  QString season;
  QString daytype;
  QString band;
};
LoadTypeIds IdsOf(const model::CalendarDefinition& d, int lt) {
  return {Id(d.LoadTypeSeasonId, lt), Id(d.LoadTypeDaytypeId, lt), Id(d.LoadTypeTempBandId, lt)};
}

// Appends to the run's shared ReportText. Each Line starts on a new line with a tab between label
// and value.
class Report {
 public:
  Report(session::ReportText& text, const AnalysisRequest& r) : t_(text), r_(r) {}

  void Line(const QString& label, const QString& value) {
    t_.AppendReportText(CrLf);
    t_.AppendReportText(label);
    t_.AppendReportText(QString(kTab));
    t_.AppendReportText(value);
  }
  void Identity(int lt) {
    Line(QStringLiteral("Customerid, tariff,daytypeindex: "),
         r_.CustomerId + QLatin1Char(' ') + r_.TariffId + QLatin1Char(' ') + QString::number(lt));
  }
  // Every section without a profile ends with this closing pair of lines.
  void Closing(const QString& why) {
    t_.AppendReportText(CrLf);
    t_.AppendReportText(why + CrLf);
    t_.AppendReportText(QStringLiteral("A profile for this period will not be defined.") + CrLf);
  }
  void NoData(int lt, const LoadTypeIds& ids, int n) {
    Identity(lt);
    Line(QStringLiteral("Daytypeid, seasonid: "), ids.daytype + QLatin1Char(' ') + ids.season);
    Line(QStringLiteral("Tempband: "), ids.band);
    Line(QStringLiteral("No of customers: "), QString::number(n));
    Closing(QStringLiteral("THERE ARE NO AVAILABLE DATA FOR THIS PERIOD!"));
  }
  // The observation count is passed as a float, because AddUpLoadType keeps the contributing count
  // of the failing interval that way.
  void TooSmall(int lt, const LoadTypeIds& ids, int n, int maxInterval, float contributing) {
    Identity(lt);
    Line(QStringLiteral("Seasonid,daytypeid: "), ids.season + QLatin1Char(' ') + ids.daytype);
    Line(QStringLiteral("Tempband: "), ids.band);
    Line(QStringLiteral("No of customers: "), QString::number(n));
    Line(QStringLiteral("Max interval: "), QString::number(maxInterval));
    Line(QStringLiteral("No of observations for all customers: "), session::GeneralNumber(contributing));
    Closing(QStringLiteral("Too small number of observations for each of the single customers!"));
  }
  // After the header lines there is one row per interval: B − H, B, B + H, A and S, each to three
  // decimals.
  void Profile(const LoadTypePlanes& p, const LoadTypeIds& ids, int n) {
    Identity(p.LoadType);
    Line(QStringLiteral("Seasonid,daytypeid: "), ids.season + QLatin1Char(' ') + ids.daytype);
    Line(QStringLiteral("Tempband: "), ids.band);
    Line(QStringLiteral("No of customers: "), QString::number(n));
    Line(QStringLiteral("Max interval: "), QString::number(p.MaxInterval));
    Line(QStringLiteral("Observations: "), QString::number(p.Observations));
    t_.AppendReportText(CrLf);
    t_.AppendReportText(CrLf + QStringLiteral("Interval") + TabChar + QStringLiteral("Exp. val. -") + TabChar +
                        QStringLiteral("Exp. val.") + TabChar + QStringLiteral("Exp. val. +") + TabChar +
                        QStringLiteral("Temp. sens.") + TabChar + QStringLiteral("Std. dev.") + CrLf);
    const QString picture = QStringLiteral("#.000");
    for (std::size_t i = 0; i < p.B.size(); ++i) {
      const float b = p.B[i];
      const float h = p.H[i];
      t_.AppendReportText(QString::number(i + 1) + TabChar + Format(b - h, picture) + TabChar + Format(b, picture) +
                          TabChar + Format(h + b, picture) + TabChar + Format(p.A[i], picture) + TabChar +
                          Format(p.S[i], picture) + CrLf);
    }
  }

 private:
  session::ReportText& t_;
  const AnalysisRequest& r_;
};

// Column 0 of the values holds the interval number and column 1 holds B. Confidence column 1 holds
// H. The title ends with the effective customer count m.
common::GraphRequest ProfileGraph(const AnalysisRequest& r, const LoadTypePlanes& p, const LoadTypeIds& ids) {
  common::GraphRequest g;
  g.GraphXTitle = QStringLiteral("Interval");
  g.GraphYTitle = QStringLiteral("kW");
  g.GraphType = 3;
  g.GraphSeriesNames = {QStringLiteral("-95% conf"), QStringLiteral("Expected value"), QStringLiteral("+95% conf"),
                        QStringLiteral("Temperature sens."), QStringLiteral("Standard dev.")};
  const int intervals = static_cast<int>(p.B.size());
  g.GraphHasConfidence = true;
  g.GraphValues = common::GraphValueArray(intervals, 1, true);
  g.GraphConfidence = common::GraphConfidenceArray(intervals, 1);
  for (int i = 1; i <= intervals; ++i) {
    g.GraphValues(i, 0) = i;
    g.GraphValues(i, 1) = p.B[static_cast<std::size_t>(i - 1)];
    g.GraphConfidence(i, 1) = p.H[static_cast<std::size_t>(i - 1)];
  }
  g.GraphSource = common::kGraphSourceArray;
  g.GraphTitle = QStringLiteral("Profile for: ") + r.CustomerId + QLatin1Char('/') + ids.season + QLatin1Char('/') +
                 ids.daytype + QLatin1Char('/') + ids.band + QLatin1Char('/') + Format(p.m, QStringLiteral("######"));
  return g;
}

// Replaces the stored planes of the key by `profile`, and stores the request's recipe standing for
// `customers` customers, in one transaction.
void StorePlanes(session::Session& s, const AnalysisRequest& r, const std::vector<KeyedPlanes>& profile,
                 int customers) {
  // The key is taken before any write. Replacing is emitted before the transaction opens; if a
  // write throws, Commit and Replaced are never reached.
  const session::ProfileOf replaced = ProfileOfRequest(s, r);
  emit s.Profiles.Replacing(replaced);
  session::TransactionScope transaction(s.MainConnection);
  WriteProfile(s, r, profile);
  // The recipe is stored only when the request carries one, with its customer count replaced by
  // the count used for the planes.
  if (r.Recipe) {
    session::StoredAnalysisSettings recipe = *r.Recipe;
    recipe.NoOfCustomers = customers;
    model::WriteProfileAnalysisSettings(s, r.CustomerId, r.TariffId, r.EndUseId, r.CustomerMode, recipe);
  }
  transaction.Commit();
  emit s.Profiles.Replaced(replaced);
}

// The number of customers the analysed meterings stand for, asked with NC proposed; nothing when
// the user gives none.
std::optional<int> AskNumberOfCustomers(session::Prompter& prompter, int nc) {
  // A whole number the stored count holds; any other answer ("4O", a negative number, one beyond
  // the count) is asked for again.
  constexpr int kMost = std::numeric_limits<qint16>::max();
  // Asks until the answer is a whole number from 0 to 32767, the largest qint16, with nc proposed.
  const std::optional<long long> n = session::AskUntilRead(
      prompter, QStringLiteral("Input number of customers (Combination of single customers might be metered)"),
      QStringLiteral("No of single customers:"), QString::number(nc),
      QStringLiteral("The number of customers must be a whole number from 0 to %1.").arg(kMost),
      [](const QString& answer) { return session::TypedWhole(answer, 0, kMost); });
  // No answer means the user gave none, and the caller then cancels the run.
  if (!n) return std::nullopt;
  return static_cast<int>(*n);
}

// The profile of a run in messages: "the customer type CT/T", "the end use E of the customer type CT".
QString ProfileNamed(const AnalysisRequest& r) {
  // Customer mode names the customer type and tariff; otherwise the end use of the customer type.
  return r.CustomerMode
             ? QStringLiteral("the customer type ") + r.CustomerId + QLatin1Char('/') + r.TariffId
             : QStringLiteral("the end use ") + r.EndUseId + QStringLiteral(" of the customer type ") + r.CustomerId;
}

// What a run that stores no profile says: the profile it is for, why nothing was stored and that
// the stored profile stays. It also ends the report, which a re-analysis does not show.
void SayNothingStored(session::Session& s, session::ReportText& report, const AnalysisRequest& r, const QString& why) {
  // The same sentence goes to the report and to the prompter.
  const QString profile = ProfileNamed(r);
  const QString text = QStringLiteral("No profile is stored for ") + profile + QStringLiteral(": ") + why +
                       QStringLiteral(". The stored profile is left as it was.");
  report.AppendReportText(CrLf + text + CrLf);
  s.prompter().message(text);
}

QString Period(const AnalysisRequest& r) {
  return QStringLiteral("from ") + session::LocaleDateText(session::WallClock(r.FirstDate)) + QStringLiteral(" to ") +
         session::LocaleDateText(session::WallClock(r.LastDate));
}

QString NoDaysInPeriod(const AnalysisRequest& r) {
  return QStringLiteral("none of the selected customers has a metered day with a temperature ") + Period(r) +
         QStringLiteral(" that could be analysed");
}

}  // namespace

void AppendAnalysisHead(session::ReportText& report, const QStringList& lines) {
  // The title is upper-cased before use, so the underline below it is built from the upper-cased
  // text.
  const QString title = QStringLiteral("Results from KWENTRA ").toUpper();
  report.AppendReportText(CrLf);
  report.AppendReportText(CrLf);
  report.AppendReportText(title + CrLf);
  report.AppendReportText(session::RepeatText(title, QStringLiteral("-")) + CrLf + CrLf);
  for (const QString& line : lines) report.AppendReportText(line + CrLf);
  report.AppendReportText(CrLf);
}

QStringList AnalysisHeadLines(const session::Session& s, const QString& method, const QString& customerId,
                              const QString& tariffId, const QString& detail) {
  return {QStringLiteral("Date of analysis:    ") + session::GeneralDate(QDateTime::currentDateTime()),
          QStringLiteral("Method of analysis:  ") + method,
          QStringLiteral("Customer type:       ") + customerId,
          QStringLiteral("Tariff:              ") + tariffId,
          detail,
          QStringLiteral("Case:                ") + s.Case.CurrentCaseId,
          QStringLiteral("Integration period:  ") + QString::number(s.Case.IntegrationMinutes) +
              QStringLiteral(" minutes")};
}

session::ProfileOf ProfileOfRequest(const session::Session& s, const AnalysisRequest& r) {
  // Customer mode keys the profile by tariff in TOTALLOADDATA; end-use mode keys it by end use in
  // ENDUSEDATA. The unused part stays empty.
  return {r.CustomerMode ? QStringLiteral("TOTALLOADDATA") : QStringLiteral("ENDUSEDATA"),
          session::TrimBlanks(s.Case.CurrentCountryId), session::TrimBlanks(r.CustomerId),
          r.CustomerMode ? session::TrimBlanks(r.TariffId) : QString(),
          r.CustomerMode ? QString() : session::TrimBlanks(r.EndUseId)};
}

// Deletes every stored row of the key first, so load types without a profile lose their old rows.
// Then, for each keyed planes, it writes A, B and S and the confidence count mR.
void WriteProfile(session::Session& s, const AnalysisRequest& r, const std::vector<KeyedPlanes>& profile) {
  session::Connection& db = s.MainConnection;
  const QString country = session::TrimBlanks(s.Case.CurrentCountryId);
  const QString customer = session::TrimBlanks(r.CustomerId);
  if (r.CustomerMode) {
    db.exec(QStringLiteral("DELETE FROM TOTALLOADDATA WHERE COUNTRYID = ? AND CUSTOMERID = ? AND TARIFFID = ?"),
            {country, customer, session::TrimBlanks(r.TariffId)});
  } else {
    db.exec(QStringLiteral("DELETE FROM ENDUSEDATA WHERE COUNTRYID = ? AND CUSTOMERID = ? AND ENDUSEID = ?"),
            {country, customer, session::TrimBlanks(r.EndUseId)});
  }
  for (const KeyedPlanes& k : profile) {
    const LoadTypePlanes& p = k.Planes;
    const std::vector<float>* values[] = {&p.A, &p.B, &p.S};
    const QString letters[] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("S")};
    for (int i = 0; i < 3; ++i) {
      if (r.CustomerMode) {
        s.DbStatus = model::WriteTotalloadProfile(s, country, customer, r.TariffId, k.DaytypeId, k.SeasonId, letters[i],
                                                  k.TempBandId, *values[i], true);
      } else {
        // Works on a copy so that the returned planes keep their own scale; end-use values are
        // written times 1000.
        std::vector<float> perUnit = *values[i];
        for (float& v : perUnit) v *= 1000;
        s.DbStatus = model::WriteEnduseProfile(s, country, r.EndUseId, k.DaytypeId, k.SeasonId, letters[i], customer,
                                               k.TempBandId, perUnit, true);
      }
    }
    // In end-use mode the confidence row takes the wildcard in place of a tariff.
    s.DbStatus = model::SaveTotalloadConfidence(s, country, customer, r.CustomerMode ? r.TariffId : model::Wildcard,
                                                k.DaytypeId, k.SeasonId, k.TempBandId, p.mR, true);
    // The throw stops the remaining load types; StorePlanes then skips the commit.
    if (s.DbStatus == model::kRowWriteError) throw ProfileNotWritten{};
  }
}

// m, the effective number of customers behind an interval, is n × contributing / nc. For example,
// with nc = 10, n = 40 and 8 customers with a result, m = 32, A = ΣA / 32 and B = ΣB / 32 +
// typical × A. p.m keeps the last interval's m.
LoadTypePlanes AddUpLoadType(const CustomerResults& r, const model::CalendarDefinition& d,
                             const model::TempBandTable& bands, int lt, int n) {
  LoadTypePlanes p;
  p.LoadType = lt;
  const int nc = r.Count();
  for (const CustomerResult& c : r.Customers) p.Observations += c.DaysOf(lt);
  // Without any day, a load type whose band is the wildcard is not reported at all; any other is
  // reported as having no data.
  if (p.Observations == 0) {
    p.Outcome = Id(d.LoadTypeTempBandId, lt) == model::Wildcard ? LoadTypePlanes::Kind::Unreported
                                                                : LoadTypePlanes::Kind::NoData;
    return p;
  }
  const int bandNo =
      lt < static_cast<int>(d.LoadTypeBandNo.size()) ? d.LoadTypeBandNo[static_cast<std::size_t>(lt)] : 0;
  // The band's typical temperature moves B from the value at 0 degrees to that temperature; an
  // out-of-range band number leaves it at 0.
  const float typical = bandNo >= 1 && bandNo <= bands.NoOfTempBands() ? bands[bandNo].TypicalTemp : 0.0f;
  const std::size_t intervals = static_cast<std::size_t>(r.Intervals);
  p.A.assign(intervals, 0);
  p.B.assign(intervals, 0);
  p.S.assign(intervals, 0);
  p.H.assign(intervals, 0);
  float largest = 0;
  for (int i = 0; i < r.Intervals; ++i) {
    double sumA = 0;
    double sumB = 0;
    double sumS2 = 0;
    int contributing = 0;
    for (const CustomerResult& c : r.Customers) {
      const std::size_t cell = c.Cell(lt, i);
      // Customers without a fit for this cell do not count towards m.
      if (c.ValueAt0[cell] == NoResult) continue;
      sumA += c.Gradient[cell];
      sumB += c.ValueAt0[cell];
      sumS2 += static_cast<double>(c.ResidualSd[cell]) * c.ResidualSd[cell];
      ++contributing;
    }
    // When no customer has a result, nc is 0, so m is 0 and the next test fails.
    const double m = nc > 0 ? static_cast<double>(n) * contributing / nc : 0;
    // m ≤ 1 fails at the first such interval. For example, n = 2, nc = 2 and one contributing
    // customer give m = 1. MaxInterval then holds the largest B seen so far.
    if (!(m - 1 > 0)) {
      p.Outcome = LoadTypePlanes::Kind::TooSmall;
      p.Contributing = static_cast<float>(contributing);
      return p;
    }
    p.m = m;
    const std::size_t k = static_cast<std::size_t>(i);
    p.A[k] = static_cast<float>(sumA / m);
    p.S[k] = static_cast<float>(std::sqrt(sumS2 / m));
    p.B[k] = static_cast<float>(sumB / m + typical * p.A[k]);
    if (p.B[k] > largest) {
      largest = p.B[k];
      p.MaxInterval = i + 1;
    }
    // When every contributing residual deviation is 0, S is taken instead from the spread of the
    // values at 0 about B, divided twice by √(m − 1).
    if (sumS2 == 0) {
      double q = 0;
      for (const CustomerResult& c : r.Customers) {
        const float v = c.ValueAt0[c.Cell(lt, i)];
        if (v != NoResult) q += (static_cast<double>(v) - p.B[k]) * (static_cast<double>(v) - p.B[k]);
      }
      p.S[k] = static_cast<float>(std::sqrt(q / (m - 1)) / std::sqrt(m - 1));
    }
  }
  // Rounded half to even, so an m of 2.5 gives mR = 2.
  p.mR = RoundHalfEven(p.m);
  if (p.mR <= 0) {
    p.Outcome = LoadTypePlanes::Kind::TooSmall;
    return p;
  }
  // One effective customer gives no band: the planes stand with h = 0.
  const double t = p.mR >= 2 ? common::StudentT(p.mR - 1, 0.05f / 2) : 0;
  // With mR = 1 the factor t is 0, so every H is 0.
  for (std::size_t k = 0; k < intervals; ++k) p.H[k] = static_cast<float>(t * p.S[k] / std::sqrt(p.mR));
  p.Outcome = LoadTypePlanes::Kind::Profile;
  return p;
}

AnalysisOutcome AnalyseMeteredLoad(session::Session& s, session::MeteredDatabase& metered, const AnalysisRequest& r) {
  session::BusyGuard busy(s.Busy, kTaskAnalysis);
  AnalysisOutcome out;
  // Replaced by the count actually used only when the planes are returned or stored.
  out.NoOfCustomers = r.NoOfCustomers;

  const std::optional<model::ModelState> read = ReadAnalysisCalendar(s);
  // The calendar reader has said why; no report is returned.
  if (!read) {
    // Its reader has said why.
    out.Stopped = true;
    return out;
  }
  const model::ModelState& calendar = *read;
  const model::CalendarDefinition& d = calendar.Dobject;

  session::ReportText report;
  QStringList head =
      AnalysisHeadLines(s, QStringLiteral("Statistical addition"), r.CustomerId, r.TariffId,
                        QStringLiteral("Normalisation:       ") +
                            (r.Normalise ? QStringLiteral("Performed") : QStringLiteral("Not performed")));
  head << QStringLiteral("Calendar:            ") + s.Case.CurrentCalendarId;
  AppendAnalysisHead(report, head);
  // In a data listing, the estimation writes one row per day under these columns, and the run ends
  // before any adding up.
  if (r.ShowData) {
    QString head = CrLf + QStringLiteral("Singlecustid");
    for (const char* name : {"Date", "Seasonid", "Daytypeid", "Tempbandid", "Temperature"})
      head += kTab + QString::fromLatin1(name);
    for (int i = 1; i <= s.Case.IntervalsPerDay; ++i) head += kTab + QString::number(i);
    report.AppendReportText(head + CrLf);
  }

  CustomerEstimationRequest er;
  er.PeriodStart = r.FirstDate;
  er.PeriodEnd = r.LastDate;
  er.QualityCheck = r.QualityCheck;
  er.Normalise = r.Normalise;
  er.ShowData = r.ShowData;
  er.ShowSeasonId = r.ShowSeasonId;
  er.ShowDaytypeId = r.ShowDaytypeId;
  er.CustomerFilter = r.CustomerFilter;
  er.ClimateCorr = r.ClimateCorr;
  er.SkipEstimatedDays = r.RemoveEstimatedDays;
  er.Work = QStringLiteral("The analysis of ") + ProfileNamed(r);
  const CustomerEstimation est = EstExpectedValuesEC(s, metered, calendar, er, report);
  out.Stopped = est.Stopped;
  // When the estimation fails, the outcome carries only Stopped and the customer count.
  if (!est.AnalysisOk) return out;

  // Each finished path carries the report text and whether it is to be shown.
  auto finish = [&](int status) {
    out.Status = status;
    out.ReportText = report.Text();
    out.ShowReport = r.ShowResults;
    return out;
  };
  if (r.ShowData) return finish(kAnalysisDone);

  const int nc = est.Results.Count();
  int n = nc;
  // Without shown results there is no question, and n is the count of customers with results.
  if (r.ShowResults) {
    const std::optional<int> asked = AskNumberOfCustomers(s.prompter(), nc);
    if (!asked) {
      out.Status = kAnalysisCancelled;
      return out;
    }
    n = *asked;
  }
  Report text(report, r);
  // Only customer mode needs at least 2 customers. Its report section uses MaxLoadType + 1 as the
  // load type number and the session's current season and day type.
  if (r.CustomerMode && n < 2) {
    text.TooSmall(d.MaxLoadType + 1, {s.Selection.CurrentSeasonId, s.Selection.CurrentDaytypeId, QString()}, n, 0, 0);
    SayNothingStored(
        s, report, r,
        nc == 0 ? NoDaysInPeriod(r)
                : QStringLiteral("the number of customers, ") + QString::number(n) + QStringLiteral(", is below 2"));
    return finish(kAnalysisTooFew);
  }

  std::vector<LoadTypePlanes> planes;
  std::vector<common::GraphRequest> graphs;
  // `planes` keeps every load type's outcome, so the check below can tell load types that had days
  // from those that had none.
  for (int lt = 1; lt <= d.MaxLoadType; ++lt) {
    const LoadTypeIds ids = IdsOf(d, lt);
    s.Selection.CurrentSeasonId = ids.season;
    s.Selection.CurrentDaytypeId = ids.daytype;
    LoadTypePlanes p = AddUpLoadType(est.Results, d, calendar.TempBands, lt, n);
    switch (p.Outcome) {
      // An unreported load type adds nothing to the report but stays in `planes`.
      case LoadTypePlanes::Kind::Unreported:
        break;
      case LoadTypePlanes::Kind::NoData:
        text.NoData(lt, ids, n);
        break;
      case LoadTypePlanes::Kind::TooSmall:
        text.TooSmall(lt, ids, n, p.MaxInterval, p.Contributing);
        break;
      case LoadTypePlanes::Kind::Profile:
        text.Profile(p, ids, n);
        if (r.ShowResults) graphs.push_back(ProfileGraph(r, p, ids));
        break;
    }
    planes.push_back(std::move(p));
  }
  const auto profiled = [](const LoadTypePlanes& p) { return p.Outcome == LoadTypePlanes::Kind::Profile; };
  // The reason depends on whether any load type had days: if some did, too few customers had
  // results; if none did, no day could be analysed.
  if (std::none_of(planes.begin(), planes.end(), profiled)) {
    const bool days =
        std::any_of(planes.begin(), planes.end(), [](const LoadTypePlanes& p) { return p.Observations > 0; });
    SayNothingStored(
        s, report, r,
        days ? QStringLiteral("no load type has results of enough customers ") + Period(r) : NoDaysInPeriod(r));
    return finish(kAnalysisNoProfile);
  }

  // Moves the profiled planes into keyed planes; `planes` is not read after this.
  std::vector<KeyedPlanes> profile;
  for (LoadTypePlanes& p : planes) {
    if (p.Outcome != LoadTypePlanes::Kind::Profile) continue;
    const LoadTypeIds ids = IdsOf(d, p.LoadType);
    profile.push_back({ids.season, ids.daytype, ids.band, std::move(p)});
  }
  // Without storing, the planes go back to the caller, and the graphs are not returned.
  if (!r.Store) {
    out.Profile = std::move(profile);
    out.NoOfCustomers = n;
    return finish(kAnalysisDone);
  }
  try {
    StorePlanes(s, r, profile, n);
  } catch (const ProfileNotWritten&) {
    // A row that could not be written returns without report text or graphs.
    return out;
  } catch (const std::exception& e) {
    // The number runs straight into the description in this message.
    s.prompter().message(session::FailureText(
        e, QStringLiteral("Error when analysing metered load: ") + session::NumberAndDescription(e, {})));
    // Refused is set only when the failure is a ChangeRefused.
    out.Refused = dynamic_cast<const session::ChangeRefused*>(&e) != nullptr;
    return out;
  }
  // The count used and the graphs are returned only after the profile has been stored.
  out.NoOfCustomers = n;
  out.Graphs = std::move(graphs);
  return finish(kAnalysisDone);
}

}  // namespace kw::analysis
