#include "session/format.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kw::session;

namespace {
const QLocale kUs(QLocale::English, QLocale::UnitedStates);
const QLocale kNorway(QLocale::NorwegianBokmal, QLocale::Norway);
}  // namespace

TEST(Format, NumberPictures) {
  const struct {
    double value;
    const char* picture;
    const char* expected;
  } cases[] = {
      {1.5, "0.00", "1.50"},
      {0.25, "###.0", ".3"},  // no digit before the mark when the integer part is 0
      {12, "###.0", "12.0"},
      {0, "###.0", ".0"},
      {0, "####", ""},  // a value that rounds to 0 writes nothing
      {0.4, "####", ""},
      {57.5, "####", "58"},
      {12, "####.#", "12."},  // the mark stays, the zero tenth goes
      {12.34, "####.#", "12.3"},
      {-100, "##.#", "-100."},
      {0.5, "##.#", ".5"},
      {7, "0#", "07"},
      {1234567.891, "########0.0", "1234567.9"},
      {0.05, "##0.0", "0.1"},  // half away from zero on the decimal digits
      {-2.5, "0", "-3"},
      {1.005, "0.00", "1.01"},
      {-0.04, "#####0.0", "0.0"},  // no "-0.0"
      {0.1234, "####0.###", "0.123"},
      {3, "####0.###", "3."},
      {123456789012.0, "###########", "123456789012"},  // all integer digits are written
      {99.96, "##0.0", "100.0"},
      {0.5, "0.00%", "50.00%"},
      {0.123, "PERCENT", "12.30%"},
      {1234.5, "#0.00 kW", "1234.50 kW"},
      {1.25, "", "1.25"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.value, c.picture, kUs), QString(c.expected)) << c.picture;
  EXPECT_EQ(Format(7, "0#", kUs), "07");
  EXPECT_EQ(Format(2.675f, "0.00", kUs), "2.68");  // a float is taken at its 7 digits
}

TEST(Format, DecimalMarkFollowsTheLocale) {
  EXPECT_EQ(Format(1.5, "##0.00", kNorway), "1,50");
  EXPECT_EQ(Format(-1234.5, "#####0.0", kNorway), "-1234,5");  // ASCII minus, no group separator
  EXPECT_EQ(GeneralNumber(1234.5, kNorway), "1234,5");
  EXPECT_EQ(Format(1234.5, "CURRENCY", kUs), "$1,234.50");
  QLocale::setDefault(kNorway);
  EXPECT_EQ(Format(0.5, "0.0"), "0,5");
  QLocale::setDefault(kUs);
  EXPECT_EQ(Format(0.5, "0.0"), "0.5");
}

TEST(Format, GeneralNumberIsShortest) {
  EXPECT_EQ(GeneralNumber(0.1 + 0.2, kUs), "0.3");
  EXPECT_EQ(GeneralNumber(-2.0, kUs), "-2");
  EXPECT_EQ(GeneralNumber(0.0, kUs), "0");
  EXPECT_EQ(GeneralNumber(123456789012345.0, kUs), "123456789012345");
  EXPECT_EQ(GeneralNumber(1e15, kUs), "1E+15");
  EXPECT_EQ(GeneralNumber(0.0001, kUs), "0.0001");
  EXPECT_EQ(GeneralNumber(0.00001, kUs), "1E-05");
  EXPECT_EQ(GeneralNumber(0.1f, kUs), "0.1");
  EXPECT_EQ(GeneralNumber(12345678.0f, kUs), "1.234568E+07");
  EXPECT_EQ(GeneralNumber(1500.0, kUs), "1500");
}

