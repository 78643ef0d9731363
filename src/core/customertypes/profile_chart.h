#pragma once
// The day curves of a customer type at a temperature the user gives, as a graph and as a
// tab-separated table: one series per stored expected-value curve (plane B) of the type, with
// its confidence band from the deviation curve (plane S).

#include <QString>
#include <optional>

#include "common/graph_request.h"
#include "customertypes/name_text.h"
#include "session/session.h"

namespace kw::customertypes {

// The answer to "Normalise=Y/N, Temperature ": the first field (NextField) upper-cased equal to
// "Y" normalises, the rest is the temperature (0 when empty): a number within the rule of a
// temperature, -100 to 150. nullopt for an answer whose rest is none ("N,1O"), which is asked
// again.
struct ChartQuestion {
  bool Normalised = false;
  double Temperature = 0;
};
std::optional<ChartQuestion> ReadChartAnswer(const QString& answer);
// Asks the question (title "Graph", proposal "N,0") until its answer reads; nullopt on Cancel or
// an empty answer.
std::optional<ChartQuestion> AskChartQuestion(session::Prompter& p);

struct ProfileChartResult {
  common::GraphRequest Graph;
  QString Table;  // the clipboard table, CR LF line ends
};

// The chart of the type's B rows of the current country (exact keys, by day type, season and band
// descending), each at the case's intervals and scaled by the type's MULTIPLE m: B + A × (T −
// the typical temperature of the row's band), A read with the profile lookup ("*" rows match; a
// missing A counts as 0). Normalised, every value (and band) is divided by the curve's day mean
// (1 when that is 0). The band is t × S / √CaseNcl with S from the lookup (× √m; none when S is
// missing). Without B rows: one unnamed series of zeros. Nothing when the temperature bands
// cannot be read (said why). Throws DbError.
std::optional<ProfileChartResult> ProfileChart(session::Session& s, const CustomerTypeKey& type,
                                               const ChartQuestion& question);

}  // namespace kw::customertypes
