#include "yearly_fixture.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

#include "fixtures.h"
#include "session/hvector.h"

namespace kw::test {

void AddOneLoadTypeCalendar(session::Connection& db, const QString& calendarId, float typical) {
  AddRow(db, "DAYTYPEDEF", {{"COUNTRYID", "NO"}, {"DAYTYPEID", "ALL"}, {"NAME", "All days"}, {"Default", true}});
  for (int d = 1; d <= 7; ++d)
    AddRow(db, "DAYTYPE", {{"COUNTRYID", "NO"}, {"DAYNO", d}, {"DAYTYPEID", "ALL"}, {"NAME", QString::number(d)}});
  AddRow(db, "SEASONDEF",
         {{"COUNTRYID", "NO"}, {"CALID", calendarId}, {"SEASONID", "S"}, {"NAME", "s"}, {"Default", true}});
  for (int m = 1; m <= 12; ++m)
    AddRow(
        db, "SEASON",
        {{"COUNTRYID", "NO"}, {"CALID", calendarId}, {"MONTHNO", m}, {"NAME", QString::number(m)}, {"SEASONID", "S"}});
  AddRow(db, "TEMPBAND",
         {{"COUNTRYID", "NO"},
          {"CALID", calendarId},
          {"TEMPBANDID", "B"},
          {"SEASONID", "S"},
          {"TLOW", -50.0},
          {"THIGH", 50.0},
          {"TYPICALTEMP", typical}});
}

void AddYearTemperatures(session::Connection& db, const QString& climateId, int firstYear,
                         const std::vector<float>& perYear) {
  AddRow(db, "CLIMATE", {{"CLIMATEID", climateId}, {"NAME", climateId}});
  db.beginTransaction();
  for (std::size_t k = 0; k < perYear.size(); ++k) {
    const int year = firstYear + static_cast<int>(k);
    for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1))
      AddRow(db, "CLIMATEDATA", {{"CLIMATEID", climateId}, {"DATE", d}, {"TEMPERATURE", perYear[k]}});
  }
  db.commit();
}

void AddFlatCustomerType(session::Connection& db, const QString& customerId, const QString& tariffId, float b, float a,
                         int intervals, const QVariantMap& more) {
  QVariantMap name{{"COUNTRYID", "NO"}, {"CUSTOMERID", customerId}, {"TARIFFID", tariffId}, {"NAME", customerId}};
  for (auto it = more.begin(); it != more.end(); ++it) name[it.key()] = it.value();
  AddRow(db, "TOTALLOADNAME", name);
  for (const auto& [plane, value] : {std::pair{"A", a}, std::pair{"B", b}, std::pair{"S", 0.1f}}) {
    const session::PackedCurve c =
        session::EncodeHVector(std::vector<float>(static_cast<std::size_t>(intervals), value));
    AddRow(db, "TOTALLOADDATA",
           {{"COUNTRYID", "NO"},
            {"CUSTOMERID", customerId},
            {"TARIFFID", tariffId},
            {"DAYTYPEID", "*"},
            {"SEASONID", "*"},
            {"TEMPBANDID", "*"},
            {"TYPE", plane},
            {"HMAX", c.hmax},
            {"HMIN", c.hmin},
            {"HVECTOR", c.codes},
            {"INTERVALS", c.intervals}});
  }
}

QVariantMap AllocationLineValues(const session::Connection& db, const QString& caseId, int lineNo) {
  QSqlQuery q = db.query("SELECT * FROM CUSTOMERALLOCATION WHERE CASEID = ? AND LINENO = ?", {caseId, lineNo});
  QVariantMap values;
  if (!q.next()) return values;
  for (int i = 0; i < q.record().count(); ++i) values.insert(q.record().fieldName(i), q.value(i));
  return values;
}

}  // namespace kw::test
