#pragma once
// Writing the metered days of the selected customers to a file: the day text that the day-file
// import reads, the week-day text that the week-day import reads, and XML time series. One loop
// reads each customer's days and hands every decodable day, brought to the case's intervals, to
// the writer of the format; the file is streamed through a save file, so that a failed or
// cancelled export leaves no file and an existing one as it was.

#include <QDate>
#include <QIODevice>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "metered/metered_window.h"
#include "session/session.h"

namespace kw::inspection {

// The busy task of an export, as a refused database switch names it.
inline const QString kTaskExport = QStringLiteral("an export");

enum class DayExportFormat {
  DayText,      // SINGLECUSTID, DATE, INTERVALS, values
  WeekDayText,  // SINGLECUSTID, YEAR, WEEKNO, DAYINWEEK (ISO week-year and week), values
  Xml,          // one Time-series element per day under the root Zult
};

// Where the id of each line comes from: "Export" names the customer that the day row belongs to,
// "Export MeteredData" the selected grid row's customer.
enum class ExportIdSource { DayRow, GridRow };

// A selected customer as the export looks its days up.
struct ExportCustomer {
  QString SingleCustId;  // the grid's cell, as it stands
  int Alias = -1;        // the grid's ALIAS (databases keyed by it)
};

struct DayExportResult {
  int DaysWritten = 0;
  // "<id> <date>" of every day row left out because its curve cannot be read.
  QStringList SkippedDays;
};

// Writes the head, every day of `customers` of the metered database `db` (in date order per
// customer) and the end of a file in `format` to `out`. Values are power at the case's intervals,
// brought there as the metered read brings a day (a coarser curve repeated, a finer one averaged,
// never divided by the ratio; an interval overlapping a missing value written as the marker -100).
// Throws DbError when the days cannot be read, std::runtime_error when `out` refuses a write.
// `locale` gives the decimal mark of the values; `showCustomer` is told each customer's id as its
// turn comes.
DayExportResult WriteCustomerDays(session::Session& s, const session::MeteredDatabase& db,
                                  const std::vector<ExportCustomer>& customers, DayExportFormat format,
                                  ExportIdSource ids, QIODevice& out, const QLocale& locale = QLocale(),
                                  const std::function<void(const QString&)>& showCustomer = {});

// The selected customers of the metered-data window in the grid's order. A row whose ALIAS is
// not a whole number has no days to look up and is left out (in databases keyed by ALIAS).
std::vector<ExportCustomer> SelectedExportCustomers(metered::MeteredWindow& w);

// The proposed name of an XML file: "Time-series-" followed by the id of the last selected
// customer's last day (its grid id when it has none; nothing when nothing is selected) and ".XML";
// a name, never a path, whatever the id holds.
QString ProposedXmlFileName(const session::MeteredDatabase& db, const std::vector<ExportCustomer>& customers);

// An attribute value escaped for XML: markup characters as entities, tabs and line breaks as
// character references, other control characters left out.
QString XmlAttributeText(const QString& value);

// "Export" and "Export MeteredData": asks; when importing the file would not give back every day
// as it is stored (values below zero, which the import reads as positive; estimated days, which
// the file does not mark), names those days and asks whether to go on; asks for the file, writes
// the day text.
void ExportDayText(metered::MeteredWindow& w, ExportIdSource ids);
// "Export in PVE format": asks for the file, writes the week-day text.
void ExportWeekDayText(metered::MeteredWindow& w);
// "Export in XML format": asks, asks for the file, writes the XML time series.
void ExportXml(metered::MeteredWindow& w);

}  // namespace kw::inspection
