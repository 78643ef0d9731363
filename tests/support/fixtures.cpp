/*
 * Builds test databases and sessions. TestEnv points a session's settings file and program folder
 * at its own temporary folder and counts exit requests instead of ending the test program. Rows
 * are written through AddRow, which turns a column-to-value map into one parameterised INSERT.
 * addCase lays caller values over a fixed set of case defaults, and CopyCase and ExtendClimate
 * read stored rows and write altered copies back through AddRow.
 */
#include "fixtures.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <vector>

#include "session/dates.h"
#include "session/demo_database.h"
#include "session/schema.h"

namespace kw::test {

TestEnv::TestEnv() {
  session.IniPath = dir_.filePath(session::Session::IniFileName);
  session.ProgramFolder = dir_.path();
  // The exit callback only counts calls, so a test can check how often the session asked to end
  // while the test program keeps running.
  session.ExitProgram = [this](int) { ++exitCalls; };
}

QString TestEnv::newMainDatabase(const QString& name, const QStringList& cases) const {
  const QString p = dir_.filePath(name);
  session::CreateDatabaseFile(p, session::DatabaseKind::Main);
  // A connection is opened here only when cases are given; with none, the file is only created
  // with its schema.
  if (!cases.isEmpty()) {
    session::Connection db;
    db.open(p);
    for (const QString& c : cases) addCase(db, c);
  }
  return p;
}

void TestEnv::openDemoDatabase() {
  const QString p = dir_.filePath(QStringLiteral("demo.db"));
  session::CreateDemoDatabase(p);
  session.MainConnection.open(p);
  session.Case.CurrentCaseId = QStringLiteral("TWO");
}

// Column names are quoted and every value is bound through a ? mark in the same map order, so
// values never enter the SQL text. QVariantMap iterates keys in sorted order, so {NAME, ID} gives
// the columns ID, NAME with their values matched.
void AddRow(session::Connection& db, const QString& table, const QVariantMap& values) {
  QStringList cols, marks;
  QVariantList vals;
  for (auto it = values.begin(); it != values.end(); ++it) {
    cols << session::QuoteIdent(it.key());
    marks << QStringLiteral("?");
    vals << it.value();
  }
  db.exec(QStringLiteral("INSERT INTO ") + session::QuoteIdent(table) + QStringLiteral(" (") + cols.join(',') +
              QStringLiteral(") VALUES (") + marks.join(',') + QStringLiteral(")"),
          vals);
}

void CopyCase(session::Connection& db, const QString& from, const QString& to) {
  const std::pair<const char*, const char*> keyed[] = {{"CASEDATA", "CASEID"},
                                                       {"CUSTOMERALLOCATION", "CASEID"},
                                                       {"CENTRALNETWORK", "CASEID"},
                                                       {"METEREDLOAD", "CASEID"},
                                                       {"VOLTAGELEVEL", "GRIDID"}};
  for (const auto& [table, key] : keyed) {
    // All rows of a table are read before any copy is inserted, so the query never meets the
    // copies it is making.
    std::vector<QVariantMap> rows;
    QSqlQuery q = db.query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, key), {from});
    while (q.next()) {
      QVariantMap row;
      for (int i = 0; i < q.record().count(); ++i) row[q.record().fieldName(i)] = q.value(i);
      row[key] = to;
      // A row of any table that has a GRIDID column takes the new id there as well, so a copied
      // CASEDATA row points at the copied voltage levels.
      if (row.contains(QStringLiteral("GRIDID"))) row[QStringLiteral("GRIDID")] = to;
      rows.push_back(row);
    }
    for (const QVariantMap& row : rows) AddRow(db, table, row);
  }
}

void ExtendClimate(session::Connection& db, const QString& climateId, const QDate& last) {
  const QDate stored =
      session::DateFromSql(db.scalar(QStringLiteral("SELECT MAX(DATE) FROM CLIMATEDATA WHERE CLIMATEID = ?"), {climateId}));
  // Each new day takes the temperature of the same calendar day a year earlier: with 2004-12-31
  // stored last and `last` 2005-01-02, it adds 2005-01-01 and 2005-01-02 from 2004-01-01 and
  // 2004-01-02. Each day is inserted before the next is read, so a range over a year repeats the
  // days added.
  for (QDate d = stored.addDays(1); d <= last; d = d.addDays(1)) {
    const QVariant t = db.scalar(QStringLiteral("SELECT TEMPERATURE FROM CLIMATEDATA WHERE CLIMATEID = ? AND DATE = ?"),
                                 {climateId, session::SqlDate(d.addYears(-1))});
    AddRow(db, QStringLiteral("CLIMATEDATA"),
           {{QStringLiteral("CLIMATEID"), climateId}, {QStringLiteral("DATE"), d}, {QStringLiteral("TEMPERATURE"), t}});
  }
}

void TestEnv::addCase(session::Connection& db, const QString& caseId, const QVariantMap& values) {
  QVariantMap row{{"COUNTRYID", "NO"},
                  {"CASEID", caseId},
                  {"CLIMATEID", "6910"},
                  {"DESCRIPTION", "Test"},
                  {"YEAR", 2004},
                  {"MONTH", 1},
                  {"DAY", 1},
                  {"NOOFDAYS", 366},
                  {"CUSTOMERNO", "E"},
                  {"CONFIDENCE", 95.0},
                  {"NCL", 1000.0},
                  {"INTEGRATIONPERIOD", 60},
                  {"SNLE", false},
                  {"GRIDID", "STANDARD"},
                  {"CALID", "STANDARD"},
                  {"SPOTPRICE", 0.0},
                  {"MARGINALLOSSES", 1.0}};
  // Given values replace the default of the same column or add a column: {{"NOOFDAYS", 31}} keeps
  // every default but the day count.
  for (auto it = values.begin(); it != values.end(); ++it) row[it.key()] = it.value();
  AddRow(db, QStringLiteral("CASEDATA"), row);
}

}  // namespace kw::test
