#include "reference/calendar_copy.h"

#include <QSqlQuery>
#include <vector>

#include "session/model_writers.h"
#include "session/text.h"

namespace kw::reference {

using session::Session;
using session::TextOf;
using session::TrimBlanks;

namespace {

// The rows of a calendar id, of every country, read whole before anything is added; empty (said)
// when they cannot be read. Where several countries hold the same season or month, the first row
// met is the one copied: the current country's own rows come first, then the others by country.
std::vector<QVariantList> CalendarRows(Session& s, const QString& countryId, const QStringList& columns,
                                       const QString& table, const QString& calId) {
  std::vector<QVariantList> rows;
  try {
    const QString country = TrimBlanks(countryId);
    QSqlQuery q = s.MainConnection.query(
        QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table +
            QStringLiteral(" WHERE CALID = ? ORDER BY CASE WHEN COUNTRYID = ? THEN 0 ELSE 1 END, COUNTRYID"),
        {TrimBlanks(calId), country});
    while (q.next()) {
      QVariantList row;
      for (int i = 0; i < columns.size(); ++i) row << q.value(i);
      rows.push_back(row);
    }
  } catch (const session::DbError& e) {
    // Rows another program keeps from being read are no calendar without rows: the copy stops.
    if (session::InUseByAnotherProgram(e)) throw;
    s.prompter().message(kw::session::FailureText(e, QStringLiteral("Error when copying ") + table + QStringLiteral(": ") + e.description()));
    rows.clear();
  }
  return rows;
}

}  // namespace

int CopySeasonDef(Session& s, const QString& countryId, const QString& oldId, const QString& newId) {
  int added = 0;
  for (const QVariantList& row : CalendarRows(s, countryId, {"SEASONID", "NAME"}, QStringLiteral("SEASONDEF"), oldId)) {
    QString calendar = newId;
    QString name = TextOf(row[1]);
    session::AddSeasonDef(s, countryId, TextOf(row[0]), added, calendar, name);
  }
  return added;
}

void CopySeason(Session& s, const QString& countryId, const QString& oldId, const QString& newId) {
  for (const QVariantList& row :
       CalendarRows(s, countryId, {"MONTHNO", "NAME", "SEASONID"}, QStringLiteral("SEASON"), oldId)) {
    if (session::IsNull(row[0])) continue;
    session::AddSeason(s, countryId, row[0].toInt(), TextOf(row[1]), TextOf(row[2]), newId);
  }
}

std::optional<QString> NewCalendar(Session& s, const QString& countryId, const QString& shownId,
                                   const QStringList& listed) {
  const auto answer = s.prompter().input(QStringLiteral("Name of new Calendar id"), QStringLiteral("Calendar"),
                                         QStringLiteral("NEWCALENDAR"));
  if (!answer || answer->isEmpty() || listed.contains(*answer, Qt::CaseSensitive)) return std::nullopt;
  // A calendar is listed with all its seasons or not at all.
  try {
    session::TransactionScope transaction(s.MainConnection);
    CopySeasonDef(s, countryId, shownId, *answer);
    CopySeason(s, countryId, shownId, *answer);
    transaction.Commit();
  } catch (const session::DbError& e) {
    s.prompter().message(session::FailureText(
        e, QStringLiteral("Error when copying the calendar ") + shownId + QStringLiteral(": ") + e.description()));
    return std::nullopt;
  }
  return *answer;
}

}  // namespace kw::reference
