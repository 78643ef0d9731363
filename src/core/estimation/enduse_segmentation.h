#pragma once
// End-use segmentation: the expected load of a customer type split interval by interval into its
// end uses (space heating, lighting, …) over a period and a choice of day types and seasons. The
// end uses' own profiles are fitted to the customer type's load: when the fixed end uses alone
// reach it they are scaled down to it and the adjustable ones become 0; otherwise the adjustable
// ones are scaled to fill the rest; what no end use can take goes to a residual column.

#include <QDate>
#include <QString>
#include <QStringList>
#include <span>
#include <vector>

#include "estimation/calibration.h"
#include "estimation/estimation_result.h"
#include "model/profile_store.h"
#include "session/session.h"

namespace kw::estimation {

// One day's load of each row split by end-use column: (interval 0 … n − 1, column 1 … end uses + 1,
// row 1 … rows), Wh per interval; the last column is the residual.
class EnduseDayResult {
 public:
  EnduseDayResult() = default;
  EnduseDayResult(int intervals, int columns, int rows)
      : intervals_(intervals),
        columns_(columns),
        rows_(rows),
        data_(static_cast<std::size_t>(intervals) * columns * rows, 0.0f) {}
  int Intervals() const { return intervals_; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  float& operator()(int j, int e, int row) { return data_[Index(j, e, row)]; }
  float operator()(int j, int e, int row) const { return data_[Index(j, e, row)]; }

 private:
  std::size_t Index(int j, int e, int row) const {
    return (static_cast<std::size_t>(row - 1) * columns_ + static_cast<std::size_t>(e - 1)) * intervals_ +
           static_cast<std::size_t>(j);
  }
  int intervals_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<float> data_;
};

// Energy of each row and end-use column over the analysed days: (row 1 …, column 1 … end uses + 1), Wh.
class EnduseEnergy {
 public:
  EnduseEnergy() = default;
  EnduseEnergy(int rows, int columns)
      : rows_(rows), columns_(columns), data_(static_cast<std::size_t>(rows) * columns, 0.0f) {}
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  float& operator()(int row, int e) { return data_[static_cast<std::size_t>(row - 1) * columns_ + (e - 1)]; }
  float operator()(int row, int e) const { return data_[static_cast<std::size_t>(row - 1) * columns_ + (e - 1)]; }

 private:
  int rows_ = 0;
  int columns_ = 0;
  std::vector<float> data_;
};

// Splits day d (from 0) of every row into `result` (sized by the caller, so zero): each end use's profile
// at the row's temperature (a value below 1e-6 in size counts as 0.001) × factor(j) × Number is
// added, then fitted to the row's load `rowLoads(j, row)` as described above; with `residualOnly`
// (or when the end uses sum to 0) the whole difference goes to the residual. `factors` holds the
// calibration factor of interval j at [j] (1 when uncalibrated). Returns the day's temperature
// of the last row.
float DistributeEndUses(EnduseDayResult& result, const EstimationResult& r, const model::EnduseProfiles& store,
                        std::span<const double> factors, const IntervalRowLoads& rowLoads, int day, bool residualOnly);

// Adds each row's and column's day energy (the sum over the intervals) into `table`.
void SumEnduseEnergy(const EnduseDayResult& result, EnduseEnergy& table, int rowCount);

// Adds the day into the mean-day accumulator (columns 1 … endUses + 1) and counts it.
void AccumulateDayProfiles(const EnduseDayResult& result, EnduseDayResult& accumulator, int endUses, int rowCount,
                           int& dayCounter);

// What a segmentation leaves for the graph window.
struct SegmentationGraph {
  QString GraphTitle;
  QString GraphXTitle;
  QString GraphYTitle;
  QString GraphFooter;
  int GraphType = 5;                             // 5 area (mean day), 6 pie (energy distribution)
  QStringList GraphSeriesNames;                  // series e is entry e − 1
  QStringList GraphXLabels;                      // point j is entry j − 1
  std::vector<std::vector<double>> GraphValues;  // [point − 1][series − 1]
};

inline constexpr int kSegmentationMeanDay = 1;
inline constexpr int kSegmentationEnergy = 3;

struct SegmentationResult {
  bool Ok = false;                       // the day table and the end-use columns could be made
  EstimationResult Records;              // the customer type's own records: one row, its period and profiles
  model::EnduseProfiles EnduseProfiles;  // the end-use columns (column end uses + 1 is "Residual")
  QStringList ColumnNames;               // [e − 1]: the end-use columns and "Residual"
  EnduseEnergy EnduseEnergyTable;
  EnduseDayResult MeanDay;  // sum of the taken days (mean-day mode)
  int DaysTaken = 0;
  float PeriodPeak = 0;     // largest load of one interval of the taken days, Wh per interval
  double PeriodEnergy = 0;  // energy of the taken days, Wh
  DisplayUnits Units;
  QString ReportText;
  SegmentationGraph Graph;
};

// Segments the customer type of `lines` (one row prepared by the caller: customer type, tariff,
// profile multiple and description) over `start` … `end` with the session's calendar
// (`s.Model`) and the current case's climate (the case is read again). Mode 1 averages the taken
// days, mode 3 sums the energy of the period. Season and day type "*" take every day; otherwise a
// day is taken when its load type has that season and day type. The columns are the end-use
// classes of the country, or with `perCustomerType` the end uses linked to
// `s.Selection.CurrentCustomerId`. Not Ok after a message (missing climate, calendar, profiles,
// end-use columns; an unexpected error shows the step it happened in).
SegmentationResult EndUseSegmentation(session::Session& s, const QDate& start, const QDate& end, int mode,
                                      const QString& seasonId, const QString& daytypeId, bool perCustomerType,
                                      const model::CustomerAllocation& lines);

}  // namespace kw::estimation
