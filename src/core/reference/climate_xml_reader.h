#pragma once
// The reader of a meteorological institute's XML file of daily temperatures: station elements
// `Stnr` (attribute `id`) holding day elements `Dato` (the date, day first, as its first attribute)
// each followed by its mean temperature in a `TAM` element.

#include <QString>

#include "reference/climate_import_rows.h"

namespace kw::reference {

// The days of one station section: the second `Stnr` of a file that has several, else the only
// one. The station is the first four characters of its id. A day without a `TAM`, or with an
// empty one, is a day the station did not measure (-100); a `TAM` value must be a number from -100
// to 150. Line numbers are the file's own.
ClimateReading ReadClimateXmlFile(const QString& text);

}  // namespace kw::reference
