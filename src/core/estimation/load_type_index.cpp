#include "estimation/load_type_index.h"

#include "session/dates.h"
#include "session/format.h"

namespace kw::estimation {

using model::CalendarDefinition;
using model::TempBandTable;
using session::Session;

namespace {

template <typename T>
const T& Entry(const std::vector<T>& table, int i) {
  static const T none{};
  return i >= 0 && static_cast<std::size_t>(i) < table.size() ? table[static_cast<std::size_t>(i)] : none;
}

QString LoadTypeKey(const QString& seasonId, const QString& daytypeId, int band) {
  return seasonId + QChar(0x1f) + daytypeId + QChar(0x1f) + QString::number(band);
}

void ReportNoLoadType(Session& s, const CalendarDefinition& d, int band, const QString& seasonId,
                      const QString& daytypeId, float temperature, int dayNo, const QDate& date) {
  s.prompter().message(QStringLiteral("Not able to find loadtypeindex for date:") +
                       session::Format(date, s.ShortDateFormat) + QStringLiteral("\n JT: ") + QString::number(band) +
                       QStringLiteral("\n SEASONID: ") + seasonId + QStringLiteral("\n DAYTYPEID: ") + daytypeId +
                       QStringLiteral("\n Dobject.MaxLoadType: ") + QString::number(d.MaxLoadType) +
                       QStringLiteral("\n Temperature: ") + session::GeneralNumber(temperature) +
                       QStringLiteral("\n idayno: ") + QString::number(dayNo));
}

// Sunday 1 … Saturday 7.
int WeekdayNumber(const QDate& date) { return date.dayOfWeek() % 7 + 1; }

}  // namespace

std::optional<int> GetSeasonIndex(session::Prompter& prompter, const QDate& date, const model::SeasonPeriods& periods) {
  const QString& type = periods.CalendarType;
  int period = 0;
  if (type == QLatin1String("M")) {
    period = date.month();
  } else if (type == QLatin1String("W")) {
    period = (date.dayOfYear() + 6) / 7;
  } else if (type == QLatin1String("WD")) {
    period = (date.dayOfYear() + 13) / 14;
  } else if (type == QLatin1String("WN")) {
    period = session::WeekNumber(date);
  } else {
    prompter.message(QStringLiteral("undefined calendar type given: ") + type);
    return std::nullopt;
  }
  return Entry(periods.Seasons, period);
}

TempBandMatch FindTempBand(const TempBandTable& bands, const QString& seasonId, float temperature) {
  for (int i = 1; i <= bands.NoOfTempBands(); ++i) {
    const model::TempBandRow& b = bands[i];
    if (b.SeasonId != model::Wildcard && b.SeasonId == seasonId && b.TLow <= temperature && temperature <= b.THigh)
      return {i, b.TypicalTemp};
  }
  return {1, 0.0f};
}

int FindLoadTypeIndex(Session& s, const CalendarDefinition& d, const TempBandTable& bands, int seasonIndex,
                      int daytypeNo, int dayNo, float temperature, const QDate& date) {
  const QString& seasonId = Entry(d.SeasonIds, seasonIndex);
  const QString& daytypeId = Entry(d.DaytypeIds, daytypeNo);
  const int band = FindTempBand(bands, seasonId, temperature).Band;
  for (int i = 1; i <= d.MaxLoadType; ++i) {
    if (d.LoadTypeBandNo[static_cast<std::size_t>(i)] == band &&
        d.LoadTypeSeasonId[static_cast<std::size_t>(i)] == seasonId &&
        d.LoadTypeDaytypeId[static_cast<std::size_t>(i)] == daytypeId)
      return i;
  }
  ReportNoLoadType(s, d, band, seasonId, daytypeId, temperature, dayNo, date);
  return -1;
}

std::optional<DayCalendar> DayCalendar::Read(Session& s, const CalendarDefinition& d, const TempBandTable& bands) {
  DayCalendar c(s, d, bands);
  try {
    std::optional<model::WeekDaytypes> week = model::ReadWeekDaytypes(s, s.Case.CurrentCountryId, d);
    if (!week) return std::nullopt;
    c.week_ = *week;
    std::optional<model::SeasonPeriods> periods = model::ReadSeasonPeriods(s, s.Case.CurrentCountryId, d);
    if (!periods) return std::nullopt;
    c.periods_ = std::move(*periods);
  } catch (const std::exception& e) {
    s.prompter().message(kw::session::FailureText(e, QStringLiteral("Error in DefineLoadTypeIndexPeriod:") + QString::fromStdString(e.what())));
    return std::nullopt;
  }
  for (int i = d.MaxLoadType; i >= 1; --i) {  // from the top, so the first load type of a key stays
    const auto k = static_cast<std::size_t>(i);
    c.loadTypes_.insert(LoadTypeKey(d.LoadTypeSeasonId[k], d.LoadTypeDaytypeId[k], d.LoadTypeBandNo[k]), i);
  }
  return c;
}

int DayCalendar::LoadTypeOfDay(const QDate& date, int dayNo, int daytypeNo, float temperature) {
  const std::optional<int> season = GetSeasonIndex(s_->prompter(), date, periods_);
  if (!season) return -1;
  const QString& seasonId = Entry(d_->SeasonIds, *season);
  const QString& daytypeId = Entry(d_->DaytypeIds, daytypeNo);
  const int band = FindTempBand(*bands_, seasonId, temperature).Band;
  const auto found = loadTypes_.constFind(LoadTypeKey(seasonId, daytypeId, band));
  if (found != loadTypes_.constEnd()) return *found;
  ReportNoLoadType(*s_, *d_, band, seasonId, daytypeId, temperature, dayNo, date);
  return -1;
}

const std::vector<model::Holiday>* DayCalendar::FixedHolidays(int year) {
  auto it = fixed_.find(year);
  if (it == fixed_.end()) {
    std::optional<std::vector<model::Holiday>> read =
        model::ReadFixedHolidays(*s_, year, s_->Case.CurrentCountryId, *d_);
    if (!read) return nullptr;
    it = fixed_.emplace(year, std::move(*read)).first;
  }
  return &it->second;
}

bool DayCalendar::FillLoadTypes(const QDate& start, std::span<const float> temps, std::span<int> loadTypes) {
  try {
    return Fill(start, temps, loadTypes);
  } catch (const std::exception& e) {
    s_->prompter().message(kw::session::FailureText(e, QStringLiteral("Error in DefineLoadTypeIndexPeriod:") + QString::fromStdString(e.what())));
    return false;
  }
}

bool DayCalendar::Fill(const QDate& start, std::span<const float> temps, std::span<int> loadTypes) {
  const int n = static_cast<int>(loadTypes.size());
  if (temps.size() < loadTypes.size()) throw EstimationError(QStringLiteral("Too few temperatures for the period."));
  auto dateOf = [&](int d) { return start.addDays(d); };

  // A day-type code: a holiday-only load type as it is, else a week day type placed by season and band.
  auto apply = [&](int code, int d) {
    int& slot = loadTypes[static_cast<std::size_t>(d)];
    if (code > d_->NoOfSeasonLoadTypes) {
      slot = code;
      return true;
    }
    slot = LoadTypeOfDay(dateOf(d), d + 1, code, temps[static_cast<std::size_t>(d)]);
    return slot >= 0;
  };
  auto applyOnDate = [&](int code, const QDate& date) {
    const qint64 d = start.daysTo(date);
    return d < 0 || d >= n || apply(code, static_cast<int>(d));
  };

  for (int d = 0; d < n; ++d) {
    const int daytype = week_.Daytypes[static_cast<std::size_t>(WeekdayNumber(dateOf(d)))];
    if (!apply(daytype, d)) return false;
  }
  if (n > 0) {
    for (int year = start.year(); year <= dateOf(n - 1).year(); ++year) {
      const std::vector<model::Holiday>* fixed = FixedHolidays(year);
      if (!fixed) return false;
      for (const model::Holiday& h : *fixed) {
        if (h.Date != session::ZeroDate && !applyOnDate(h.DaytypeCode, h.Date)) return false;
      }
      if (!moveable_) {
        moveable_ = model::ReadMoveableHolidays(*s_, s_->Case.CurrentCountryId, *d_);
        if (!moveable_) return false;
      }
      const QDate easter = session::EasterDate(year);
      for (const model::MoveableHoliday& m : *moveable_) {
        if (!applyOnDate(m.LoadType, easter.addDays(m.DayOffset))) return false;
      }
    }
    if (!summer_) summer_ = model::ReadSummerHoliday(*s_, s_->Case.CurrentCountryId, *d_);
    if (summer_->Defined) {
      for (int d = 0; d < n; ++d) {
        const int week = session::WeekNumber(dateOf(d));
        if (week >= summer_->StartWeek && week <= summer_->EndWeek && !apply(summer_->DaytypeCode, d)) return false;
      }
    }
  }
  for (int d = 0; d < n; ++d) {
    if (loadTypes[static_cast<std::size_t>(d)] == 0) {
      s_->prompter().message(QStringLiteral("Error in finding daytype for day: ") +
                             session::Format(dateOf(d), s_->ShortDateFormat));
      return false;
    }
  }
  return true;
}

void MarkLoadTypesUsed(CalendarDefinition& d, std::span<const int> loadTypes, bool clearFirst) {
  d.LoadTypeUsed.resize(static_cast<std::size_t>(std::max(d.MaxLoadType, 0)) + 1, false);
  if (clearFirst) std::fill(d.LoadTypeUsed.begin(), d.LoadTypeUsed.end(), false);
  for (const int t : loadTypes) {
    if (t >= 1 && t <= d.MaxLoadType) d.LoadTypeUsed[static_cast<std::size_t>(t)] = true;
  }
}

bool DefineLoadTypeIndexSeries(Session& s, const QDate& start, int n, std::span<int> loadTypes, CalendarDefinition& d,
                               const TempBandTable& bands, std::span<const float> temps,
                               model::SeasonPeriods* periods) {
  if (n < 0 || static_cast<std::size_t>(n) > loadTypes.size() || static_cast<std::size_t>(n) > temps.size()) {
    s.prompter().message(QStringLiteral("Error in DefineLoadTypeIndexPeriod:") +
                         QStringLiteral("The day tables hold fewer days than the period."));
    return false;
  }
  std::optional<DayCalendar> c = DayCalendar::Read(s, d, bands);
  if (!c) return false;
  if (periods) *periods = c->Periods();
  const std::span<int> days = loadTypes.first(static_cast<std::size_t>(n));
  if (!c->FillLoadTypes(start, temps.first(static_cast<std::size_t>(n)), days)) return false;
  MarkLoadTypesUsed(d, days, true);
  return true;
}

bool DefineLoadTypeIndexPeriod(Session& s, const QDate& start, int n, DayRowTable<int>& loadTypes,
                               CalendarDefinition& d, const TempBandTable& bands, const DayRowTable<float>& temps,
                               int row, model::SeasonPeriods* periods) {
  return DefineLoadTypeIndexSeries(s, start, n, loadTypes.Column(row), d, bands, temps.Column(row), periods);
}

}  // namespace kw::estimation
