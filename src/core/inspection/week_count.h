#pragma once
// How many customer-days of the whole metered database are metered and how many estimated, week by
// week, as a share of every customer of the register on every day of the week.

#include <QDate>
#include <optional>

#include "common/graph_request.h"
#include "metered/metered_window.h"
#include "session/session.h"

namespace kw::inspection {

// The day rows of all customers from `StartDate` to `StopDate` (both included) whose ESTIMATED is
// set (`bEstimated`) or cleared; rows without a flag count in neither. Throws DbError.
long FindCount(const session::Connection& db, const QDate& StartDate, const QDate& StopDate, bool bEstimated);

// The week graph from the start date `S` to the last stored day: weeks from Monday to Sunday,
// the first the week holding the first stored day or, when `S` is later, the week holding `S`, the
// last the week holding the last stored day, unless that day falls before the week's Friday.
// nullopt after a message when the register has no customer with an ALIAS or there is no week to
// draw. The graph is titled with the path the database names. Throws DbError.
std::optional<common::GraphRequest> WeekCountGraph(session::Session& s, const session::MeteredDatabase& db,
                                                   const QDate& S);

// "Quality (week count)": asks for the start date and draws the graph.
void WeekCountCommand(metered::MeteredWindow& w);

}  // namespace kw::inspection
