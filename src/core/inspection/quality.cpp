/*
 * Measures how completely the metered database holds customers' days, and compares the load
 * profiles of customers with and without load control. The two quality commands share one input
 * box (AskQualityPeriod): its proposal comes from QualityPeriodDefault, and ReadQualityPeriod
 * parses each answer. QualityPerWeek narrows the period to the stored days and reads each chosen
 * customer into one reused MeteredSeries. WeeklyAvailability turns that series into week
 * percentages, which feed a graph of the mean over customers and a tab-separated table.
 * QualityOfMeteredEnergy counts each customer's days with one aggregate query instead, and
 * CheckLoadControl sums one day of every register customer into two groups by control code. Each
 * command runs under a busy guard and reports a DbError as a message.
 */
#include "inspection/quality.h"

#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <iterator>

#include "common/graph_request.h"
#include "common/statistics.h"
#include "metered/day_curves.h"
#include "session/busy.h"
#include "session/database.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/text.h"

namespace kw::inspection {

namespace {

const QString kQualityCaption = QStringLiteral("Calculating Quality");
const QString kQualityTitle = QStringLiteral("Status of database imports");
const QString kPerWeekError = QStringLiteral("Error when calculating quality per week: ");
const QString kEnergyError = QStringLiteral("Error when calculating quality of metered energy: ");

// Noon is the cut: from 12:00 on, tomorrow is proposed as the end, so a morning run ends today and
// an afternoon run ends tomorrow.
QDate ProposedEnd(const QDateTime& now) { return now.time().hour() >= 12 ? now.date().addDays(1) : now.date(); }

std::optional<QDate> DateOfField(const QString& field) {
  // The field is trimmed before reading, so blanks around a date do not make it fail; only the
  // date part of what ReadDateTime gives is kept.
  const std::optional<QDateTime> t = common::ReadDateTime(field.trimmed());
  if (!t) return std::nullopt;
  return t->date();
}

// The register's key of a customer's days: ALIAS or the trimmed SINGLECUSTID.
std::pair<QString, QVariant> DayKeyOf(metered::MeteredWindow& w, int row) {
  // The ALIAS cell is passed on as stored and may be null; callers skip a null key.
  if (w.Database().UsesAlias) return {QStringLiteral("ALIAS"), w.RowValue(row, QStringLiteral("ALIAS"))};
  return {QStringLiteral("SINGLECUSTID"), session::TrimBlanks(CustomerIdOf(w, row))};
}

// The input box of both quality commands, `firstLine` saying which: the period, or nothing when
// the user cancels or clears the box, or the days the window's database holds cannot be read (said
// with `errorLead`). A field that is no date is said with `errorLead` and "Type mismatch", and the
// box asked again.
std::optional<QualityPeriod> AskQualityPeriod(metered::MeteredWindow& w, const QString& firstLine, const QDateTime& now,
                                              const QString& errorLead) {
  session::Session& s = w.MeteredSession();
  QString proposal;
  // The proposal is read before the box opens, so a DbError here ends the command with its message
  // and no box is shown.
  try {
    proposal = QualityPeriodDefault(s, w.Database(), now);
  } catch (const session::DbError& e) {
    s.prompter().message(kw::session::FailureText(e, errorLead + e.description()));
    return std::nullopt;
  }
  return session::AskUntilRead(
      s.prompter(),
      firstLine + QStringLiteral("\nSpecify starting date and end date, to reduce calculation time.\n"
                                 "Specify if estimated values should be removed:"),
      kQualityTitle, proposal, errorLead + QStringLiteral("Type mismatch"),
      [&now](const QString& answer) { return ReadQualityPeriod(answer, now); });
}

}  // namespace

QString QualityPeriodDefault(const session::Session& s, const session::Connection& db, const QDateTime& now) {
  // The pair from ProposedPeriod is written as two short dates and the flag Y: the same three
  // comma fields that ReadQualityPeriod reads.
  const auto [first, last] = ProposedPeriod(db, ProposedEnd(now));
  return ShortDate(s, first) + QLatin1Char(',') + ShortDate(s, last) + QStringLiteral(",Y");
}

std::optional<QualityPeriod> ReadQualityPeriod(const QString& answer, const QDateTime& now) {
  QualityPeriod p{QDate(now.date().year(), 1, 1), ProposedEnd(now), true};
  QStringView text = answer;
  // The fields are taken in order from the comma-separated answer: start, end, estimated flag.
  const QString start = session::NextField(text, QStringLiteral(","));
  const QString end = session::NextField(text, QStringLiteral(","));
  const QString estimated = session::NextField(text, QStringLiteral(","));
  // Start and end are read in turn through pointers into p. The first field that is no date
  // rejects the whole answer, so a bad start gives nullopt even when the end is good.
  for (const auto& [field, target] : {std::pair{start, &p.Start}, {end, &p.End}}) {
    const std::optional<QDate> d = DateOfField(field);
    if (!d) return std::nullopt;
    *target = *d;
  }
  // Only Y, in either case and with blanks around it ignored, sets RemoveEstimated; N or any other
  // text clears it.
  p.RemoveEstimated = estimated.trimmed().toUpper() == QStringLiteral("Y");
  return p;
}

WeekAvailability WeeklyAvailability(const MeteredSeries& series, const QDate& spanFirst, const QDate& spanLast,
                                    int weeks) {
  WeekAvailability a;
  // Percent always has one slot per week, and none for a negative count. Callers can therefore
  // index it up to weeks - 1 even when the early return below fires.
  a.Percent.assign(static_cast<size_t>(std::max(weeks, 0)), 0.0);
  bool anyStored = false;
  for (const char stored : series.Stored) anyStored = anyStored || stored;
  // A series with no stored day at all gives 0 in every week and a mean of 0, not the 100 that an
  // out-of-span week would give.
  if (!anyStored || weeks <= 0) return a;
  for (int k = 0; k < weeks; ++k) {
    // Weeks are laid seven days apart, starting from series.First.
    const QDate monday = series.First.addDays(7 * k);
    double percent = 100;
    // Only a week whose Monday lies in the customer's span is measured. A week before its first
    // day or after its last counts as complete, so a customer whose days begin midway is not
    // marked down for the weeks before.
    if (spanFirst <= monday && monday <= spanLast) {
      int days = 0;
      // Days past series.Days are not counted, so a week cut short by the end of the series scores
      // as if its remaining days were missing. For example, 5 stored days give 5 * 100 / 7 = 71.43
      // %.
      for (int d = 7 * k; d < 7 * k + 7 && d < series.Days; ++d) days += series.Stored[static_cast<size_t>(d)];
      percent = days * 100.0 / 7;
    }
    a.Percent[static_cast<size_t>(k)] = percent;
    // Each week is divided by the count as it is added, which yields the mean in the same pass.
    // Weeks of 100 and 50 give 50 + 25 = 75.
    a.Mean += percent / weeks;
  }
  return a;
}

std::optional<InspectionOutput> QualityPerWeek(metered::MeteredWindow& w, const QDateTime& now) {
  session::Session& s = w.MeteredSession();
  std::optional<QualityPeriod> asked = AskQualityPeriod(
      w, QStringLiteral("Calculate quality of metered load per week, can be time consuming"), now, kPerWeekError);
  if (!asked) return std::nullopt;
  QualityPeriod& period = *asked;
  const std::optional<QList<int>> rows = SelectedOrAllRows(w);
  if (!rows) return std::nullopt;
  const session::BusyGuard busy(s.Busy, kTaskInspection);
  try {
    auto progress = s.prompter().progress(kQualityCaption);
    progress->ShowProgress(kQualityCaption, QStringLiteral("Finding metered period .."), 0);
    // The days stored after the start day, of any customer, narrow the period.
    QSqlQuery q =
        w.Database().query(QStringLiteral("SELECT MIN(DATO), MAX(DATO) FROM METEREDDATA WHERE DATO > ? AND DATO <= ?"),
                           {session::SqlDate(period.Start), session::SqlDate(period.End)});
    // MIN over no matching row is null, so a period holding no day after its start is told here
    // instead of producing an empty graph.
    if (!q.next() || q.isNull(0)) {
      s.prompter().message(kPerWeekError + QStringLiteral("no metered day after ") + ShortDate(s, period.Start) +
                           QLatin1Char('.'));
      return std::nullopt;
    }
    const QDate first = session::DateFromSql(q.value(0));
    const QDate last = session::DateFromSql(q.value(1));
    // The period can only shrink: stored days outside the asked bounds never widen it.
    if (first > period.Start) period.Start = first;
    if (last < period.End) period.End = last;

    // This steps back to the Monday of the start's week; dayOfWeek runs from 1 for Monday to 7 for
    // Sunday. A Wednesday goes back 1 - 3 = -2 days.
    const QDate monday = period.Start.addDays(1 - period.Start.dayOfWeek());
    // This steps back to the last Sunday on or before the end. A Sunday stays (7 % 7 = 0), and a
    // Saturday goes back 6 days, so a partial last week is dropped.
    const QDate sunday = period.End.addDays(-(period.End.dayOfWeek() % 7));
    // Only whole weeks are counted. A Monday to the Sunday 13 days later spans 14 days, which is 2
    // weeks. A period too short to hold a full Monday-to-Sunday week gives 0 weeks.
    const int weeks = sunday >= monday ? static_cast<int>((monday.daysTo(sunday) + 1) / 7) : 0;
    const int customers = static_cast<int>(rows->size());

    common::GraphRequest g;
    // The window's own file, which another window's switch or analysis leaves as it is.
    g.GraphTitle = QStringLiteral("Quality of customer data per week for ") + w.Database().Path;
    g.GraphXTitle = QStringLiteral("Weekno  ( period from ") + ShortDate(s, monday) + QStringLiteral(" to ") +
                    ShortDate(s, sunday) + QLatin1Char(')');
    g.GraphYTitle = QStringLiteral("Quality of ") + QString::number(customers) + QStringLiteral(" customers.");
    g.GraphType = common::kGraphLine;
    g.GraphSource = common::kGraphSourceArray;
    g.GraphSeriesNames = {QStringLiteral("Metered")};
    // GraphValues is indexed from 1 in both dimensions, as the loops below use it.
    g.GraphValues = common::GraphValueArray(weeks, 1);
    for (int k = 0; k < weeks; ++k) g.GraphXLabels << ShortDate(s, monday.addDays(7 * k));

    const QString tab = QStringLiteral("\t");
    const QString crlf = QStringLiteral("\r\n");
    QString table = QStringList{QStringLiteral("SINGLECUSTID"), QStringLiteral("kwh"),     QStringLiteral("maxkw"),
                                QStringLiteral("maxdato"),      QStringLiteral("maxkl"),   QStringLiteral("Count"),
                                QStringLiteral("Brukstid"),     QStringLiteral("Kvalitet")}
                        .join(tab) +
                    crlf;
    // One series serves every customer in turn.
    MeteredSeries series;
    for (int k = 0; k < customers; ++k) {
      const int row = (*rows)[k];
      s.prompter().yield();
      progress->ShowProgress(kQualityCaption, QStringLiteral("Calculating per customer"),
                             static_cast<double>(k) / customers);
      series.Id = CustomerIdOf(w, row);
      // Info is read over the whole weeks, so its FirstDate and LastDate give the span that
      // WeeklyAvailability measures.
      series.Info = model::ReadSingleCustInfoForPeriod(w.Database(), series.Id, monday, sunday, false);
      const QDate spanLast = std::min(series.Info.LastDate, period.End);
      if (weeks > 0) {
        // Days are read from the first Monday to the last Sunday, not just over the narrowed
        // period, so each week sees all seven of its days. The user's choice about estimated
        // values is passed on.
        ReadCustomerPeriod(s, w.Database(), series, monday, sunday, -999.0f, 0, period.RemoveEstimated);
        // A customer whose days could not be read (its failure was told) stops the command.
        if (series.Read.Failed) return std::nullopt;
      } else {
        // With no weeks nothing is read, and the reused series is emptied so that this row does
        // not show the previous customer's figures.
        series.Read = {};
        series.Stored.clear();
      }
      const WeekAvailability a = WeeklyAvailability(series, series.Info.FirstDate, spanLast, weeks);
      // Each customer adds its percentage divided by the customer count, so the line ends as the
      // mean over customers. A customer scoring 0 in a week pulls that week down.
      for (int wk = 0; wk < weeks; ++wk) g.GraphValues(wk + 1, 1) += a.Percent[static_cast<size_t>(wk)] / customers;

      const model::MeteredPeriod& r = series.Read;
      // The peak date and hour are left blank unless a positive peak was read.
      const bool peak = r.PeakValue > 0;
      // For example, energy 3650, Count 365 and peak 5 give 3650 * 365 / 365 / 5 = 730. A zero
      // peak or a Count of 0 shows "-" instead of dividing by zero.
      const QString usage =
          r.PeakValue != 0 && series.Info.Count > 0
              ? session::GeneralNumber(static_cast<double>(r.Energy) * 365 / series.Info.Count / r.PeakValue)
              : QStringLiteral("-");
      table += QStringList{series.Id,
                           session::GeneralNumber(r.Energy),
                           session::GeneralNumber(r.PeakValue),
                           peak ? session::GeneralDate(r.PeakDate) : QString(),
                           peak ? QString::number(r.PeakHour) : QString(),
                           QString::number(series.Info.Count),
                           usage,
                           session::GeneralNumber(a.Mean)}
                   .join(tab) +
               crlf;
    }
    return InspectionOutput{{std::move(g)}, table};
  } catch (const session::DbError& e) {
    s.prompter().message(kw::session::FailureText(e, kPerWeekError + e.description()));
    return std::nullopt;
  }
}

void QualityOfMeteredEnergy(metered::MeteredWindow& w, const QDateTime& now) {
  session::Session& s = w.MeteredSession();
  const std::optional<QualityPeriod> asked =
      AskQualityPeriod(w, QStringLiteral("Calculate quality of metered energy reading"), now, kEnergyError);
  if (!asked) return;
  const QualityPeriod& period = *asked;
  const std::optional<QList<int>> rows = SelectedOrAllRows(w);
  if (!rows) return;
  const session::BusyGuard busy(s.Busy, kTaskInspection);
  try {
    auto progress = s.prompter().progress(kQualityCaption);
    const int customers = static_cast<int>(rows->size());
    int complete = 0;
    for (int k = 0; k < customers; ++k) {
      const int row = (*rows)[k];
      s.prompter().yield();
      progress->ShowProgress(kQualityCaption, QStringLiteral("Calculating per customer"),
                             static_cast<double>(k) / customers);
      // The span of the customer's days in the period and the days stored in it, counted over the
      // same span in either key scheme.
      const auto [column, key] = DayKeyOf(w, row);
      // A row without a key has no days to count. It is skipped, but it stays in the denominator
      // and so lowers the share.
      if (session::IsNull(key)) continue;
      // COUNT takes every stored day in the inclusive period; the SUM takes only those whose
      // ESTIMATED is 0 or null.
      QSqlQuery q = w.Database().query(
          QStringLiteral("SELECT MIN(DATO), MAX(DATO), COUNT(DATO), "
                         "SUM(CASE WHEN COALESCE(ESTIMATED, 0) = 0 THEN 1 ELSE 0 END) FROM METEREDDATA WHERE ") +
              column + QStringLiteral(" = ? AND DATO >= ? AND DATO <= ?"),
          {key, session::SqlDate(period.Start), session::SqlDate(period.End)});
      if (!q.next() || q.isNull(0)) continue;  // no day in the period: not complete
      const QDate a = session::DateFromSql(q.value(0));
      const QDate b = session::DateFromSql(q.value(1));
      const qint64 stored = period.RemoveEstimated ? q.value(3).toLongLong() : q.value(2).toLongLong();
      // Complete means as many counted days as calendar days from the customer's own first to last
      // day in the period. A span of 10 calendar days with 9 unestimated days fails when estimated
      // values are removed. Days that start late or end early still pass if there is no gap
      // between them.
      if (stored >= a.daysTo(b) + 1) ++complete;
    }
    // The pattern writes no digit for 0: a share of none is shown as 0, not as a lone decimal point.
    QString percent = session::Format(complete * 100.0 / customers, QStringLiteral("###.##"));
    if (std::none_of(percent.begin(), percent.end(), [](QChar c) { return c.isDigit(); })) percent = QStringLiteral("0");
    s.prompter().message(QStringLiteral("Percent of customers having all values available for selected period: ") +
                         percent);
  } catch (const session::DbError& e) {
    s.prompter().message(kw::session::FailureText(e, kEnergyError + e.description()));
  }
}

std::optional<InspectionOutput> CheckLoadControl(metered::MeteredWindow& w) {
  session::Session& s = w.MeteredSession();
  // An answer that is no date is told and asked again, until it reads or the user cancels.
  const std::optional<QDate> day =
      session::AskUntilRead(s.prompter(), QStringLiteral("Specify date to be examined "),
                            QStringLiteral("Check Load management"), ShortDate(s, session::MakeDate(2003, 12, 18)),
                            QStringLiteral("Type mismatch"), [](const QString& answer) { return DateOfField(answer); });
  if (!day) return std::nullopt;
  const session::BusyGuard busy(s.Busy, kTaskInspection);
  // A Styring code in `with` puts the customer in group 0 and one in `without` in group 1. Any
  // other code, or a null one, leaves the customer out.
  const QStringList with{QStringLiteral("SMS"), QStringLiteral("SKMS"), QStringLiteral("2000")};
  const QStringList without{QStringLiteral("Nei"), QStringLiteral("SKUS"), QStringLiteral("SUS")};
  std::array<std::vector<float>, 2> sums{std::vector<float>(24, 0.0f), std::vector<float>(24, 0.0f)};
  try {
    // An older register keyed by SINGLECUSTID has no ALIAS column.
    const bool byAlias = w.Database().UsesAlias;
    // Every register row is read, not only the rows selected in the grid.
    QSqlQuery q =
        w.Database().query(QStringLiteral("SELECT SINGLECUSTID, Styring") +
                           (byAlias ? QStringLiteral(", ALIAS") : QString()) + QStringLiteral(" FROM SINGLECUSTINFO"));
    MeteredSeries series;
    while (q.next()) {
      s.prompter().yield();
      if (q.isNull(1)) continue;
      // Blanks are trimmed before matching, so padded codes still match the lists.
      const QString code = session::TrimBlanks(q.value(1).toString());
      const int group = with.contains(code) ? 0 : without.contains(code) ? 1 : -1;
      if (group < 0) continue;
      series.Id = session::TextOf(q.value(0));
      // -1 is used as the alias when the register has no ALIAS column or the cell is null.
      series.Info.Alias = byAlias && !q.isNull(2) ? q.value(2).toInt() : -1;
      // Only the one asked day is read, as both start and end. The series is reused, so Count is
      // checked afresh for each customer.
      ReadCustomerPeriod(s, w.Database(), series, *day, *day, -100.0f, 0, false);
      // A customer whose day could not be read (its failure was told) stops the command.
      if (series.Read.Failed) return std::nullopt;
      // A full hourly day without a missing value, or nothing.
      if (series.Read.Count != 24) continue;
      for (int h = 0; h < 24; ++h)
        sums[static_cast<size_t>(group)][static_cast<size_t>(h)] += series.Values[static_cast<size_t>(h)];
    }
  } catch (const session::DbError& e) {
    s.prompter().message(kw::session::FailureText(e, e.description()));
    return std::nullopt;
  }
  // The hour skipped on the day summer time begins holds no value in either group: the day's mean
  // is that of its other hours, and the hour's point stays open.
  const auto mean = [](const std::vector<float>& hours) {
    std::vector<float> valued;
    std::copy_if(hours.begin(), hours.end(), std::back_inserter(valued),
                 [](float v) { return !metered::IsNoValue(v); });
    return common::ArrayMean(valued);
  };
  const double m1 = mean(sums[0]);
  const double m2 = mean(sums[1]);
  // Both groups need a positive mean. A group with no counted customer keeps sums of 0; it is
  // reported here with both means instead of being divided by.
  if (!(m1 > 0 && m2 > 0)) {
    s.prompter().message(QStringLiteral("En feil oppstod. Middelverdi for kunder med og uten styring er: ") +
                         session::GeneralNumber(m1) + QLatin1Char(' ') + session::GeneralNumber(m2));
    return std::nullopt;
  }
  common::GraphRequest g;
  g.GraphTitle = QStringLiteral("Sammenligning av d\u00f8gnprofiler med og uten styring ");
  g.GraphXTitle = QStringLiteral("Hour");
  g.GraphYTitle = QStringLiteral("P.U./h");
  g.GraphType = common::kGraphLine;
  g.GraphSource = common::kGraphSourceArray;
  g.GraphSeriesNames = {QStringLiteral("Med styring"), QStringLiteral("Uten styring")};
  g.GraphValues = common::GraphValueArray(24, 2);
  // Each group is divided by its own mean, so 1.2 means that hour is 20 % above the group's mean
  // for the day. The two groups then compare in shape whatever their size. Labels and points run
  // from hour 1.
  for (int h = 1; h <= 24; ++h) {
    g.GraphXLabels << ShortDate(s, *day) + QLatin1Char(':') + QString::number(h);
    g.GraphValues(h, 1) = sums[0][static_cast<size_t>(h - 1)] / m1;
    g.GraphValues(h, 2) = sums[1][static_cast<size_t>(h - 1)] / m2;
  }
  // No table goes with this graph.
  return InspectionOutput{{std::move(g)}, std::nullopt};
}

}  // namespace kw::inspection
