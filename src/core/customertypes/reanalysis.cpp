#include "customertypes/reanalysis.h"

#include "analysis/analyse_dialog.h"
#include "analysis/analysis_window.h"
#include "analysis/statistical_addition.h"
#include "model/analysis_settings.h"
#include "session/text.h"

namespace kw::customertypes {

namespace an = kw::analysis;

namespace {

QString Typed(const CustomerTypeKey& type) { return type.CustomerId + QStringLiteral("-") + type.TariffId; }

// The recipe of a type, its DATABASE as stored.
session::StoredAnalysisSettings RecipeOf(session::Session& s, const CustomerTypeKey& type) {
  return model::ReadProfileAnalysisSettings(s, type.CustomerId, type.TariffId, QString(), true, QString(), 0);
}

// Puts back what the run borrowed from the session.
class SessionKeeper {
 public:
  explicit SessionKeeper(session::Session& s) : s_(s), calendar_(s.Case.CurrentCalendarId) {}
  ~SessionKeeper() { s_.Case.CurrentCalendarId = calendar_; }
  SessionKeeper(const SessionKeeper&) = delete;
  SessionKeeper& operator=(const SessionKeeper&) = delete;

 private:
  session::Session& s_;
  QString calendar_;
};

}  // namespace

QString RecipeDatabase(session::Session& s, const CustomerTypeKey& type, const QString& current) {
  return model::RecipeDatabasePath(s, RecipeOf(s, type).Database, current);
}

an::AnalysisPeriod ReanalysisPeriod(const session::StoredAnalysisSettings& recipe, const QDate& today) {
  an::AnalysisPeriod period = an::PeriodOf(recipe.ABA, recipe.Date, recipe.NoOfDays, today, an::PeriodUse::Analysis);
  // A stored recipe reaches NOOFDAYS days past DATE, one day more than the analysis window's
  // period after the date: an empty recipe (NOOFDAYS 1) analyses today and tomorrow.
  if (period.ABA == an::kPeriodAfter) period.Last = recipe.Date.addDays(recipe.NoOfDays);
  return period;
}

namespace {

// A type analysed by the run: its analysis, the profile it made and the recipe to store with it.
struct Analysed {
  CustomerTypeKey type;
  an::AnalysisRequest request;
  an::AnalysisOutcome outcome;
  session::StoredAnalysisSettings recipe;
};

// Stores what the run made, each type's profile with its recipe, in one transaction: all of it, or
// (said why) nothing.
void StoreRun(session::Session& s, std::vector<Analysed>& analysed) {
  std::vector<session::ProfileOf> replaced;
  for (const Analysed& a : analysed) {
    replaced.push_back(an::ProfileOfRequest(s, a.request));
    emit s.Profiles.Replacing(replaced.back());
  }
  try {
    session::TransactionScope transaction(s.MainConnection, an::kTaskAnalysis);
    for (Analysed& a : analysed) {
      an::WriteProfile(s, a.request, a.outcome.Profile);
      model::WriteProfileAnalysisSettings(s, a.type.CustomerId, a.type.TariffId, QString(), true, a.recipe);
    }
    transaction.Commit();
  } catch (const an::ProfileNotWritten&) {
    // Its row writer said why.
  } catch (const std::exception& e) {
    // The number runs straight into the description in this message.
    s.prompter().message(session::FailureText(
        e, QStringLiteral("Error when analysing metered load: ") + session::NumberAndDescription(e, {})));
  }
  for (const session::ProfileOf& p : replaced) emit s.Profiles.Replaced(p);
}

}  // namespace

void ReanalyseCustomerTypes(session::Session& s, const std::vector<CustomerTypeKey>& types,
                            const std::function<void(const QString&)>& status) {
  if (types.empty()) return;
  QString caseCalendar;
  if (!an::ReadCaseForAnalysis(s, &caseCalendar)) return;
  const SessionKeeper keep(s);
  const QString startDatabase = s.MeteredLoadDbPath;
  // The run's own: the windows' metered databases stay open on the files they name.
  session::MeteredDatabase metered(QStringLiteral("reanalysis"));
  // What the types make is stored when the last has been analysed, so that a run another program
  // stops by holding a file it reads leaves every profile and recipe as it was.
  std::vector<Analysed> analysed;
  for (const CustomerTypeKey& type : types) {
    s.Selection.CurrentCustomerId = type.CustomerId;
    s.Selection.CurrentTariffId = type.TariffId;
    // Every type is analysed under the case's calendar, whatever an earlier type's recipe named;
    // a recipe without a CALENDAR is stored back with it.
    s.Case.CurrentCalendarId = caseCalendar;
    session::StoredAnalysisSettings recipe;
    try {
      recipe = RecipeOf(s, type);
    } catch (const session::DbError& e) {
      // A recipe that cannot be read is not analysed as one of defaults, and the types before it
      // are not stored without it.
      s.prompter().message(session::StoppedWorkText(e, e.description(),
                                                    QStringLiteral("The re-analysis stopped at the customer type ") +
                                                        type.CustomerId + QStringLiteral("/") + type.TariffId +
                                                        QStringLiteral(": nothing is stored.")));
      return;
    }
    if (recipe.ABA != an::kPeriodBefore && recipe.ABA != an::kPeriodAfter && recipe.ABA != an::kPeriodAll) {
      s.prompter().message(QStringLiteral("The customer type ") + type.CustomerId + QStringLiteral("/") +
                           type.TariffId + QStringLiteral(" is not analysed: its period rule ABA ") +
                           QString::number(recipe.ABA) + QStringLiteral(" is not 0, 1 or 2."));
      continue;
    }
    QString path = model::RecipeDatabasePath(s, recipe.Database, startDatabase);
    const an::MeteredOpening opened = an::OpenAnalysisDatabase(s, path, metered, false);
    // A database that cannot be opened ends the run there; one another program holds, whole.
    if (opened.InUse) return;
    if (!opened.Opened) break;
    s.MeteredLoadDbPath = path;
    if (!opened.Usable) {
      metered.close();
      continue;
    }
    status(QStringLiteral("Analyse for: ") + Typed(type));
    const an::AnalysisPeriod period = ReanalysisPeriod(recipe, QDate::currentDate());

    an::AnalysisRequest r = an::RecipeRequest(
        recipe, period,
        {type.CustomerId, type.TariffId, QString(), true, session::TrimBlanks(s.Case.CurrentCountryId)});
    r.ShowResults = false;
    r.Store = false;
    an::AnalysisOutcome out = an::AnalyseMeteredLoad(s, metered, r);
    metered.close();
    // A type whose customers or calendar could not all be read (said) leaves the run's profiles
    // unmade.
    if (out.Stopped) return;
    // A recipe is stored only with the profile it made: a type that made none (said why) keeps
    // both as they were.
    if (out.Status == an::kAnalysisDone && !out.Profile.empty()) {
      recipe.NoOfCustomers = out.NoOfCustomers;
      recipe.Database = model::RecipeDatabaseText(s, recipe.Database, path);
      analysed.push_back({type, std::move(r), std::move(out), std::move(recipe)});
    }
    status(QStringLiteral("Analyse performed for: ") + Typed(type));
  }
  StoreRun(s, analysed);
}

}  // namespace kw::customertypes
