#pragma once
// The demo model as its description in data/demo states it: calendar, climate, grid, customer
// types, end uses and the case. ReadDemoModel reads and checks the files; the builder turns the
// model into database rows.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <vector>

namespace kw::demo {

inline constexpr int kHours = 24;
using DayCurve = std::array<double, kHours>;

// ---- calendar.txt ----

// The English names of the weekdays, Sunday first (DAYTYPE numbers them 1 = Sunday … 7).
const QStringList& WeekdayNames();

struct DemoDayType {
  QString id;
  QString name;
  std::vector<int> weekdays;  // 1 = Sunday … 7 = Saturday
  bool isDefault = false;
};

struct DemoBand {
  QString id;
  double low = 0;
  double high = 0;
  double typical = 0;
};

struct DemoSeason {
  QString id;
  QString name;
  std::vector<int> months;  // 1 … 12
  bool isDefault = false;
  std::vector<DemoBand> bands;
};

struct DemoHoliday {
  bool moveable = false;
  int month = 0;         // fixed holidays
  int day = 0;           // fixed holidays
  int easterOffset = 0;  // moveable holidays: days after Easter Sunday
  QString dayType;
  QString name;
};

struct DemoCalendar {
  QString countryId;
  QString countryName;
  QString calendarId;
  std::vector<DemoDayType> dayTypes;
  std::vector<DemoSeason> seasons;
  std::vector<DemoHoliday> holidays;

  // The built-in band "*" that every season has besides its own: any temperature, typical 0 °C.
  static DemoBand AnyBand() { return {QStringLiteral("*"), -50, 50, 0}; }
};

// ---- climate.txt ----

struct DemoClimate {
  QString stationId;
  QString stationName;
  QString countryId;  // of the weights
  double today = 1;
  double yesterday = 0;
  double dayBeforeYesterday = 0;
  // The generated daily mean temperatures (formula in climate.txt).
  QDate firstDay;
  QDate lastDay;
  double mean = 0;
  double amplitude = 0;
  int warmestDay = 200;
  double winterNoise = 0;
  double summerNoise = 0;
  double persistence = 0;
  quint64 seed = 0;
};

// ---- grid.txt ----

struct DemoLevel {
  int id = 0;
  QString name;
  double transformers = 1;
  double variablePercent = 0;
  double constPercent = 0;
  double annualCost = 0;
};

struct DemoGrid {
  QStringList gridIds;  // the grids that carry these levels
  std::vector<DemoLevel> levels;
};

// ---- customer_types.txt ----

struct DemoNamed {
  QString id;
  QString name;
};

struct DemoClass {
  QString id;
  QString name;
  bool endUses = false;
};

struct DemoCustomerType {
  QString id;
  QString name;
  QStringList tariffs;
  QString classId;
  double yearlyEnergy = 0;  // kWh per customer
  int sample = 1;
  // The building type of the type's metered customers, which its analysis recipe selects.
  QString buildingType;
  bool peakScaled = false;         // base is the highest hour, not the mean
  std::map<QString, double> base;  // by season
  std::map<QString, double> baseByDay;
  double heating = 0;
  double heatingBelow = 0;
  std::map<QString, double> heatingByDay;
  double cooling = 0;
  double coolingAbove = 0;
  std::map<QString, double> coolingByDay;
  double spread = 0;
  // Shapes keyed "DAYTYPE|SEASON" with "*" for any; raw values as written.
  std::map<QString, DayCurve> shapes;
  DayCurve heatingShape{};
  DayCurve coolingShape{};
};

// ---- end_uses.txt ----

struct DemoEndUseClass {
  QString id;
  QString name;
  int order = 0;
  bool fixed = false;
};

struct DemoEndUse {
  QString id;
  QString customerType;
  QString name;
  QString classId;
  bool heatingPart = false;  // else a share of the base part
  double share = 0;
  DayCurve weights{};
  double yearlyEnergy = 0;  // kWh per customer
  double spread = 0;
};

// ---- case.txt ----

struct DemoLine {
  int year = 0;  // the line's YEAR: the case's own unless the line names another
  int levelId = 0;
  QString customerType;
  QString tariff;
  double customers = 0;  // 0 when not given
  double energyGWh = 0;  // 0 when not given
  double serviceCost = 0;
  QString description;
};

struct DemoCase {
  QString id;
  QString description;
  QString countryId;
  QString calendarId;
  QString climateId;
  int year = 0;
  int month = 1;
  int day = 1;
  int days = 0;
  int intervalMinutes = 60;
  double confidence = 95;
  QString inputMode;
  double coincidenceCustomers = 1000;
  bool logNormal = false;
  double spotPrice = 0;
  double marginalLosses = 1;
  // Central network.
  double powerPrice = 0;
  double energyPrice = 0;
  double reactivePowerPrice = 0;
  double reactiveRatio = 0;
  std::vector<DemoLine> lines;
};

struct DemoOwner {
  int id = 0;
  QString name;
  QString caseId;
  QString currency;
};

struct DemoModel {
  DemoCalendar calendar;
  DemoClimate climate;                     // the first station: the one of the metered customers
  std::vector<DemoClimate> otherStations;  // further stations, in the order of climate.txt
  DemoGrid grid;                           // the levels "[level N]" of the grids "[grids] ids"
  std::vector<DemoGrid> ownGrids;          // grids with levels of their own, "[level GRID N]"
  std::vector<DemoNamed> tariffs;
  std::vector<DemoClass> classes;
  std::vector<DemoCustomerType> customerTypes;
  std::vector<DemoEndUseClass> endUseClasses;
  std::vector<DemoEndUse> endUses;
  DemoCase demoCase;                // the first case: the one the owner works on, and metered
  std::vector<DemoCase> otherCases;  // further cases, in the order of case.txt
  DemoOwner owner;

  const DemoCustomerType* customerType(const QString& id) const;
  const DemoSeason* season(const QString& id) const;
  const DemoClimate* station(const QString& id) const;
  // The levels of grid `gridId` as the estimation reads them: its own, else those of the grids
  // "[grids] ids" name (the template grid STANDARD among them, on which a grid without levels
  // falls back).
  const std::vector<DemoLevel>& levelsOf(const QString& gridId) const;
};

// Reads the description in `folder` (a file folder or a Qt resource folder) and checks that it
// hangs together: ids fit their columns, every day type, season, tariff, class, customer type
// and level named exists, shapes have 24 values, bands of a season do not overlap. Throws
// DemoError naming the file and line of the first fault.
DemoModel ReadDemoModel(const QString& folder);

}  // namespace kw::demo
