#pragma once
// The calendar file: the eight calendar tables of a country as blocks of table text, each headed
// by "TableName: " and the table's name and closed by an empty line. Written from the current
// country's rows; read back block by block into the tables the blocks name.

#include <QString>
#include <QStringList>
#include <optional>

#include "session/session.h"

namespace kw::reference {

// The calendar tables, in the order of the file's blocks.
inline const QStringList kCalendarTables = {
    QStringLiteral("DAYTYPEDEF"), QStringLiteral("DAYTYPE"),  QStringLiteral("DHOLIDAY"),  QStringLiteral("FHOLIDAY"),
    QStringLiteral("SHOLIDAY"),   QStringLiteral("XHOLIDAY"), QStringLiteral("SEASONDEF"), QStringLiteral("SEASON")};

// The name the export proposes.
inline const QString kCalendarFileName = QStringLiteral("CalendarData.TXT");

// The file's text: every row of the country in each calendar table, of every calendar id.
// Throws DbError.
QString CalendarFileText(session::Session& s, const QString& countryId);

// "Export" of the country the calendar window shows: says that a copy will be made and, unless
// cancelled, returns the file's text.
std::optional<QString> ExportCalendar(session::Session& s, const QString& countryId);

// Imports the blocks of a calendar file's text in turn, each in a transaction of its own and with
// its own question about rows that exist (ImportToTable). A block may name any table of the
// database, also one that is no calendar table; a block whose table or columns the database lacks
// is reported and passed over. The reading ends at the end of the text, at a block whose first
// line holds no ":" or no table name, and at a block without rows (an empty line at the start and
// two empty lines in a row end it so). A row whose COUNTRYID is empty is one of `countryId` (the
// current country when none is given).
void ImportCalendarText(session::Session& s, QString text, const QString& countryId = {});

// "Import": asks for a calendar file and imports it.
void ImportCalendar(session::Session& s, const QString& countryId = {});

}  // namespace kw::reference
