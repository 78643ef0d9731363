/*
 * Carries out the metered window's commands on its selected customers: deleting and copying their
 * days, drawing one customer's load and building the monthly demand table. Each command takes its
 * customer id from the window's grid rows and reads days at the case's intervals per day, which
 * CaseDayIntervals checks and may refuse with a DbError. Every DbError is caught at the command
 * level and shown through the session's prompter, so no command throws it to the window. ShowGraph
 * and CalcMonthDemand leave the computing to CustomerLoadGraph and MonthDemandLine and only handle
 * failures and show the result.
 */
#include "metered/customer_commands.h"

#include <algorithm>
#include <array>
#include <vector>

#include "estimation/display_units.h"
#include "metered/day_curves.h"
#include "model/metered_data.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/report_text.h"
#include "session/text.h"

namespace kw::metered {

using session::Button;
using session::Buttons;
using session::DbError;
using session::Session;

namespace {

QString RowText(const MeteredWindow& w, int row, const QString& column) {
  return session::TextOf(w.RowValue(row, column));
}

// The days from `first` to `last`, both counted (0 when last lies before first).
int DaysOf(const QDate& first, const QDate& last) {
  // daysTo is negative when `last` lies before `first`: last two days before first gives -2 + 1 =
  // -1, clamped to 0; equal dates give 1.
  return static_cast<int>(std::max<qint64>(0, first.daysTo(last) + 1));
}

// ---- The monthly demand table's fixed prices

constexpr std::array<bool, 12> kWinterMonth = {true,  true,  true,  true,  false, false,
                                               false, false, false, false, true,  true};
// Indexed by month - 1, as kWinterMonth is; MonthDemandLine divides an entry by 100 and uses it as
// that month's price in its second and third figures.
constexpr std::array<double, 12> kMonthList = {249.0249462, 241.3118534, 249.3441723, 239.3290139,
                                               228.8344892, 265.2092361, 238.5751478, 271.8479435,
                                               242.1344167, 228.5729933, 301.7,       266.46};
// The rates multiply an interval's energy in MonthDemandLine; kWinterReduction is taken off the
// winter prices of the third figure only.
constexpr float kSummerFlatRate = 25.48f;
constexpr float kWinterFlatRate = 17.51f;
constexpr float kWinterPeakRate = 87.9032f;
constexpr float kWinterReduction = 0.75f;
constexpr float kSurcharge2004 = 9.67f;
// Used by the `yearly` lambda of MonthDemandLine: added to a running sum after it is divided by
// 100, and the total multiplied by kYearFactor.
constexpr double kFixedCharge = 1000;
constexpr double kYearFactor = 1.24;
// The demand table reads a customer's days only up to the earlier of this date and its last
// metered day.
const QDate kDemandPeriodEnd(2004, 10, 31);

// Winter peak: the hours 8 to 11 and 17 to 20 of a Monday to Friday.
bool IsWinterPeak(const QDate& day, int hour) {
  // dayOfWeek counts Monday as 1, so up to 5 is Monday to Friday; `hour` is 1-based as
  // MonthDemandLine derives it from the interval index.
  return day.dayOfWeek() <= 5 && ((hour >= 8 && hour <= 11) || (hour >= 17 && hour <= 20));
}

}  // namespace

int DeleteCustomerDays(MeteredWindow& w) {
  Session& s = w.MeteredSession();
  session::Prompter& p = s.prompter();
  // No is the default button; any answer but Yes returns -1 before the busy state is set.
  if (p.ask(QStringLiteral("Do you really want to delete data from selected customers: "), Buttons::YesNo, {},
            Button::No) != Button::Yes)
    return -1;
  const session::BusyGuard busy(s.Busy, kTaskDelete);
  session::MeteredDatabase& db = w.Database();
  const QList<int> rows = w.SelectedRows();
  int total = 0;
  try {
    // All rows' deletions share this transaction: a DbError skips Commit, and the catch returns -1
    // without a count.
    session::TransactionScope transaction(db, kTaskDelete);
    // Rows are visited last to first; each row's id goes into the session selection before its
    // days are deleted.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
      const QString id = RowText(w, *it, QStringLiteral("SINGLECUSTID"));
      s.Selection.SelectedSingleCustId = id;
      p.yield();
      // In alias mode days are found by the row's ALIAS value, otherwise by its trimmed
      // SINGLECUSTID.
      if (db.UsesAlias) {
        const QVariant alias = w.RowValue(*it, QStringLiteral("ALIAS"));
        // A register row without an ALIAS has no days of its own.
        if (session::IsNull(alias)) continue;
        // exec's result, the rows it removed, is summed into the total that is shown and returned.
        total += db.exec(QStringLiteral("DELETE FROM METEREDDATA WHERE ALIAS = ?"), {alias});
      } else {
        total += db.exec(QStringLiteral("DELETE FROM METEREDDATA WHERE SINGLECUSTID = ?"), {session::TrimBlanks(id)});
      }
    }
    transaction.Commit();
  } catch (const DbError& e) {
    p.message(kw::session::FailureText(e, e.description()));
    return -1;
  }
  p.yield();
  p.message(QLatin1Char(' ') + QString::number(total) + QStringLiteral(" day records deleted."));
  return total;
}

