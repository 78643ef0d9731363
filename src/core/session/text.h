#pragma once
// Text helpers shared by the settings, the database session, the importers and the reports.

#include <QString>

namespace kw::session {

// Removes leading and trailing blanks (spaces only; tabs and other white space stay).
QString TrimBlanks(const QString& text);

// The characters that are a tab or printable (code 32 and up, but not 254 and 255 of the
// Latin range), trimmed of blanks. Line ends and other control characters are dropped.
QString PrintableText(const QString& value);

// The characters with code 32 or more, trimmed of blanks.
QString StripControlChars(const QString& value);

}  // namespace kw::session
