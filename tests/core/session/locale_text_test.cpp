#include "session/locale_text.h"

#include <gtest/gtest.h>

#include "scoped_environment.h"
#include "session/dates.h"
#include "session/text.h"

using namespace kw::session;
using kw::test::LocaleGuard;
using kw::test::ScopedTimeZone;

TEST(LocaleText, EveryNumberReadingTakesTheLocalesOwnDecimalMark) {
  // Arabic and Persian write U+066B, which is neither "," nor ".".
  const struct {
    QString text;
    std::optional<double> number;  // LocaleNumber: a number or nothing
    double leading;                // ToNumber: the leading number, 0 without one
  } cases[] = {
      {QStringLiteral("2\u066B5"), 2.5, 2.5},
      {"2,5", 2.5, 2.5},
      {"2.5", 2.5, 2.5},
      {QStringLiteral("-1\u066B5E+3"), -1500, -1500},
      {"12abc", std::nullopt, 12},
      {"", std::nullopt, 0},
      {"inf", std::nullopt, 0},
  };
  for (const QLocale& locale : {QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::Persian, QLocale::Iran)}) {
    const LocaleGuard scoped(locale);
    for (const auto& c : cases) {
      EXPECT_EQ(LocaleNumber(c.text), c.number) << locale.name().toStdString() << " " << c.text.toStdString();
      EXPECT_DOUBLE_EQ(ToNumber(c.text), c.leading) << locale.name().toStdString() << " " << c.text.toStdString();
    }
  }
}

TEST(LocaleText, ATimeTheLocalClockSkipsIsReadAsWritten) {
  // 02:30 on the last Sunday of March does not exist on a clock in Oslo; a wall-clock time of the
  // data must be read all the same, in every locale's notation.
  const ScopedTimeZone oslo("Europe/Oslo");
  const QDateTime gap = WallClock(QDate(2004, 3, 28), QTime(2, 30));
  const QLocale locales[] = {QLocale(QLocale::Hungarian, QLocale::Hungary),
                             QLocale(QLocale::Bulgarian, QLocale::Bulgaria), QLocale(QLocale::Arabic, QLocale::Egypt),
                             QLocale(QLocale::NorwegianBokmal, QLocale::Norway),
                             QLocale(QLocale::English, QLocale::UnitedStates)};
  for (const QLocale& locale : locales) {
    const LocaleGuard scoped(locale);
    const QString text = LocaleDateText(gap);
    EXPECT_EQ(LocaleDate(text), gap) << locale.name().toStdString() << ": " << text.toStdString();
    EXPECT_EQ(StoredDate(text), "2004-03-28 02:30:00") << locale.name().toStdString() << ": " << text.toStdString();
  }
}
