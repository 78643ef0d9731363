#pragma once
// A customer type against the current case's period, calendar and climate: the expected-value
// curves (plane B) the estimation of the case would miss, and how much the type's energy demand
// changes per degree.

#include <QString>
#include <optional>

#include "customertypes/name_text.h"
#include "session/session.h"

namespace kw::customertypes {

// Asks whether to list the type's missing profiles; then, for every load type that occurs in the
// case period, looks for its B curve (day type, season, tariff and band each also matched by "*").
// The report is "No missing profiles." or "Undefined data:", the header line and one line per
// missing curve (CR LF ends). Nothing after Cancel, or when the calendar or the climate could not
// be read (said why). Throws DbError.
std::optional<QString> CheckProfiles(session::Session& s, const CustomerTypeKey& type);

// The relative change of the type's energy demand per degree over the case period, at multiple 1:
// (Σ A) / (Σ E) over every day and interval, E = B + A × (T − the typical temperature of the day's
// band), as a percentage; "n/a" when Σ E is 0. Every load type of the calendar needs its A, B and
// S curves: one missing ends it with a message. Nothing when the calendar or the climate could not
// be read (said why). Throws DbError.
std::optional<QString> TemperatureSensitivity(session::Session& s, const CustomerTypeKey& type);

}  // namespace kw::customertypes
