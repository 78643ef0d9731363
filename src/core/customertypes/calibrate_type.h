#pragma once
// Calibration of a customer type to its known yearly energy: one customer of the type is simulated
// over the case year (the end-use segmentation on a customer table of its own), and the profile
// multiple MULTIPLE is set so that the customer uses the type's ENERGY.

#include <QString>
#include <optional>

#include "customertypes/name_text.h"
#include "session/session.h"

namespace kw::customertypes {

struct TypeCalibration {
  bool Calibrated = false;  // the multiple was worked out anew
  double Multiple = 1;      // the type's multiple: new when calibrated, else as it was
  float Energy = 0;         // E: the type's energy at multiple 1 over the case year, kWh
  double KnownEnergy = 0;   // W: the type's ENERGY, kWh
  QString Table;            // the result table: header line and one data line, CR LF ends
};

// Asks whether to calibrate the type, then simulates one customer of it from 1 January to
// 31 December of the case year with the current case's calendar and climate (the case is read
// again) and sets MULTIPLE := ENERGY / E when both are above 0 and the multiple is above 0
// (a producing type, with a negative multiple, keeps its own). E counts every end-use column, the
// residual included. A type whose ENERGY is 0 or below, or that has no name row (ENERGY 0,
// multiple 1), is simulated all the same and keeps its multiple. Nothing after Cancel, after a
// failed calendar or segmentation (they said why), or when the type's ENERGY is empty (said so).
// Stores nothing: the caller writes the multiple. The case's last estimation is not touched.
std::optional<TypeCalibration> CalibrateCustomerType(session::Session& s, const CustomerTypeKey& type);

}  // namespace kw::customertypes
