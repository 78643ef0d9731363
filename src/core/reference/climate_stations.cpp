#include "reference/climate_stations.h"

#include <QSqlQuery>
#include <limits>

#include "reference/climate_days.h"
#include "reference/climate_import_rows.h"
#include "session/dates.h"
#include "session/model_writers.h"
#include "session/text.h"

namespace kw::reference {

using session::Button;
using session::Buttons;
using session::Connection;
using session::DbError;
using session::Prompter;
using session::Session;
using session::TrimBlanks;

namespace {

const QString kCopyTitle = QStringLiteral("Copy from one station to an other");

// Runs `work` in a transaction of its own: committed when it returns true, rolled back when it
// returns false or throws (the exception goes on to the caller). A transaction already open is
// refused (DbError) before anything is done.
template <typename Work>
bool InTransaction(Connection& db, Work work) {
  session::TransactionScope transaction(db);
  if (!work()) return false;
  transaction.Commit();
  return true;
}

QString Described(const std::exception& e) { return QString::fromStdString(e.what()); }

}  // namespace

bool DeleteTemperatureData(Session& s, const QString& climateId) {
  const QString id = TrimBlanks(climateId);
  if (id.isEmpty()) return false;
  Prompter& p = s.prompter();
  if (p.ask(QStringLiteral("Do you really want to delete all temperature data from the station (") + climateId +
                QStringLiteral(")?"),
            Buttons::OkCancel) != Button::Ok)
    return false;
  Connection& db = s.MainConnection;
  int days = 0;
  try {
    // The days and their station go together: a failure leaves both.
    InTransaction(db, [&] {
      days = db.exec(QStringLiteral("DELETE FROM CLIMATEDATA WHERE CLIMATEID = ?"), {id});
      db.exec(QStringLiteral("DELETE FROM CLIMATE WHERE CLIMATEID = ?"), {id});
      return true;
    });
  } catch (const DbError& e) {
    p.message(session::FailureText(e, QStringLiteral("Error in DeleteTemperatureData: ") + e.description()));
    return false;
  }
  p.message(QString::number(days) + QStringLiteral(" records deleted."));
  return true;
}

bool DeleteTemperatureForDates(Session& s, const QString& climateId, const std::vector<QDate>& dates) {
  Prompter& p = s.prompter();
  if (p.ask(
          QStringLiteral("Do you really want to delete temperature data for selected dates for Climateid ") + climateId,
          Buttons::YesNo, {}, Button::No) != Button::Yes)
    return false;
  Connection& db = s.MainConnection;
  int deleted = 0;
  try {
    InTransaction(db, [&] {
      for (const QDate& d : dates) {
        const session::Where w = ClimateDaysWhere(climateId, {d, d});
        deleted += db.exec(QStringLiteral("DELETE FROM CLIMATEDATA") + w.sql(), w.values());
      }
      return true;
    });
  } catch (const DbError& e) {
    p.message(session::FailureText(e, QStringLiteral("Error in DeleteTemperatureForDates: ") + e.description()));
    return false;
  }
  p.message(QString::number(deleted) + QStringLiteral(" records deleted."));
  return deleted > 0;
}

bool CopyStationData(Session& s, const QString& currentId) {
  Prompter& p = s.prompter();
  const auto answer = p.input(QStringLiteral("Specify id of climate to copy from, and id to copy to"), kCopyTitle,
                              currentId + QStringLiteral(", "));
  if (!answer || answer->isEmpty()) return false;
  QStringView rest = *answer;
  const QString source = TrimBlanks(session::NextField(rest, {}));
  const QString target = TrimBlanks(rest.toString());
  if (target.isEmpty()) {
    p.message(QStringLiteral("Give the id of the station to copy to after the id to copy from, separated by a comma."),
              kCopyTitle);
    return false;
  }
  // Station ids are the same when the database takes them as the same key.
  if (source.compare(target, Qt::CaseInsensitive) == 0) {
    p.message(QStringLiteral("The station to copy to must be another station than the one to copy from."), kCopyTitle);
    return false;
  }
  return CopyCLIMATE(s, source, target);
}

bool CopyCLIMATE(Session& s, const QString& source, const QString& target) {
  const session::BusyGuard busy(s.Busy, session::kTaskCopy);
  Prompter& p = s.prompter();
  Connection& db = s.MainConnection;
  int count = 0;
  try {
    ImportedDays days;
    {
      const int station = days.Station(target);
      QSqlQuery q = db.query(QStringLiteral("SELECT DATE, TEMPERATURE FROM CLIMATEDATA WHERE CLIMATEID = ?"),
                             {TrimBlanks(source)});
      while (q.next()) {
        const QDate date = session::DateFromSql(q.value(0));
        // A day whose temperature was cleared holds none in the copy either, never 0 °C.
        const float t = session::IsNull(q.value(1)) ? std::numeric_limits<float>::quiet_NaN()
                                                    : static_cast<float>(q.value(1).toDouble());
        if (date != session::ZeroDate) days.Add(station, date, t);
      }
    }
    // The writer has said why it stored nothing.
    const std::optional<int> stored = StoreClimateDays(s, days);
    if (!stored) return false;
    count = *stored;
  } catch (const std::exception& e) {
    p.message(session::FailureText(e, QStringLiteral("Error in CopyCLIMATE:") + Described(e)));
    return false;
  }
  p.message(QStringLiteral("Number of rows added:") + QString::number(count));
  return count > 0;
}

int AddMissingStations(Session& s) {
  QStringList ids;
  {
    QSqlQuery q = s.MainConnection.query(QStringLiteral("SELECT DISTINCT CLIMATEID FROM CLIMATEDATA"));
    while (q.next()) ids << q.value(0).toString();
  }
  int added = 0;
  for (const QString& id : ids) {
    QString name;
    session::AddClimateIfMissing(s, id, added, name);
  }
  return added;
}

void UpdateStationTable(Session& s) {
  Prompter& p = s.prompter();
  if (p.ask(QStringLiteral("Update station table ?"), Buttons::OkCancel) != Button::Ok) return;
  const session::BusyGuard busy(s.Busy, session::kTaskImport);
  int added = 0;
  try {
    added = AddMissingStations(s);
  } catch (const std::exception& e) {
    p.message(session::FailureText(e, QStringLiteral("Error in UpdateStationTable: ") + Described(e)));
    return;
  }
  p.message(QString::number(added) + QStringLiteral(" rows added in CLIMATE table."));
}

}  // namespace kw::reference
