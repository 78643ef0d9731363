/*
 * Tests `TextSource`, which reads a file line by line in chunks, and `ParseNumber`. `Read` drains
 * a source the way an import does: `Next()` until it returns false, then each line's text through
 * `Text(Line())` and whether it ended with a line end. The tests fix where lines are cut, how one
 * encoding is chosen for the whole file, which files are refused with an `ImportError` naming the
 * line, and how the leading lines passed over by `unchecked` are skipped for these checks.
 * `ReadTextFile` is checked alongside to give the same lines or throw `MixedEncoding`.
 */
#include "metered/import_source.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cmath>

#include "fixtures.h"
#include "session/text_file.h"

using kw::metered::ImportError;
using kw::metered::ParseNumber;
using kw::metered::TextSource;

namespace {

// `lastEnded` stays true when the file gives no line at all.
struct Lines {
  QStringList texts;
  bool lastEnded = true;
};

// `unchecked` is passed to `TextSource` as the count of leading lines whose bytes are not checked.
Lines Read(const QString& path, int unchecked = 0) {
  TextSource s(path, unchecked);
  Lines out;
  while (s.Next()) {
    out.texts << s.Text(s.Line());
    out.lastEnded = s.Ended();
  }
  return out;
}

// Each call overwrites the same `source.txt` in the environment's folder.
QString Write(kw::test::TestEnv& env, const QByteArray& bytes) {
  const QString path = env.path("source.txt");
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}

}  // namespace

TEST(TextSource, CutsLinesAtAnyLineEndAlsoAcrossItsReadingChunks) {
  kw::test::TestEnv env;
  const QByteArray longLine(65535, 'x');
  struct Case {
    QByteArray bytes;
    QStringList lines;
    bool lastEnded;
  } cases[] = {
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}, false},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}, true},
      {"", {}, true},
      // A CR LF split by the end of the first chunk ends one line.
      {longLine + "\r\ny", {QString(longLine), "y"}, false},
      // A line longer than a chunk comes whole.
      {QByteArray(200000, 'z') + "\nend", {QString(200000, 'z'), "end"}, false},
  };
  for (const Case& c : cases) {
    const Lines l = Read(Write(env, c.bytes));
    EXPECT_EQ(l.texts, c.lines) << c.bytes.left(20).toStdString();
    EXPECT_EQ(l.lastEnded, c.lastEnded);
  }
}

TEST(TextSource, DecidesTheEncodingOnceForTheWholeFile) {
  kw::test::TestEnv env;
  // A UTF-8 mark is dropped; valid UTF-8 is read as such, anything else as Windows-1252, also when
  // the one byte that is no UTF-8 comes after the first chunk.
  const QByteArray utf8Far = QByteArray(65535, 'a') + "\xC3\x85R\n";
  // The file's bytes after the UTF-8 mark decode as UTF-8, and the mark itself is not part of the
  // text.
  EXPECT_EQ(Read(Write(env, "\xEF\xBB\xBF\xC3\x85R\tDAG\n")).texts, QStringList({QString::fromUtf8("ÅR\tDAG")}));
  // Bytes that are not valid UTF-8 are read as Windows-1252 letters.
  EXPECT_EQ(Read(Write(env, "\xC5R\tD\xD8GN\n")).texts, QStringList({QString::fromUtf8("ÅR\tDØGN")}));
  // The UTF-8 pair comes after 65535 ASCII bytes and is still read as UTF-8.
  EXPECT_EQ(Read(Write(env, utf8Far)).texts.last().right(2), QString::fromUtf8("ÅR"));
  // A file cut within a character is no UTF-8.
  EXPECT_EQ(Read(Write(env, "ok\n\xC3")).texts.last(), QString::fromUtf8("Ã"));
  // The bytes of a header that is passed over count for nothing.
  EXPECT_EQ(Read(Write(env, "\xFF\xC3\xA5\x03\r\n\xC3\xA5\n"), 1).texts.last(), QString::fromUtf8("å"));
}

