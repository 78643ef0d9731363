/*
 * Builds a customer's result planes (intervals × load types cells, all NoResult, day counts 0),
 * rescales only the load types that have a result, and finds a customer by id regardless of letter
 * case.
 */
#include "analysis/customer_results.h"

namespace kw::analysis {

CustomerResult::CustomerResult(QString singleCustId, int intervals, int numLoadTypes)
    : SingleCustId(std::move(singleCustId)),
      Intervals(intervals),
      NumLoadTypes(numLoadTypes),
      Gradient(static_cast<std::size_t>(intervals) * static_cast<std::size_t>(numLoadTypes), NoResult),
      ValueAt0(Gradient.size(), NoResult),
      ResidualSd(Gradient.size(), NoResult),
      Days(static_cast<std::size_t>(numLoadTypes), 0) {}

void CustomerResult::Scale(float factor) {
  for (int lt = 1; lt <= NumLoadTypes; ++lt) {
    // Load types without a result keep NoResult: scaled by 0.5, −100 would become −50, and
    // HasResult would take that as a result.
    if (!HasResult(lt)) continue;
    for (int k = 0; k < Intervals; ++k) {
      const std::size_t c = Cell(lt, k);
      Gradient[c] *= factor;
      ValueAt0[c] *= factor;
      ResidualSd[c] *= factor;
    }
  }
}

const CustomerResult* CustomerResults::Find(const QString& singleCustId) const {
  for (const CustomerResult& c : Customers) {
    if (c.SingleCustId.compare(singleCustId, Qt::CaseInsensitive) == 0) return &c;
  }
  return nullptr;
}

}  // namespace kw::analysis
