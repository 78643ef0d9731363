// The table definitions of the main and metered databases.
//
// Sizes: one size per kind of column, so that an id typed into any table fits the table that
// defines it (the cell validator refuses ids longer than the defining column, and cuts entries
// into empty cells to the column's width):
//   model ids (country, case, grid, calendar, customer type, tariff, day type, season,
//   temperature band, end use, classes, environment, technology)   20 characters
//   climate station ids                                              8 characters
//   plane letters (profile TYPE, DATATYPEID, CLIMATE.TYPE)            1 character
//   names                                                            50 characters
//   metered customer ids                                             50 characters
//   metering point ids (EAN)                                         20 characters
//   packed day curves (HVECTOR)                                      192 bytes: 96 values of 2 bytes
//
// Catalog order follows the window that shows the whole table, where there is one; the
// mixed-case column names are spelled as the schema upkeep creates them, so that the upkeep
// finds them and adds nothing to a new database.
#include "session/schema.h"

namespace kw::session {

namespace {

using T = ColumnType;

constexpr int kIdSize = 20;
constexpr int kClimateIdSize = 8;
constexpr int kPlaneSize = 1;
constexpr int kNameSize = 50;
constexpr int kSingleCustIdSize = 50;
constexpr int kEanSize = 20;
constexpr int kExplanationSize = 255;
constexpr int kCurveBytes = 192;

ColumnDef Id(const QString& name) { return {name, T::Text, kIdSize}; }
ColumnDef ClimateId(const QString& name = QStringLiteral("CLIMATEID")) { return {name, T::Text, kClimateIdSize}; }
ColumnDef Plane(const QString& name) { return {name, T::Text, kPlaneSize}; }
ColumnDef Name(const QString& name = QStringLiteral("NAME")) { return {name, T::Text, kNameSize}; }
ColumnDef Text(const QString& name, int size) { return {name, T::Text, size}; }
ColumnDef Col(const QString& name, ColumnType type) { return {name, type, 0}; }
ColumnDef YesNoDefaultNo(const QString& name) { return {name, T::YesNo, 0, QStringLiteral("0")}; }

std::vector<ColumnDef> operator+(std::vector<ColumnDef> a, const std::vector<ColumnDef>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One packed day curve: the number of values, the range of the packed codes and the codes.
std::vector<ColumnDef> DayCurve() {
  return {Col("INTERVALS", T::Integer),
          Col("HMAX", T::Single),
          Col("HMIN", T::Single),
          {"HVECTOR", T::Binary, kCurveBytes}};
}

// The hours of local time a metered day was laid from as its 24: 25 with the hour the clock
// repeated folded into one, 23 with the hour it skipped filled; empty for a day stored as measured.
ColumnDef LocalHours() { return Col("LOCALHOURS", T::Integer); }

// The recipe of the analysis that made a profile, kept with the customer type or end use.
std::vector<ColumnDef> AnalysisSettings() {
  return {Col("QualityCheck", T::Long),  Col("Normalise", T::YesNo),   Col("ABA", T::Long),
          Col("NoOfDays", T::Long),      Col("ClimateCorr", T::YesNo), Col("Date", T::Date),
          Col("NoOfCustomers", T::Long), Text("DATABASE", 80),         Text("SQLSTMT", 255),
          Text("Calendar", kIdSize)};
}

// Energy prices of the hours of a day, columns named "1" to "24".
std::vector<ColumnDef> HourPrices() {
  std::vector<ColumnDef> out;
  for (int h = 1; h <= 24; ++h) out.push_back(Col(QString::number(h), T::Single));
  return out;
}

}  // namespace

const std::vector<TableDef>& MainSchema() {
  static const std::vector<TableDef> tables = {
      {"CASEDATA",
       "One case: country, calendar, climate station, period, resolution, confidence and economic figures.",
       {Id("COUNTRYID"), Id("CASEID"), ClimateId(), Text("DESCRIPTION", 250), Col("YEAR", T::Integer),
        Col("MONTH", T::Byte), Col("DAY", T::Byte), Col("NOOFDAYS", T::Long), Text("CUSTOMERNO", 1),
        Col("CONFIDENCE", T::Single), Col("NCL", T::Double), Col("INTEGRATIONPERIOD", T::Integer),
        Col("SNLE", T::YesNo), Id("GRIDID"), Id("CALID"), Col("SPOTPRICE", T::Single), Col("MARGINALLOSSES", T::Single),
        Col("OWNERID", T::Long)},
       {"CASEID"},
       {{"COUNTRYID", "CASEID"}}},
      {"CENTRALNETWORK",
       "The central-network prices of one case: power, energy and reactive power, and the reactive ratio.",
       {Id("COUNTRYID"), Id("CASEID"), Col("POWERPRICEPR", T::Single), Col("ENERGYPRICEPR", T::Single),
        Col("ReactivePowerPrice", T::Single), Col("COSPHI", T::Single)},
       {"COUNTRYID", "CASEID"},
       {}},
      {"CLIMATE",
       "One climate station or derived temperature series.",
       {ClimateId(), Name(), Plane("TYPE")},
       {"CLIMATEID"},
       {}},
      {"CLIMATECOEFF",
       "Weights of a country that blend a day's temperature with those of the two days before.",
       {Id("COUNTRYID"), Col("TODAY", T::Single), Col("YESTERDAY", T::Single), Col("DAYBEFOREYESTERDAY", T::Single)},
       {},  // a country may hold several rows; the first one counts
       {{"COUNTRYID"}}},
      {"CLIMATEDATA",
       "The daily mean temperature of one station on one day.",
       {ClimateId(), Col("DATE", T::Date), Col("TEMPERATURE", T::Single)},
       {"CLIMATEID", "DATE"},
       {}},
      {"COUNTRY", "One country; every model table is keyed first by it.", {Id("COUNTRYID"), Name()}, {"COUNTRYID"}, {}},
      {"CUSTENDUSE",
       "The units and annual energy of one end use in one customer type.",
       {Id("ENDUSEID"), Id("CUSTOMERID"), Col("MULTIPLE", T::Double), Col("ENERGY", T::Double)},
       {"CUSTOMERID", "ENDUSEID"},
       {{"ENDUSEID"}}},
      {"CUSTOMERALLOCATION",
       "One customer line of a case: a customer type and tariff at a voltage level, with its energy and customers.",
       {Col("LINENO", T::Integer), Text("YEAR", 10), ClimateId(), Id("CUSTOMERID"), Text("DESCRIPTION", 50),
        Id("TARIFFID"), Col("LEVELID", T::Byte), Col("ENERGY", T::Double), Col("ENERGYTCORR", T::Double),
        Col("NUMBER", T::Double), Col("SERVICECOST", T::Single), Id("COUNTRYID"), Id("CASEID")},
       {"COUNTRYID", "CASEID", "LINENO"},
       {}},
      {"DATATYPE",
       "One profile plane letter: A gradient, B value at the typical temperature, S standard deviation.",
       {Plane("DATATYPEID"), Name()},
       {"DATATYPEID"},
       {}},
      {"DAYTYPE",
       "The day type of one weekday of a country (1 = Sunday).",
       {Id("COUNTRYID"), Col("DAYNO", T::Integer), Id("DAYTYPEID"), Name()},
       {"COUNTRYID", "DAYNO"},
       {}},
      {"DAYTYPEDEF",
       "One day type of a country.",
       {Id("COUNTRYID"), Id("DAYTYPEID"), Name(), YesNoDefaultNo("Default")},
       {"COUNTRYID", "DAYTYPEID"},
       {{"DAYTYPEID"}}},
      {"DHOLIDAY",
       "One moveable holiday of a country, in days from Easter Sunday, with its day type.",
       {Id("COUNTRYID"), Col("DAYINTERVAL", T::Integer), Name(), Id("DAYTYPEID")},
       {"COUNTRYID", "DAYINTERVAL"},
       {}},
      {"ENDUSECLASS",
       "One end-use class of a country.",
       {Id("COUNTRYID"), Col("No", T::Long), Id("ENDUSECLASSID"), Name(), Col("FIXED", T::YesNo)},
       {"COUNTRYID", "ENDUSECLASSID"},
       {{"ENDUSECLASSID"}, {"COUNTRYID", "No"}}},
      {"ENDUSEDATA",
       "One end-use profile plane: the day curve of an end use and customer type for a load type, W per unit.",
       std::vector<ColumnDef>{Id("COUNTRYID"), Id("ENDUSEID"), Id("CUSTOMERID"), Id("DAYTYPEID"), Id("SEASONID"),
                              Plane("TYPE"), Id("TEMPBANDID"), Id("TARIFFID"), Id("ENVID"), Id("TECHID")} +
           DayCurve(),
       {"COUNTRYID", "ENDUSEID", "CUSTOMERID", "DAYTYPEID", "SEASONID", "TYPE", "TEMPBANDID"},
       {}},
      {"ENDUSENAME",
       "One end use of a customer type in a country: name, class and the recipe of its profile analysis.",
       std::vector<ColumnDef>{Id("COUNTRYID"), Id("CUSTOMERID"), Id("ENDUSEID"), Name(), Id("ENDUSECLASSID"),
                              Id("ENVID"), Id("TECHID"), Col("OWNERSHIPLEVEL", T::Double), Col("NUMBER", T::Double)} +
           AnalysisSettings(),
       {"COUNTRYID", "CUSTOMERID", "ENDUSEID"},
       {{"ENDUSEID"}}},
      {"ENVIRONMENT", "One environment that end uses name.", {Id("ENVID"), Name()}, {"ENVID"}, {}},
      {"FHOLIDAY",
       "One holiday of a country on the same date every year, with its day type.",
       {Id("COUNTRYID"), Col("MONTH", T::Integer), Col("DAY", T::Integer), Name(), Id("DAYTYPEID")},
       {"COUNTRYID", "MONTH", "DAY"},
       {}},
      {"METEREDLOAD",
       "The metered total load of a case on one day, MW per interval.",
       std::vector<ColumnDef>{Id("COUNTRYID"), Id("CASEID"), Col("DATE", T::Date)} + DayCurve() +
           std::vector<ColumnDef>{LocalHours()},
       {"COUNTRYID", "CASEID", "DATE"},
       {{"CASEID", "DATE"}}},
      {"OWNER",
       "The organisation that uses the database, the case it last worked on and its currency.",
       {Col("OWNERID", T::Long), Text("OWNER", 100), Id("CASEID"), Text("LOCALCURRENCY", 10)},
       {"OWNERID"},
       {}},
      {"SEASON",
       "The season of one period of the year (month or week number) in a calendar of a country.",
       {Id("COUNTRYID"), Id("CALID"), Col("MONTHNO", T::Long), Name(), Id("SEASONID")},
       {"COUNTRYID", "CALID", "MONTHNO"},
       {{"CALID"}}},
      {"SEASONDEF",
       "One season of a calendar of a country.",
       {Id("COUNTRYID"), Id("CALID"), Id("SEASONID"), Name(), YesNoDefaultNo("Default")},
       {"COUNTRYID", "CALID", "SEASONID"},
       {{"CALID"}, {"SEASONID"}}},
      {"SHOLIDAY",
       "The summer holiday of a country, from one week number to another, with its day type.",
       {Id("COUNTRYID"), Col("START", T::Integer), Col("END", T::Integer), Id("DAYTYPEID")},
       {"COUNTRYID", "START"},
       {}},
      {"TARIFF",
       "One tariff of a country.",
       {Id("COUNTRYID"), Id("TARIFFID"), Text("TARNAME", kNameSize)},
       {"COUNTRYID", "TARIFFID"},
       {{"TARIFFID"}}},
      {"TARIFFENERGY",
       "Energy part of a network tariff: hourly prices for a day type and season below a power range.",
       std::vector<ColumnDef>{Id("COUNTRYID"), Id("TARIFFID"), Id("DAYTYPEID"), Id("SEASONID"),
                              Col("POWERRANGE", T::Single), Text("EXPLANATION", kExplanationSize)} +
           HourPrices(),
       {"COUNTRYID", "TARIFFID", "DAYTYPEID", "SEASONID", "POWERRANGE"},
       {}},
      {"TARIFFGENERAL",
       "General part of a network tariff: fixed price and capacity price below a power range.",
       {Id("COUNTRYID"), Id("TARIFFID"), Col("POWERRANGE", T::Single), Text("EXPLANATION", kExplanationSize),
        Col("PRICE", T::Double), Col("KAPASITETSPRIS", T::Double)},
       {"COUNTRYID", "TARIFFID", "POWERRANGE"},
       {}},
      {"TARIFFPOWER",
       "Power part of a network tariff: the price per kW of one step up to a power range.",
       {Id("COUNTRYID"), Id("TARIFFID"), Col("POWERRANGE", T::Single), Text("EXPLANATION", kExplanationSize),
        Col("PRICE", T::Single)},
       {"COUNTRYID", "TARIFFID", "POWERRANGE"},
       {}},
      {"TECHNOLOGY", "One technology that end uses name.", {Id("TECHID"), Name()}, {"TECHID"}, {}},
      {"TEMPBAND",
       "One temperature band of a season in a calendar of a country, with its typical temperature.",
       {Id("COUNTRYID"), Id("SEASONID"), Id("TEMPBANDID"), Col("TLOW", T::Single), Col("THIGH", T::Single),
        Col("TYPICALTEMP", T::Single), Id("CALID")},
       {"COUNTRYID", "CALID", "TEMPBANDID", "SEASONID"},
       {{"TEMPBANDID"}}},
      {"TOTALLOADCLASS",
       "One load-pattern class of customer types of a country.",
       {Id("COUNTRYID"), Id("TOTALLOADCLASSID"), Name(), Col("ENDUSE", T::YesNo)},
       {"COUNTRYID", "TOTALLOADCLASSID"},
       {{"TOTALLOADCLASSID"}}},
      {"TOTALLOADCONFIDENCE",
       "The effective number of customers behind one customer-type profile for one load type.",
       {Id("COUNTRYID"), Id("CUSTOMERID"), Id("TARIFFID"), Id("DAYTYPEID"), Id("SEASONID"), Id("TEMPBANDID"),
        Col("DAYS", T::Long)},
       {"COUNTRYID", "CUSTOMERID", "TARIFFID", "DAYTYPEID", "SEASONID", "TEMPBANDID"},
       {}},
      {"TOTALLOADDATA",
       "One customer-type profile plane: the day curve of a customer type and tariff for a load type, kW per customer.",
       std::vector<ColumnDef>{Id("COUNTRYID"), Id("CUSTOMERID"), Id("TARIFFID"), Id("DAYTYPEID"), Id("SEASONID"),
                              Plane("TYPE"), Id("TEMPBANDID")} +
           DayCurve(),
       {"COUNTRYID", "CUSTOMERID", "TARIFFID", "DAYTYPEID", "SEASONID", "TEMPBANDID", "TYPE"},
       {}},
      {"TOTALLOADNAME",
       "One customer type and tariff of a country: class, name, multiple, energy and the recipe of its analysis.",
       std::vector<ColumnDef>{Id("COUNTRYID"), Id("CUSTOMERID"), Id("TARIFFID"), Id("TOTALLOADCLASSID"), Name(),
                              Col("MULTIPLE", T::Double), Col("ENERGY", T::Double), Id("MarketID"), Id("SectID"),
                              Id("HeatID")} +
           AnalysisSettings(),
       {"COUNTRYID", "CUSTOMERID", "TARIFFID"},
       {{"CUSTOMERID", "TARIFFID"}}},
      {"VOLTAGELEVEL",
       "One voltage level of a grid of a country (a case's grid has the case id), with its losses and cost.",
       {Id("COUNTRYID"), Id("GRIDID"), Col("LEVELID", T::Long), Col("NumberOfTrafos", T::Single),
        Col("VARIABLEPERCENT", T::Single), Col("CONSTPERCENT", T::Single), Name(), Col("RESISTANCECOEFF", T::Single),
        Col("ANNUALCOST", T::Single)},
       {"COUNTRYID", "GRIDID", "LEVELID"},
       {{"GRIDID"}, {"LEVELID"}}},
      {"XHOLIDAY",
       "One special date of a country with its day type.",
       {Id("COUNTRYID"), Col("DATE", T::Date), Name(), Id("DAYTYPEID")},
       {"COUNTRYID", "DATE"},
       {}},
  };
  return tables;
}

// A new metered database keys its days by the customer's number ALIAS: the metered-data window
// lists and deletes customers by it, and marking estimated days finds a day by it alone.
const std::vector<TableDef>& MeteredSchema() {
  static const std::vector<TableDef> tables = {
      {"METEREDDATA",
       "The metered values of one customer (or metered end use) on one day, kWh/h.",
       {Col("DATO", T::Date),
        {"SINGLECUSTID", T::Text, kSingleCustIdSize},
        Col("ALIAS", T::Long),
        Col("HMAX", T::Single),
        Col("HMIN", T::Single),
        {"HVECTOR", T::Binary, kCurveBytes},
        Col("INTERVALS", T::Integer),
        YesNoDefaultNo("ESTIMATED"),
        LocalHours()},
       {"ALIAS", "DATO"},
       {{"SINGLECUSTID", "DATO"}, {"DATO"}}},
      {"SINGLECUSTINFO",
       "One metered customer (or metered end use) of the register.",
       {{"SINGLECUSTID", T::Text, kSingleCustIdSize},
        Col("ALIAS", T::Long),
        Name(),
        ClimateId(),
        Id("TARIFFID"),
        Text("ADRESS", 50),
        Id("ENDUSEID"),
        Text("BuildingType", 20),
        Text("EAN", kEanSize),
        Text("ADRESSE_1", 50),
        Text("GATENR", 10),
        Text("KUNDENR", 20),
        Text("POSTNR", 10),
        Text("Poststed", 50),
        Text("Styring", 10),
        Text("Kundetype", 20),
        Text("Kraft", 20),
        Text("Nettariff", 20),
        Col("SluttDato", T::Date)},
       {"SINGLECUSTID"},
       {{"ALIAS"}, {"EAN"}}},
      {"SINGLECUSTCLASS",
       "One metered customer (or end use) that belongs to a customer type and tariff.",
       {Id("CUSTOMERID"),
        Id("TARIFFID"),
        {"SINGLECUSTID", T::Text, kSingleCustIdSize},
        // Part of the key but written only for end uses: an empty text, never Null.
        {"ENDUSEID", T::Text, kIdSize, QStringLiteral("''")},
        Col("ALIAS", T::Long),
        Name()},
       {"CUSTOMERID", "TARIFFID", "SINGLECUSTID", "ENDUSEID"},
       {}},
  };
  return tables;
}

}  // namespace kw::session
