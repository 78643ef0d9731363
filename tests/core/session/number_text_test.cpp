#include "session/number_text.h"

#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <limits>

#include "scoped_environment.h"
#include "session/locale_text.h"

using namespace kw::session;

// The one reading of numbers from outside text: the same texts are numbers (and the same are not)
// whether they come as a file's bytes, as text, or typed in any locale.
TEST(NumberText, EveryRoadReadsTheSameNumbers) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {{"1.5", 1.5},          {" 1,5\t", 1.5},     {"-.", 0},           {"1D3", 1000},
               {"1x5", std::nullopt}, {"abc", std::nullopt}, {"20x6", std::nullopt}, {"", std::nullopt},
               {"1e39", 1e39},        {"1e999", std::nullopt}, {"+7", 7},           {"1 234", std::nullopt}};
  for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                QLocale(QLocale::NorwegianBokmal, QLocale::Norway), QLocale(QLocale::Arabic, QLocale::Egypt)}) {
    const kw::test::LocaleGuard scoped(locale);
    for (const auto& c : cases) {
      const QString text = QString::fromLatin1(c.text);
      EXPECT_EQ(ParseNumber(std::string_view(c.text)), c.value) << c.text;
      EXPECT_EQ(ParseNumber(QStringView(text)), c.value) << c.text;
      EXPECT_EQ(LocaleNumber(text), c.value) << c.text << " " << locale.name().toStdString();
    }
  }
  // A character outside ASCII is no part of a number (a letter, another alphabet's digits).
  EXPECT_EQ(ParseNumber(QStringView(u"1\u00B75")), std::nullopt);
  EXPECT_EQ(ParseNumber(QStringView(u"\u0661")), std::nullopt);
}

// A number as a single-precision value holds it, read from its own digits; beyond the largest
// float it is no value (it would be stored as infinity), below the smallest a zero.
TEST(NumberText, ASingleHoldsWhatAFloatHolds) {
  const struct {
    const char* text;
    std::optional<float> value;
  } cases[] = {{"0.1", 0.1f},
               {"3.4028235E+38", std::numeric_limits<float>::max()},
               {"3.4028235677973366E+38", std::numeric_limits<float>::max()},
               {"3.5E+38", std::nullopt},
               {"-1e39", std::nullopt},
               {"1e-50", 0.0f},
               {"7.038531E-26", 7.038531E-26f},
               {"2,5", 2.5f},
               {"2x", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(ParseSingle(QStringView(QString::fromLatin1(c.text))), c.value) << c.text;
  // A double holds in a float up to the midpoint between the largest float and 2^128.
  const double midpoint = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  EXPECT_FALSE(SingleHolds(midpoint));
  EXPECT_FALSE(SingleHolds(-midpoint));
  EXPECT_TRUE(SingleHolds(std::nextafter(midpoint, 0.0)));
  EXPECT_EQ(static_cast<float>(std::nextafter(midpoint, 0.0)), std::numeric_limits<float>::max());
  EXPECT_TRUE(std::isinf(static_cast<float>(midpoint)));
}

// The parts of a date or time that a file writes in digits: a part with anything else in it is
// no part (-1), never its leading digits.
TEST(NumberText, APartOfADateIsItsDigitsOnly) {
  const struct {
    const char* text;
    int value;
  } cases[] = {{"07", 7}, {" 5", 5}, {"2006", 2006}, {"1x", -1}, {"x1", -1}, {"", -1}, {"-3", -1}, {"0", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(DatePart(std::string_view(c.text)), c.value) << c.text;
    EXPECT_EQ(DatePart(QStringView(QString::fromLatin1(c.text))), c.value) << c.text;
  }
  EXPECT_EQ(ParseWhole(QStringView(u"12")), 12);
  EXPECT_EQ(ParseWhole(QStringView(u"1.0")), std::nullopt);
}
