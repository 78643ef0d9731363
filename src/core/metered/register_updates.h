#pragma once
// Filling the register columns of SINGLECUSTINFO (name, address, postcode, tariff, customer type,
// load control, customer number, end date) from a utility's customer information system: from
// its register table in the metered database ("ReadCisData") and from its semicolon-separated
// MVS export files ("Update from MVS file"). Rows are found by their EAN.

#include <QString>
#include <QVariantMap>

#include "session/locale_text.h"
#include "session/metered_writers.h"
#include "session/session.h"

namespace kw::metered {

// The register table of the customer information system, in the metered database.
inline const QString kCisTable = QStringLiteral("Respons ZKW  ny 2005");

// The register values of one row of the register table (its columns by upper-case name; a Null
// counts as empty).
session::SingleCustRegisterEntry CisRegisterEntry(const QVariantMap& row);

// The register values and the EAN of one line of an MVS file: its fields cut at every ";" (an
// empty field counts), each trimmed; the EAN in field 19. An end date (field 41) that is no date
// leaves the entry without one and is kept as `BadEndDate`; it is read as `dates` (the order of day
// and month all the file's end dates tell).
struct MvsLine {
  QString Ean;
  session::SingleCustRegisterEntry Entry;
  QString BadEndDate;
};
MvsLine ReadMvsLine(const QString& line, const session::DateReading& dates = {});

// "ReadCisData": every customer with an EAN takes the values of the register table's row of its
// metering point (the EAN's last 8 characters); a customer without such a row keeps its own. One
// transaction: a failure (said so) changes nothing. A register table or register column that is
// missing is said once, and nothing is changed. True when the register was updated.
bool ReadCisData(session::Session& s, session::MeteredDatabase& db);

// One customer from the register table; false when it failed (said so).
bool UpdateFromFjarnossKIS(session::Session& s, session::MeteredDatabase& db, const QString& singleCustId,
                           const QString& ean);

// "Update from MVS file": asks for the file, then UpdateFromMvsFile. True when the register was
// updated.
bool UpdateFromMvs(session::Session& s, session::MeteredDatabase& db);

// Reads and checks the whole file first; then, in one transaction, blanks the register columns of
// every customer and writes each line's values into the customer with the line's EAN, and says
// how many lines were read. A line that cannot be read, a line for a customer whose end date is no
// date (named with its line), a missing register column or a failed write is said, and the
// register is left as it was. True when the register was updated.
bool UpdateFromMvsFile(session::Session& s, session::MeteredDatabase& db, const QString& path);

}  // namespace kw::metered
