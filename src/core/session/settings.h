#pragma once
// The settings file kwentra.INI, section Defaults, and the user's short-date pattern.

#include <QLocale>
#include <QString>

namespace kw::session {

class Session;

// Reads FontSize into ScreenFontSize and Database into MainDbPath (before the database opens). A
// settings file that cannot be read as text is said so; its keys then take their defaults, and
// SaveDefaults leaves it as it is.
void ReadStartSettings(Session& s);
// Reads MeteredLoad, EndUseMeteredLoad, Ownerid, Caseid and LocalCurrency, then the short-date
// pattern (after the database has opened).
void ReadRemainingSettings(Session& s);

// The system's short-date pattern in lower case ("dd-mm-yyyy" when none is available).
QString SystemShortDateFormat();
// A locale's short-date pattern as a format picture (session::Format) that writes the date as the
// locale does: its letters in lower case, its quoted text ('г'.) as the picture quotes text, so
// that a date the program proposes in it reads back.
QString ShortDatePicture(const QLocale& locale);

// Writes the seven keys of section Defaults, each value padded or cut to 100 characters; the rest
// of the file stays as it was. A file that cannot be read as text is not written.
void SaveDefaults(const Session& s, const QString& iniPath);

}  // namespace kw::session
