#include "casesetup/test_profile.h"

#include "model/metered_load.h"
#include "session/format.h"
#include "session/hvector.h"
#include "session/text.h"

namespace kw::casesetup {

int WriteTestProfile(session::Session& s, const estimation::EstimationResult& r) {
  const int intervals = r.IntervalsPerDay();
  if (intervals < 1 || r.Case.IntegrationMinutes < 1) return 0;
  const std::vector<float>& load = r.InfeedLoadPerInterval;
  const int days = std::min(r.CaseNoOfDays(), static_cast<int>(load.size() / static_cast<size_t>(intervals)));
  // Wh per interval to the interval's mean power in MW.
  const double toMW = 60.0 / (r.Case.IntegrationMinutes * 1e6);
  std::vector<float> values(static_cast<size_t>(intervals));
  // Every day or none: the first day that cannot be stored says why and takes back the others.
  QDate day;
  try {
    session::TransactionScope transaction(s.MainConnection);
    model::MeteredLoadWriter writer(s);
    for (int d = 0; d < days; ++d) {
      const size_t first = static_cast<size_t>(d) * static_cast<size_t>(intervals);
      for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(load[first + i] * toMW);
      day = r.CaseStartDate().addDays(d);
      // The estimation's days are those of normal time: stored as they are, without a clock's mark.
      writer.Store(r.Case.CurrentCountryId, r.Case.CurrentCaseId, day, values, true, metered::ClockChange::None);
    }
    transaction.Commit();
  } catch (const session::ValueNotHeld& e) {
    // Named with the case and the day, as every refusal of a day names them.
    s.prompter().message(
        session::NotHeldText(
            e,
            QStringLiteral("case %1 on %2").arg(session::TrimBlanks(r.Case.CurrentCaseId), session::GeneralDate(day))) +
        QLatin1Char('.'));
    return 0;
  } catch (const std::exception& e) {
    s.prompter().message(kw::session::FailureText(e, QString::fromStdString(e.what())));
    return 0;
  }
  return days;
}

}  // namespace kw::casesetup
