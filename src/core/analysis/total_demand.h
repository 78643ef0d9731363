#pragma once
// The sum curve of selected customers: their metered load added up interval by interval over a
// period, as one graph.

#include <QDate>
#include <QString>

#include "common/graph_request.h"
#include "session/session.h"

namespace kw::analysis {

struct TotalDemand {
  bool Ok = false;
  int Selected = 0;     // customers the selection names
  int Visited = 0;      // customers read
  int Contributed = 0;  // customers with metered values in the period
  common::GraphRequest Graph;
  QString Message;  // "Sum curve for " n " customers produced."
};

// Adds up the metered values (kWh/h) of the customers that the stored selection text names in
// `metered`, from `first` to `last`, every day as stored (estimated days too). A day without a
// row and a missing value add nothing. A failure says " Error when calculating total demand for a
// group of customers: " and why, and gives Ok false and no graph; a customer whose days cannot be
// read stops the sum there, saying so. Holds the session busy.
TotalDemand FindTotalDemand(session::Session& s, session::MeteredDatabase& metered, const QString& selection,
                            const QDate& first, const QDate& last);

}  // namespace kw::analysis
