#pragma once
// The import commands of the metered-data window: each asks for its files and options (the
// time-series dialog, or an input box and a file dialog), stores every file whole or not at all,
// goes on with the next file after one that failed or stops there (the hour-file and logger
// imports), reads the customer register again whatever happened and shows its closing list,
// table or count; a selection of several files not stored whole ends naming the files stored and
// those not. The start folder of every file choice is the folder used last.

#include "metered/metered_window.h"

namespace kw::metered {

// File > "Import": day-format files.
void ImportDayFormatFiles(MeteredWindow& w);
// File > "Import Hour file": a file that fails or is not saved ends the selection.
void ImportHourFiles(MeteredWindow& w);
// File > "Import Fjarnoss file" (hidden): star records.
void ImportStarRecordFiles(MeteredWindow& w);
// File > "Import Nordpool PO.. files" (hidden).
void ImportNordPoolFiles(MeteredWindow& w);
// File > "Import Hyttedata" (hidden): cabin files, with their summary table.
void ImportCabinFiles(MeteredWindow& w);
// File > "Import GS2 TimeSeries", with the list of customers read.
void ImportGs2Files(MeteredWindow& w);
// File > "Import MSCONS": checked, nothing stored.
void ImportMsconsFiles(MeteredWindow& w);
// File > "Import HOBO" and "Import Smartreader".
void ImportHoboFiles(MeteredWindow& w);
void ImportSmartReaderFiles(MeteredWindow& w);
// File > "Import ABB files" (hidden), with the list of files and their days.
void ImportAbbFiles(MeteredWindow& w);
// File > "Import Tresan file" and "Import PVE file" (hidden): week-day files.
void ImportWeekDayFiles(MeteredWindow& w, bool pve);
// File > "Import from Excel" (hidden): one workbook per customer, named by it.
void ImportExcelFiles(MeteredWindow& w);
// File > "Import Tee files" (hidden), with the summary table.
void ImportTeeFiles(MeteredWindow& w);
// File > "Import eShapes" (hidden): a load-shape database into both databases.
void ImportEShapesDatabase(MeteredWindow& w);

// The common answer of the input box "Import metered load" ("1870,H4,1.0"): climate id, tariff id
// and the factor (the rest of the answer read as a number, never rounded). Nothing when the answer
// is empty or cancelled, or the factor is 0 or no number (said so).
struct CommonIds {
  QString climateId;
  QString tariffId;
  double factor = 1;
};
std::optional<CommonIds> AskCommonIds(session::Session& s);

}  // namespace kw::metered
