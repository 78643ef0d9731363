/*
 * Serves one analysis period (first … last) with customer info, metered days, station periods, and
 * each day's temperature and load type. Caches are keyed by trimmed, upper-cased station id. A
 * station's temperatures are read once over the whole period. Its load types are placed by the day
 * calendar only when asked for, in a window that widens to cover each request.
 */
#include "analysis/metered_source.h"

#include <algorithm>
#include <stdexcept>

#include "session/text.h"

namespace kw::analysis {

namespace {

QString StationKey(const QString& climateId) { return session::TrimBlanks(climateId).toUpper(); }
// A blank id or "?" means no station: its days get temperature 0, not Missing.
bool NoStation(const QString& climateId) {
  const QString id = StationKey(climateId);
  return id.isEmpty() || id == QLatin1String("?");
}

}  // namespace

MeteredSource::MeteredSource(session::Session& s, session::MeteredDatabase& metered, const model::ModelState& calendar,
                             const QDate& first, const QDate& last)
    : s_(s), metered_(metered), calendar_(calendar), first_(first), last_(last) {}

bool MeteredSource::Ready() {
  // A failed read leaves days_ empty, so the next call reads the calendar again.
  if (!days_) days_ = estimation::DayCalendar::Read(s_, calendar_.Dobject, calendar_.TempBands);
  return days_.has_value();
}

model::SingleCustInfo MeteredSource::Info(const QString& singleCustId) {
  return model::ReadSingleCustInfo(metered_, singleCustId, false);
}

model::ClimatePeriod MeteredSource::ClimatePeriodOf(const QString& climateId) {
  const QString key = StationKey(climateId);
  const auto known = periods_.constFind(key);
  if (known != periods_.constEnd()) return *known;
  // The read gets the id as given; the cache uses the key.
  const model::ClimatePeriod p = model::ReadStationPeriod(s_, climateId);
  periods_.insert(key, p);
  return p;
}

model::MeteredPeriod MeteredSource::ReadDays(const QString& singleCustId, int alias, const QDate& start,
                                             const QDate& end, float fill, int checkMode, bool skipEstimated,
                                             CustomerPeriod& into) {
  const int intervals = s_.Case.IntervalsPerDay;
  // Both ends are included: start == end gives 1 day, and end before start gives 0, so nothing is
  // read.
  const int days = static_cast<int>(std::max<qint64>(start.daysTo(end) + 1, 0));
  into.Reset(start, days, intervals);
  if (days == 0) return {};
  std::fill(into.Values.begin(), into.Values.end(), fill);
  return model::ReadMeteredDays(s_, metered_, into.Values, singleCustId, alias, start, end, fill, checkMode,
                                skipEstimated, model::DayRead::Power);
}

MeteredSource::Station& MeteredSource::StationOf(const QString& climateId) {
  const QString key = StationKey(climateId);
  auto it = stations_.find(key);
  if (it == stations_.end()) {
    Station st;
    if (NoStation(climateId)) {
      // One 0 per day of first … last, so every day has a temperature.
      st.temps.assign(static_cast<std::size_t>(std::max<qint64>(first_.daysTo(last_) + 1, 0)), 0.0f);
    } else {
      st.temps = model::ReadStationDays(s_, climateId, first_, last_, Missing, QStringLiteral("P")).Temperatures;
    }
    it = stations_.insert(key, std::move(st));
  }
  return *it;
}

bool MeteredSource::Place(Station& st, int from, int to) {
  // placedTo is exclusive: placedFrom 10 with 10 load types covers days 10 … 19.
  const int placedTo = st.placedFrom + static_cast<int>(st.loadTypes.size());
  if (!st.loadTypes.empty() && from >= st.placedFrom && to <= placedTo) return true;
  if (!st.loadTypes.empty()) {
    // The window becomes the union of the old one and the request: old 10 … 19 with request 25 …
    // 29 gives from 10, to 30, and all 20 days are placed again.
    from = std::min(from, st.placedFrom);
    to = std::max(to, placedTo);
  }
  if (!Ready()) return false;
  std::vector<int> placed(static_cast<std::size_t>(to - from));
  const std::span<const float> temps =
      std::span<const float>(st.temps).subspan(static_cast<std::size_t>(from), placed.size());
  // When the calendar fails, the previously placed window stays as it was.
  if (!days_->FillLoadTypes(first_.addDays(from), temps, placed)) return false;
  st.placedFrom = from;
  st.loadTypes = std::move(placed);
  return true;
}

MeteredSource::DayFill MeteredSource::Days(const QString& climateId, const QDate& start, std::span<float> temps,
                                           std::span<int> loadTypes) {
  Station& st = StationOf(climateId);
  const qint64 offset = first_.daysTo(start);
  const qint64 n = static_cast<qint64>(temps.size());
  // The request must lie inside the period, and both spans must be the same length.
  if (offset < 0 || offset + n > static_cast<qint64>(st.temps.size()) || loadTypes.size() != temps.size())
    throw std::invalid_argument("The days asked for lie outside the analysis period.");
  const auto from = st.temps.begin() + offset;
  std::copy(from, from + n, temps.begin());
  // A real station with every requested day Missing leaves loadTypes untouched.
  if (!NoStation(climateId) && std::all_of(temps.begin(), temps.end(), [](float t) { return t == Missing; }))
    return DayFill::NoTemperature;
  if (n == 0) return DayFill::Ok;
  if (!Place(st, static_cast<int>(offset), static_cast<int>(offset + n))) return DayFill::CalendarFailed;
  // Place has made the window cover the request, so offset − placedFrom is where the request
  // starts within it.
  const auto placed = st.loadTypes.begin() + (offset - st.placedFrom);
  std::copy(placed, placed + n, loadTypes.begin());
  return DayFill::Ok;
}

}  // namespace kw::analysis
