#pragma once
// The daily temperatures of a climate station as the climate window reads them for its tips,
// statistics, graphs and exports: one query in date order into plain arrays; the periods that its
// two period boxes ask for; and the tip that tells a station's stored period and its gaps.

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

#include "session/database.h"

namespace kw::reference {

// The most rows one read of a station's days fetches: about a thousand years of days.
inline constexpr int kMaxClimateRows = 365000;

// A station's stored days in date order: `day` as Julian day numbers, `temperature` the day's
// mean temperature in °C.
struct ClimateDays {
  std::vector<qint64> day;
  std::vector<float> temperature;

  bool empty() const { return day.empty(); }
  size_t size() const { return day.size(); }
  QDate date(size_t k) const { return QDate::fromJulianDay(day[k]); }
};

// The temperature stored for a day without a measurement.
inline constexpr float kMissingDayTemperature = -100;

// The days of `days` that hold a measured temperature: the days marked missing left out.
ClimateDays MeasuredDays(const ClimateDays& days);

// A period of days; a missing end is open (the series' own first or last day).
struct DayPeriod {
  std::optional<QDate> first;
  std::optional<QDate> last;

  bool whole() const { return !first && !last; }
};

// The conditions that select a station's days inside a period.
session::Where ClimateDaysWhere(const QString& climateId, const DayPeriod& period = {});

// The station's days inside the period, in date order, at most kMaxClimateRows of them. The id is
// taken trimmed, as keys are stored. Throws DbError.
ClimateDays ReadClimateDays(const session::Connection& db, const QString& climateId, const DayPeriod& period = {});

// The first and last stored day of a station; nullopt when it has none. Throws DbError.
std::optional<DayPeriod> StoredClimatePeriod(const session::Connection& db, const QString& climateId);

// What the two period boxes ask for: the whole series when either holds "*", else the two dates
// as typed (the user's date format or ISO).
struct PeriodBoxes {
  enum class Fault { None, StartNotDate, EndNotDate };
  DayPeriod period;
  Fault fault = Fault::None;
};
PeriodBoxes ReadPeriodBoxes(const QString& startBox, const QString& endBox);

// The refusal of a start box that holds no date.
inline const QString kNotADate = QStringLiteral("THIS IS NOT A DATE.");

// A day as the period boxes, the tips and the graph labels show it: the user's short date.
QString DayText(const QDate& date);

// The tip over a station: its first and last stored day, measured or marked missing, and, below,
// every missing period from the one to the other: days without a row or marked missing. Empty when
// the station has no days.
QString ClimateTipText(const QString& climateId, const ClimateDays& days);

// The tips of the stations, each read from the database once and then kept until the station's
// days change (the window says so with Forget or Clear).
class ClimateTipCache {
 public:
  // The station's tip; empty when the station has no days or could not be read (the grid then
  // shows its own tip; a failed read is tried again next time).
  QString Tip(const session::Connection& db, const QString& climateId);
  void Forget(const QString& climateId);
  void Clear() { tips_.clear(); }
  // How many times a station's days were read.
  int Reads() const { return reads_; }

 private:
  QHash<QString, QString> tips_;
  int reads_ = 0;
};

}  // namespace kw::reference
