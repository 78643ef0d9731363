/*
 * Writes every row of the demo model into a new main database. The public builders first create
 * the schema, then run a writer inside one transaction and commit, and then mark the file as a
 * demo. On failure they roll back, and when they made the file they also close and delete it.
 * WriteModel fixes the order: calendar, climate, grids, customer types, end uses, cases. The
 * customer-type and end-use writers expand each load type (day type × season × band slot) into A,
 * B and S packed curve rows, and attach to each name row an analysis recipe naming a metered
 * database from DemoRecipeDatabases.
 */
#include "demo/demo_builder.h"

#include <QFile>
#include <utility>
#include <vector>

#include "demo/demo_climate.h"
#include "demo/demo_load.h"
#include "demo/demo_mark.h"
#include "demo/demo_model.h"
#include "demo/demo_profiles.h"
#include "demo/demo_writing.h"
#include "session/database.h"
#include "session/dates.h"
#include "session/hvector.h"
#include "session/schema.h"

namespace kw::demo {

namespace {

using session::Connection;

// Indexed by month − 1 to fill SEASON.NAME, so each month in a season must lie in 1 … 12.
const QStringList kMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

// The empty QVariant, written wherever a column is meant to stay empty.
const QVariant kNull{};

// One packed day curve: `scale` turns the model's kW into the table's unit.
Row Curve(const DayCurve& values, double scale) {
  // Each value is scaled, then narrowed to float before packing: with scale 1000 a 0.5 kW hour
  // becomes 500, with scale 1e-3 a 2000 kW hour becomes 2.
  std::vector<float> v;
  for (double x : values) v.push_back(static_cast<float>(x * scale));
  // The four packed fields become the columns INTERVALS, HMAX, HMIN and HVECTOR of every profile
  // and metered-load row.
  const session::PackedCurve c = session::EncodeHVector(v, session::ValuesKnown::Computed());
  return {{"INTERVALS", c.intervals}, {"HMAX", c.hmax}, {"HMIN", c.hmin}, {"HVECTOR", c.codes}};
}

// `a` is taken by value and `b` appended after it, so the columns keep the order key first;
// duplicate column names are not merged.
Row Joined(Row a, const Row& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A selection of the analysis window's filter bar: the customers whose `field` is `value`.
QString Equals(const QString& field, const QString& value) { return field + QStringLiteral(" = '") + value + u'\''; }

// The bands of a season as the estimation knows them: the built-in "*" band, then its own.
std::vector<DemoBand> BandSlots(const DemoSeason& season) {
  // The "*" band always takes the first slot, ahead of the season's own bands.
  std::vector<DemoBand> out{DemoCalendar::AnyBand()};
  out.insert(out.end(), season.bands.begin(), season.bands.end());
  return out;
}

// Calls f(day type, season, band) for every load type of the calendar's week day types.
template <typename F>
void ForEachLoadType(const DemoCalendar& cal, F f) {
  // Seasons outermost, then band slots, then day types: a season with two own bands and three day
  // types gives (1 + 2) × 3 = 9 calls.
  for (const DemoSeason& season : cal.seasons) {
    for (const DemoBand& band : BandSlots(season)) {
      for (const DemoDayType& dt : cal.dayTypes) f(dt.id, season.id, band);
    }
  }
}

// The analysis recipe stored with a profile: the metered days of `sample` customers over a
// year, on the demo calendar, of the customers that `selection` chooses in the metered database
// `database` (" " when none is named: the one the user has). Its date is the first metered day,
// where a period dated from it starts; the recipe holds every setting as the analysis window
// stores it back, so that a window left without an analysis changes nothing.
Row AnalysisSettings(const DemoModel& m, int qualityCheck, int sample, const QString& selection,
                     const QString& database) {
  // Every recipe is fixed to ABA 2 over 365 days, climate-corrected and not normalised; only the
  // quality check, sample, selection and database differ between callers.
  const DemoCase& k = m.demoCase;
  return {{"QualityCheck", qualityCheck},
          {"Normalise", 0},
          {"ABA", 2},
          {"NoOfDays", 365},
          {"ClimateCorr", 1},
          {"Date", session::SqlDate(QDate(k.year, k.month, k.day))},
          {"NoOfCustomers", sample},
          {"DATABASE", database.isEmpty() ? QStringLiteral(" ") : database},
          {"SQLSTMT", selection},
          {"Calendar", m.calendar.calendarId}};
}

// Day types, seasons and bands are written before any profile row that names them.
void WriteCalendar(Connection& db, const DemoModel& m) {
  const DemoCalendar& cal = m.calendar;
  const QString country = cal.countryId;
  Insert(db, "COUNTRY", {{"COUNTRYID", country}, {"NAME", cal.countryName}});
  Insert(db, "DATATYPE", {{"DATATYPEID", "A"}, {"NAME", "Temperature gradient"}});
  Insert(db, "DATATYPE", {{"DATATYPEID", "B"}, {"NAME", "Value at the typical temperature"}});
  Insert(db, "DATATYPE", {{"DATATYPEID", "S"}, {"NAME", "Standard deviation"}});
  for (const DemoDayType& dt : cal.dayTypes) {
    Insert(db, "DAYTYPEDEF",
           {{"COUNTRYID", country}, {"DAYTYPEID", dt.id}, {"NAME", dt.name}, {"Default", dt.isDefault ? 1 : 0}});
    // Each weekday number picks its name as WeekdayNames()[day − 1], so it must be 1 … 7.
    for (int day : dt.weekdays) {
      Insert(db, "DAYTYPE",
             {{"COUNTRYID", country}, {"DAYNO", day}, {"DAYTYPEID", dt.id}, {"NAME", WeekdayNames()[day - 1]}});
    }
  }
  // Seasons and their bands carry the calendar id as well as the country.
  for (const DemoSeason& s : cal.seasons) {
    Insert(db, "SEASONDEF",
           {{"COUNTRYID", country},
            {"CALID", cal.calendarId},
            {"SEASONID", s.id},
            {"NAME", s.name},
            {"Default", s.isDefault ? 1 : 0}});
    for (int month : s.months) {
      Insert(db, "SEASON",
             {{"COUNTRYID", country},
              {"CALID", cal.calendarId},
              {"MONTHNO", month},
              {"NAME", kMonthNames[month - 1]},
              {"SEASONID", s.id}});
    }
    for (const DemoBand& b : s.bands) {
      Insert(db, "TEMPBAND",
             {{"COUNTRYID", country},
              {"SEASONID", s.id},
              {"TEMPBANDID", b.id},
              {"TLOW", b.low},
              {"THIGH", b.high},
              {"TYPICALTEMP", b.typical},
              {"CALID", cal.calendarId}});
    }
  }
  for (const DemoHoliday& h : cal.holidays) {
    // Moveable holidays are stored by their offset from Easter in DHOLIDAY, fixed ones by month
    // and day in FHOLIDAY.
    if (h.moveable) {
      Insert(db, "DHOLIDAY",
             {{"COUNTRYID", country}, {"DAYINTERVAL", h.easterOffset}, {"NAME", h.name}, {"DAYTYPEID", h.dayType}});
    } else {
      Insert(db, "FHOLIDAY",
             {{"COUNTRYID", country}, {"MONTH", h.month}, {"DAY", h.day}, {"NAME", h.name}, {"DAYTYPEID", h.dayType}});
    }
  }
}

// Writes the station row, then one CLIMATEDATA row per generated temperature, dated from firstDay
// onwards one day at a time.
void WriteStation(Connection& db, const DemoClimate& c) {
  // TYPE stays empty: the station is read year by year.
  Insert(db, "CLIMATE", {{"CLIMATEID", c.stationId}, {"NAME", c.stationName}, {"TYPE", kNull}});
  const std::vector<double> temperatures = DemoTemperatures(c);
  QDate day = c.firstDay;
  for (double t : temperatures) {
    Insert(db, "CLIMATEDATA", {{"CLIMATEID", c.stationId}, {"DATE", session::SqlDate(day)}, {"TEMPERATURE", t}});
    day = day.addDays(1);
  }
}

// The climate coefficients are written once per model, then the main station and every other
// station with their own daily data.
void WriteClimate(Connection& db, const DemoModel& m) {
  const DemoClimate& c = m.climate;
  Insert(db, "CLIMATECOEFF",
         {{"COUNTRYID", c.countryId},
          {"TODAY", c.today},
          {"YESTERDAY", c.yesterday},
          {"DAYBEFOREYESTERDAY", c.dayBeforeYesterday}});
  WriteStation(db, c);
  for (const DemoClimate& other : m.otherStations) WriteStation(db, other);
}

void WriteGrid(Connection& db, const DemoModel& m, const DemoGrid& g) {
  // Every grid id gets a row for every level: two grid ids with three levels give six VOLTAGELEVEL
  // rows.
  for (const QString& grid : g.gridIds) {
    for (const DemoLevel& l : g.levels) {
      Insert(db, "VOLTAGELEVEL",
             {{"COUNTRYID", m.calendar.countryId},
              {"GRIDID", grid},
              {"LEVELID", l.id},
              {"NumberOfTrafos", l.transformers},
              {"VARIABLEPERCENT", l.variablePercent},
              {"CONSTPERCENT", l.constPercent},
              {"NAME", l.name},
              {"RESISTANCECOEFF", kNull},
              {"ANNUALCOST", l.annualCost}});
    }
  }
}

void WriteGrids(Connection& db, const DemoModel& m) {
  WriteGrid(db, m, m.grid);
  // The standard grid first, then each grid of its own, all under the calendar's country.
  for (const DemoGrid& own : m.ownGrids) WriteGrid(db, m, own);
}

void WriteCustomerTypes(Connection& db, const DemoModel& m, const QString& meteredDatabase) {
  const QString country = m.calendar.countryId;
  // Tariffs and classes go in before the names that refer to them.
  for (const DemoNamed& t : m.tariffs) {
    Insert(db, "TARIFF", {{"COUNTRYID", country}, {"TARIFFID", t.id}, {"TARNAME", t.name}});
  }
  for (const DemoClass& c : m.classes) {
    Insert(db, "TOTALLOADCLASS",
           {{"COUNTRYID", country}, {"TOTALLOADCLASSID", c.id}, {"NAME", c.name}, {"ENDUSE", c.endUses ? 1 : 0}});
  }
  for (const DemoCustomerType& t : m.customerTypes) {
    // A type listed with several tariffs gets a full name row, recipe and profile set per tariff,
    // each recipe with quality check 1 and a BuildingType selection.
    for (const QString& tariff : t.tariffs) {
      Insert(db, "TOTALLOADNAME",
             Joined({{"COUNTRYID", country},
                     {"CUSTOMERID", t.id},
                     {"TARIFFID", tariff},
                     {"TOTALLOADCLASSID", t.classId},
                     {"NAME", t.name},
                     {"MULTIPLE", 1.0},
                     {"ENERGY", t.yearlyEnergy},
                     {"MarketID", kNull},
                     {"SectID", kNull},
                     {"HeatID", kNull}},
                    AnalysisSettings(m, 1, t.sample, Equals(QStringLiteral("BuildingType"), t.buildingType),
                                     meteredDatabase)));
      // For two seasons of two own bands each and three day types, this runs 18 times per type and
      // tariff, giving 54 TOTALLOADDATA rows and 18 confidence rows.
      ForEachLoadType(m.calendar, [&](const QString& dayType, const QString& season, const DemoBand& band) {
        const Row key = {{"COUNTRYID", country}, {"CUSTOMERID", t.id}, {"TARIFFID", tariff},
                         {"DAYTYPEID", dayType}, {"SEASONID", season}, {"TEMPBANDID", band.id}};
        const DemoPlanes p = CustomerTypePlanes(t, dayType, season, band);
        // Pairs each plane letter (the DATATYPE ids written with the calendar) with a pointer to
        // its curve, so the planes are not copied.
        for (const auto& [plane, values] : {std::pair{"A", &p.a}, {"B", &p.b}, {"S", &p.s}}) {
          Insert(db, "TOTALLOADDATA", Joined(Joined(key, {{"TYPE", plane}}), Curve(*values, 1.0)));
        }
        // The confidence row records the type's sample size as its number of days.
        Insert(db, "TOTALLOADCONFIDENCE", Joined(key, {{"DAYS", t.sample}}));
      });
    }
  }
}

void WriteEndUses(Connection& db, const DemoModel& m, const QString& meteredDatabase) {
  const QString country = m.calendar.countryId;
  // End-use classes keep their `order` in the column "No".
  for (const DemoEndUseClass& c : m.endUseClasses) {
    Insert(db, "ENDUSECLASS",
           {{"COUNTRYID", country},
            {"No", c.order},
            {"ENDUSECLASSID", c.id},
            {"NAME", c.name},
            {"FIXED", c.fixed ? 1 : 0}});
  }
  for (const DemoEndUse& u : m.endUses) {
    // The end use's recipe borrows its customer type's sample, with quality check 0 and a
    // selection by ENDUSEID.
    const DemoCustomerType* type = m.customerType(u.customerType);
    Insert(db, "ENDUSENAME",
           Joined({{"COUNTRYID", country},
                   {"CUSTOMERID", u.customerType},
                   {"ENDUSEID", u.id},
                   {"NAME", u.name},
                   {"ENDUSECLASSID", u.classId},
                   {"ENVID", kNull},
                   {"TECHID", kNull},
                   {"OWNERSHIPLEVEL", 1.0},
                   {"NUMBER", 1.0}},
                  AnalysisSettings(m, 0, type->sample, Equals(QStringLiteral("ENDUSEID"), u.id), meteredDatabase)));
    // Links the end use to its customer type with its yearly energy and a multiple of 1.
    Insert(db, "CUSTENDUSE",
           {{"ENDUSEID", u.id}, {"CUSTOMERID", u.customerType}, {"MULTIPLE", 1.0}, {"ENERGY", u.yearlyEnergy}});
    ForEachLoadType(m.calendar, [&](const QString& dayType, const QString& season, const DemoBand& band) {
      // Unlike customer-type profiles, the end-use key leaves TARIFFID, ENVID and TECHID empty.
      const Row key = {{"COUNTRYID", country}, {"ENDUSEID", u.id},   {"CUSTOMERID", u.customerType},
                       {"DAYTYPEID", dayType}, {"SEASONID", season}, {"TEMPBANDID", band.id},
                       {"TARIFFID", kNull},    {"ENVID", kNull},     {"TECHID", kNull}};
      const DemoPlanes p = EndUsePlanes(m, u, dayType, season, band);
      // End-use profiles are stored in W per unit.
      for (const auto& [plane, values] : {std::pair{"A", &p.a}, {"B", &p.b}, {"S", &p.s}}) {
        Insert(db, "ENDUSEDATA", Joined(Joined(key, {{"TYPE", plane}}), Curve(*values, 1000.0)));
      }
    });
  }
}

void WriteCase(Connection& db, const DemoModel& m, const DemoCase& k) {
  // Every case is stored on the grid "STANDARD"; its calendar and owner come from the case and
  // model.
  Insert(db, "CASEDATA",
         {{"COUNTRYID", k.countryId},
          {"CASEID", k.id},
          {"CLIMATEID", k.climateId},
          {"DESCRIPTION", k.description},
          {"YEAR", k.year},
          {"MONTH", k.month},
          {"DAY", k.day},
          {"NOOFDAYS", k.days},
          {"CUSTOMERNO", k.inputMode},
          {"CONFIDENCE", k.confidence},
          {"NCL", k.coincidenceCustomers},
          {"INTEGRATIONPERIOD", k.intervalMinutes},
          {"SNLE", k.logNormal ? 1 : 0},
          {"GRIDID", "STANDARD"},
          {"CALID", k.calendarId},
          {"SPOTPRICE", k.spotPrice},
          {"MARGINALLOSSES", k.marginalLosses},
          {"OWNERID", m.owner.id}});
  // Allocation lines are numbered from 1 in the order the case lists them, restarting for each
  // case.
  int lineNo = 0;
  for (const DemoLine& l : k.lines) {
    // The line's climate stays empty: it follows the case's station.
    Insert(db, "CUSTOMERALLOCATION",
           {{"LINENO", ++lineNo},
            {"YEAR", QString::number(l.year)},
            {"CLIMATEID", kNull},
            {"CUSTOMERID", l.customerType},
            {"DESCRIPTION", l.description},
            {"TARIFFID", l.tariff},
            {"LEVELID", l.levelId},
            {"ENERGY", l.energyGWh},
            {"ENERGYTCORR", l.energyGWh},
            {"NUMBER", l.customers},
            {"SERVICECOST", l.serviceCost},
            {"COUNTRYID", k.countryId},
            {"CASEID", k.id}});
  }
  // One central-network price row per case.
  Insert(db, "CENTRALNETWORK",
         {{"COUNTRYID", k.countryId},
          {"CASEID", k.id},
          {"POWERPRICEPR", k.powerPrice},
          {"ENERGYPRICEPR", k.energyPrice},
          {"ReactivePowerPrice", k.reactivePowerPrice},
          {"COSPHI", k.reactiveRatio}});
}

// The demo case's metered load over its days, MW: its infeed as the grid's meter records it, the
// reference the calibration window meets (the same as the infeed customer of the metered
// database).
void WriteMeteredLoad(Connection& db, const DemoModel& m) {
  // Writes one METEREDLOAD row per case day, with the infeed's kW scaled by 1e-3 into MW.
  const DemoCase& k = m.demoCase;
  const std::vector<DemoDay> days = DemoCaseDays(m);
  const std::vector<DayCurve> infeed = DemoInfeed(m, days);
  for (size_t d = 0; d < days.size(); ++d) {
    Insert(db, "METEREDLOAD",
           Joined({{"COUNTRYID", k.countryId}, {"CASEID", k.id}, {"DATE", session::SqlDate(days[d].date)}},
                  Curve(infeed[d], 1e-3)));
  }
}

// Only the demo case gets metered load; the other cases get their rows alone, and the single owner
// row follows all cases.
void WriteCases(Connection& db, const DemoModel& m) {
  WriteCase(db, m, m.demoCase);
  WriteMeteredLoad(db, m);
  for (const DemoCase& k : m.otherCases) WriteCase(db, m, k);
  Insert(db, "OWNER",
         {{"OWNERID", m.owner.id},
          {"OWNER", m.owner.name},
          {"CASEID", m.owner.caseId},
          {"LOCALCURRENCY", m.owner.currency}});
}

// The customer-type recipes name `recipes.metered`, the end-use recipes `recipes.endUses`.
void WriteModel(Connection& db, const DemoModel& m, const DemoRecipeDatabases& recipes) {
  WriteCalendar(db, m);
  WriteClimate(db, m);
  WriteGrids(db, m);
  WriteCustomerTypes(db, m, recipes.metered);
  WriteEndUses(db, m, recipes.endUses);
  WriteCases(db, m);
}

}  // namespace

QString BuiltInDemoDescription() { return QStringLiteral(":/demo"); }

// Builds INSERT INTO "T" ("A","B") VALUES (?,?) from the row's columns in order, with the values
// bound to the placeholders rather than written into the text.
void Insert(Connection& db, const QString& table, const Row& row) {
  QStringList columns, marks;
  QVariantList values;
  for (const auto& [column, value] : row) {
    columns << session::QuoteIdent(column);
    marks << QStringLiteral("?");
    values << value;
  }
  db.exec(QStringLiteral("INSERT INTO ") + session::QuoteIdent(table) + QStringLiteral(" (") + columns.join(u',') +
              QStringLiteral(") VALUES (") + marks.join(u',') + u')',
          values);
}

// The schema is made outside the transaction; only the writer's rows are rolled back on an
// exception, which is then rethrown.
void FillNewDatabase(Connection& db, session::DatabaseKind kind, const std::function<void(Connection&)>& write) {
  session::CreateSchema(db, kind);
  db.beginTransaction();
  try {
    write(db);
    db.commit();
  } catch (...) {
    db.rollback();
    throw;
  }
  // Runs only after a successful commit.
  MarkAsDemoFile(db);
}

void WriteNewDatabase(const QString& path, session::DatabaseKind kind, const std::function<void(Connection&)>& write) {
  // The connection has its own name, so it does not reuse one the session holds.
  Connection db(QStringLiteral("demo-builder"));
  db.create(path);
  try {
    FillNewDatabase(db, kind, write);
  } catch (...) {
    db.close();
    QFile::remove(path);
    throw;
  }
}

void BuildDemoDatabase(Connection& db, const DemoModel& model, const DemoRecipeDatabases& recipes) {
  FillNewDatabase(db, session::DatabaseKind::Main, [&](Connection& c) { WriteModel(c, model, recipes); });
}

void BuildDemoDatabase(const QString& path, const QString& descriptionFolder, const DemoRecipeDatabases& recipes) {
  // The description is read before the file is created, so a faulty description leaves no file
  // behind.
  const DemoModel model = ReadDemoModel(descriptionFolder);
  WriteNewDatabase(path, session::DatabaseKind::Main, [&](Connection& c) { WriteModel(c, model, recipes); });
}

}  // namespace kw::demo
