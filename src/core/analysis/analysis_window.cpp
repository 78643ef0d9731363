/*
 * Builds the metered-customer analysis window's profile, messages and captions, opens its metered
 * database, and moves values between a stored recipe, the parameter dialog and an analysis
 * request. SelectedProfile captures the selection once; ProfileStored, OtherCountryMessage and the
 * message builders then work from that captured profile, not from whatever is current later.
 * OpenAnalysisDatabase reports each failure through the prompter itself and returns flags for the
 * caller to act on. A recipe passes through FillDialogFromRecipe, the dialog, TakeDialogAnswers
 * and then RecipeRequest on its way into an analysis.
 */
#include "analysis/analysis_window.h"

#include "metered/metered_database.h"
#include "session/clipboard_table.h"
#include "session/current_case.h"
#include "session/format.h"
#include "session/open_database.h"
#include "session/table_rows.h"
#include "session/text.h"

namespace kw::analysis {

AnalysedProfile SelectedProfile(const session::Session& s, bool customerMode) {
  const session::CurrentSelection& selection = s.Selection;
  // The end use is left empty in customer mode, so a customer-mode profile never carries an end
  // use over from the selection; the country is trimmed once here and used as is afterwards.
  return {selection.CurrentCustomerId, selection.CurrentTariffId, customerMode ? QString() : selection.CurrentEndUseId,
          customerMode, session::TrimBlanks(s.Case.CurrentCountryId)};
}

bool ProfileStored(session::Session& s, const AnalysedProfile& profile) {
  using session::TrimBlanks;
  // Customer mode looks for TOTALLOADNAME by country, customer and tariff; end-use mode looks for
  // CUSTENDUSE by customer and end use only, with no country key.
  if (profile.CustomerMode) {
    return session::RowExists(s.MainConnection, QStringLiteral("TOTALLOADNAME"),
                              session::Where()
                                  .eq(QStringLiteral("COUNTRYID"), profile.CountryId)
                                  .eq(QStringLiteral("CUSTOMERID"), TrimBlanks(profile.CustomerId))
                                  .eq(QStringLiteral("TARIFFID"), TrimBlanks(profile.TariffId)));
  }
  return session::RowExists(s.MainConnection, QStringLiteral("CUSTENDUSE"),
                            session::Where()
                                .eq(QStringLiteral("CUSTOMERID"), TrimBlanks(profile.CustomerId))
                                .eq(QStringLiteral("ENDUSEID"), TrimBlanks(profile.EndUseId)));
}

QString ProfileName(const AnalysedProfile& profile) {
  using session::TrimBlanks;
  // Country NO, customer "CT  " and tariff "H1" give "The customer type NO/CT/H1"; the country is
  // not trimmed again because SelectedProfile already trimmed it.
  if (profile.CustomerMode)
    return QStringLiteral("The customer type ") + profile.CountryId + QLatin1Char('/') +
           TrimBlanks(profile.CustomerId) + QLatin1Char('/') + TrimBlanks(profile.TariffId);
  return QStringLiteral("The end use ") + TrimBlanks(profile.EndUseId) + QStringLiteral(" of the customer type ") +
         TrimBlanks(profile.CustomerId);
}

QString ProfileGoneMessage(const AnalysedProfile& profile, const QString& notDone) {
  return ProfileName(profile) + QStringLiteral(" is no longer stored: it was deleted or renamed in another window.\n") +
         notDone;
}

QString ProfileNotStoredMessage(const AnalysedProfile& profile, const QString& notDone) {
  return ProfileName(profile) + QStringLiteral(" is not stored.\n") + notDone;
}

std::optional<QString> OtherCountryMessage(const session::Session& s, const AnalysedProfile& profile) {
  const QString current = session::TrimBlanks(s.Case.CurrentCountryId);
  // When SameKeyValue finds the keys equal there is no message; otherwise the message names the
  // trimmed current country.
  if (session::SameKeyValue(current, profile.CountryId)) return std::nullopt;
  return ProfileName(profile) + QStringLiteral(" is not one of the current case's country ") + current +
         QStringLiteral(".\nThe analysis is not run.");
}

AnalysisWindowTexts WindowTexts(const AnalysedProfile& profile, const QString& path) {
  AnalysisWindowTexts t;
  if (profile.CustomerMode) {
    // The ids go into the label as stored, untrimmed, unlike ProfileName.
    t.Caption = QStringLiteral("Single customer database: ") + path;
    t.SingleCustomersCaption = QStringLiteral("Single customer data");
    t.Label = QStringLiteral("CUSTOMER and END-USE TYPE ANALYSIS FORM \n") +
              QStringLiteral("Metered load for selected customers or end-uses ") + profile.CustomerId +
              QStringLiteral(" under a given tariff ") + profile.TariffId +
              QStringLiteral("will be analysed to find a load profile.");
  } else {
    t.Caption = QStringLiteral("Single end-use database: ") + path;
    t.SingleCustomersCaption = QStringLiteral("Single end-use data");
    t.Label = QStringLiteral("END-USE TYPE ANALYSIS FORM \n") + QStringLiteral("For a given end-use type ") +
              profile.EndUseId + QStringLiteral(" belonging to customer type ") + profile.CustomerId +
              QStringLiteral("will be analysed to find a load profile.");
  }
  return t;
}

std::optional<QString> CapacityMessage(int curveSize, int intervals, bool onChange) {
  // A column declared without a size holds any curve.
  if (curveSize <= 0 || curveSize >= 2 * intervals) return std::nullopt;
  return QStringLiteral("The capasity to store intervals for ") +
         (onChange ? QStringLiteral("single load database") : QStringLiteral("single customer metered load database")) +
         QStringLiteral(" is only ") + session::GeneralNumber(curveSize / 2.0) +
         QStringLiteral(". The lenght of the HVECTOR field in the METEREDDATA table ") +
         QStringLiteral(" must be set to ") + QString::number(2 * intervals) +
         QStringLiteral("\n. Please create a new metered database and copy the metered data into it.");
}

MeteredOpening OpenAnalysisDatabase(session::Session& s, QString& path, session::MeteredDatabase& db, bool onChange) {
  // The opening is one action: a file another program holds is told once, whichever step finds it.
  const session::Prompter::Action action(s.prompter());
  MeteredOpening out;
  try {
    // A false return, whether the user gave up or a failure was already reported, leaves all three
    // flags false.
    if (!session::OpenDatabase(s, path, db)) return out;
  } catch (const session::DbError& e) {
    s.prompter().message(kw::session::FailureText(e, e.description()));
    // InUse comes only from the exception; Opened stays false in either case.
    out.InUse = session::InUseByAnotherProgram(e);
    return out;
  }
  // From here Opened stays true through later failures, unless the file turns out to be held by
  // another program.
  out.Opened = true;
  db.Path = path;
  metered::AddMeteredColumns(s, db);
  // A METEREDDATA table without an HVECTOR column leaves the size at 0, which CapacityMessage lets
  // through.
  int size = 0;
  try {
    if (const auto curve = db.column(QStringLiteral("METEREDDATA"), QStringLiteral("HVECTOR"))) size = curve->size;
    db.UsesAlias = db.column(QStringLiteral("SINGLECUSTINFO"), QStringLiteral("ALIAS")).has_value();
  } catch (const session::DbError& e) {
    s.prompter().message(kw::session::FailureText(e, e.description()));
    // A file another program holds whole is not opened: the window keeps the database it had,
    // and the user may try again.
    if (session::InUseByAnotherProgram(e)) {
      db.close();
      out.Opened = false;
      out.InUse = true;
    }
    // A read failure of any other kind returns with Opened true and Usable false: the file stays
    // open but is not used.
    return out;
  }
  // The check uses the case's intervals per day; a short curve also leaves Opened true and Usable
  // false.
  if (const auto message = CapacityMessage(size, s.Case.IntervalsPerDay, onChange)) {
    s.prompter().message(*message);
    return out;
  }
  out.Usable = true;
  return out;
}

void FillDialogFromRecipe(const session::StoredAnalysisSettings& recipe, AnalyseDialogValues& v) {
  v.QualityCheck = recipe.QualityCheck;
  v.Normalise = recipe.Normalise;
  v.ClimateCorr = recipe.ClimateCorr;
  v.ABA = recipe.ABA;
  v.NumberOfDays = recipe.NoOfDays;
  // SetStartDate puts both the earliest and the starting date ten years before the recipe date,
  // and the next line moves the starting date back to the recipe date. EndDate then lies twenty
  // years and a day after the earliest date, about ten years and a day past the recipe date.
  v.SetStartDate(recipe.Date.addYears(-10));
  v.SelectedDate = recipe.Date;
  v.EndDate = v.StartDate.addYears(20).addDays(1);
  v.MsgText = QStringLiteral("Indicate start date:");
}

// The period kind and the date are not taken back: the recipe keeps its own ABA and date.
void TakeDialogAnswers(const AnalyseDialogValues& v, session::StoredAnalysisSettings& recipe) {
  recipe.Normalise = v.Normalise;
  recipe.ClimateCorr = v.ClimateCorr;
  recipe.QualityCheck = v.QualityCheck;
  recipe.NoOfDays = v.NumberOfDays;
}

AnalysisRequest RecipeRequest(const session::StoredAnalysisSettings& recipe, const AnalysisPeriod& period,
                              const AnalysedProfile& profile) {
  AnalysisRequest r;
  r.CustomerId = profile.CustomerId;
  r.TariffId = profile.TariffId;
  r.EndUseId = profile.EndUseId;
  r.FirstDate = period.First;
  r.LastDate = period.Last;
  r.QualityCheck = recipe.QualityCheck;
  r.Normalise = recipe.Normalise;
  r.CustomerMode = profile.CustomerMode;
  r.CustomerFilter = recipe.SqlStmt;
  r.ClimateCorr = recipe.ClimateCorr;
  r.NoOfCustomers = recipe.NoOfCustomers;
  // An analysis built from a recipe always leaves estimated days out, whatever the recipe holds.
  r.RemoveEstimatedDays = true;
  return r;
}

bool ReadCaseForAnalysis(session::Session& s, QString* caseCalendar) {
  session::CurrentCase read;
  // CaseKeep::ClimateAndCalendar keeps the session's current climate and calendar; only the case's
  // climate id is copied out, into SelectedClimateId.
  if (session::ReadCurrentCase(s, session::CaseKeep::ClimateAndCalendar, &read) == session::kCaseFailed) return false;
  s.Selection.SelectedClimateId = read.CurrentClimateId;
  // The case's calendar is written only when the read succeeded and a pointer was given.
  if (caseCalendar) *caseCalendar = read.CurrentCalendarId;
  return true;
}

}  // namespace kw::analysis