void CopyCustomerData(MeteredWindow& w) {
  Session& s = w.MeteredSession();
  const int row = w.CurrentRow();
  if (row < 0) return;
  const QString id = RowText(w, row, QStringLiteral("SINGLECUSTID"));
  const std::optional<QString> target =
      s.prompter().input(QStringLiteral("Copy all data from ") + id + QStringLiteral(" to singlecustid: "), id);
  // A cancelled prompt (nullopt) or an empty id copies nothing; the prompt offers the source id
  // itself as its default.
  if (!target || target->isEmpty()) return;
  const session::BusyGuard busy(s.Busy, session::kTaskCopy);
  model::CopySingleCustData(s, w.Database(), id, *target);
}

std::optional<common::GraphRequest> CustomerLoadGraph(Session& s, const session::MeteredDatabase& db, int mode,
                                                      bool removeEstimated, const QString& singleCustId) {
  // Mode 6 draws one point per interval, mode 7 one point per day; any other mode asks nothing of
  // the database.
  if (mode != 6 && mode != 7) return std::nullopt;
  const bool perInterval = mode == 6;
  // Throws DbError for a case outside the packed range; ShowGraph catches it.
  const int n = CaseDayIntervals(s);
  const model::SingleCustInfo info = model::ReadSingleCustInfo(db, singleCustId, removeEstimated);
  const QDate first = info.FirstDate;
  const int days = DaysOf(first, info.LastDate);
  std::vector<float> values(static_cast<size_t>(days) * static_cast<size_t>(n), 0.0f);
  // A missing value (-100, where the meter gave none) is no energy, as a missing day is; the
  // measured parts of an interval of the case count. Intervals are drawn as the meter's power,
  // days as their energy.
  const model::MeteredPeriod read = model::ReadMeteredDays(
      s, db, values, singleCustId, info.Alias, first, info.LastDate, 0, 1, removeEstimated,
      perInterval ? model::DayRead::Power : model::DayRead::Energy, model::MissingValues::NoEnergy);

  // The unit follows the largest interval value: kWh/h as stored below 10, then MWh, GWh, TWh.
  const estimation::DisplayUnits units = estimation::SelectDisplayUnits(1000.0 * read.PeakValue, n);
  // SelectDisplayUnits is given the peak scaled by 1000, so its energy divisor is scaled back by
  // 1000 to apply to the stored values.
  const double divisor = units.DisplayEnergyDivisor / 1000.0;
  // An interval holds value × 24 / IntervalsPerDay of energy: its hours' share of the day.
  const double hoursPerInterval = 24.0 / n;

  common::GraphRequest r;
  r.GraphTitle = QStringLiteral("Metered load for id: ") + singleCustId;
  r.GraphXTitle = QStringLiteral("Time");
  r.GraphYTitle = units.DisplayEnergyUnit + (perInterval ? QStringLiteral("/h") : QStringLiteral("/day"));
  r.GraphSeriesNames = {r.GraphYTitle};
  r.GraphType = common::kGraphLine;
  r.GraphSource = common::kGraphSourceArray;
  // Per interval the graph has days × n points, per day just days: 3 days at 24 intervals give 72
  // points or 3.
  const int points = perInterval ? days * n : days;
  r.GraphValues = common::GraphValueArray(points, 1);
  r.GraphXLabels.reserve(points);
  for (int d = 0; d < days; ++d) {
    const QString date = session::GeneralDate(first.addDays(d));
    const float* day = values.data() + static_cast<size_t>(d) * static_cast<size_t>(n);
    if (perInterval) {
      for (int k = 0; k < n; ++k) {
        r.GraphXLabels << date + QLatin1Char(':') + QString::number(k + 1);
        // The value array is indexed from 1: with n = 24, the first interval of the second day (d
        // = 1, k = 0) lands in row 25.
        r.GraphValues(d * n + k + 1, 1) = day[k] / divisor;
      }
    } else {
      double energy = 0;
      // With n = 96 each interval is 0.25 hours, so a value of 4 adds 1 to the day's energy.
      for (int k = 0; k < n; ++k) energy += day[k] * hoursPerInterval;
      r.GraphXLabels << date;
      r.GraphValues(d + 1, 1) = energy / divisor;
    }
  }
  return r;
}

