#include "inspection/week_count.h"

#include <QSqlQuery>
#include <cmath>
#include <vector>

#include "inspection/inspection_common.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/locale_text.h"

namespace kw::inspection {

using session::DbError;
using session::Session;

namespace {

const QString kFailure = QStringLiteral("Error calculating customer week count:");
const QString kCaption = QStringLiteral("Calculating Quality");

QDate MondayOnOrBefore(const QDate& d) { return d.addDays(1 - d.dayOfWeek()); }

}  // namespace

long FindCount(const session::Connection& db, const QDate& StartDate, const QDate& StopDate, bool bEstimated) {
  return db
      .scalar(QStringLiteral("SELECT COUNT(DATO) FROM METEREDDATA WHERE DATO >= ? AND DATO < ? AND ESTIMATED = ?"),
              {session::SqlDate(StartDate), session::SqlDate(StopDate.addDays(1)), bEstimated ? 1 : 0})
      .toLongLong();
}

std::optional<common::GraphRequest> WeekCountGraph(Session& s, const session::MeteredDatabase& db, const QDate& S) {
  session::Prompter& p = s.prompter();
  const std::unique_ptr<session::ProgressReporter> progress = p.progress(kCaption);
  progress->ShowProgress(kCaption, QStringLiteral("Finding metered period .."), 0);
  QDate F;
  QDate L;
  // Each of MIN and MAX alone is one step down the index of DATO.
  const QVariant first = db.scalar(QStringLiteral("SELECT MIN(DATO) FROM METEREDDATA"));
  if (!session::IsNull(first)) {
    F = session::DateFromSql(first);
    L = session::DateFromSql(db.scalar(QStringLiteral("SELECT MAX(DATO) FROM METEREDDATA")));
  }
  if (!F.isValid() || F == session::ZeroDate) {
    p.message(kFailure + QStringLiteral(" the metered database holds no day."));
    return std::nullopt;
  }
  if (S > F) F = MondayOnOrBefore(S);

  progress->ShowProgress(kCaption, QStringLiteral("Finding no of customers .."), 0.05);
  if (!db.column(QStringLiteral("SINGLECUSTINFO"), QStringLiteral("ALIAS"))) {
    p.message(kFailure + QStringLiteral(" the register has no ALIAS column."));
    return std::nullopt;
  }
  const double P = db.scalar(QStringLiteral("SELECT COUNT(ALIAS) FROM SINGLECUSTINFO")).toDouble();
  if (P <= 0) {
    p.message(kFailure + QStringLiteral(" no customer of the register has an ALIAS."));
    return std::nullopt;
  }
  // The weeks from the one holding F to the one holding L, counted from the first week's Monday:
  // counting from F itself would lose the last week whenever F is not a Monday. A last week that
  // L ends before its Friday is left out (its days from Monday rounded to whole weeks).
  const QDate firstMonday = MondayOnOrBefore(F);
  const int W = static_cast<int>(std::nearbyint(static_cast<double>(firstMonday.daysTo(L)) / 7.0));
  if (W < 1) {
    p.message(kFailure + QStringLiteral(" there is no week to draw from ") + ShortDate(s, F) + QStringLiteral(" to ") +
              ShortDate(s, L) + QLatin1Char('.'));
    return std::nullopt;
  }

  // The rows per day come from the index of DATO alone; the rows that are not plainly metered
  // (estimated, or without a flag) from one pass over the table, which is short work as long as
  // they are few. Looking up the flag of every row through the index would read the table in
  // date order, a customer's row at a time.
  const QVariantList period{session::SqlDate(firstMonday), session::SqlDate(firstMonday.addDays(7L * W))};
  std::vector<long> metered(static_cast<size_t>(W), 0);
  std::vector<long> estimated(static_cast<size_t>(W), 0);
  const auto weekOf = [&](const QVariant& dato) -> long {
    const qint64 week = firstMonday.daysTo(session::DateFromSql(dato)) / 7;
    return week >= 0 && week < W ? static_cast<long>(week) : -1;
  };
  {
    QSqlQuery q = db.query(
        QStringLiteral("SELECT DATO, COUNT(DATO) FROM METEREDDATA WHERE DATO >= ? AND DATO < ? GROUP BY DATO"), period);
    while (q.next()) {
      if (const long week = weekOf(q.value(0)); week >= 0)
        metered[static_cast<size_t>(week)] += q.value(1).toLongLong();
    }
  }
  {
    // No condition on DATO, so that no index of it is taken for this pass.
    QSqlQuery q =
        db.query(QStringLiteral("SELECT DATO, ESTIMATED FROM METEREDDATA WHERE ESTIMATED IS NULL OR ESTIMATED <> 0"));
    while (q.next()) {
      const long week = weekOf(q.value(0));
      if (week < 0) continue;
      --metered[static_cast<size_t>(week)];
      if (!q.value(1).isNull() && q.value(1).toInt() == 1) ++estimated[static_cast<size_t>(week)];
    }
  }

  common::GraphRequest r;
  r.GraphTitle = QStringLiteral("Quality of customer data per week for ") + db.Path;
  r.GraphXTitle = QStringLiteral("Weekno  ( period from ") + ShortDate(s, F) + QStringLiteral(" to ") +
                  ShortDate(s, L) + QStringLiteral(")");
  r.GraphYTitle =
      QStringLiteral("Quality of ") + session::GeneralNumber(static_cast<float>(P)) + QStringLiteral(" customers.");
  r.GraphType = common::kGraphLine;
  r.GraphSource = common::kGraphSourceArray;
  r.GraphSeriesNames = {QStringLiteral("Metered"), QStringLiteral("Estimated")};
  r.GraphValues = common::GraphValueArray(W, 2);
  QDate d = F;
  for (int i = 1; i <= W; ++i, d = d.addDays(7)) {
    progress->ShowProgress(kCaption,
                           QStringLiteral("Quality of weekno ") + QString::number(session::WeekNumber(d)) +
                               QStringLiteral(" in ") + QString::number(d.year()),
                           static_cast<double>(i) / W);
    r.GraphXLabels << ShortDate(s, firstMonday.addDays(7L * (i - 1)));
    r.GraphValues(i, 1) = static_cast<double>(metered[static_cast<size_t>(i - 1)]) / P * 100.0 / 7.0;
    r.GraphValues(i, 2) = static_cast<double>(estimated[static_cast<size_t>(i - 1)]) / P * 100.0 / 7.0;
  }
  return r;
}

void WeekCountCommand(metered::MeteredWindow& w) {
  Session& s = w.MeteredSession();
  session::Prompter& p = s.prompter();
  // 1 January of this year, within the days the database holds.
  QDate proposed;
  try {
    proposed = ProposedPeriod(w.Database(), QDate::currentDate()).first;
  } catch (const DbError& e) {
    p.message(kw::session::FailureText(e, kFailure + e.description()));
    return;
  }
  // An answer that is no date is told and asked again, until it reads or the user cancels.
  const std::optional<QDateTime> start = session::AskUntilReadSaying(
      p,
      QStringLiteral("Calculate quality of metered load per week, can be time consuming\n"
                     "Specify starting date, to reduce calculation time.\n"),
      QStringLiteral("Status of database imports"), ShortDate(s, proposed),
      [](const QString& answer) {
        return kFailure + QStringLiteral(" \"") + answer + QStringLiteral("\" is no date.");
      },
      [](const QString& answer) { return session::LocaleDate(answer); });
  if (!start) return;
  const session::BusyGuard busy(s.Busy, session::kTaskReport);
  std::optional<common::GraphRequest> graph;
  try {
    graph = WeekCountGraph(s, w.Database(), start->date());
  } catch (const DbError& e) {
    p.message(kw::session::FailureText(e, kFailure + e.description()));
    return;
  }
  if (graph) w.OpenGraph(*graph);
}

}  // namespace kw::inspection
