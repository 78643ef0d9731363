#pragma once
// Making the profiles of customer types anew from metered data, each with the analysis recipe
// stored in its TOTALLOADNAME row, without questions.

#include <QString>
#include <functional>
#include <vector>

#include "analysis/analyse_dialog.h"
#include "customertypes/name_text.h"
#include "session/model_writers.h"
#include "session/session.h"

namespace kw::customertypes {

// The metered database the analysis window opens on for a type: its recipe's DATABASE, else
// `current` (the metered database the settings name).
QString RecipeDatabase(session::Session& s, const CustomerTypeKey& type, const QString& current);

// The days a stored recipe analyses, both ends included: ABA 0 from DATE − NOOFDAYS to DATE, ABA 1
// from DATE to DATE + NOOFDAYS, ABA 2 the 18 250 days before `today` up to today.
analysis::AnalysisPeriod ReanalysisPeriod(const session::StoredAnalysisSettings& recipe, const QDate& today);

// Analyses each type in turn, as the analysis window would with the type's recipe: the current
// case is read again (its climate for the analysis), then per type its metered database (the
// recipe's DATABASE, else the one the session held when the run started) is opened on a
// connection of the run's own, the period follows from ABA, DATE and NOOFDAYS, the analysis
// calendar is the case's (the recipe's CALENDAR is only stored back), and the recipe is stored
// back with the profile it made, with the number of customers the analysis settled on and the
// database used; a type that makes no profile keeps its profile and recipe as they were. The
// profiles and recipes are stored together when the last type has been analysed: a read that fails
// (a recipe, a calendar, a customer's days) stops the run there with one message, storing nothing.
// A type whose ABA is not 0, 1 or 2 is passed over with a message. A database that cannot be
// opened ends the run there. `status` gets "Analyse for: " and "Analyse performed for: " with the customer id,
// "-" and the tariff id. Afterwards `MeteredLoadDbPath` names the last database used; the current
// calendar is as it was, and the windows' metered databases are left alone.
void ReanalyseCustomerTypes(session::Session& s, const std::vector<CustomerTypeKey>& types,
                            const std::function<void(const QString&)>& status);

}  // namespace kw::customertypes
