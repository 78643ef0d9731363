#pragma once
// The metered days of one customer as the day editor lists them: each stored day curve brought
// to the case's intervals as the metered read brings it (a coarser curve repeated, a finer one
// averaged, an interval overlapping a missing value missing), edited days stored back, days
// deleted, and the day-by-day and duration tables of the customer.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "session/hvector.h"
#include "session/session.h"

namespace kw::metered {

// The case's intervals per day; throws DbError outside 1 … 96.
int CaseDayIntervals(const session::Session& s);

// The captions of the interval columns: hour as two digits, "/", part of the hour (01/1 … 24/1 at
// 24 intervals, 01/1, 01/2, … 24/4 at 96). A count that is not a multiple of 24 numbers them.
QStringList IntervalCaptions(int intervalsPerDay);

// The customer a day editor lists: its id and, in databases keyed by ALIAS, its ALIAS.
struct ShownCustomer {
  QString SingleCustId;
  int Alias = -1;
};

class CustomerDayCurves {
 public:
  // Reads the packed curves of the customer's days (one query). Throws DbError.
  void Load(const session::MeteredDatabase& db, const ShownCustomer& customer);
  // The stored intervals of a day; 0 when the day has no row.
  int StoredIntervals(const QDate& day) const;
  // The day's values brought to `intervals` (unpacked when first asked for, then kept); null
  // when the day has no row or its curve is damaged. The values stay where they are until the
  // next call of Values or Load.
  const std::vector<float>* Values(const QDate& day, int intervals) const;

 private:
  QHash<QDate, session::PackedCurve> curves_;
  mutable QHash<QDate, std::vector<float>> shown_;
  mutable int shownIntervals_ = 0;
};

enum class DaySave { Saved, Kept, Failed };

// Stores an edited day with `values` (the case's intervals), ESTIMATED cleared. A day stored
// finer than that is stored so only after the user agreed; No keeps the stored row (Kept).
// Failed after the store's own message, or the refusal while other work (an import) holds a
// transaction on `db` (session::ChangeRefusal). A day whose values cannot be held beside each other
// (session::ValueNotHeld: 99999999 typed into an hour of tens) is refused, Failed, with a message
// naming the value, as typed where it is the one `typedText` was typed into (interval
// `typedInterval`, from 0), its column and the day; the stored day is kept.
DaySave SaveEditedDay(session::Session& s, session::MeteredDatabase& db, const ShownCustomer& customer,
                      const QDate& day, int storedIntervals, const std::vector<float>& values, int typedInterval = -1,
                      const QString& typedText = {});

// Deletes the customer's given days in one transaction; returns how many rows went. Throws
// DbError (nothing deleted), also while other work holds a transaction on `db`.
int DeleteCustomerDaysOn(session::MeteredDatabase& db, const ShownCustomer& customer, const QList<QDate>& days);

// The customer's metered days from its first to its last day as a table: with every interval, a
// line of date, interval number and value per interval; otherwise a line of date and the day's
// energy (kWh). Headed "Date", "Interval", "Hourly Demand" or "Date", "Day Demand".
QString AnnualProfileText(session::Session& s, const session::MeteredDatabase& db, const ShownCustomer& customer,
                          bool everyInterval);

// The customer's metered days' energies (kWh), largest first, each with the share of days that
// lie below it: "Percent", "Day Demand".
QString DurationText(session::Session& s, const session::MeteredDatabase& db, const ShownCustomer& customer);

}  // namespace kw::metered
