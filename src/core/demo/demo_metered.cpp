#include "demo/demo_metered.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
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

// The register id of an end use's metered unit (from 1).
QString UnitId(const DemoEndUse& u, int unit) { return QStringLiteral("%1-%2").arg(u.id).arg(unit); }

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
  const session::PackedCurve curve = session::EncodeHVector(values, session::ValuesKnown::Computed());
  Insert(db, QStringLiteral("METEREDDATA"),
         {{"DATO", session::SqlDate(day)},
          {"ALIAS", alias},
          {"HMAX", curve.hmax},
          {"HMIN", curve.hmin},
          {"HVECTOR", curve.codes},
          {"INTERVALS", curve.intervals},
          {"ESTIMATED", estimated ? 1 : 0}});
}

// The metered units that stand for one profile: their sizes (shares of the profile's load), their
// own noise and, for the day in hand, whether the day was estimated.
struct SampleUnit {
  int alias = 0;
  double scale = 1;
  DemoNoise noise;
  std::vector<int> estimatedDays;  // days of the year (from 1)
};

// How far the shares of the units metered on a day scatter: the concentration A of their
// Dirichlet shares, such that the units' variance, taken together as the analysis pools it, is
// that of `spread` times their mean expected load. None (0) when no spread is asked for or the
// units cannot hold it and their sum too (a lone unit).
double ShareConcentration(const std::vector<double>& sizes, double spread) {
  double total = 0, squares = 0;
  for (const double s : sizes) total += s;
  if (spread <= 0 || total <= 0) return 0;
  for (const double s : sizes) squares += (s / total) * (s / total);
  // A unit of share p of the total T varies by E² T² p (1 − p) / (A + 1), E the expected load of
  // size 1; the mean over the k units is to be spread² E² (T / k)².
  const double k = static_cast<double>(sizes.size());
  const double a = k * (1.0 - squares) / (spread * spread) - 1.0;
  return a > 0 ? a : 0;
}

// One day of every unit of a sample, hour by hour. The units metered that day share out the
// expected load of their total size: each draws an amount whose shape grows with its size (so
// that its variance grows with its size, as the sum of as many small customers' would), and
// takes its part of the total in proportion to its draw. So together they carry their expected
// load exactly in every hour, each carries its own on average, and their deviations spread as
// `spread` says. A few units stand for a profile made from many (its sample): an analysis of them
// remakes its planes A and B, which their chance deviations would otherwise carry, on a thin
// temperature band of a few days, through its gradient far beyond the band's days; and its plane
// S, which is their spread. An estimated day holds the expected load.
std::vector<std::vector<float>> SampleDay(std::vector<SampleUnit>& units, const DayCurve& expected, int dayOfYear,
                                          double spread) {
  const size_t n = units.size();
  std::vector<size_t> metered;
  std::vector<double> sizes;
  for (size_t u = 0; u < n; ++u) {
    const std::vector<int>& e = units[u].estimatedDays;
    if (std::find(e.begin(), e.end(), dayOfYear) != e.end()) continue;
    metered.push_back(u);
    sizes.push_back(units[u].scale);
  }
  const double concentration = ShareConcentration(sizes, spread);
  double total = 0;
  for (const double s : sizes) total += s;
  std::vector<std::vector<float>> values(n, std::vector<float>(kHours));
  std::vector<double> draws(metered.size());
  for (int h = 0; h < kHours; ++h) {
    for (size_t u = 0; u < n; ++u) values[u][static_cast<size_t>(h)] = static_cast<float>(units[u].scale * expected[h]);
    if (concentration <= 0) continue;
    double drawn = 0;
    for (size_t i = 0; i < metered.size(); ++i) {
      draws[i] = units[metered[i]].noise.Gamma(concentration * sizes[i] / total);
      drawn += draws[i];
    }
    if (drawn <= 0) continue;
    for (size_t i = 0; i < metered.size(); ++i) {
      values[metered[i]][static_cast<size_t>(h)] = static_cast<float>(expected[h] * total * draws[i] / drawn);
    }
  }
  return values;
}

