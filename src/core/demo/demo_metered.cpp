#include "demo/demo_metered.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "demo/demo_load.h"
#include "demo/demo_model.h"
#include "demo/demo_profiles.h"
#include "demo/demo_writing.h"
#include "demo/description_file.h"
#include "session/database.h"
#include "session/dates.h"
#include "session/hvector.h"

namespace kw::demo {

namespace {

using session::Connection;

struct MeteredCustomer {
  const char* id;
  const char* customerType;
  const char* name;
  const char* address;
  double scale;                // of the customer type's load
  std::vector<int> estimated;  // days of the year (from 1) whose values were estimated
};

// Three customers of each customer type that the demo meters, of sizes that average the type's
// own, so that the analysis of their days remakes the type's profile. Their building type is the
// one their customer type names, which the type's analysis recipe selects.
const std::vector<MeteredCustomer>& Customers() {
  static const std::vector<MeteredCustomer> customers = {
      {"H1001", "HOUSE_EH", "Hansen, Kari", "Storgata 12", 1.0, {33, 34, 35}},
      {"H1002", "HOUSE_EH", "Olsen, Per", "Fjellveien 3", 1.4, {}},
      {"H1003", "HOUSE_NH", "Berg, Anne", "Sjøgata 7", 0.8, {190}},
      {"C1001", "CABIN", "Lie, Ola", "Hytteveien 40", 1.0, {}},
      {"O1001", "OFFICE", "Nordkontor AS", "Torget 1", 1.0, {100, 101}},
      {"S1001", "SHOP", "Butikken AS", "Storgata 20", 1.0, {}},
      {"H1004", "HOUSE_EH", "Dahl, Nina", "Bakkeveien 9", 0.6, {}},
      {"H1005", "HOUSE_NH", "Moen, Lars", "Kirkegata 4", 1.2, {}},
      {"H1006", "HOUSE_NH", "Strand, Eva", "Parkveien 15", 1.0, {250}},
      {"C1002", "CABIN", "Aas, Tor", "Hytteveien 52", 0.7, {}},
      {"C1003", "CABIN", "Vik, Liv", "Fjordstien 2", 1.3, {}},
      {"O1002", "OFFICE", "Havnekontoret AS", "Havnegata 5", 0.8, {}},
      {"O1003", "OFFICE", "Sentrum Regnskap AS", "Torget 3", 1.2, {}},
      {"S1002", "SHOP", "Blomsterhuset AS", "Storgata 31", 0.85, {}},
      {"S1003", "SHOP", "Nordby Sport AS", "Torget 6", 1.15, {}},
  };
  return customers;
}

// The sizes of the metered units of each end use: three, of the end use's own size on average.
constexpr double kEndUseUnitScales[] = {0.8, 1.0, 1.2};

Row RegisterRow(const QString& id, int alias, const QString& name, const QString& climate, const QVariant& tariff,
                const QString& address, const QString& buildingType) {
  return {{"SINGLECUSTID", id},
          {"ALIAS", alias},
          {"NAME", name},
          {"CLIMATEID", climate},
          {"TARIFFID", tariff},
          {"ADRESS", address},
          {"BuildingType", buildingType},
          {"EAN", QStringLiteral("7070575%1").arg(alias, 11, 10, QLatin1Char('0'))},
          {"POSTNR", QStringLiteral("9000")},
          {"Poststed", QStringLiteral("Nordby")}};
}

void InsertDay(Connection& db, int alias, const QDate& day, const std::vector<float>& values, bool estimated) {
  const session::PackedCurve curve = session::EncodeHVector(values);
  Insert(db, QStringLiteral("METEREDDATA"),
         {{"DATO", session::SqlDate(day)},
          {"ALIAS", alias},
          {"HMAX", curve.hmax},
          {"HMIN", curve.hmin},
          {"HVECTOR", curve.codes},
          {"INTERVALS", curve.intervals},
          {"ESTIMATED", estimated ? 1 : 0}});
}

// A meter's day: the expected load times a factor of mean 1 and standard deviation `spread` in
// every hour; an estimated day holds the expected load.
std::vector<float> MeteredValues(const DayCurve& expected, double scale, double spread, bool estimated,
                                 DemoNoise& noise) {
  std::vector<float> values(kHours);
  for (int h = 0; h < kHours; ++h) {
    const double factor = estimated ? 1.0 : noise.Factor(spread);
    values[static_cast<size_t>(h)] = static_cast<float>(std::max(0.0, scale * expected[h] * factor));
  }
  return values;
}

void WriteCustomers(Connection& db, const DemoModel& m) {
  const std::vector<DemoDay> days = DemoCaseDays(m);
  int alias = 0;
  for (const MeteredCustomer& c : Customers()) {
    ++alias;
    const DemoCustomerType* type = m.customerType(QString::fromLatin1(c.customerType));
    if (!type) throw DemoError(QStringLiteral("customer_types.txt: no customer type ") + c.customerType);
    Insert(db, QStringLiteral("SINGLECUSTINFO"),
           RegisterRow(QString::fromLatin1(c.id), alias, QString::fromUtf8(c.name), m.climate.stationId,
                       type->tariffs.value(0), QString::fromUtf8(c.address), type->buildingType));
    DemoNoise noise(static_cast<std::uint64_t>(alias));
    for (size_t d = 0; d < days.size(); ++d) {
      const bool estimated = std::find(c.estimated.begin(), c.estimated.end(), static_cast<int>(d) + 1) != c.estimated.end();
      InsertDay(db, alias, days[d].date,
                MeteredValues(DemoCustomerLoad(*type, days[d]), c.scale, type->spread, estimated, noise), estimated);
    }
  }
  // The case's infeed, metered as a customer named as the case, for the calibration of the case
  // on one customer's data.
  ++alias;
  Insert(db, QStringLiteral("SINGLECUSTINFO"),
         RegisterRow(m.demoCase.id, alias, QStringLiteral("Infeed of the grid of the case ") + m.demoCase.id,
                     m.climate.stationId, QVariant{}, QStringLiteral("Transformer station 132/22 kV"),
                     QStringLiteral("Grid infeed")));
  const std::vector<DayCurve> infeed = DemoInfeed(m, days);
  for (size_t d = 0; d < days.size(); ++d) {
    std::vector<float> values(kHours);
    for (int h = 0; h < kHours; ++h) values[static_cast<size_t>(h)] = static_cast<float>(infeed[d][h]);
    InsertDay(db, alias, days[d].date, values, false);
  }
}

void WriteEndUses(Connection& db, const DemoModel& m) {
  const std::vector<DemoDay> days = DemoCaseDays(m);
  int alias = 0;
  for (const DemoEndUse& u : m.endUses) {
    const DemoCustomerType* type = m.customerType(u.customerType);
    if (!type) throw DemoError(QStringLiteral("end_uses.txt: no customer type ") + u.customerType);
    int unit = 0;
    for (const double scale : kEndUseUnitScales) {
      ++alias;
      ++unit;
      const QString id = QStringLiteral("%1-%2").arg(u.id).arg(unit);
      Row unitRow = RegisterRow(id, alias, u.name + QStringLiteral(", unit %1").arg(unit), m.climate.stationId,
                                type->tariffs.value(0), QStringLiteral("Storgata %1").arg(alias), type->buildingType);
      unitRow.emplace_back(QStringLiteral("ENDUSEID"), u.id);
      Insert(db, QStringLiteral("SINGLECUSTINFO"), unitRow);
      DemoNoise noise(static_cast<std::uint64_t>(1000 + alias));
      for (const DemoDay& day : days) {
        InsertDay(db, alias, day.date,
                  MeteredValues(EndUseLoad(m, u, day.dayType, day.season, day.temperature), scale, u.spread, false,
                                noise),
                  false);
      }
    }
  }
}

}  // namespace

void BuildDemoMeteredDatabase(const QString& path, const QString& descriptionFolder) {
  const DemoModel model = ReadDemoModel(descriptionFolder);
  WriteNewDatabase(path, session::DatabaseKind::Metered, [&model](Connection& db) { WriteCustomers(db, model); });
}

void BuildDemoEndUseMeteredDatabase(const QString& path, const QString& descriptionFolder) {
  const DemoModel model = ReadDemoModel(descriptionFolder);
  WriteNewDatabase(path, session::DatabaseKind::Metered, [&model](Connection& db) { WriteEndUses(db, model); });
}

}  // namespace kw::demo
