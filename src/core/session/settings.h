#pragma once
// The settings file kwentra.INI, section Defaults, and the user's short-date pattern.

#include <QString>

namespace kw::session {

class Session;

// Reads FontSize into ScreenFontSize and Database into MainDbPath (before the database opens).
void ReadStartSettings(Session& s);
// Reads MeteredLoad, EndUseMeteredLoad, Ownerid, Caseid and LocalCurrency, then the short-date
// pattern (after the database has opened).
void ReadRemainingSettings(Session& s);

// The system's short-date pattern in lower case ("dd-mm-yyyy" when none is available).
QString SystemShortDateFormat();

// Writes the seven keys of section Defaults, each value padded or cut to 100 characters.
void SaveDefaults(const Session& s, const QString& iniPath);

}  // namespace kw::session
