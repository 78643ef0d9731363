#pragma once
// The commands of the metered-data window on its selected customers: deleting and copying metered
// days, the load graph of one customer and the monthly demand table.

#include <QDate>
#include <QString>
#include <optional>

#include "common/graph_request.h"
#include "metered/metered_window.h"

namespace kw::metered {

// The busy task of a deletion, as a refused switch names it.
inline const QString kTaskDelete = QStringLiteral("a deletion");

// "Delete selected data": asks, then deletes every metered day of the selected customers in one
// transaction (their register rows stay) and says how many day rows went. Returns that number;
// -1 when the user said No or the deletion failed (said so; nothing was deleted).
int DeleteCustomerDays(MeteredWindow& w);

// "Copy data": asks for the customer to copy the current customer's days to, and copies them.
void CopyCustomerData(MeteredWindow& w);

// The graph request of a customer's metered load over all its metered days: `mode` 6 per
// interval (kWh/h as stored), 7 per day (the day's energy); nullopt for any other mode. Missing
// days and values are drawn as 0 and add nothing to a day's energy; a day stored finer than the
// case keeps the energy of every measured value.
std::optional<common::GraphRequest> CustomerLoadGraph(session::Session& s, const session::MeteredDatabase& db, int mode,
                                                      bool removeEstimated, const QString& singleCustId);

// Draws a customer's load in a new graph window: `mode` "6" or "7" (any other text draws
// nothing); an empty id takes the current row's customer and is given back.
void ShowGraph(MeteredWindow& w, const QString& mode, bool removeEstimated, QString& singleCustId);

// The line of one customer in the monthly demand table: EAN, name, the three yearly cost figures
// and the energy of each calendar month (kWh), up to 31 October 2004; missing values add
// nothing, measured ones count at the resolution they are stored.
QString MonthDemandLine(session::Session& s, const session::MeteredDatabase& db, const QString& singleCustId,
                        const QString& ean);

// "Månedsforbruk": the monthly demand table of the selected customers to the clipboard and the
// spreadsheet window.
void CalcMonthDemand(MeteredWindow& w);

}  // namespace kw::metered
