#pragma once
// The climate window's imports of daily temperatures: each asks for its file, reads it whole
// and, when it holds no bad line, stores its days in one transaction; a bad line is told with its
// number and nothing of the file is stored. The session's current climate station is only read
// (for files without a station column), never changed: an import passes through other stations.

#include <QString>

#include "session/session.h"

namespace kw::reference {

// File > "Import": a day text file into `tableName` (CLIMATEDATA), then the count " records are
// updated in " the table and, where the file gives days without a temperature, how many and the
// first (DaysWithoutTemperatureNote). True when the file was stored; the window then adds missing
// stations.
bool ImportClimateText(session::Session& s, const QString& tableName);

// File > "Import and convert from hour data": an hourly text file stored as the means of its
// days, after "Save all changes?", then the count of the hours read " records are read from file"
// and, where days lacked hours, how many were stored as means, as days without a temperature and
// not at all, and the first of each (HourlyImportNote);
// `climateId` is the station of files without a CLIMATEID column. True when the days were stored.
bool ImportHourClimateData(session::Session& s, const QString& climateId);

// File > "Import XML file": one station of a meteorological XML file; says the count " records
// are updated." and the note of days without a temperature. True when the file was stored; the
// window then adds missing stations.
bool ImportClimateXml(session::Session& s);

// File > "Import from Excel": the first worksheet of a workbook (.xls or .xlsx), its stations
// added to CLIMATE as well. True when the sheet was stored.
bool ImportClimateExcel(session::Session& s);

// File > "Import from Gelmor": the series kGelmorSeries of table SerieAar of another database
// (Access or SQLite), chosen in the open dialog, stored as station kGelmorStation. True when the
// series was stored.
inline const QString kGelmorSeries = QStringLiteral("9002DA");
inline const QString kGelmorStation = QStringLiteral("Finland");
bool ImportGelmorSeries(session::Session& s);

// The hidden "Import special 1" (tab-separated monthly rows) and "Import special 2" (fixed-width
// monthly rows). True when the file was stored.
enum class MonthlyLayout { Tabs, FixedWidth };
bool ImportMonthlyClimate(session::Session& s, MonthlyLayout layout);

}  // namespace kw::reference