TEST(TextSource, ReadsAFileAsWindows1252UnlessItIsEvidentlyUtf8) {
  kw::test::TestEnv env;
  // A capital accented letter before « » – ° or a no-break space is a valid UTF-8 pair; beside
  // the file's other letters of Windows-1252 it is no sign of UTF-8.
  const struct {
    const char* oddity;
    QByteArray bytes;
    QStringList lines;
  } cases[] = {
      {"pairs among Windows-1252 letters",
       "NAME\r\nStasjon \xAB\xC5\xBB\r\nTroms\xF8\r\n",
       {"NAME", QString::fromUtf8("Stasjon «Å»"), QString::fromUtf8("Tromsø")}},
      {"as many pairs as stray bytes",
       "\xC9\xB0"
       "C\t\xC5\xA0\r\n\xF8st\t\xE6\r\n",
       {QString::fromUtf8("É°C\tÅ\u00A0"), QString::fromUtf8("øst\tæ")}},
      {"a no-break space after a capital", "\xC6\xA0\xF8\r\n", {QString::fromUtf8("Æ\u00A0ø")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.oddity);
    const QString path = Write(env, c.bytes);
    EXPECT_EQ(Read(path).texts, c.lines);
    // `ReadTextFile` gives the same lines as `TextSource`.
    EXPECT_EQ(kw::session::ReadTextFile(path).split("\r\n", Qt::SkipEmptyParts), c.lines);
  }
}

TEST(TextSource, RefusesAFileOfUtf8CharactersAndAStrayByteNamingItsLine) {
  kw::test::TestEnv env;
  const struct {
    const char* oddity;
    QByteArray bytes;
    int line;
  } cases[] = {
      {"a Windows-1252 letter after UTF-8 ones", "\xC3\xB8st\r\n\xC3\xA5k\r\n\xF8st\r\n", 3},
      {"the stray byte first", "a\n\xE5r\nb\n\xC3\xA5r \xC3\xB8\n", 2},
      {"beyond the first chunk", "\xC3\x85R\xC3\x85\n" + QByteArray(70000, 'b') + "\n\x80\n", 3},
      {"lines ended by CR", "\xE2\x82\xAC\r\xE2\x80\x93\r\r\xA4", 4},
      {"a UTF-8 mark", "\xEF\xBB\xBFid\n\xD8ST\n", 2},
      {"a character cut by the file's end", "\xC3\xB8\xC3\xA6\n\xC3", 2},
      // One UTF-8 character that Windows-1252 text does not hold ("Ã¸", "Â°", "â€“", "â‚¬") tells
      // the file's encoding, however many stray bytes it holds.
      {"a UTF-8 letter after the stray byte", "id\r\nBod\xF8\r\nTroms\xC3\xB8\r\n", 2},
      {"a UTF-8 letter before the stray byte", "Troms\xC3\xB8\r\nBod\xF8\r\n", 2},
      {"more stray bytes than UTF-8 letters", "\xD8st\r\n\xE6\xF8\r\n\xC3\x98st\r\n", 1},
      {"a degree sign", "12 \xC2\xB0 C\n54 \xB0 F\n", 2},
      {"a dash", "a \xE2\x80\x93 b\n\xF8\n", 2},
      {"a euro sign", "\x80 5\n\xE2\x82\xAC 5\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.oddity);
    const QString path = Write(env, c.bytes);
    try {
      Read(path);
      FAIL() << "read as text of one encoding";
    } catch (const ImportError& e) {
      EXPECT_TRUE(
          e.message().startsWith(QString("Line %1 of the file %2 holds a byte that is no UTF-8").arg(c.line).arg(path)))
          << e.message().toStdString();
    }
    // The same bytes make `ReadTextFile` throw `MixedEncoding`.
    EXPECT_THROW(kw::session::ReadTextFile(path), kw::session::MixedEncoding);
  }
}

TEST(TextSource, RefusesBytesThatNoTextHoldsButWhereLinesArePassedOver) {
  kw::test::TestEnv env;
  const QString path = Write(env, QByteArray("head\x01\x02\nline\nbad\x00line\n", 20));
  try {
    Read(path, 0);
    FAIL() << "binary bytes read as text";
  } catch (const ImportError& e) {
    EXPECT_TRUE(e.message().contains("holds bytes that no text file holds (line 1)")) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains(path));
  }
  try {
    Read(path, 1);
    FAIL() << "binary bytes read as text";
  } catch (const ImportError& e) {
    EXPECT_TRUE(e.message().contains("(line 3)")) << e.message().toStdString();
  }
  // A missing file fails already in the constructor.
  EXPECT_THROW(TextSource(env.path("missing.txt")), ImportError);
}

TEST(ParseNumber, ReadsEitherDecimalMarkAndNothingElse) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {{"1.5", 1.5},
               {"1,5", 1.5},
               {" -2 ", -2},
               {"+7", 7},
               {"1e3", 1000},
               {"1,5E-2", 0.015},
               {"2D2", 200},
               {".5", 0.5},
               {"5.", 5},
               {".", 0},
               {" -. ", 0},
               {".e3", std::nullopt},
               {"0.000123", 0.000123},
               {"12345678901234567890123", 1.2345678901234568e22},
               {"", std::nullopt},
               {"-", std::nullopt},
               {"abc", std::nullopt},
               {"12abc", std::nullopt},
               {"1.2.3", std::nullopt},
               {"1 234", std::nullopt},
               {"1e", std::nullopt},
               {"1e999", std::nullopt}};
  for (const auto& c : cases) {
    const std::optional<double> v = ParseNumber(c.text);
    ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
    if (v) {
      EXPECT_DOUBLE_EQ(*v, *c.value) << c.text;
    }
  }
}
