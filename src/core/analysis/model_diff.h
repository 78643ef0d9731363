#pragma once
// The before/after comparison: how the selected customers' load changed at a dividing date (new
// equipment installed, say). Each customer is regressed once over the period before the date and
// once over the period after it, and for every load type and interval the report gives the mean
// change of the expected load at −15 and at 0 degrees with a 95 % band, over the customers that
// have a result in both periods. Nothing is stored.

#include <QDate>
#include <QString>
#include <utility>
#include <vector>

#include "analysis/customer_results.h"
#include "session/report_text.h"
#include "session/session.h"

namespace kw::analysis {

// The change of one load type and interval over the customers with a result in both periods.
struct Difference {
  int Pairs = 0;
  double Mean = 0;
  double H = 0;  // half-width of the 95 % band; 0 with fewer than two pairs
};
// A customer's results before and after the date.
using CustomerPair = std::pair<const CustomerResult*, const CustomerResult*>;
// Each customer of `before` with the customer of the same id (letter case ignored) in `after`.
std::vector<CustomerPair> PairCustomers(const CustomerResults& before, const CustomerResults& after);
// The difference of a pair at temperature T is (value at 0 after − before) + (gradient after −
// before) × T; pairs without a result for the load type in either period are left out.
Difference DifferenceOf(const std::vector<CustomerPair>& pairs, int lt, int interval, float temperature);

struct ModelDiffRequest {
  QString CustomerId;  // named in the report
  QString TariffId;
  QDate DividingDate;
  QDate Today;
  int QualityCheck = 1;
  QString CustomerFilter;  // the stored selection text
  bool ClimateCorr = true;
  bool RemoveEstimatedDays = true;
};

struct ModelDiffOutcome {
  bool Ok = false;  // false: nothing to show (a period's run failed, no customer after the date, an error)
  QString ReportText;
};

// Runs the comparison: the period before is the 20 years up to the dividing date, the period
// after the dividing date to today, both days included. Holds the session busy.
ModelDiffOutcome MakeModelDiff(session::Session& s, session::MeteredDatabase& metered, const ModelDiffRequest& r);

}  // namespace kw::analysis
