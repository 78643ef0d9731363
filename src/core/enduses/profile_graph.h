#pragma once
// The profile graph of an end use of a customer type: every stored plane-B day curve as one line,
// with a 95 % band around it from the matching plane-S curve.

#include <QString>
#include <optional>

#include "common/graph_request.h"
#include "session/session.h"

namespace kw::enduses {

struct EndUseProfileGraph {
  common::GraphRequest Request;
  QString Table;  // the B curves: SEASONID, DAYTYPEID, TYPE, TEMPBANDID and the values, tab-separated
};

// The B curves of the end use and customer type in the current country, from the largest day type,
// season and band down, each a series named by its season, day type, plane and band and brought
// to the case's intervals per day (keeping power). With n ≥ 2 customers in the end use's analysis
// settings, each series gets a band of half-width t × S / √n, S the plane-S curve of its day type,
// season and band (0 without one) and t Student's 97.5 % quantile for n − 1 degrees of freedom;
// with fewer there is no band. Titled `name`, "Hour during day" and "Watt", drawn as lines.
// Nothing when the end use has no B curve. Throws DbError.
std::optional<EndUseProfileGraph> ProfileGraphOf(session::Session& s, const QString& enduseId,
                                                 const QString& customerId, const QString& tariffId,
                                                 const QString& name);

}  // namespace kw::enduses
