#pragma once
// Hourly metered series that run one hour late are moved one hour earlier from a start date on:
// each hour takes the next hour's value, the last hour of a day the first hour of the day after.

#include <QDate>
#include <array>
#include <limits>
#include <span>
#include <vector>

#include "metered/local_days.h"
#include "metered/metered_window.h"
#include "session/session.h"

namespace kw::inspection {

using HourlyDay = std::array<float, 24>;

struct DatedHours {
  QDate Day;
  HourlyDay Values{};
  // The change of the clock the day is stored laid out for (its mark, metered/clock_mark.h).
  metered::ClockChange Laid = metered::ClockChange::None;
  // How finely its values are known: as far as the stored days they come from held them
  // (session::StoredUnit); infinity where nothing tells.
  double Unit = std::numeric_limits<double>::infinity();
};

// The days shifted one hour earlier (input in date order): hour h of a day takes hour h + 1, hour
// 24 takes hour 1 of the next day. A day followed by no stored next day (the last one, or the one
// before a gap) keeps its own hour 24. Each result carries the date and the mark of the day it was
// built from, and the finer unit of the days its values come from. A marked day is shifted in the
// hours its meter measured (25 or 23) and laid out again as before, so that the hour its clock
// repeats or skips keeps its place and its meaning.
std::vector<DatedHours> ShiftOneHour(std::span<const DatedHours> days);

// Shifts the days of one customer from `start` on (stored unestimated), inside the transaction the
// caller holds or, when none is open, in one of its own; returns the days rewritten, or -1 after the
// store's own message. Keyed by ALIAS when `alias` is 0 or more, else by SINGLECUSTID. Throws
// DbError for another failure, a day without 24 readable hourly values among them included. After
// a failure in a transaction of its own the customer's days are as they were.
int ShiftCustomerHours(session::Session& s, session::Connection& db, const QString& singleCustId, int alias,
                       const QDate& start);

// "ShiftHours": asks for the start date and shifts every selected customer, all in one transaction:
// a store that fails or a failure of the database (another program holding the file) leaves every
// customer as it was, said once; a customer whose days are no hours is passed over with its message.
// Refused with a message unless the case has 24 intervals a day.
void ShiftHoursCommand(metered::MeteredWindow& w);

}  // namespace kw::inspection
