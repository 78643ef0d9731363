#include "session/settings.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "session/ini_file.h"
#include "session/locale_text.h"
#include "session/session.h"
#include "session/text.h"

namespace kw::session {

namespace {

const QString kDefaults = QStringLiteral("Defaults");

// A whole number of a settings value, rounded half to even; nullopt when the text is no number.
std::optional<int> WholeNumber(const QString& text) {
  const auto d = LocaleNumber(text.trimmed());
  if (!d) return std::nullopt;
  const double r = std::nearbyint(*d);  // the default rounding mode rounds a half to the even neighbour
  if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(r);
}

QString Padded(const QString& value) {
  return value.left(IniFile::kValueBuffer).leftJustified(IniFile::kValueBuffer, QLatin1Char(' '));
}

// General number format: no trailing zeros, "." as the decimal mark so that a size such as 12.5
// reads back whole in any locale.
QString GeneralNumber(double v) { return QString::number(v, 'g', 15); }

}  // namespace

void ReadStartSettings(Session& s) {
  const IniFile ini(s.IniPath);
  if (const std::optional<QString> why = ini.Unreadable()) {
    // Written over at the end of the run, the file would be garbled and its other settings lost.
    s.prompter().message(QStringLiteral("The settings file %1 cannot be read, so Kwentra starts with its default "
                                        "settings and does not write its settings into the file.\n")
                             .arg(s.IniPath) +
                         *why);
  }
  s.ScreenFontSize = 14;
  const double size = ReadLeadingNumber(ini.read(kDefaults, QStringLiteral("FontSize"), QStringLiteral("14")));
  // A size beyond any number ("1e999") is no size, as a text without one is: the windows keep
  // their design sizes rather than scaling to infinity.
  s.ScreenFontSize = std::isfinite(size) ? size : 0;
  s.MainDbPath = PrintableText(ini.read(kDefaults, QStringLiteral("Database"), QStringLiteral("kwentra*.db")));
}

void ReadRemainingSettings(Session& s) {
  const IniFile ini(s.IniPath);
  s.MeteredLoadDbPath = PrintableText(ini.read(kDefaults, QStringLiteral("MeteredLoad"), QStringLiteral("single*.db")));
  s.EndUseMeteredLoadDbPath =
      PrintableText(ini.read(kDefaults, QStringLiteral("EndUseMeteredLoad"), QStringLiteral("SingleEnduse*.db")));
  if (const auto owner =
          WholeNumber(PrintableText(ini.read(kDefaults, QStringLiteral("Ownerid"), QStringLiteral("0")))))
    s.CurrentOwnerId = *owner;
  s.Case.CurrentCaseId = PrintableText(ini.read(kDefaults, QStringLiteral("Caseid"), QStringLiteral("TWO")));
  s.LocalCurrency = PrintableText(ini.read(kDefaults, QStringLiteral("LocalCurrency"), QStringLiteral("NOK")));
  s.ShortDateFormat = SystemShortDateFormat();
}

QString SystemShortDateFormat() { return ShortDatePicture(QLocale::system()); }

QString ShortDatePicture(const QLocale& locale) {
  const QString pattern = StripControlChars(locale.dateFormat(QLocale::ShortFormat));
  if (pattern.isEmpty()) return QStringLiteral("dd-mm-yyyy");
  QString picture;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c != QLatin1Char('\'')) {
      picture += c.toLower();
      continue;
    }
    // Two quotes are one written; text between quotes is written as it stands.
    if (i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('\'')) {
      picture += QStringLiteral("\\'");
      ++i;
      continue;
    }
    const qsizetype close = pattern.indexOf(QLatin1Char('\''), i + 1);
    const QString text = pattern.mid(i + 1, close < 0 ? -1 : close - i - 1);
    if (!text.isEmpty()) picture += QLatin1Char('"') + text + QLatin1Char('"');
    if (close < 0) break;
    i = close;
  }
  return picture;
}

void SaveDefaults(const Session& s, const QString& iniPath) {
  const IniFile ini(iniPath);
  ini.write(kDefaults, QStringLiteral("Ownerid"), Padded(QString::number(s.CurrentOwnerId)));
  ini.write(kDefaults, QStringLiteral("FontSize"), Padded(GeneralNumber(s.ScreenFontSize)));
  ini.write(kDefaults, QStringLiteral("Database"), Padded(s.MainDbPath));
  ini.write(kDefaults, QStringLiteral("MeteredLoad"), Padded(s.MeteredLoadDbPath));
  ini.write(kDefaults, QStringLiteral("EndUseMeteredLoad"), Padded(s.EndUseMeteredLoadDbPath));
  ini.write(kDefaults, QStringLiteral("Caseid"), Padded(s.Case.CurrentCaseId));
  ini.write(kDefaults, QStringLiteral("LocalCurrency"), Padded(s.LocalCurrency));
}

}  // namespace kw::session