void WriteCustomers(Connection& db, const DemoModel& m) {
  const std::vector<DemoDay> days = DemoCaseDays(m);
  int alias = 0;
  // The customers of each type, metered together as the sample of its profile.
  std::vector<QString> types;
  std::vector<std::vector<SampleUnit>> samples;
  for (const MeteredCustomer& c : Customers()) {
    ++alias;
    const QString typeId = QString::fromLatin1(c.customerType);
    const DemoCustomerType* type = m.customerType(typeId);
    if (!type) throw DemoError(QStringLiteral("customer_types.txt: no customer type ") + c.customerType);
    Insert(db, QStringLiteral("SINGLECUSTINFO"),
           RegisterRow(QString::fromLatin1(c.id), alias, QString::fromUtf8(c.name), m.climate.stationId,
                       type->tariffs.value(0), QString::fromUtf8(c.address), type->buildingType));
    auto it = std::find(types.begin(), types.end(), typeId);
    if (it == types.end()) {
      types.push_back(typeId);
      samples.emplace_back();
      it = types.end() - 1;
    }
    samples[static_cast<size_t>(it - types.begin())].push_back(
        {alias, c.scale, DemoNoise(static_cast<std::uint64_t>(alias)), c.estimated});
  }
  for (size_t t = 0; t < types.size(); ++t) {
    const DemoCustomerType& type = *m.customerType(types[t]);
    std::vector<SampleUnit>& units = samples[t];
    for (size_t d = 0; d < days.size(); ++d) {
      const int dayOfYear = static_cast<int>(d) + 1;
      const std::vector<std::vector<float>> values =
          SampleDay(units, DemoMeteredLoad(type, days[d]), dayOfYear, type.spread);
      for (size_t u = 0; u < units.size(); ++u) {
        const std::vector<int>& e = units[u].estimatedDays;
        InsertDay(db, units[u].alias, days[d].date, values[u], std::find(e.begin(), e.end(), dayOfYear) != e.end());
      }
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
    std::vector<SampleUnit> units;
    int unit = 0;
    for (const double scale : kEndUseUnitScales) {
      ++alias;
      ++unit;
      const QString id = UnitId(u, unit);
      Row unitRow = RegisterRow(id, alias, u.name + QStringLiteral(", unit %1").arg(unit), m.climate.stationId,
                                type->tariffs.value(0), QStringLiteral("Storgata %1").arg(alias), type->buildingType);
      unitRow.emplace_back(QStringLiteral("ENDUSEID"), u.id);
      Insert(db, QStringLiteral("SINGLECUSTINFO"), unitRow);
      units.push_back({alias, scale, DemoNoise(static_cast<std::uint64_t>(1000 + alias)), {}});
    }
    for (size_t d = 0; d < days.size(); ++d) {
      const DemoDay& day = days[d];
      const std::vector<std::vector<float>> values = SampleDay(
          units, EndUseLoad(m, u, day.dayType, day.season, day.ownTemperature), static_cast<int>(d) + 1, u.spread);
      for (size_t k = 0; k < units.size(); ++k) InsertDay(db, units[k].alias, day.date, values[k], false);
    }
  }
}

}  // namespace

QStringList DemoMeteredCustomerIds(const DemoModel& m) {
  QStringList ids;
  for (const MeteredCustomer& c : Customers()) ids << QString::fromLatin1(c.id);
  return ids << m.demoCase.id;
}

QStringList DemoEndUseUnitIds(const DemoModel& m) {
  QStringList ids;
  for (const DemoEndUse& u : m.endUses) {
    for (int unit = 1; unit <= static_cast<int>(std::size(kEndUseUnitScales)); ++unit) ids << UnitId(u, unit);
  }
  return ids;
}

void BuildDemoMeteredDatabase(const QString& path, const QString& descriptionFolder) {
  const DemoModel model = ReadDemoModel(descriptionFolder);
  WriteNewDatabase(path, session::DatabaseKind::Metered, [&model](Connection& db) { WriteCustomers(db, model); });
}

void BuildDemoEndUseMeteredDatabase(const QString& path, const QString& descriptionFolder) {
  const DemoModel model = ReadDemoModel(descriptionFolder);
  WriteNewDatabase(path, session::DatabaseKind::Metered, [&model](Connection& db) { WriteEndUses(db, model); });
}

void BuildDemoMeteredDatabase(Connection& db, const DemoModel& model) {
  FillNewDatabase(db, session::DatabaseKind::Metered, [&model](Connection& c) { WriteCustomers(c, model); });
}

void BuildDemoEndUseMeteredDatabase(Connection& db, const DemoModel& model) {
  FillNewDatabase(db, session::DatabaseKind::Metered, [&model](Connection& c) { WriteEndUses(c, model); });
}

}  // namespace kw::demo
