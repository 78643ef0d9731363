// The table definitions of the main and metered databases.
#include "session/schema.h"

namespace kw::session {

namespace {
using T = ColumnType;
}

const std::vector<TableDef>& MainSchema() {
  static const std::vector<TableDef> tables = {
      {"CASEDATA",
       "One row per case: country, calendar, climate station, period, resolution, confidence and economic figures.",
       {{"COUNTRYID", T::Text, 8}, {"CASEID", T::Text, 20}, {"CLIMATEID", T::Text, 8}, {"DESCRIPTION", T::Text, 250},
        {"YEAR", T::Integer}, {"MONTH", T::Byte}, {"DAY", T::Byte}, {"NOOFDAYS", T::Long}, {"CUSTOMERNO", T::Text, 1},
        {"CONFIDENCE", T::Single}, {"NCL", T::Double}, {"INTEGRATIONPERIOD", T::Integer}, {"SNLE", T::YesNo},
        {"GRIDID", T::Text, 20}, {"CALID", T::Text, 20}, {"SPOTPRICE", T::Single}, {"MARGINALLOSSES", T::Single},
        {"OWNERID", T::Long}},
       {"CASEID"},
       {}},
      {"OWNER",
       "The organisation that uses the database, the case it last worked on and its currency.",
       {{"OWNERID", T::Long}, {"OWNER", T::Text, 100}, {"CASEID", T::Text, 20}, {"LOCALCURRENCY", T::Text, 10}},
       {"OWNERID"},
       {}},
  };
  return tables;
}

const std::vector<TableDef>& MeteredSchema() {
  static const std::vector<TableDef> tables = {};
  return tables;
}

}  // namespace kw::session
