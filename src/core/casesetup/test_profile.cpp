#include "casesetup/test_profile.h"

#include "model/metered_load.h"

namespace kw::casesetup {

int WriteTestProfile(session::Session& s, const estimation::EstimationResult& r) {
  const int intervals = r.IntervalsPerDay();
  if (intervals < 1 || r.Case.IntegrationMinutes < 1) return 0;
  const std::vector<float>& load = r.InfeedLoadPerInterval;
  const int days = std::min(r.CaseNoOfDays(), static_cast<int>(load.size() / static_cast<size_t>(intervals)));
  // Wh per interval to the interval's mean power in MW.
  const double toMW = 60.0 / (r.Case.IntegrationMinutes * 1e6);
  std::vector<float> values(static_cast<size_t>(intervals));
  session::TransactionScope transaction(s.MainConnection);
  model::MeteredLoadWriter writer(s);
  int written = 0;
  for (int d = 0; d < days; ++d) {
    const size_t first = static_cast<size_t>(d) * static_cast<size_t>(intervals);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(load[first + i] * toMW);
    if (writer.Save(r.Case.CurrentCountryId, r.Case.CurrentCaseId, r.CaseStartDate().addDays(d), values, true) == 0)
      ++written;
  }
  transaction.Commit();
  return written;
}

}  // namespace kw::casesetup
