#pragma once
// Whole tables as tab-separated text: a header line of column names, then one line per row.
// The export writes what the import reads back: texts trimmed, numbers with the locale's decimal
// mark, dates in the locale's short form with a four-digit year, yes/no as True and False, packed
// day curves as hexadecimal, four digits per value. Every line ends with CR LF.

#include <QString>
#include <optional>
#include <vector>

#include "session/database.h"
#include "session/locale_text.h"

namespace kw::session {

class Session;

// The table's header line and one line per row selected, to be appended to a text the caller
// saves or shows. Without a selection the rows are those of the current country (COUNTRYID).
// A tab or line break inside a value is written as a blank, so that every row stays one line of
// cells. Catches nothing: a missing table or column throws DbError.
QString ExportTableToText(Session& s, const QString& table, Connection& db,
                          const std::optional<Where>& rows = std::nullopt);

// What an import did.
struct ImportResult {
  bool committed = false;  // the rows were stored
  int rowsWritten = 0;     // rows added or overwritten (kept only when committed)
};

// Imports table text into a table of the main database, in one transaction: a row whose key
// exists is overwritten or kept as the user answers once per import, a new key is added. The
// source is `text` when `fromClipboard` is set (the window passes the clipboard's text; empty
// text gives "Clipboard empty"), else `text` when it is not empty, else a text file the user
// picks. A table the database lacks is refused, naming it. The header must name columns of the
// table, every column of its key among them; a line that cannot be stored ends the import with a
// message naming its line number, and nothing of the import is kept. A line whose COUNTRYID is
// empty is one of `country` (the current country when none is given). Every outcome is told to
// the user through the session's prompter.
ImportResult ImportToTable(Session& s, const QString& table, bool fromClipboard, const QString& text = {},
                           const QString& country = {});

// How the dates of a table text for `table` are read in `order`: those of measured data (the
// climate's days, a case's and the customers' metered days) never in the future, any other (a
// holiday, a contract's end) in the century nearest today.
DateReading TableTextDates(const QString& table, DateOrder order);
// The scan of the dates of a table text for `table`: measured data are the days of their stations
// and meters (DateSeries::Days), other dates need not follow each other.
DateOrderScan TableTextScan(const QString& table);

// One table's block of a file that holds several tables (the calendar file): the table, the
// block's header line and rows, and the line of the file its header stands at.
struct TableBlock {
  QString table;
  QString text;
  int headerLine = 0;
};
// Imports the blocks as ImportToTable imports a text, each asking once whether its existing rows
// may be altered, but all in one transaction: a block that cannot be stored (a table or column the
// database lacks, a bad line, Cancel) stores nothing of the file, with a message naming the block's
// table and its line in the file, and line numbers counted in the file. After the commit each
// block's count is told. True when the file was stored.
bool ImportTableBlocks(Session& s, const std::vector<TableBlock>& blocks, const QString& country = {});

// A number as text with exactly one decimal and "." as the decimal mark, whatever the locale,
// and no digit before the point when the whole part is 0: 12 gives "12.0", 0.25 ".3", 0 ".0".
QString FormatSqlNumber(double value);

}  // namespace kw::session