TEST(Format, AppendedGeneralNumberIsTheGeneralNumberOfTheLocaleAtEveryMagnitude) {
  // From the exponent form of the very small to that of the very large.
  const std::vector<float> scales{1e-7f, 1e-4f, 0.01f, 1, 3.3f, 1000, 999999, 1e7f, 3e9f, -2.5f, 0};
  for (const QLocale& locale : {kUs, QLocale(QLocale::German)}) {
    SCOPED_TRACE(locale.name().toStdString());
    const QByteArray mark = QString(locale.decimalPoint()).toUtf8();
    for (const float scale : scales) {
      for (int k = 0; k < 24; ++k) {
        const float value = scale * (1.0f + 0.137f * static_cast<float>(k));
        QByteArray out("x");
        AppendGeneralNumber(out, value, mark, locale);
        EXPECT_EQ(QString::fromUtf8(out), "x" + GeneralNumber(value, locale)) << scale << "/" << k;
      }
    }
  }
}

TEST(Format, DatePictures) {
  const QDate day(2005, 7, 3);
  const QDateTime afternoon(day, QTime(14, 5, 9), Qt::UTC);
  const struct {
    const char* picture;
    const char* expected;
  } cases[] = {
      {"YYYY-MM-DD", "2005-07-03"},
      {"yyyy-mm-dd", "2005-07-03"},
      {"dd/mm/yyyy", "03/07/2005"},
      {"dd.mm.yyyy", "03.07.2005"},
      {"hh:nn", "14:05"},
      {"h:mm:ss", "14:05:09"},
      {"YYYY.MM.DD:HH", "2005.07.03:14"},
      {"MMMM YYYY", "July 2005"},
      {"ww", "28"},
      {"d-m-yy", "3-7-05"},
      {"Short Date", "7/3/05"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(afternoon, c.picture, kUs), QString(c.expected)) << c.picture;
  EXPECT_EQ(Format(day, "", kUs), "7/3/05");  // general date: no time at midnight
  EXPECT_EQ(GeneralDate(afternoon, kUs), "7/3/05 2:05:09 PM");
  EXPECT_EQ(Format(QDateTime(day, QTime(0, 15), Qt::UTC), "hh:nn", kUs), "00:15");
}

TEST(Format, ShortDatesReadAsEachLocaleWritesThem) {
  // Short dates are written without QLocale where its pattern is plain numbers; every locale's
  // own rendering must come out, with its digits, names, padding and two-digit years.
  const QDate days[] = {QDate(2005, 7, 3),  QDate(1999, 12, 31), QDate(2010, 1, 9),
                        QDate(2000, 2, 29), QDate(999, 5, 6),    QDate(10000, 1, 1)};
  for (const char* name : {"en_US", "en_GB", "de_DE", "nb_NO", "fr_FR", "hu_HU", "ja_JP", "ko_KR", "zh_CN", "ar_EG",
                           "fa_IR", "fi_FI", "C"}) {
    const QLocale locale(QString::fromLatin1(name));
    for (const QDate& day : days) {
      EXPECT_EQ(GeneralDate(day, locale), locale.toString(day, QLocale::ShortFormat)) << name << " " << day.year();
      EXPECT_EQ(Format(day, "Short Date", locale), locale.toString(day, QLocale::ShortFormat)) << name;
    }
  }
}

TEST(Format, TextPicturesAndValues) {
  EXPECT_EQ(Format(QString("abc"), "@@@@@"), "  abc");
  EXPECT_EQ(Format(QString("abc"), "!@@@@@"), "abc  ");
  EXPECT_EQ(Format(QString("abcdef"), "@@@"), "abcdef");
  EXPECT_EQ(FormatValue(QVariant(7), "@@@@", kUs), "   7");
  EXPECT_EQ(FormatValue(QVariant(2.5), "0.00", kUs), "2.50");
  EXPECT_EQ(FormatValue(QVariant(QDate(2005, 7, 3)), "YYYY-MM-DD", kUs), "2005-07-03");
  EXPECT_EQ(FormatValue(QVariant(), "0.0", kUs), "");
  EXPECT_EQ(FormatValue(QVariant(QString("x")), "@@", kUs), " x");
}
