#pragma once
// Where an analysis run reads its data: the metered customers' register rows and days, the climate
// stations' temperatures and the calendar's placing of days. The run asks through this one class,
// which keeps what several customers share (a station's temperatures, the calendar's rules) for
// the length of the run.

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>
#include <span>
#include <vector>

#include "analysis/customer_period.h"
#include "estimation/load_type_index.h"
#include "model/climate.h"
#include "model/metered_data.h"
#include "model/records.h"
#include "session/session.h"

namespace kw::analysis {

// Every read of a customer's days or of a station's temperatures that fails throws its DbError,
// told by none: the run stops at it (a read another program's hold keeps from the file gives the
// in-use failure).
class MeteredSource {
 public:
  // Reads for `calendar` (which must outlive the source) over the run's period `first` … `last`.
  MeteredSource(session::Session& s, session::MeteredDatabase& metered, const model::ModelState& calendar,
                const QDate& first, const QDate& last);

  // Reads the calendar's rules for placing days; false after their message.
  bool Ready();

  // The register row and the span of metered days of a customer (estimated days included).
  model::SingleCustInfo Info(const QString& singleCustId);
  // The stored span of a station (status 1 after its message when CLIMATE lacks it).
  model::ClimatePeriod ClimatePeriodOf(const QString& climateId);

  // Sizes `into` for `start` … `end` and reads the customer's days into its values as the meter's
  // power (model::DayRead::Power); the statistics cover the days that pass the day test of
  // `checkMode`.
  model::MeteredPeriod ReadDays(const QString& singleCustId, int alias, const QDate& start, const QDate& end,
                                float fill, int checkMode, bool skipEstimated, CustomerPeriod& into);

  // The station's temperatures of the days from `start` (Missing for a day without one; 0 on every
  // day for no station, "" or "?") and the load type each day gets under them. A station's days
  // are placed once for the days its customers ask for.
  enum class DayFill { Ok, NoTemperature, CalendarFailed };
  DayFill Days(const QString& climateId, const QDate& start, std::span<float> temps, std::span<int> loadTypes);

  session::Session& Session() const { return s_; }
  session::MeteredDatabase& Metered() const { return metered_; }

 private:
  struct Station {
    std::vector<float> temps;  // from first_ on; Missing where none is stored
    int placedFrom = 0;        // the days placed: from first_ + placedFrom on
    std::vector<int> loadTypes;
  };
  Station& StationOf(const QString& climateId);
  // Places the days `from` … `to` − 1 (counted from first_) of the station, and those placed before.
  bool Place(Station& st, int from, int to);

  session::Session& s_;
  session::MeteredDatabase& metered_;
  const model::ModelState& calendar_;
  QDate first_;
  QDate last_;
  std::optional<estimation::DayCalendar> days_;
  QHash<QString, Station> stations_;
  QHash<QString, model::ClimatePeriod> periods_;
};

}  // namespace kw::analysis