void ShowGraph(MeteredWindow& w, const QString& mode, bool removeEstimated, QString& singleCustId) {
  if (singleCustId.isEmpty()) {
    const int row = w.CurrentRow();
    if (row < 0) return;
    // The id found here is written back through the reference parameter.
    singleCustId = RowText(w, row, QStringLiteral("SINGLECUSTID"));
  }
  const QString m = session::TrimBlanks(mode);
  bool isNumber = false;
  // The mode text is parsed as a number and truncated by the cast below, so "6.9" draws per
  // interval as 6 does; text that is no number draws nothing.
  const double number = m.toDouble(&isNumber);
  if (!isNumber) return;
  Session& s = w.MeteredSession();
  std::optional<common::GraphRequest> request;
  // A database failure is shown in a message and no graph window opens.
  try {
    request = CustomerLoadGraph(s, w.Database(), static_cast<int>(number), removeEstimated, singleCustId);
  } catch (const DbError& e) {
    s.prompter().message(kw::session::FailureText(e, e.description()));
    return;
  }
  if (request) w.OpenGraph(*request);
}

QString MonthDemandLine(Session& s, const session::MeteredDatabase& db, const QString& singleCustId,
                        const QString& ean) {
  const int n = CaseDayIntervals(s);
  const model::SingleCustInfo info = model::ReadSingleCustInfo(db, singleCustId, s.RemoveEstimatedDays);
  const QDate first = info.FirstDate;
  // The period ends at the earlier of the customer's last day and kDemandPeriodEnd.
  const QDate end = info.LastDate > kDemandPeriodEnd ? kDemandPeriodEnd : info.LastDate;
  // A customer metered only after the period has no day in it: its line holds no energy.
  const int days = DaysOf(first, end);
  std::vector<float> values(static_cast<size_t>(days) * static_cast<size_t>(n), 0.0f);
  // With no day in the period the read is skipped and all three sums stay 0.
  if (days > 0)
    model::ReadMeteredDays(s, db, values, singleCustId, info.Alias, first, end, 0, 0, false, model::DayRead::Energy,
                           model::MissingValues::NoEnergy);

  const float hoursPerInterval = 24.0f / static_cast<float>(n);
  // a prices every interval at the flat rates; b at the month's price, with the peak rate in
  // winter peak hours; c as b less kWinterReduction in winter.
  float a = 0, b = 0, c = 0;
  std::array<float, 12> energy{};
  // Each month walks every day of the period and keeps only its own days, so days of the same
  // month in different years add into one month's sums.
  for (int m = 1; m <= 12; ++m) {
    const bool winter = kWinterMonth[static_cast<size_t>(m - 1)];
    const float price = static_cast<float>(kMonthList[static_cast<size_t>(m - 1)] / 100.0);
    for (int d = 0; d < days; ++d) {
      const QDate day = first.addDays(d);
      if (day.month() != m) continue;
      const float* v = values.data() + static_cast<size_t>(d) * static_cast<size_t>(n);
      float sum = 0;
      for (int k = 0; k < n; ++k) sum += v[k];
      // A day whose intervals sum to zero is skipped before its energy is priced.
      if (sum == 0) continue;
      // The surcharge of 2004 belongs to winter intervals only.
      const float surcharge = winter && day.year() == 2004 ? kSurcharge2004 : 0.0f;
      for (int k = 0; k < n; ++k) {
        const float e = v[k] * hoursPerInterval;
        energy[static_cast<size_t>(m - 1)] += e;
        if (!winter) {
          a += kSummerFlatRate * e;
          b += price * e;
          c += price * e;
          continue;
        }
        a += (surcharge + kWinterFlatRate) * e;
        // With n = 96 and k = 31, 31 × 24 / 96 = 7 by integer division, so hour 8, a peak hour on
        // a weekday; with n = 24, k = 7 also gives hour 8.
        const int hour = k * 24 / n + 1;
        if (IsWinterPeak(day, hour)) {
          b += (surcharge + kWinterPeakRate) * e;
          c += (surcharge + kWinterPeakRate - kWinterReduction) * e;
        } else {
          b += (price + surcharge) * e;
          c += (price + surcharge - kWinterReduction) * e;
        }
      }
    }
  }
  // A sum of 50000 gives (500 + 1000) × 1.24 = 1860.
  const auto yearly = [](float sum) { return session::GeneralNumber((sum / 100.0 + kFixedCharge) * kYearFactor); };
  // The cells are EAN, name, the figures a, b and c, then the twelve monthly energies, January
  // first.
  QStringList cells{ean, info.Name, yearly(a), yearly(b), yearly(c)};
  for (const float e : energy) cells << session::GeneralNumber(e);
  return cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
}

void CalcMonthDemand(MeteredWindow& w) {
  Session& s = w.MeteredSession();
  const QList<int> rows = w.SelectedRows();
  if (rows.isEmpty()) {
    s.prompter().message(QStringLiteral("Please select some rows from the grid first."));
    return;
  }
  session::ReportText text;
  try {
    // A DbError on any row drops the lines built so far and shows no table.
    for (const int row : rows) {
      text.AppendReportText(MonthDemandLine(s, w.Database(), RowText(w, row, QStringLiteral("SINGLECUSTID")),
                                            RowText(w, row, QStringLiteral("EAN"))));
    }
  } catch (const DbError& e) {
    s.prompter().message(kw::session::FailureText(e, e.description()));
    return;
  }
  w.ShowSpreadsheet(text.Text());
}

}  // namespace kw::metered
