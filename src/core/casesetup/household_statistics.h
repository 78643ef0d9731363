#pragma once
// Household lines from national statistics: each year's household electricity total split over
// the dwelling groups in proportion to their customers times the energy one customer uses by its
// profile at that year's temperatures (cabins by a yearly figure of their own), appended to the
// current case as one line per group and year; and the household use of other energy carriers
// split by a fixed energy per dwelling, shown as a table only. Both give their split as a
// tab-separated table with CR LF line ends.

#include <QString>
#include <array>

#include "session/session.h"

namespace kw::casesetup {

// ---- The statistics ----------------------------------------------------------------------------

// A dwelling group of the electricity split: its customers grow from 1990 by a yearly factor.
struct HouseholdGroup {
  const char* CustomerId;
  const char* Description;
  double Customers1990;
  double Growth;
};
inline constexpr std::array<HouseholdGroup, 4> kHouseholdGroups{{
    {"101", "Blokk", 353250, 1.017307632},
    {"102", "Enebolig", 1018145, 1.00869275},
    {"103", "Rekkehus", 379969, 1.008064406},
    {"HytteUV", "Hytte", 302506, 1.01432901},
}};
inline constexpr std::size_t kCabinGroup = 3;  // its energy per customer is a yearly figure
inline const QString kHouseholdTariffId = QStringLiteral("H4");
inline const QString kHouseholdClimateId = QStringLiteral("1870");
inline constexpr int kHouseholdLevel = 5;

// The household electricity total of a year, GWh, and the energy of one cabin, kWh.
struct HouseholdYear {
  int Year;
  double ElectricityGWh;
  double CabinKWh;
};
inline constexpr std::array<HouseholdYear, 12> kHouseholdYears{{
    {1993, 32781, 2405},
    {1994, 34019, 2465},
    {1995, 34066, 2525},
    {1996, 35326, 2588},
    {1997, 33892, 2652},
    {1998, 34794, 2717},
    {1999, 34940, 3043},
    {2000, 34118, 2951},
    {2001, 35583, 3186},
    {2002, 34468, 3267},
    {2003, 31858, 3251},
    {2004, 32184, 3147},
}};

// A dwelling group of the other-carriers split: a fixed energy per dwelling, and customers that
// grow from 1980 by one factor before 1990 and from 1990 by another.
struct OtherCarrierGroup {
  const char* Description;
  double KWhPerDwelling;
  double Customers1980;
  double GrowthBefore1990;
  double Customers1990;
  double GrowthFrom1990;
};
inline constexpr std::array<OtherCarrierGroup, 3> kOtherCarrierGroups{{
    {"Blokk", 932, 298641, 1.016935185, 353250, 1.017307632},
    {"Enebolig", 6087, 928921, 1.009213579, 1018145, 1.00869275},
    {"Rekkehus", 3095, 295946, 1.025306166, 379969, 1.008064406},
}};
inline constexpr int kCustomerModelYear = 1990;  // the year the second customer model starts

// The household use of other energy carriers of a year, GWh.
struct OtherCarrierYear {
  int Year;
  double GWh;
};
inline constexpr std::array<OtherCarrierYear, 22> kOtherCarrierYears{{
    {1983, 11033.40192}, {1984, 10778.77407}, {1985, 11796.45201}, {1986, 12926.91012}, {1987, 13111.90525},
    {1988, 12419.76032}, {1989, 11612.74866}, {1990, 11022.56464}, {1991, 9818.183779}, {1992, 8999.895362},
    {1993, 9587.826668}, {1994, 9873.912749}, {1995, 9808.454771}, {1996, 11140.3274},  {1997, 10630.40414},
    {1998, 10116.96715}, {1999, 10319.56731}, {2000, 9627.019833}, {2001, 10370.56301}, {2002, 11557.5254},
    {2003, 12315.33736}, {2004, 11530},
}};

// Customers of a group in a year.
double HouseholdCustomers(const HouseholdGroup& g, int year);
double OtherCarrierCustomers(const OtherCarrierGroup& g, int year);

// An energy of the tables: plain decimal text with "." and up to 15 significant digits, a blank
// in front when it is not negative.
QString TableEnergyText(double gwh);

// ---- The commands --------------------------------------------------------------------------------

struct HouseholdOutcome {
  bool Written = false;
  int Lines = 0;  // lines appended
  QString Table;  // "Årstall", "Sum" and the groups; a line per year
};

// Appends a line per dwelling group and year 1993 to 2004 to the current case (tariff "H4",
// climate "1870", level 5, the year's customers, the group's share of the year's total), all in
// one transaction, and gives the table of the split. The profiles are taken from the groups'
// customer types with tariff "H4" for every load type of the case's calendar. Ends after a message
// with nothing written when a reader fails or a year of the climate is missing. Holds the session
// busy; the case's last estimation is not touched.
HouseholdOutcome HouseholdLinesFromStatistics(session::Session& s);

// The table of the other-carriers split of 1983 to 2004; nothing is written.
QString OtherCarriersTable(session::Session& s);

}  // namespace kw::casesetup
