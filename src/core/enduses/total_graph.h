#pragma once
// The total graph of the end uses of a customer type: one customer of the type simulated over days
// of the case year the user chooses, for one day type and season or all of them, its load split
// into end uses and drawn as the average day of each end use or as each end use's share of the
// period's energy. And the copy of the customer type's own profiles into the end use "TOTAL".

#include <QString>
#include <QStringList>
#include <optional>

#include "common/graph_request.h"
#include "enduses/one_customer.h"
#include "session/session.h"

namespace kw::enduses {

// The customer type the window shows.
struct TotalGraphType {
  QString Name;     // NAME of the customer type (empty without one)
  QString Heading;  // the window's explanation, naming the type
};

// The name and heading of a customer type and tariff of the current country; a name row that
// cannot be read is reported and gives an empty name.
TotalGraphType ReadTotalGraphType(session::Session& s, const QString& customerId, const QString& tariffId);

// What the window offers when it opens.
struct TotalGraphStart {
  bool Calendar = false;  // the calendar could be read; without it the lists stay empty
  QStringList Daytypes;   // "*", then the calendar's day types
  QStringList Seasons;    // "*", then its seasons
  QString StartText;      // 1 January of the case year, in the user's short date
  QString DaysText;       // the days of the case year
};

// Reads the case and the calendar for the window; the selection's current day type and season
// become "WORK" and "HIGHL".
TotalGraphStart ReadTotalGraphStart(session::Session& s);
// The same lists and period for the current case as it was read, changing nothing of the session:
// what the window shows when it follows the case.
TotalGraphStart ListTotalGraphChoices(session::Session& s);

// What the user chose.
struct TotalGraphChoice {
  QString StartText;      // the first day, as typed
  QString DaysText;       // the number of days, as typed
  QString DaytypeId;      // "*" for all
  QString SeasonId;       // "*" for all
  bool Detailed = false;  // one column per end use of the customer type; else per end-use class
};

inline constexpr int kAverageDayProfile = 1;   // the mean day of each end use, in W
inline constexpr int kEnergyDistribution = 3;  // each end use's share of the period's energy, in %

// The graph of the customer's end uses: the period from the first day over the number of days,
// cut at 31 December of the case year. Nothing, after a message, when the first day is no date or
// after the case year, the number of days is no positive whole number, the simulation failed, no
// day matched the day type and season, or (energy distribution) the period has no energy.
std::optional<common::GraphRequest> EndUseTotalGraph(session::Session& s, const OneCustomer& customer,
                                                     const TotalGraphChoice& choice, int mode);

// Copies the customer type's curves (planes A, B and S of every load type of the calendar, the
// best TOTALLOADDATA row of each, scaled by its MULTIPLE and turned from kW per customer into W)
// into ENDUSEDATA as the end use "TOTAL" of the customer type, replacing what is there; writes the
// end use's name row with the class "TOTAL" and adds that class to the country when missing, both
// under the same id cut to the size the name row keeps. Says how many rows were written (and
// which could not be). Returns the count; -1 when the calendar could not be read.
int CopyTotalLoadToEndUse(session::Session& s, const QString& customerId, const QString& tariffId);

}  // namespace kw::enduses
