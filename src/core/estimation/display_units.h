#pragma once
// The units every table and graph of results is shown in, and the fixed-width cells of the text
// reports.

#include <QString>
#include <QVariant>

#include "estimation/estimation_result.h"

namespace kw::estimation {

// The display units for a value in Wh per interval (signed: a negative value gives the smallest
// units), with `intervalsPerDay` intervals a day:
//   v ≥ 1e10: "TWh" (÷ 1e12) and "GW"; v ≥ 1e7: "GWh" (÷ 1e9) and "MW"; v ≥ 1e4: "MWh" (÷ 1e6) and
//   "kW"; else "kWh" (÷ 1e3) and "W". The power divisor is the unit's factor × 24 / intervalsPerDay.
DisplayUnits SelectDisplayUnits(double value, int intervalsPerDay);

// A report cell: the value written with the format picture and trimmed of blanks (empty when it
// cannot be written), then padded with blanks to `width`: alignment "l" left, "r" right, "e" in
// square brackets and centred, anything else centred (an odd blank goes to the right). Letter
// case of the alignment is ignored. A text as long as the width or longer is returned whole.
QString FormatColumn(const QVariant& value, const QString& picture, int width, const QString& alignment);

}  // namespace kw::estimation
