#include "session/demo_database.h"

#include "session/database.h"
#include "session/schema.h"

namespace kw::session {

void CreateDemoDatabase(const QString& path) {
  CreateDatabaseFile(path, DatabaseKind::Main);
  Connection db(QStringLiteral("demo"));
  db.open(path);
  db.beginTransaction();
  db.exec(QStringLiteral(
              "INSERT INTO CASEDATA (COUNTRYID, CASEID, CLIMATEID, DESCRIPTION, \"YEAR\", \"MONTH\", \"DAY\", NOOFDAYS, "
              "CUSTOMERNO, CONFIDENCE, NCL, INTEGRATIONPERIOD, SNLE, GRIDID, CALID, SPOTPRICE, MARGINALLOSSES, OWNERID) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          {"NO", "TWO", "6910", "Demonstration case: one grid over a year", 2025, 1, 1, 365, "E", 95.0, 1000.0, 60,
           false, "STANDARD", "STANDARD", 0.0, 1.0, 0});
  db.exec(QStringLiteral("INSERT INTO OWNER (OWNERID, OWNER, CASEID, LOCALCURRENCY) VALUES (?, ?, ?, ?)"),
          {0, "Demo Network Company", "TWO", "NOK"});
  db.commit();
}

}  // namespace kw::session
