#pragma once
// What the metered-customer analysis window works out: its texts in customer and end-use mode,
// the opening of its metered database with the capacity check of the day curves, and the case
// as an analysis reads it.

#include <QString>
#include <optional>

#include "analysis/analyse_dialog.h"
#include "analysis/statistical_addition.h"
#include "session/model_writers.h"
#include "session/session.h"

namespace kw::analysis {

// The profile an analysis builds and whose recipe it keeps: a customer type and tariff in
// customer mode, an end use of a customer type in end-use mode. The analysis window holds the one
// it was opened for, whatever another window makes current later.
struct AnalysedProfile {
  QString CustomerId;
  QString TariffId;
  QString EndUseId;  // empty in customer mode
  bool CustomerMode = true;
  QString CountryId;  // the country whose type it is (trimmed)
};
// The profile that the selection names, in the mode given, of the current country.
AnalysedProfile SelectedProfile(const session::Session& s, bool customerMode);

// Whether the profile is stored under the ids it was opened with: the customer type's
// TOTALLOADNAME row, or the end use's link to its customer type (CUSTENDUSE). A type deleted or
// renamed in another window is not. Throws DbError.
bool ProfileStored(session::Session& s, const AnalysedProfile& profile);
// The profile in messages: "The customer type NO/CT/H1", "The end use HEAT of the customer type
// CT".
QString ProfileName(const AnalysedProfile& profile);
// Why nothing is stored for a profile that ProfileStored no longer finds; `notDone` says what is
// not done.
QString ProfileGoneMessage(const AnalysedProfile& profile, const QString& notDone);
// Why nothing is stored for a profile that was not stored when the window opened (a type of
// another country, say): a recipe or profile is written for a stored type only.
QString ProfileNotStoredMessage(const AnalysedProfile& profile, const QString& notDone);
// Why an analysis of the profile is not run while the current case is of another country than the
// profile's (its profile would be stored under that country); nothing when it is the profile's.
std::optional<QString> OtherCountryMessage(const session::Session& s, const AnalysedProfile& profile);

struct AnalysisWindowTexts {
  QString Caption;
  QString SingleCustomersCaption;  // the hidden "Single customers" command
  QString Label;                   // the explanation above the grid
};
AnalysisWindowTexts WindowTexts(const AnalysedProfile& profile, const QString& path);

// The message when the metered database's day curves hold fewer than the case's intervals of a
// day (two characters a value); nothing when they hold enough. `onChange` words it for a database
// the user switches to.
std::optional<QString> CapacityMessage(int curveSize, int intervals, bool onChange);

struct MeteredOpening {
  bool Opened = false;  // false: the user gave up, or the file could not be opened (said why)
  bool Usable = false;  // opened and its day curves hold the case's intervals
  bool InUse = false;   // another program holds the file (said): not opened
};
// Opens the metered database at `path` (a pattern lets the user pick a file; `path` becomes the
// file opened, and the database's path) on `db`, adds the column METEREDDATA.ESTIMATED when
// missing, reads whether its days are keyed by ALIAS, and checks the capacity of its day curves
// (the message shown when short).
MeteredOpening OpenAnalysisDatabase(session::Session& s, QString& path, session::MeteredDatabase& db, bool onChange);

// The parameter dialog as the analysis window shows it for a recipe: its quality check,
// normalisation, climate correction, period kind and number of days, the recipe's date as the
// starting date within ten years either side, and the prompt "Indicate start date:".
void FillDialogFromRecipe(const session::StoredAnalysisSettings& recipe, AnalyseDialogValues& v);
// The dialog's answers that the recipe keeps: quality check, normalisation, climate correction
// and number of days.
void TakeDialogAnswers(const AnalyseDialogValues& v, session::StoredAnalysisSettings& recipe);

// The analysis of `profile` over `period` with the recipe's quality check, normalisation,
// customer filter, climate correction and number of customers, estimated days left out; the
// caller sets what it shows.
AnalysisRequest RecipeRequest(const session::StoredAnalysisSettings& recipe, const AnalysisPeriod& period,
                              const AnalysedProfile& profile);

// Reads the current case again for an analysis: its climate goes to SelectedClimateId (the
// current climate stays) and the analysis calendar stays current; `caseCalendar`, when given,
// gets the case's own calendar. False when the case could not be read (said why).
bool ReadCaseForAnalysis(session::Session& s, QString* caseCalendar = nullptr);

}  // namespace kw::analysis
