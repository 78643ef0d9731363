#pragma once
// The profile stores an estimation works on: for every customer line (or row) and load type, the
// day curve of each plane as energy per interval. Each plane is one contiguous float array laid
// out [line][load type][interval], so the curve of one line and load type is `Intervals()`
// consecutive values. Lines and load types count from 1, intervals from 0.
//
// The stores belong to whoever runs the calculation (the estimation's result, or a window that
// estimates on its own records); a load sizes them from the data and zeroes them.

#include <array>
#include <cstddef>
#include <vector>

#include "model/records.h"

namespace kw::model {

// Profile planes: A the temperature gradient, B the value at the band's typical temperature,
// S the standard deviation.
enum Plane : int { PlaneA = 0, PlaneB = 1, PlaneS = 2 };
inline constexpr std::array<Plane, 3> AllPlanes{PlaneA, PlaneB, PlaneS};
// The plane's letter in the TYPE column.
inline QString PlaneLetter(Plane p) { return QString(QChar("ABS"[p])); }

// One value per line and load type.
template <typename T>
class LineLoadTypeTable {
 public:
  LineLoadTypeTable() = default;
  LineLoadTypeTable(int lines, int loadTypes)
      : lines_(lines), loadTypes_(loadTypes), data_(static_cast<std::size_t>(lines) * loadTypes, T{}) {}
  int Lines() const { return lines_; }
  int LoadTypes() const { return loadTypes_; }
  T& operator()(int line, int loadType) { return data_[Index(line, loadType)]; }
  const T& operator()(int line, int loadType) const { return data_[Index(line, loadType)]; }

 private:
  std::size_t Index(int line, int loadType) const {
    return static_cast<std::size_t>(line - 1) * static_cast<std::size_t>(loadTypes_) +
           static_cast<std::size_t>(loadType - 1);
  }
  int lines_ = 0;
  int loadTypes_ = 0;
  std::vector<T> data_;
};

// One plane: a day curve per line and load type.
class ProfileCube {
 public:
  ProfileCube() = default;
  ProfileCube(int lines, int loadTypes, int intervals)
      : lines_(lines),
        loadTypes_(loadTypes),
        intervals_(intervals),
        data_(static_cast<std::size_t>(lines) * loadTypes * intervals, 0.0f) {}
  int Lines() const { return lines_; }
  int LoadTypes() const { return loadTypes_; }
  int Intervals() const { return intervals_; }
  // The Intervals() values of a line's load type.
  float* Curve(int line, int loadType) { return data_.data() + Offset(line, loadType); }
  const float* Curve(int line, int loadType) const { return data_.data() + Offset(line, loadType); }
  // Value of interval j (from 0).
  float At(int line, int loadType, int j) const { return data_[Offset(line, loadType) + static_cast<std::size_t>(j)]; }
  // The whole plane: the curve of (line, load type) starts at Offset(line, load type).
  const std::vector<float>& Data() const { return data_; }
  std::size_t Offset(int line, int loadType) const {
    return (static_cast<std::size_t>(line - 1) * static_cast<std::size_t>(loadTypes_) +
            static_cast<std::size_t>(loadType - 1)) *
           static_cast<std::size_t>(intervals_);
  }

 private:
  int lines_ = 0;
  int loadTypes_ = 0;
  int intervals_ = 0;
  std::vector<float> data_;
};

// The customer-type profiles of the lines of a case, in Wh per interval and customer
// (stored kW × IntegrationMinutes / 60 × 1000, scaled by the line's profile multiple).
struct CustomerTypeProfiles {
  std::array<ProfileCube, 3> Planes;  // [Plane]
  // DAYS of the matching TOTALLOADCONFIDENCE row; 0 when there is none.
  LineLoadTypeTable<int> ProfileConfidenceDays;
  // True where the load type's curve is missing for the line: the default load type's curve was
  // put in its place for some plane, or there is no plane B at all (plane A or S missing for
  // both reads as zeros).
  LineLoadTypeTable<char> MissingCustomerTypeProfile;

  const ProfileCube& operator[](Plane p) const { return Planes[p]; }
  ProfileCube& operator[](Plane p) { return Planes[p]; }
};

// The end-use profiles of rows and end-use columns, in Wh per interval and unit
// (stored W × IntegrationMinutes / 60, scaled by the links' multiples). Cells of a column that a
// row has no end use for stay 0.
struct EnduseProfiles {
  std::vector<EnduseClassRow> EnduseClasses{EnduseClassRow{}};  // columns 1 … NoOfEnduseClasses()
  std::vector<std::array<ProfileCube, 3>> Columns{{}};          // [column][Plane]
  int NoOfEnduseClasses() const { return static_cast<int>(EnduseClasses.size()) - 1; }
  const ProfileCube& Plane(int column, kw::model::Plane p) const {
    return Columns[static_cast<std::size_t>(column)][p];
  }
  ProfileCube& Plane(int column, kw::model::Plane p) { return Columns[static_cast<std::size_t>(column)][p]; }
};

}  // namespace kw::model
