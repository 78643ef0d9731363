#include "session/locale_text.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

#include "session/dates.h"
#include "session/text.h"

namespace kw::session {

namespace {

// The locale's short-date pattern with the year widened to four digits, so that a date written
// and read back on the same system names the same century.
QString FourDigitYearPattern() {
  static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
  QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
  pattern.replace(twoDigitYear, QStringLiteral("yyyy"));
  return pattern;
}

const QString kTime = QStringLiteral("HH:mm:ss");

}  // namespace

std::optional<double> LocaleNumber(const QString& text) {
  const QString t = TrimBlanks(text);
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  double d = QLocale().toDouble(t, &ok);
  if (!ok) d = QLocale::c().toDouble(t, &ok);
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}

QString LocaleDateText(const QDateTime& value) {
  const QString date = QLocale().toString(value.date(), FourDigitYearPattern());
  if (value.time() == QTime(0, 0)) return date;
  return date + QLatin1Char(' ') + value.time().toString(kTime);
}

std::optional<QDateTime> LocaleDate(const QString& text) {
  const QString t = TrimBlanks(text);
  if (t.isEmpty()) return std::nullopt;
  const QLocale locale;
  const QString wide = FourDigitYearPattern();
  const QString shortPattern = locale.dateFormat(QLocale::ShortFormat);
  const QStringList localePatterns = {
      wide,         wide + QLatin1Char(' ') + kTime,         wide + QStringLiteral(" HH:mm"),
      shortPattern, shortPattern + QLatin1Char(' ') + kTime, locale.dateFormat(QLocale::LongFormat)};
  for (const QString& pattern : localePatterns) {
    QDateTime d = locale.toDateTime(t, pattern);
    if (!d.isValid()) continue;
    QDate date = d.date();
    const bool twoDigitYear = !pattern.contains(QStringLiteral("yyyy"));
    if (twoDigitYear && date.year() < 1930) date = date.addYears(100);
    return WallClock(date, d.time());
  }
  for (const QString& pattern :
       {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm:ss")}) {
    const QDateTime d = QDateTime::fromString(t, pattern);
    if (d.isValid()) return WallClock(d.date(), d.time());
  }
  return std::nullopt;
}

}  // namespace kw::session
