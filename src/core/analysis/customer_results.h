#pragma once
// What the per-customer half of a profile analysis hands on: for every metered customer kept, per
// load type and interval of the day, the regression of its load on the day's temperature
// (gradient, value at 0 degrees, residual standard deviation, all kWh/h) and per load type the
// number of usable days. The statistical addition, the before/after comparison and the
// normalisation read them.
//
// Load types are numbered from 1, as the calendar numbers them; intervals of the day from 0.

#include <QString>
#include <vector>

namespace kw::analysis {

// A cell without a result: too few days of the load type, or a failed regression.
inline constexpr float NoResult = -100;

struct CustomerResult {
  CustomerResult() = default;
  CustomerResult(QString singleCustId, int intervals, int numLoadTypes);

  QString SingleCustId;
  QString Name;
  int Alias = 0;
  int Intervals = 0;
  int NumLoadTypes = 0;
  // [Cell(lt, k)]; NoResult in all three where the load type has no result.
  std::vector<float> Gradient;
  std::vector<float> ValueAt0;
  std::vector<float> ResidualSd;
  // [lt − 1]: usable days of the load type.
  std::vector<int> Days;

  std::size_t Cell(int loadType, int interval) const {
    return static_cast<std::size_t>(loadType - 1) * static_cast<std::size_t>(Intervals) +
           static_cast<std::size_t>(interval);
  }
  int DaysOf(int loadType) const { return Days[static_cast<std::size_t>(loadType - 1)]; }
  // A load type has a result for every interval of the day or for none.
  bool HasResult(int loadType) const { return ValueAt0[Cell(loadType, 0)] != NoResult; }
  // Multiplies the three results of every load type that has one.
  void Scale(float factor);
};

// The customers kept by one run, in the order the selection returned them.
struct CustomerResults {
  int Intervals = 0;
  int NumLoadTypes = 0;
  std::vector<CustomerResult> Customers;

  int Count() const { return static_cast<int>(Customers.size()); }
  // The customer of that id (letter case ignored, as the register compares ids), or null.
  const CustomerResult* Find(const QString& singleCustId) const;
};

}  // namespace kw::analysis
