#pragma once
// Calibration of the end uses of a customer type against their profiles: one customer of the type
// is simulated over the calendar year of the case, and each end use's energy per unit e (kWh a
// year) follows from its share: the segmentation's energy of the end use, divided by its units m
// and by 1000 when m > 0 (else taken undivided). "Calibrate energy" then sets the annual energy
// E = e × m (when e > 0 and m > 0); "Calibrate multiple" sets the units m = E / e (when e > 0 and
// E > 0). Other end uses keep what they have.

#include <QString>
#include <optional>

#include "session/session.h"

namespace kw::enduses {

// Calibrates every end use linked to the customer type (an empty MULTIPLE counts as 0, an empty
// ENERGY as 0) and stores the calibrated links in one transaction. Returns the table of the
// result: "Name", "EnduseId", "MULTIPLE", "Energy in profile", "Calibrated energy", a line per end
// use and the line "Total". Nothing, and nothing stored, when the calendar or the simulation
// failed or a link could not be stored (each says why). The case's last estimation is not touched.
std::optional<QString> CalibrateEndUses(session::Session& s, const QString& customerId, const QString& tariffId,
                                        bool calibrateMultiple);

}  // namespace kw::enduses
