#include "enduses/total_graph.h"

#include <algorithm>
#include <cmath>

#include "enduses/enduse_text.h"
#include "model/calendar.h"
#include "model/customer_types.h"
#include "model/enduses.h"
#include "model/profile_writers.h"
#include "model/profiles.h"
#include "session/current_case.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/locale_text.h"
#include "session/model_writers.h"
#include "session/text.h"

namespace kw::enduses {

using session::Session;

namespace {

const QString kTotal = QStringLiteral("TOTAL");

// The graph request of a segmentation's graph.
common::GraphRequest RequestOf(const estimation::SegmentationGraph& g) {
  common::GraphRequest r;
  r.GraphTitle = g.GraphTitle;
  r.GraphXTitle = g.GraphXTitle;
  r.GraphYTitle = g.GraphYTitle;
  r.GraphFooter = g.GraphFooter;
  r.GraphType = g.GraphType;
  r.GraphSeriesNames = g.GraphSeriesNames;
  r.GraphXLabels = g.GraphXLabels;
  r.GraphSource = common::kGraphSourceArray;
  const int points = static_cast<int>(g.GraphValues.size());
  const int series = points > 0 ? static_cast<int>(g.GraphValues.front().size()) : 0;
  r.GraphValues = common::GraphValueArray(points, series);
  for (int j = 1; j <= points; ++j)
    for (int i = 1; i <= series; ++i)
      r.GraphValues(j, i) = g.GraphValues[static_cast<size_t>(j - 1)][static_cast<size_t>(i - 1)];
  return r;
}

}  // namespace

TotalGraphType ReadTotalGraphType(Session& s, const QString& customerId, const QString& tariffId) {
  TotalGraphType out;
  try {
    out.Name = model::ReadTotalloadName(s, s.Case.CurrentCountryId, customerId, tariffId).Name;
  } catch (const session::DbError& e) {
    s.prompter().message(kw::session::FailureText(e, e.description()));
  }
  out.Heading = QStringLiteral("Total graph of END USES\nOverview of end uses connected to ") + customerId +
                QStringLiteral(" ") + out.Name +
                QStringLiteral(
                    ".\n For selected daytypes, seasons, and a selected day period of the year, you can investigate "
                    "how different end-uses contribute to the energy demand, and to  the power demand during the "
                    "day.\n");
  return out;
}

namespace {

// The lists of the calendar `d` and the current case's year.
TotalGraphStart ChoicesOf(const Session& s, const model::CalendarDefinition& d) {
  TotalGraphStart out;
  out.Calendar = true;
  out.Daytypes << model::Wildcard;
  for (int i = 1; i <= d.NoOfAllDaytypes; ++i) out.Daytypes << d.DaytypeIds[static_cast<size_t>(i)];
  out.Seasons << model::Wildcard;
  for (int i = 1; i <= d.NoOfSeasons; ++i) out.Seasons << d.SeasonIds[static_cast<size_t>(i)];
  const int year = s.Case.CaseYear;
  out.StartText = session::GeneralDate(session::MakeDate(year, 1, 1));
  out.DaysText = QString::number(session::DaysInYear(year));
  return out;
}

}  // namespace

TotalGraphStart ReadTotalGraphStart(Session& s) {
  s.ErrorContext = QStringLiteral("Error in reading case");
  session::ReadCurrentCase(s);
  if (!model::ReadCalendar(s)) return {};
  s.Selection.CurrentDaytypeId = QStringLiteral("WORK");
  s.Selection.CurrentSeasonId = QStringLiteral("HIGHL");
  return ChoicesOf(s, s.Model.Dobject);
}

TotalGraphStart ListTotalGraphChoices(Session& s) {
  const std::optional<model::TempBandTable> bands = model::ReadTempBands(s, s.Case.CurrentCountryId);
  if (!bands) return {};
  const std::optional<model::CalendarDefinition> d = model::DefineDobject(s, *bands);
  if (!d) return {};
  return ChoicesOf(s, *d);
}

std::optional<common::GraphRequest> EndUseTotalGraph(Session& s, const OneCustomer& customer,
                                                     const TotalGraphChoice& choice, int mode) {
  session::Prompter& p = s.prompter();
  const std::optional<QDateTime> first = session::LocaleDate(choice.StartText);
  if (!first) {
    p.message(QStringLiteral("The starting date is not a date: ") + choice.StartText);
    return std::nullopt;
  }
  if (const std::optional<QString> ambiguous = session::AmbiguousTypedNumber(choice.DaysText)) {
    p.message(*ambiguous);
    return std::nullopt;
  }
  const std::optional<double> days = session::LocaleNumber(choice.DaysText);
  if (!days || *days < 1 || *days != std::floor(*days)) {
    p.message(QStringLiteral("The number of days is not a positive whole number: ") + choice.DaysText);
    return std::nullopt;
  }
  const QDate start = first->date();
  const QDate yearEnd = session::MakeDate(s.Case.CaseYear, 12, 31);
  if (start > yearEnd) {
    p.message(QStringLiteral("The starting date lies after the end of the case year ") +
              QString::number(s.Case.CaseYear) + QStringLiteral("."));
    return std::nullopt;
  }
  const QDate end = std::min(start.addDays(static_cast<qint64>(*days) - 1), yearEnd);
  const std::optional<estimation::SegmentationResult> result =
      SimulateOneCustomer(s, customer, start, end, mode, choice.SeasonId, choice.DaytypeId, choice.Detailed);
  if (!result) return std::nullopt;
  // The average day has said "No days active".
  if (mode == kAverageDayProfile && result->DaysTaken == 0) return std::nullopt;
  if (mode == kEnergyDistribution && result->PeriodEnergy == 0) {
    p.message(QStringLiteral("The period has no energy consumption to distribute."));
    return std::nullopt;
  }
  common::GraphRequest r = RequestOf(result->Graph);
  if (mode == kEnergyDistribution) r.GraphYTitle = QStringLiteral("%");
  return r;
}

int CopyTotalLoadToEndUse(Session& s, const QString& customerId, const QString& tariffId) {
  if (!model::ReadCalendar(s)) return -1;
  const model::CalendarDefinition& d = s.Model.Dobject;
  const QString country = s.Case.CurrentCountryId;
  int count = 0;
  QStringList failed;
  session::Connection& db = s.MainConnection;
  try {
    const double multiple = model::ReadTotalloadName(s, country, customerId, tariffId).Multiple;
    session::TransactionScope transaction(db);
    for (int t = 1; t <= d.MaxLoadType; ++t) {
      const auto slot = static_cast<size_t>(t);
      const QString& season = d.LoadTypeSeasonId[slot];
      const QString& daytype = d.LoadTypeDaytypeId[slot];
      const QString& band = d.LoadTypeTempBandId[slot];
      s.Selection.CurrentSeasonId = season;
      s.Selection.CurrentDaytypeId = daytype;
      for (const QString& plane : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("S")}) {
        const QString key = QStringList{daytype, season, plane, band}.join(QLatin1Char('/'));
        try {
          model::ProfileCurve curve =
              model::ReadTotalloadProfile(s, country, daytype, plane, customerId, season, tariffId, band, multiple);
          if (curve.Status != model::kProfileFound) continue;
          for (float& v : curve.Values) v *= 1000;
          model::WriteEnduseProfile(s, country, kTotal, daytype, season, plane, customerId, band, curve.Values, true);
          ++count;
        } catch (const session::ChangeRefused&) {
          // The database takes none of the profiles now.
          throw;
        } catch (const std::exception& e) {
          // Another program holding the file keeps every profile from being read alike.
          if (session::InUseByAnotherProgram(e)) throw;
          failed << key + QStringLiteral(": ") + QString::fromStdString(e.what());
        }
      }
    }
    session::StoredAnalysisSettings settings;
    settings.SqlStmt = QStringLiteral(" ");
    settings.QualityCheck = 0;
    settings.Normalise = false;
    settings.ABA = 1;
    settings.NoOfDays = 1;
    settings.ClimateCorr = true;
    settings.Date = QDate::currentDate();
    settings.Database = s.MeteredLoadDbPath;
    settings.NoOfCustomers = 1;
    settings.Calendar = s.Case.CurrentCalendarId;
    session::UpdateEndUseName(s, country, customerId, kTotal, count, QStringLiteral(" "), kTotal, settings);
    // The class goes in under the id the name row keeps, so that the two find each other.
    const QString classId = model::GetEnduseName(s, country, kTotal, customerId).ClassId;
    session::AddEndUseClass(s, country, classId, count);
    transaction.Commit();
  } catch (const session::DbError& e) {
    s.prompter().message(session::FailureText(
        e, QStringLiteral("Error when copying the customer type into the end use TOTAL: ") + e.description()));
    return 0;
  }
  QString message =
      QString::number(count) + QStringLiteral(" rows added in ENDUSEDATA, ENDUSENAME and ENDUSECLASS tables.");
  if (!failed.isEmpty())
    message += QStringLiteral("\nThese profiles could not be copied:\n") + failed.join(QLatin1Char('\n'));
  s.prompter().message(message);
  return count;
}

}  // namespace kw::enduses
