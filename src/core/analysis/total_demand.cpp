/*
 * Adds up the metered load of the customers a stored selection names, interval by interval from
 * `first` to `last`, and shapes the sum as one graph. The selection becomes a WHERE clause that
 * lists the customer ids and any aliases. Each customer's days are read into one reused buffer and
 * added into a running metered::PowerTotal. That total then fills the graph, one point per day and
 * interval. A bad selection or a failed read says why and leaves Ok false.
 */
#include "analysis/total_demand.h"

#include <QSqlQuery>
#include <vector>

#include "analysis/customer_period.h"
#include "analysis/selection_filter.h"
#include "analysis/statistical_addition.h"
#include "model/metered_data.h"
#include "session/busy.h"
#include "session/format.h"

namespace kw::analysis {

namespace {

const QString kCaption = QStringLiteral("Analysis of single customers");
const QString kFailure = QStringLiteral(" Error when calculating total demand for a group of customers: ");

struct Failure {
  QString text;
};

}  // namespace

TotalDemand FindTotalDemand(session::Session& s, session::MeteredDatabase& metered, const QString& selection,
                            const QDate& first, const QDate& last) {
  // The session stays busy until the function returns, by whatever path.
  session::BusyGuard busy(s.Busy, kTaskAnalysis);
  TotalDemand out;
  try {
    QString error;
    // A selection that cannot be turned into a WHERE clause carries its error text to the outer
    // catch, which puts kFailure in front of it.
    const std::optional<session::Where> where = CustomerSelection(metered, selection, error);
    if (!where) throw Failure{error};
    const int intervals = s.Case.IntervalsPerDay;
    // With first equal to last, days is 1. With last before first, days is 0: no customer is read,
    // and the graph has no points but Ok is still true.
    const int days = static_cast<int>(std::max<qint64>(first.daysTo(last) + 1, 0));
    const std::size_t points = static_cast<std::size_t>(days) * static_cast<std::size_t>(intervals);

    std::vector<std::pair<QString, int>> customers;
    QSqlQuery q = metered.query(
        QStringLiteral("SELECT SINGLECUSTID") + (metered.UsesAlias ? QStringLiteral(", ALIAS") : QString()) +
            QStringLiteral(" FROM SINGLECUSTINFO") + where->sql() + QStringLiteral(" ORDER BY SINGLECUSTID"),
        where->values());
    while (q.next()) {
      // The alias is -1 where the database keeps no alias or the row's alias is null.
      customers.emplace_back(session::TextOf(q.value(0)),
                             metered.UsesAlias && !session::IsNull(q.value(1)) ? q.value(1).toInt() : -1);
    }
    out.Selected = static_cast<int>(customers.size());

    // `values` is overwritten by each customer's read. `sum` keeps the running total.
    metered::PowerTotal sum(points);
    std::vector<float> values(points);
    auto progress = s.prompter().progress(kCaption);
    progress->ShowProgress(kCaption, QStringLiteral("Starting analysis "), 0);
    for (const auto& [id, alias] : customers) {
      ++out.Visited;
      // Visited still counts a customer that is skipped because the period has no day.
      if (days == 0) continue;
      // Each interval's power as measured; where a customer's clock skipped an hour that others
      // measured, it counts at its power around that hour (metered::PowerTotal). A day without a
      // row is no measurement: it adds nothing and measures no interval for another's skipped hour.
      model::MeteredPeriod read;
      try {
        read = model::ReadMeteredDays(s, metered, values, id, alias, first, last, Missing, 0, false,
                                      model::DayRead::Power);
      } catch (const session::DbError& e) {
        // A customer left out would show the group's total short of it.
        s.prompter().message(
            session::StoppedWorkText(e, kFailure + e.description(),
                                     QStringLiteral("The total demand stopped at the single customer ") + id +
                                         QStringLiteral(": nothing is stored.")));
        // This return bypasses the outer catches because the message has already been shown. Ok
        // stays false, and the graph is left as default-constructed.
        return out;
      }
      progress->ShowProgress(kCaption, QStringLiteral("Analysis: ") + QString::number(out.Visited),
                             static_cast<double>(out.Visited) / out.Selected);
      // A customer with no day read adds nothing and is not counted in Contributed.
      if (read.Count <= 0) continue;
      ++out.Contributed;
      sum.Add(values, 0, Missing);
    }

    common::GraphRequest& g = out.Graph;
    g.GraphType = 3;
    g.GraphSeriesNames = {QStringLiteral("kWh") + QStringLiteral("/h")};
    g.GraphYTitle = QStringLiteral("kWh") + QStringLiteral("/h");
    g.GraphValues = common::GraphValueArray(static_cast<int>(points), 1);
    g.GraphXLabels.reserve(static_cast<qsizetype>(points));
    for (int d = 0; d < days; ++d) {
      const QString date = session::Format(first.addDays(d), s.ShortDateFormat) + QLatin1Char(':');
      for (int j = 1; j <= intervals; ++j) {
        // GraphValues is indexed from 1 and the sum from 0. With 24 intervals, day 2 interval 1
        // gives p = 25, which reads sum.At(24).
        const int p = d * intervals + j;
        g.GraphXLabels << date + QString::number(j);
        g.GraphValues(p, 1) = sum.At(static_cast<std::size_t>(p - 1));
      }
    }
    g.GraphTitle =
        QStringLiteral("Total metered load for ") + QString::number(out.Contributed) + QStringLiteral(" customers.");
    g.GraphXTitle = QStringLiteral("Time");
    g.GraphSource = common::kGraphSourceArray;
    out.Message =
        QStringLiteral("Sum curve for ") + QString::number(out.Contributed) + QStringLiteral(" customers produced.");
    out.Ok = true;
  } catch (const Failure& f) {
    s.prompter().message(kFailure + f.text);
  } catch (const session::DbError& e) {
    s.prompter().message(kw::session::FailureText(e, kFailure + e.description()));
  }
  return out;
}

}  // namespace kw::analysis
