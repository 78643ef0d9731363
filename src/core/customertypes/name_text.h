#pragma once
// Customer types (TOTALLOADNAME rows: key, class, name, multiple, energy and the recipe of the
// analysis that made the profile) as customer-type name text: a tab-separated label line, then
// one row per line. MarketID, SectID and HeatID do not travel.
//
// Values are written in the user's regional format (numbers with the locale's decimal mark, yes/no
// as True and False, dates as the locale's short date with a four-digit year and the time of day
// unless it is midnight) and read back with either decimal mark and dates also as ISO text.

#include <QString>
#include <QStringList>
#include <vector>

#include "session/session.h"

namespace kw::customertypes {

// A customer type as the windows select it.
struct CustomerTypeKey {
  QString CustomerId;
  QString TariffId;
};

// The seventeen labels, in the order the export writes them.
const QStringList& TotalLoadNameLabels();

// The name text of the TOTALLOADNAME rows of the country and the given types, in that order:
// the label line and one line per row, each ended by CR LF. Throws DbError.
QString TotalLoadNameText(session::Session& s, const QString& countryId, const std::vector<CustomerTypeKey>& types);

// What the import did.
struct NameImport {
  bool Result = false;    // the rows were committed
  int Lines = 0;          // data lines read
  QStringList Countries;  // the countries of the rows stored, each once
};

// Reads customer-type name text from a file that the user picks (or `text` when `fromClipboard`
// is set) into TOTALLOADNAME in one transaction, each row through UpdateTotalLoadName; a row whose
// key exists is overwritten only with `overwrite` (kept rows still count). A label the reader does
// not know is passed over; a column the label line lacks gives its rows the empty value (empty
// text, 0, no, no date), but for the country: a row without one is one of `country` (the current
// country when none is given), as is a line of a profile text. A field that cannot be read stops
// the import with its line number and nothing is kept. At the end "Save all changes?" decides.
NameImport ImportTotalLoadName(session::Session& s, bool fromClipboard, bool overwrite, const QString& text = {},
                               const QString& country = {});

}  // namespace kw::customertypes
