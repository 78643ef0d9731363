// Every text reader of the model database decodes its file as the metered readers do: a text the
// program cannot read (saved as UTF-16, as a spreadsheet's "Unicode text" is, or holding NUL bytes)
// is refused naming the file, the database byte for byte as it was, and never read as "0 records",
// as rows of empty keys, or with NUL characters in the keys stored. The good file imports after.
#include <gtest/gtest.h>

#include <functional>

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

TEST(TextReaders, ATextTheProgramCannotDecodeIsRefusedByEveryReaderNamingTheFile) {
  ModelFixture f;
  f.addClimate("C1");
  AddRow(f.db(), "COUNTRY", {{"COUNTRYID", "NO"}});
  AddRow(f.db(), "DATATYPE", {{"DATATYPEID", "B"}, {"NAME", "B"}});
  QString hours = "DATE\tCLIMATEID\tTEMPERATURE\r\n";
  for (int h = 0; h < 24; ++h) hours += QString("2006-01-05 %1\tC1\t%2\r\n").arg(h, 2, 10, QChar('0')).arg(h);
  hours += "2006-01-06 00\tC1\t1\r\n";
  struct Reader {
    const char* name;
    QString good;
    std::function<void()> run;  // the command, the file queued
    int questions;              // the Yes answers the good file takes
  };
  session::Session& s = f.s;
  const std::vector<Reader> readers = {
      {"table text", "COUNTRYID\tDAYTYPEID\tNAME\r\nNO\tXMAS\tChristmas\r\n",
       [&] { session::ImportToTable(s, "DAYTYPEDEF", false); }, 0},
      {"customer-type names", "COUNTRYID\tCUSTOMERID\tTARIFFID\tNAME\r\nNO\tC1\tT1\tHouses\r\n",
       [&] { customertypes::ImportTotalLoadName(s, false, true); }, 1},
      {"end-use profiles",
       "COUNTRYID\tENDUSEID\tDAYTYPEID\tSEASONID\tTYPE\tCUSTOMERID\tTEMPBANDID\tINTERVALS\t1\r\n"
       "NO\tHEAT\tWORK\tWINTER\tB\tC1\t*\t1\t5\r\n",
       [&] { enduses::ImportEndUseDataText(s, false, true); }, 1},
      {"climate days", "CLIMATEID\tDATE\tTEMPERATURE\r\nC1\t2006-01-01\t5\r\n",
       [&] { reference::ImportClimateText(s, "CLIMATEDATA"); }, 0},
      {"climate hours", hours, [&] { reference::ImportHourClimateData(s, "C1"); }, 1},
      {"monthly climate", "heading\r\nC1\t2006\t2\t7\r\n",
       [&] { reference::ImportMonthlyClimate(s, reference::MonthlyLayout::Tabs); }, 0},
      {"yearly energies", "Year\tA\r\nId\t1\r\n2003\t4\r\n", [&] { casesetup::ImportYearlyEnergies(s); }, 0},
      {"case metered load", "COUNTRYID\tCASEID\tDATE\tINTERVALS\t1\r\nNO\tTEST\t2005-01-02\t1\t4\r\n",
       [&] { casesetup::ImportMeteredLoad(s, false); }, 1},
      {"calendar file", "TableName: DAYTYPEDEF\r\nCOUNTRYID\tDAYTYPEID\tNAME\r\nNO\tEASTER\tEaster\r\n",
       [&] { reference::ImportCalendar(s); }, 0},
  };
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
// its line; tabs and line ends are text.
TEST(TextReaders, EveryControlByteIsFoundWhereverItStands) {
  const QByteArray good = "A\tB\r\nCD\tEF\nGHIJKLMNOP\r";
  EXPECT_EQ(session::DecodeTextFile("good.txt", good).text, QString::fromLatin1(good));
  for (int b = 0; b < 32; ++b) {
    if (b == '\t' || b == '\n' || b == '\r') continue;
    for (qsizetype at = 0; at <= good.size(); ++at) {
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

}  // namespace
}  // namespace kw::test
