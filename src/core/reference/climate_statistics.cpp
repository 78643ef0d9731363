#include "reference/climate_statistics.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "session/clipboard_table.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/locale_text.h"
#include "session/model_writers.h"
#include "session/text.h"

namespace kw::reference {

using common::GraphRequest;
using session::Session;
using session::TrimBlanks;

namespace {

// Days of a year without 29 February before each month.
constexpr std::array<int, 12> kDaysBeforeMonth = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int kYearDays = 365;
// The longest station id a series gets.
constexpr int kSeriesIdLength = 8;

struct YearMonthDay {
  int year = 0;
  int month = 0;
  int day = 0;
};

YearMonthDay Split(qint64 julianDay) {
  YearMonthDay d;
  QDate::fromJulianDay(julianDay).getDate(&d.year, &d.month, &d.day);
  return d;
}

bool CountsForDegreeDays(int month, float t) { return month <= 6 ? t <= 9.0f : t <= 11.0f; }

// The lowest mean of a stored day and the next two stored days of its year, the year's first
// days following its last: gaps between stored days do not matter. 99 when the year has fewer
// than three stored days.
double LowestThreeDayMean(const std::vector<float>& t, size_t begin, size_t end) {
  double lowest = 99;
  const size_t n = end - begin;
  if (n < 3) return lowest;
  for (size_t k = 0; k < n; ++k) {
    const double sum = static_cast<double>(t[begin + k]) + t[begin + (k + 1) % n] + t[begin + (k + 2) % n];
    lowest = std::min(lowest, sum / 3.0);
  }
  return lowest;
}

}  // namespace

// ---- Degree days ------------------------------------------------------------------------------

std::vector<DegreeDayYear> DegreeDayYears(const ClimateDays& stored) {
  const ClimateDays days = MeasuredDays(stored);
  std::vector<DegreeDayYear> years;
  const size_t n = days.size();
  size_t begin = 0;
  while (begin < n) {
    const int year = Split(days.day[begin]).year;
    size_t end = begin;
    DegreeDayYear y;
    y.year = year;
    double sum = 0;
    for (; end < n; ++end) {
      const YearMonthDay d = Split(days.day[end]);
      if (d.year != year) break;
      const float t = days.temperature[end];
      if (CountsForDegreeDays(d.month, t)) y.degreeDays += 17.0 - t;
      sum += t;
    }
    y.lowest = LowestThreeDayMean(days.temperature, begin, end);
    y.missing = session::DaysInYear(year) - static_cast<int>(end - begin);
    // Divided by 365 whatever the number of measured days, also in a leap year: the figure keeps
    // the meaning it has always had in the tables users compare with.
    y.average = static_cast<float>(sum / kYearDays);
    years.push_back(y);
    begin = end;
  }
  return years;
}

QString DegreeDayTable(const QString& climateId, const std::vector<DegreeDayYear>& years) {
  const QString tab = QStringLiteral("\t");
  const QString picture = QStringLiteral("####.##");
  QString text =
      QStringLiteral("CLIMATEID\tYear\tDegree days\tLowest temperature\tMissing days\tAverage") + session::CrLf;
  for (const DegreeDayYear& y : years) {
    text += climateId + tab + QString::number(y.year) + tab + session::Format(y.degreeDays, picture) + tab +
            session::Format(y.lowest, picture) + tab + QString::number(y.missing) + tab +
            session::GeneralNumber(y.average) + session::CrLf;
  }
  return text;
}

std::optional<DegreeDayResult> EstimateDegreeDays(Session& s, const QString& currentId) {
  session::Prompter& p = s.prompter();
  const auto id = p.input(QStringLiteral("Estimate degree days for climate id"),
                          QStringLiteral("Estimation of Degree days"), currentId);
  if (!id || id->isEmpty()) return std::nullopt;
  ClimateDays days;
  try {
    days = ReadClimateDays(s.MainConnection, *id);
  } catch (const session::DbError& e) {
    p.message(kw::session::FailureText(e, QStringLiteral("Error in DegreeDays: ") + e.description()));
    return std::nullopt;
  }
  const std::vector<DegreeDayYear> years = DegreeDayYears(days);
  DegreeDayResult out{*id, DegreeDayTable(*id, years), {}};
  if (!years.empty()) {
    const int last = years.back().year;
    out.lastYear = {QDate(last, 1, 1), QDate(last, 12, 31)};
  }
  return out;
}

// ---- Average year -----------------------------------------------------------------------------

std::vector<std::optional<float>> AverageYear(const ClimateDays& stored) {
  const ClimateDays days = MeasuredDays(stored);
  std::array<double, kYearDays> sum{};
  std::array<int, kYearDays> count{};
  for (size_t k = 0; k < days.size(); ++k) {
    const YearMonthDay d = Split(days.day[k]);
    if (d.month == 2 && d.day == 29) continue;
    const int n = kDaysBeforeMonth[static_cast<size_t>(d.month - 1)] + d.day - 1;
    sum[static_cast<size_t>(n)] += days.temperature[k];
    ++count[static_cast<size_t>(n)];
  }
  std::vector<std::optional<float>> year(kYearDays);
  for (size_t n = 0; n < kYearDays; ++n) {
    if (count[n] > 0) year[n] = static_cast<float>(sum[n] / count[n]);
  }
  return year;
}

namespace {

// The series id and year of an answer "id,year": the year is all that follows the id, in digits
// ("2,000" is not cut into the year 2). nullopt when the answer holds no id or no such year, with
// `grouped` the message of a year grouped as the locale groups thousands.
std::optional<std::pair<QString, int>> SeriesAnswer(const QString& answer, QString& grouped) {
  QStringView rest = answer;
  const QString id = TrimBlanks(session::NextField(rest, {})).left(kSeriesIdLength);
  const QString yearText = TrimBlanks(rest.toString());
  grouped = session::AmbiguousTypedNumber(yearText).value_or(QString());
  const bool digits = !yearText.isEmpty() && std::all_of(yearText.begin(), yearText.end(), [](QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
  });
  const auto year = digits ? session::TypedWhole(yearText, 1, 9999) : std::nullopt;
  if (id.isEmpty() || !year) return std::nullopt;
  return std::pair{id, static_cast<int>(*year)};
}

}  // namespace

AverageOutcome EstimateAverage(Session& s, const QString& climateId) {
  AverageOutcome out;
  if (TrimBlanks(climateId).isEmpty()) return out;
  session::Prompter& p = s.prompter();
  try {
    out.stored = StoredClimatePeriod(s.MainConnection, climateId);
  } catch (const session::DbError& e) {
    p.message(session::FailureText(e, QStringLiteral("Error in EstimateAverage: ") + e.description()));
    return out;
  }
  if (!out.stored) return out;
  s.Case.CurrentClimateId = climateId;

  const QString proposal =
      TrimBlanks(climateId) + QStringLiteral("-average,") + QString::number(out.stored->first->year());
  std::optional<std::pair<QString, int>> series;
  for (;;) {
    const auto answer = p.input(QStringLiteral("Give new name of series, YEAR"),
                                QStringLiteral("Estimate temperature average for station:") + climateId, proposal);
    if (!answer || answer->isEmpty()) return out;
    QString grouped;
    series = SeriesAnswer(*answer, grouped);
    if (!series) {
      // An answer without a name or a whole year is told, and the same box asked again.
      p.message(!grouped.isEmpty() ? grouped
                                   : QStringLiteral("Give the series' name and its year, a whole number from 1 to "
                                                    "9999, as ") +
                                         proposal + QLatin1Char('.'));
      continue;
    }
    if (session::DaysInYear(series->second) != 366) break;
    p.message(QStringLiteral("Year must not be a leap year!"));
  }
  const auto& [seriesId, year] = *series;

  const session::BusyGuard busy(s.Busy, session::kTaskEstimation);
  session::Connection& db = s.MainConnection;
  bool began = false;
  try {
    const std::vector<std::optional<float>> mean = AverageYear(ReadClimateDays(db, climateId));
    const QDate january1(year, 1, 1);
    // The series' station row is stored with its days, in their transaction: its name is asked
    // before either is written.
    const std::optional<QString> name = session::MissingClimateName(s, seriesId);
    db.beginTransaction();
    began = true;
    for (size_t n = 0; n < mean.size(); ++n) {
      // The series is stored whole or not at all: a day that cannot be written has been told.
      if (mean[n] &&
          !session::UpdateClimateData(s, seriesId, january1.addDays(static_cast<qint64>(n)), *mean[n], out.written)) {
        db.rollback();
        out.written = 0;
        return out;
      }
    }
    int added = 0;
    if (name) session::AddClimateNamed(s, seriesId, *name, added);
    db.commit();
    began = false;
  } catch (const std::exception& e) {
    if (began) {
      db.rollback();
      out.written = 0;
    }
    p.message(session::FailureText(e, QStringLiteral("Error in EstimateAverage: ") + QString::fromStdString(e.what())));
    return out;
  }
  out.seriesId = seriesId;
  p.message(QString::number(out.written) + QStringLiteral(" records inserted."));
  return out;
}

// ---- Monthly means ----------------------------------------------------------------------------

std::vector<MonthMean> MonthMeans(const ClimateDays& stored) {
  const ClimateDays days = MeasuredDays(stored);
  std::vector<MonthMean> months;
  int count = 0;
  int year = 0, month = 0;
  for (size_t k = 0; k < days.size(); ++k) {
    const YearMonthDay d = Split(days.day[k]);
    if (months.empty() || d.year != year || d.month != month) {
      if (!months.empty()) months.back().mean /= count;
      year = d.year;
      month = d.month;
      months.push_back({QDate(year, month, 1), 0});
      count = 0;
    }
    months.back().mean += days.temperature[k];
    ++count;
  }
  if (!months.empty()) months.back().mean /= count;
  return months;
}

GraphRequest MonthAverageGraph(const QString& stationName, const std::vector<MonthMean>& means) {
  GraphRequest r = TemperatureGraph(stationName, QStringLiteral("Mean monthly temperature"),
                                    QStringLiteral("Average monthly temperature"));
  const int points = static_cast<int>(means.size());
  if (points == 0) return r;
  r.GraphValues = common::GraphValueArray(points, 1);
  for (int j = 0; j < points; ++j) {
    r.GraphXLabels << session::Format(means[static_cast<size_t>(j)].month, QStringLiteral("mmmm yyyy"));
    r.GraphValues(j + 1, 1) = means[static_cast<size_t>(j)].mean;
  }
  return r;
}

std::optional<ClimateGraph> EstimateMonthAverage(Session& s, const QString& climateId, const QString& stationName,
                                                 const QString& startBox, const QString& endBox) {
  s.Selection.SelectedClimateId = climateId;
  const auto days = ReadChosenDays(s, climateId, startBox, endBox, false);
  if (!days) return std::nullopt;
  const std::vector<MonthMean> means = MonthMeans(*days);
  if (means.empty()) {
    s.prompter().message(NoTemperatureData(climateId));
    return std::nullopt;
  }
  return ClimateGraph{MonthAverageGraph(stationName, means), {days->date(0), days->date(days->size() - 1)}};
}

}  // namespace kw::reference
