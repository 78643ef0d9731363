#pragma once
// Metered days that repeat the day before or the day a week before are estimates rather than
// readings: "Mark estimated Days" flags them, with the day before each run of them, and the day
// counts of the metered-data window leave flagged days out while the session says so.

#include <QByteArray>
#include <QDate>
#include <functional>
#include <span>
#include <vector>

#include "metered/metered_window.h"
#include "session/session.h"

namespace kw::inspection {

// A stored day as the search compares it.
struct StoredDay {
  QDate Day;
  float Hmax = 0;
  float Hmin = 0;
  QByteArray Codes;  // HVECTOR
  int Intervals = 0;
};

struct EstimatedDayFlags {
  std::vector<bool> Estimated;  // per day of the input, in its order
  int Matched = 0;              // days flagged because they repeat an earlier one
};

// The flags of one customer's days (in date order): a day repeats an earlier one when its curve,
// HMAX, HMIN and INTERVALS equal those of the previous day row or of the day row seven rows back,
// and HMAX is above 0. Each run of repeating days is flagged; when the run ends before the last
// day, so is the calendar day before its first day, when that day is among the input. All other
// days are not flagged.
EstimatedDayFlags FindEstimatedDays(std::span<const StoredDay> days);

// Sets the flag of every day of one customer (by ALIAS) strictly between `start` and `end`, all or
// none: inside the transaction the caller holds, or in one of its own when none is open (days
// whose stored flag is already right are left alone); returns the days flagged as repeats.
// `onDay`, when given, is told the date of each day row as it is read, in date order. Throws
// DbError (the customer's days as they were).
int MarkEstimatedDays(session::Connection& db, int alias, const QDate& start, const QDate& end,
                      const std::function<void(const QDate&)>& onDay = {});

// "Mark estimated Days": asks for the period, marks the selected customers, showing each customer
// and day row it examines in Text1, and says how many days repeat an earlier one. The customers are
// marked all or none: a failure (another program taking the file among them) stops it with its
// description, the customer it struck and that nothing is stored, and every customer keeps the
// flags it had. Pending events are let in between two customers once `yieldEveryMs` have passed
// since they last were. Text1 is hidden again before the closing message.
void FindEstimatedDaysCommand(metered::MeteredWindow& w, int yieldEveryMs = 250);

// "RemoveEstimatedValues": switches whether the day counts leave estimated days out, and says so.
void SwitchRemoveEstimatedDays(metered::MeteredWindow& w);

}  // namespace kw::inspection
