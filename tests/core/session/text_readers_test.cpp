// Every text reader of the model database decodes its file as the metered readers do: a text the
// program cannot read (saved as UTF-16, as a spreadsheet's "Unicode text" is, or holding NUL bytes)
// is refused naming the file, the database byte for byte as it was, and never read as "0 records",
// as rows of empty keys, or with NUL characters in the keys stored. The good file imports after.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "casesetup/metered_load_text.h"
#include "casesetup/yearly_energies.h"
#include "customertypes/name_text.h"
#include "enduses/enduse_text.h"
#include "excel_files.h"
#include "model_fixture.h"
#include "reference/calendar_file.h"
#include "reference/climate_imports.h"
#include "session/table_text.h"
#include "session/text_file.h"

namespace kw::test {
namespace {

QByteArray Utf16(const QString& text) {
  return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// The good text with a NUL in place of its second line's first character.
QByteArray WithNul(const QString& text) {
  QByteArray bytes = text.toUtf8();
  bytes[bytes.indexOf('\n') + 1] = '\0';
  return bytes;
}

// The text readers of the model database, each with a good text of its own.
struct Reader {
  const char* name;
  QString good;
  std::function<void()> run;  // the command, the file queued
  int questions;              // the Yes answers the good file takes
};

std::vector<Reader> ModelReaders(ModelFixture& f) {
  f.addClimate("C1");
  AddRow(f.db(), "COUNTRY", {{"COUNTRYID", "NO"}});
  AddRow(f.db(), "DATATYPE", {{"DATATYPEID", "B"}, {"NAME", "B"}});
  QString hours = "DATE\tCLIMATEID\tTEMPERATURE\r\n";
  for (int h = 0; h < 24; ++h) hours += QString("2006-01-05 %1\tC1\t%2\r\n").arg(h, 2, 10, QChar('0')).arg(h);
  hours += "2006-01-06 00\tC1\t1\r\n";
  session::Session& s = f.s;
  return {
      {"table text", "COUNTRYID\tDAYTYPEID\tNAME\r\nNO\tXMAS\tChristmas\r\n",
       [&s] { session::ImportToTable(s, "DAYTYPEDEF", false); }, 0},
      {"customer-type names", "COUNTRYID\tCUSTOMERID\tTARIFFID\tNAME\r\nNO\tC1\tT1\tHouses\r\n",
       [&s] { customertypes::ImportTotalLoadName(s, false, true); }, 1},
      {"end-use profiles",
       "COUNTRYID\tENDUSEID\tDAYTYPEID\tSEASONID\tTYPE\tCUSTOMERID\tTEMPBANDID\tINTERVALS\t1\r\n"
       "NO\tHEAT\tWORK\tWINTER\tB\tC1\t*\t1\t5\r\n",
       [&s] { enduses::ImportEndUseDataText(s, false, true); }, 1},
      {"climate days", "CLIMATEID\tDATE\tTEMPERATURE\r\nC1\t2006-01-01\t5\r\n",
       [&s] { reference::ImportClimateText(s, "CLIMATEDATA"); }, 0},
      {"climate hours", hours, [&s] { reference::ImportHourClimateData(s, "C1"); }, 1},
      {"monthly climate", "heading\r\nC1\t2006\t2\t7\r\n",
       [&s] { reference::ImportMonthlyClimate(s, reference::MonthlyLayout::Tabs); }, 0},
      {"yearly energies", "Year\tA\r\nId\t1\r\n2003\t4\r\n", [&s] { casesetup::ImportYearlyEnergies(s); }, 0},
      {"case metered load", "COUNTRYID\tCASEID\tDATE\tINTERVALS\t1\r\nNO\tTEST\t2005-01-02\t1\t4\r\n",
       [&s] { casesetup::ImportMeteredLoad(s, false); }, 1},
      {"calendar file", "TableName: DAYTYPEDEF\r\nCOUNTRYID\tDAYTYPEID\tNAME\r\nNO\tEASTER\tEaster\r\n",
       [&s] { reference::ImportCalendar(s); }, 0},
  };
}

// Imports `bytes` with the reader's command, answering Yes to its questions; true when the
// database changed.
bool Imports(ModelFixture& f, const Reader& r, const QString& path, const QByteArray& bytes) {
  const QByteArray before = ReadFileBytes(f.db().path());
  if (!WriteFileBytes(path, bytes)) return false;
  f.prompter().clearLog();
  f.prompter().answerFile(path);
  for (int q = 0; q < r.questions; ++q) f.prompter().answer(Button::Yes);
  r.run();
  return ReadFileBytes(f.db().path()) != before && f.prompter().allAnswered();
}

TEST(TextReaders, ATextTheProgramCannotDecodeIsRefusedByEveryReaderNamingTheFile) {
  ModelFixture f;
  const std::vector<Reader> readers = ModelReaders(f);
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.name);
    const QString path = f.env.path(QString(r.name) + ".txt");
    for (const QByteArray& bytes : {Utf16(r.good), WithNul(r.good)}) {
      const bool utf16 = bytes.startsWith("\xFF\xFE");
      const QByteArray before = ReadFileBytes(f.db().path());
      ASSERT_TRUE(WriteFileBytes(path, bytes));
      f.prompter().clearLog();
      f.prompter().answerFile(path);
      r.run();
      ASSERT_EQ(f.prompter().messages().size(), 1) << f.prompter().messages().join('\n').toStdString();
      const QString message = f.prompter().messages().front();
      EXPECT_TRUE(message.contains("The file " + path + (utf16 ? " is a text saved as UTF-16"
                                                               : " holds bytes that no text file holds (line 2)")))
          << message.toStdString();
      EXPECT_TRUE(f.prompter().questions().isEmpty());
      EXPECT_EQ(ReadFileBytes(f.db().path()), before);
      EXPECT_FALSE(f.db().inTransaction());
    }
    // The good file imports after them.
    const QByteArray before = ReadFileBytes(f.db().path());
    ASSERT_TRUE(WriteFileBytes(path, r.good.toUtf8()));
    f.prompter().clearLog();
    f.prompter().answerFile(path);
    for (int q = 0; q < r.questions; ++q) f.prompter().answer(Button::Yes);
    r.run();
    EXPECT_NE(ReadFileBytes(f.db().path()), before) << f.prompter().messages().join('\n').toStdString();
    EXPECT_TRUE(f.prompter().allAnswered());
  }
}

// Every byte below 32 but tab, LF and CR refuses the text, found at any place of it and named by
// its line; tabs and line ends are text, and so is a DOS end-of-file mark that ends it.
TEST(TextReaders, EveryControlByteIsFoundWhereverItStands) {
  const QByteArray good = "A\tB\r\nCD\tEF\nGHIJKLMNOP\r";
  EXPECT_EQ(session::DecodeTextFile("good.txt", good).text, QString::fromLatin1(good));
  for (int b = 0; b < 32; ++b) {
    if (b == '\t' || b == '\n' || b == '\r') continue;
    for (qsizetype at = 0; at <= good.size(); ++at) {
      if (b == session::kDosEndOfFile && at == good.size()) continue;
      QByteArray bytes = good;
      bytes.insert(at, static_cast<char>(b));
      const qsizetype line = 1 + good.left(at).count('\n') + good.left(at).count('\r') - good.left(at).count("\r\n");
      try {
        session::DecodeTextFile("bad.txt", bytes);
        ADD_FAILURE() << "byte " << b << " at " << at << " was read as text";
      } catch (const session::NoTextFile& e) {
        EXPECT_TRUE(QString(e.what()).contains(QString("(line %1)").arg(line))) << e.what() << " at " << at;
      }
    }
  }
}

// Files saved by DOS programs end with the DOS end-of-file mark (0x1A), once or as a run: the mark
// ends the text, as those programs read it, and every reader imports the file as it has always
// done. A mark anywhere else is no text, and neither is any other byte below 32 at the end.
TEST(TextReaders, AFinalDosEndOfFileMarkEndsTheText) {
  const struct {
    QByteArray bytes;
    std::optional<QString> text;  // nullopt: refused
  } cases[] = {
      {"A\tB\r\n\x1A", "A\tB\r\n"},
      {"A\tB\x1A", "A\tB"},
      {"A\r\n\x1A\x1A\x1A\x1A", "A\r\n"},
      {"\x1A", ""},
      {"\xEF\xBB\xBF\xC3\xB8\r\n\x1A", QString::fromUtf8("\xC3\xB8\r\n")},
      {"\xF8\r\n\x1A", QString::fromUtf8("\xC3\xB8\r\n")},  // Windows-1252
      {"A\r\n\x1A\r\n", std::nullopt},
      {"A\x1A\x1A B\r\n", std::nullopt},
      {"A\r\n\x1A\x04", std::nullopt},
      {"A\r\n\x04", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.toHex().toStdString());
    try {
      EXPECT_EQ(session::DecodeTextFile("dos.txt", c.bytes).text, c.text.value_or("(refused)"));
    } catch (const session::NoTextFile& e) {
      EXPECT_FALSE(c.text.has_value()) << e.what();
    }
  }

  ModelFixture f;
  for (const Reader& r : ModelReaders(f)) {
    SCOPED_TRACE(r.name);
    EXPECT_TRUE(Imports(f, r, f.env.path(QString(r.name) + ".txt"), r.good.toUtf8() + "\x1A"))
        << f.prompter().messages().join('\n').toStdString();
  }
}

}  // namespace
}  // namespace kw::test
