#pragma once
// A model database for the end-use library: the customer types' fixture (case "TEST" of country
// "NO", planes A, B and S) with a reader of stored end-use curves.

#include <QSqlQuery>
#include <optional>
#include <vector>

#include "../customertypes/customertypes_fixture.h"
#include "session/hvector.h"

namespace kw::test {

class EndUsesFixture : public CustomerTypesFixture {
 protected:
  explicit EndUsesFixture(const QVariantMap& caseValues = {}) : CustomerTypesFixture(caseValues) {}

  // The stored curve of an ENDUSEDATA row of country NO, or nullopt without one.
  std::optional<std::vector<float>> endUseCurve(const QString& enduse, const QString& customer, const QString& daytype,
                                                const QString& season, const QString& plane, const QString& band) {
    QSqlQuery q = db().query(
        "SELECT HMAX, HMIN, HVECTOR, INTERVALS FROM ENDUSEDATA WHERE COUNTRYID = 'NO' AND ENDUSEID = ? AND "
        "CUSTOMERID = ? AND DAYTYPEID = ? AND SEASONID = ? AND TYPE = ? AND TEMPBANDID = ?",
        {enduse, customer, daytype, season, plane, band});
    if (!q.next()) return std::nullopt;
    return session::DecodeHVector(q.value(0).toFloat(), q.value(1).toFloat(), q.value(2).toByteArray(),
                                  q.value(3).toInt());
  }

  // Every stored curve of ENDUSEDATA: its keys and values to two decimals, sorted.
  QStringList storedEndUseCurves() {
    QStringList out;
    QSqlQuery q = db().query(
        "SELECT COUNTRYID, ENDUSEID, CUSTOMERID, DAYTYPEID, SEASONID, TYPE, TEMPBANDID, HMAX, HMIN, HVECTOR, "
        "INTERVALS FROM ENDUSEDATA");
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < 7; ++i) cells << q.value(i).toString();
      const auto values = session::DecodeHVector(q.value(7).toFloat(), q.value(8).toFloat(), q.value(9).toByteArray(),
                                                 q.value(10).toInt());
      for (const float v : values.value_or(std::vector<float>{})) cells << QString::number(v, 'f', 2);
      out << cells.join('|');
    }
    out.sort();
    return out;
  }
};

}  // namespace kw::test
