/*
 * Pins down the text helpers of session/text.h and the report buffer of session/report_text.h by
 * feeding fixed inputs and checking each result. Most readers take a QStringView and consume it
 * from the front: they return the piece they cut off and leave the rest in the view, so repeated
 * calls walk a line field by field. The position readers instead take a 1-based position, which
 * they move past the separator they stop at. Unreadable numbers give 0 or the caller's default
 * rather than an error, while LineAt throws on an overlong line.
 */
#include "session/text.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "session/report_text.h"

using namespace kw::session;

namespace {
// QString constants, so that "a" + LF builds a QString input.
const QString CR = QStringLiteral("\r");
const QString LF = QStringLiteral("\n");
const QString TAB = QStringLiteral("\t");
}  // namespace

// ToNumber reads the longest leading number and ignores the rest, so "12abc" gives 12 and "1.5.3"
// gives 1.5. Either ',' or '.' is taken as the decimal mark, so in "1,234.5" the comma is the mark
// and reading stops at the point, giving 1.234. Blanks and line breaks inside are skipped
// ("\t4\n2" gives 42), D works like E, and &H and &O read hex and octal.
TEST(Text, ToNumberReadsEitherDecimalMark) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"", 0},        {"   ", 0},     {" 3,5 ", 3.5}, {"3.5", 3.5},    {"1,234.5", 1.234}, {"-2E3", -2000},
      {"abc", 0},     {"12abc", 12},  {"1.5.3", 1.5}, {"1 234", 1234}, {"-.5", -0.5},      {"+7", 7},
      {"1D2", 100},   {"2e", 2},      {"3e+", 3},     {".", 0},        {"&HFF", 255},      {"&o17", 15},
      {"\t4\n2", 42}, {"1e-2", 0.01}, {"--5", 0},     {"E5", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ToNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// A single-precision number is read from its own digits: through the nearest double, the shortest
// text of the float 0x1.5c87fap-84 and the largest float's midpoint text round to a neighbour.
TEST(Text, ToSingleRoundsTheDigitsOnceToTheNearestFloat) {
  // Digits beyond the float range give infinity, and 1e-50 underflows to 0.
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* text;
    float expected;
  } cases[] = {
      {"7.038531E-26", 0x1.5c87fap-84f},
      {"-7,038531e-26", -0x1.5c87fap-84f},
      {"3.4028235677973366E+38", std::numeric_limits<float>::max()},
      {"3.4028235677973367E+38", inf},
      {"1e39", inf},
      {"-1e39", -inf},
      {"1234567890123456789012345678901234567890", inf},
      {"1e-50", 0},
      {"0.1", 0.1f},
      {" 1,5x", 1.5f},
      {"&H10", 16},
      {"", 0},
      {"abc", 0},
  };
  // EXPECT_EQ rather than EXPECT_FLOAT_EQ, because each case must give exactly the float named; a
  // result one neighbour away fails.
  for (const auto& c : cases) EXPECT_EQ(ToSingle(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// NextToken cuts at the first delimiter and falls back to ';' when the delimiter is absent or
// empty. It trims blanks from the token and the front of the rest: "a; b ;c" gives "a" and leaves
// "b ;c".
TEST(Text, NextTokenCutsAtDelimiterOrSemicolon) {
  QStringView text = u"a; b ;c";
  EXPECT_EQ(NextToken(text, ";"), "a");
  EXPECT_EQ(text, u"b ;c");

  text = u"abc";
  EXPECT_EQ(NextToken(text, TAB), "abc");
  EXPECT_TRUE(text.isEmpty());

  text = u"x;y";  // no tab: falls back to ";"
  EXPECT_EQ(NextToken(text, TAB), "x");
  EXPECT_EQ(text, u"y");

  text = u" p ; q";  // an empty delimiter means ";"
  EXPECT_EQ(NextToken(text, ""), "p");
  EXPECT_EQ(text, u"q");

  text = u"\tz";  // delimiter first: empty token, rest trimmed of blanks only
  EXPECT_EQ(NextToken(text, TAB), "");
  EXPECT_EQ(text, u"z");

  text = u"  lone  ";  // no separator: returned untrimmed
  EXPECT_EQ(NextToken(text, TAB), "  lone  ");
  EXPECT_TRUE(text.isEmpty());
  EXPECT_EQ(NextToken(text, TAB), "");
}

// The separator kind is chosen anew on each call, from whichever kind occurs in the remaining
// text. Once "1870,H4,1.0" has no comma left, "1.0" splits at its point. The default comes back
// only for empty text.
TEST(Text, NextFieldTakesFirstSeparatorKindInOrder) {
  QStringView text = u"01.02.2003";
  EXPECT_EQ(NextField(text, "d"), "01");
  EXPECT_EQ(NextField(text, "d"), "02");
  EXPECT_EQ(NextField(text, "d"), "2003");
  EXPECT_EQ(NextField(text, "d"), "d");  // empty text: the default

  text = u"1870,H4,1.0";  // "," occurs, so it separates before "."
  EXPECT_EQ(NextField(text, ""), "1870");
  EXPECT_EQ(NextField(text, ""), "H4");
  EXPECT_EQ(NextField(text, ""), "1");
  EXPECT_EQ(text, u"0");

  text = u";  x";  // separator first: "" (not the default), one character dropped, rest untrimmed
  EXPECT_EQ(NextField(text, "d"), "");
  EXPECT_EQ(text, u"  x");
}

// The separator is picked in the order tab, semicolon, comma, blank, so in "1,5\t2" the tab wins
// and "1,5" is read as 1.5 rather than cut at the comma.
TEST(Text, NextNumberSplitsAtTabSemicolonCommaThenBlank) {
  QStringView text = u"1,5\t2";
  EXPECT_FLOAT_EQ(NextNumber(text, -1), 1.5f);
  EXPECT_EQ(text, u"2");

  text = u"  7 8";
  EXPECT_FLOAT_EQ(NextNumber(text, -1), 7);
  EXPECT_EQ(text, u"8");
  EXPECT_FLOAT_EQ(NextNumber(text, -1), 8);
  EXPECT_TRUE(text.isEmpty());
  EXPECT_FLOAT_EQ(NextNumber(text, -1), -1);

  text = u";  4";  // empty first field: the default, rest untrimmed
  EXPECT_FLOAT_EQ(NextNumber(text, -1), -1);
  EXPECT_EQ(text, u"  4");

  text = u"3; 9";
  EXPECT_FLOAT_EQ(NextNumber(text, -1), 3);
  EXPECT_EQ(text, u"9");
}

TEST(Text, NextLineAndTakeCellTreatCrLfAsOneBreak) {
  QStringView text = u"a\r\nb";
  EXPECT_EQ(NextLine(text), "a");
  EXPECT_EQ(text, u"b");

  text = u"a\n\nb";  // the empty line is consumed
  EXPECT_EQ(NextLine(text), "a");
  EXPECT_EQ(text, u"b");

  // Unlike the bare LF case above, an empty line ended by CR LF is returned as "".
  text = u"a\r\n\r\nb";
  EXPECT_EQ(NextLine(text), "a");
  EXPECT_EQ(NextLine(text), "");
  EXPECT_EQ(NextLine(text), "b");
  EXPECT_TRUE(text.isEmpty());
  EXPECT_EQ(NextLine(text), "");

  // TakeCell cuts at ';', a tab or a line break and reports the character that ended the cell. A
  // CR LF counts as one break, so "3" reports '\r' and "4" follows. The last cell, which ends the
  // text, reports its own last character.
  text = u"1;2\t3\r\n4";
  std::vector<std::pair<QString, QChar>> cells;
  while (!text.isEmpty()) {
    const TextCell cell = TakeCell(text);
    cells.emplace_back(cell.text, cell.delimiter);
  }
  const std::vector<std::pair<QString, QChar>> expected = {{"1", u';'}, {"2", u'\t'}, {"3", u'\r'}, {"4", u'4'}};
  EXPECT_EQ(cells, expected);

  // A trailing separator leaves the view empty, so a loop on isEmpty yields no extra empty cell.
  text = u"x;";
  EXPECT_EQ(TakeCell(text).text, "x");
  EXPECT_TRUE(text.isEmpty());
}

// From 1, "ab" ends at the ';' in position 3, so pos becomes 4. The last cell moves pos to size +
// 1 and sets atEnd. A read beyond the end still moves pos on by 2 and gives "".
TEST(Text, PositionReadersMoveThePosition) {
  qsizetype pos = 1;
  TextCell cell = NextCell(pos, "ab;cd");
  EXPECT_EQ(cell.text, "ab");
  EXPECT_EQ(cell.delimiter, u';');
  EXPECT_FALSE(cell.atEnd);
  EXPECT_EQ(pos, 4);
  cell = NextCell(pos, "ab;cd");
  EXPECT_EQ(cell.text, "cd");
  EXPECT_TRUE(cell.atEnd);
  EXPECT_EQ(cell.delimiter, u'd');
  EXPECT_EQ(pos, 6);
  cell = NextCell(pos, "ab;cd");  // beyond the end
  EXPECT_EQ(cell.text, "");
  EXPECT_EQ(pos, 8);

  const QString text = "UNB+x'" + CR + LF + "UNH'last ";
  pos = 1;
  EXPECT_EQ(NextCellAt(pos, text, u'\''), "UNB+x");
  // Position 7 is the CR right after the quote at 6; line breaks are not skipped, which is why the
  // next call returns that CR.
  EXPECT_EQ(pos, 7);
  EXPECT_EQ(NextCellAt(pos, text, u'\''), CR);  // a cell has at least one character: the CR
  EXPECT_EQ(pos, 9);
  EXPECT_EQ(NextCellAt(pos, text, u'\''), "UNH");
  EXPECT_EQ(NextCellAt(pos, text, u'\''), "last ");  // the last cell keeps its last character, untrimmed
  EXPECT_EQ(pos, text.size() + 1);

  // " one\x01 " comes back as "one", with the blanks and the 0x01 around it gone. Its 6 characters
  // plus CR LF move pos from 1 to 9.
  const QString lines = " one\x01 " + CR + LF + "two";
  pos = 1;
  EXPECT_EQ(LineAt(pos, lines), "one");
  EXPECT_EQ(pos, 9);
  EXPECT_EQ(LineAt(pos, lines), "two");
  EXPECT_EQ(pos, lines.size() + 1);
}

// A line of 10001 characters is still read. The 10003-character line ended by a break throws, and
// its description quotes the first 100 characters.
TEST(Text, LineAtRefusesOverlongLines) {
  qsizetype pos = 1;
  const QString fits = QString(10001, u'x') + CR + LF + "next";
  EXPECT_EQ(LineAt(pos, fits).size(), 10001);
  EXPECT_EQ(LineAt(pos, fits), "next");

  pos = 1;
  const QString tooLong = QString(10001, u'x') + "yz" + CR + LF;
  try {
    LineAt(pos, tooLong);
    FAIL() << "no error";
  } catch (const LineTooLongError& e) {
    EXPECT_EQ(e.description(), "Possible error i line: " + QString(100, u'x'));
  }

  pos = 1;  // an overlong last line that ends the text is read whole
  EXPECT_EQ(LineAt(pos, QString(10002, u'x')).size(), 10002);
}

// FieldOf returns the nth non-empty field, counted from 1, so "a;;b" field 2 is "b". It gives ""
// when fewer fields exist or the text holds no delimiter, as "abc" field 1 shows.
TEST(Text, FieldOfSkipsEmptyFields) {
  const struct {
    const char* text;
    const char* delimiter;
    int n;
    const char* expected;
  } cases[] = {
      {"a;;b", ";", 2, "b"},   {"abc", ";", 1, ""},         {";a", ";", 1, "a"}, {"a;b;", ";", 3, ""},
      {"a; b ;c", "", 2, "b"}, {"a\t\tb\tc", "\t", 3, "c"}, {"a;b", ";", 5, ""}, {"a;b", ";", 1, "a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FieldOf(c.text, c.delimiter, c.n), QString(c.expected)) << c.text << " n=" << c.n;
  }
}

TEST(Text, CountReplaceAndSmallFilters) {
  // With LF the count is of lines: "a\nb" is 2, "a\n" is 1, and a non-empty text without LF is 1.
  // Other patterns count occurrences, overlapping ones included, and an empty pattern gives 0.
  EXPECT_EQ(CountOccurrences("a" + LF + "b", LF), 2);
  EXPECT_EQ(CountOccurrences("a" + LF, LF), 1);
  EXPECT_EQ(CountOccurrences("", LF), 0);
  EXPECT_EQ(CountOccurrences("abc", LF), 1);
  EXPECT_EQ(CountOccurrences("aaaa", "aa"), 3);  // overlapping
  EXPECT_EQ(CountOccurrences("a\tb\tc", TAB), 2);
  EXPECT_EQ(CountOccurrences("abc", ""), 0);

  EXPECT_EQ(ReplaceText("ABCabc", "abc", "x"), "xx");
  EXPECT_EQ(ReplaceText("abcABC", "abc", "x"), "xABC");
  EXPECT_EQ(ReplaceText("a.b.c", ".", ".."), "a..b..c");  // the replacement is not replaced again
  EXPECT_EQ(ReplaceText("abc", "", "x"), "abc");

  EXPECT_EQ(TrimTabs("  a \t\t "), "a ");
  // The name is what follows the last '/' or '\', so a path ending in a separator gives "".
  EXPECT_EQ(FileNameOfPath("/data/in/meter.txt"), "meter.txt");
  EXPECT_EQ(FileNameOfPath("C:\\in\\meter.txt"), "meter.txt");
  EXPECT_EQ(FileNameOfPath("meter.txt"), "meter.txt");
  EXPECT_EQ(FileNameOfPath("/data/"), "");
  // The filler is repeated once per character of the first text: " Input data" has 11 characters,
  // giving 11 dashes.
  EXPECT_EQ(RepeatText(" Input data", "-"), QString(11, u'-'));
  // CR and LF each become their own space, so a CR LF gives two.
  EXPECT_EQ(LineBreaksToSpaces("a" + CR + LF + "b"), "a  b");
}

// Each call finds the tag after pos and returns the first quoted value after it. It leaves pos on
// the opening quote, so the next call finds the next tag. When none remains, it gives "" and sets
// pos back to 0, the start value.
TEST(Text, NextQuotedValueWalksAttributes) {
  const QString xml = R"(<Dato dag="2005-01-02" v="x"/><Dato dag="2005-01-03"/>)";
  qsizetype pos = 0;
  EXPECT_EQ(NextQuotedValue("Dato", xml, pos, xml.size() + 1), "2005-01-02");
  EXPECT_EQ(xml.mid(pos - 1, 1), "\"");  // the position is the opening quote (from 1)
  EXPECT_EQ(NextQuotedValue("Dato", xml, pos, xml.size() + 1), "2005-01-03");
  EXPECT_EQ(NextQuotedValue("Dato", xml, pos, xml.size() + 1), "");
  EXPECT_EQ(pos, 0);

  // The first value's closing quote lies beyond 20.
  pos = 0;  // a closing quote at or beyond the limit gives ""
  EXPECT_EQ(NextQuotedValue("Dato", xml, pos, 20), "");
  pos = 0;  // a value without a closing quote gives ""
  EXPECT_EQ(NextQuotedValue("k", R"(k="open)", pos, 100), "");
}

// ReportTextEnd is one past the last character, counted from 1: it is 1 after a reset and 20003
// after 20002 characters. SetText replaces the contents, and later appends follow them.
TEST(ReportTextBuffer, AppendsAndResets) {
  ReportText report;
  report.ResetReportText();
  EXPECT_EQ(report.ReportTextEnd(), 1);
  const QString big(20000, u'x');
  report.AppendReportText(big);
  report.AppendReportText(u"\r\n");
  EXPECT_EQ(report.ReportTextEnd(), 20003);
  EXPECT_EQ(report.Text().size(), 20002);  // no blank tail
  EXPECT_TRUE(report.Text().endsWith("x\r\n"));
  report.SetText("table");
  report.AppendReportText(u"!");
  EXPECT_EQ(report.Text(), "table!");
  report.ResetReportText();
  EXPECT_TRUE(report.IsEmpty());
}
