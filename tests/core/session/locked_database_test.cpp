// A main database that another program holds locked: reading its catalog fails, and that
// failure must stop what needs the catalog rather than pass for a table without columns.

#include <gtest/gtest.h>

#include <functional>

#include "casesetup/metered_load_text.h"
#include "casesetup/yearly_energies.h"
#include "customertypes/name_text.h"
#include "customertypes/profile_text.h"
#include "enduses/enduse_text.h"
#include "excel_files.h"
#include "held_database.h"
#include "model_fixture.h"
#include "reference/calendar_file.h"
#include "reference/climate_imports.h"
#include "session/schema_upkeep.h"
#include "session/table_text.h"
#include "session_fixture.h"

using namespace kw::session;

namespace {

// A session on a main database with one temperature, and a second connection to the same file
// that holds it locked until released.
struct Locked : kw::test::MainDbSession {
  Connection other{QStringLiteral("other")};
  Locked() {
    db.exec("INSERT INTO CLIMATEDATA (CLIMATEID, DATE, TEMPERATURE) VALUES ('A', '2004-01-01', 1)");
    // The session would wait 5 s for the lock; the outcome is the same after a short wait.
    db.exec("PRAGMA busy_timeout = 20");
    other.open(db.path());
    other.exec("BEGIN EXCLUSIVE");
  }
  void release() { other.exec("ROLLBACK"); }
};

}  // namespace

TEST(LockedDatabase, TheCatalogQueryFailsInsteadOfGivingNoColumns) {
  Locked l;
  try {
    GetFieldsInTable(l.db, "CLIMATEDATA");
    ADD_FAILURE() << "a locked catalog read as a table";
  } catch (const DbError& e) {
    EXPECT_EQ(e.description(), "database is locked");
  }
  l.release();
  EXPECT_EQ(GetFieldsInTable(l.db, "CLIMATEDATA").size(), 3u);
}

TEST(LockedDatabase, AnImportStopsWithTheDatabaseErrorAndStoresNothing) {
  Locked l;
  const ImportResult r =
      ImportToTable(l.s, "CLIMATEDATA", true, "CLIMATEID\tDATE\tTEMPERATURE\r\nB\t2004-01-02\t2\r\n");
  EXPECT_FALSE(r.committed);
  EXPECT_EQ(l.env.prompter.messages(), QStringList{"The database is in use by another program; try again later."});
  EXPECT_FALSE(l.db.inTransaction());
  l.release();
  EXPECT_EQ(l.db.scalar("SELECT COUNT(*) FROM CLIMATEDATA").toInt(), 1);
}

// Every import of the model database, given a sound file while another program holds the database
// (for writing, or whole), says the one in-use message and that nothing of the file is stored (a
// text pasted: the message alone), naming no line of it, none being at fault, and leaves the
// database byte for byte as it was; once the database is free the same file is stored.
TEST(LockedDatabase, EveryImportOfASoundFileSaysTheDatabaseIsInUseAndNamesNoLine) {
  using Hold = kw::test::OtherProgram::Hold;
  using kw::test::ModelFixture;
  for (const Hold hold : {Hold::Reserved, Hold::Exclusive}) {
    ModelFixture f;
    f.addClimate("C1");
    kw::test::AddRow(f.db(), "COUNTRY", {{"COUNTRYID", "NO"}});
    kw::test::AddRow(f.db(), "DATATYPE", {{"DATATYPEID", "B"}, {"NAME", "B"}});
    QString hours = "DATE\tCLIMATEID\tTEMPERATURE\r\n";
    for (int h = 0; h < 24; ++h) hours += QString("2006-01-05 %1\tC1\t%2\r\n").arg(h, 2, 10, QChar('0')).arg(h);
    hours += "2006-01-06 00\tC1\t1\r\n";
    const QString profile =
        "COUNTRYID\tCUSTOMERID\tTARIFFID\tDAYTYPEID\tSEASONID\tTYPE\tTEMPBANDID\tINTERVALS\t1\r\n"
        "NO\tC1\tT1\tWORK\tWINTER\tB\t*\t1\t5\r\n";
    const QString pastedProfile =
        "COUNTRYID\tCUSTOMERID\tTARIFFID\tDAYTYPEID\tSEASONID\tTYPE\tTEMPBANDID\tINTERVALS\t1\r\n"
        "NO\tC2\tT1\tWORK\tWINTER\tB\t*\t1\t6\r\n";
    struct Import {
      const char* name;
      QString good;
      std::function<void(const QString& text)> run;  // the command, the file queued
      int questions;                                 // the Yes answers the good file takes
      bool fromFile = true;                          // false: the text is pasted
    };
    Session& s = f.s;
    const std::vector<Import> imports = {
        {"table text", "COUNTRYID\tDAYTYPEID\tNAME\r\nNO\tXMAS\tChristmas\r\n",
         [&](const QString&) { ImportToTable(s, "DAYTYPEDEF", false); }, 0},
        {"table text pasted", "COUNTRYID\tDAYTYPEID\tNAME\r\nNO\tEVE\tChristmas Eve\r\n",
         [&](const QString& text) { ImportToTable(s, "DAYTYPEDEF", true, text); }, 0, false},
        {"customer-type profiles", profile,
         [&](const QString&) { kw::customertypes::ImportTotalLoadData(s, false, true); }, 1},
        {"customer-type profiles pasted", pastedProfile,
         [&](const QString& text) { kw::customertypes::ImportTotalLoadData(s, true, true, text); }, 1, false},
        {"customer-type names", "COUNTRYID\tCUSTOMERID\tTARIFFID\tNAME\r\nNO\tC1\tT1\tHouses\r\n",
         [&](const QString&) { kw::customertypes::ImportTotalLoadName(s, false, true); }, 1},
        {"end-use profiles",
         "COUNTRYID\tENDUSEID\tDAYTYPEID\tSEASONID\tTYPE\tCUSTOMERID\tTEMPBANDID\tINTERVALS\t1\r\n"
         "NO\tHEAT\tWORK\tWINTER\tB\tC1\t*\t1\t5\r\n",
         [&](const QString&) { kw::enduses::ImportEndUseDataText(s, false, true); }, 1},
        {"climate days", "CLIMATEID\tDATE\tTEMPERATURE\r\nC1\t2006-01-01\t5\r\n",
         [&](const QString&) { kw::reference::ImportClimateText(s, "CLIMATEDATA"); }, 0},
        {"climate hours", hours, [&](const QString&) { kw::reference::ImportHourClimateData(s, "C1"); }, 1},
        {"monthly climate", "heading\r\nC1\t2006\t2\t7\r\n",
         [&](const QString&) { kw::reference::ImportMonthlyClimate(s, kw::reference::MonthlyLayout::Tabs); }, 0},
        {"yearly energies", "Year\tA\r\nId\t1\r\n2003\t4\r\n",
         [&](const QString&) { kw::casesetup::ImportYearlyEnergies(s); }, 0},
        {"case metered load", "COUNTRYID\tCASEID\tDATE\tINTERVALS\t1\r\nNO\tTEST\t2005-01-02\t1\t4\r\n",
         [&](const QString&) { kw::casesetup::ImportMeteredLoad(s, false); }, 1},
        {"case metered load pasted", "COUNTRYID\tCASEID\tDATE\tINTERVALS\t1\r\nNO\tTEST\t2005-01-03\t1\t4\r\n",
         [&](const QString& text) { kw::casesetup::ImportMeteredLoad(s, true, text); }, 1, false},
        {"calendar file", "TableName: DAYTYPEDEF\r\nCOUNTRYID\tDAYTYPEID\tNAME\r\nNO\tEASTER\tEaster\r\n",
         [&](const QString&) { kw::reference::ImportCalendar(s); }, 0},
    };
    for (const Import& i : imports) {
      SCOPED_TRACE(std::string(i.name) + (hold == Hold::Exclusive ? ", held whole" : ", held for writing"));
      const QString path = f.env.path(QString(i.name) + ".txt");
      const bool fromFile = i.fromFile;
      ASSERT_TRUE(kw::test::WriteFileBytes(path, i.good.toUtf8()));
      const QByteArray before = kw::test::ReadFileBytes(f.db().path());
      f.prompter().clearLog();
      {
        kw::test::OtherProgram other(f.db(), 20, hold);
        if (fromFile) f.prompter().answerFile(path);
        // A question asked before anything is stored (the hourly climate import's) is answered.
        for (int q = 0; q < i.questions; ++q) f.prompter().answer(Button::Yes);
        i.run(i.good);
        f.prompter().clearAnswers();
      }
      EXPECT_EQ(f.prompter().messages().join("\n---\n").toStdString(),
                (kDatabaseInUse + (fromFile ? "\nNothing of the file is stored." : "")).toStdString());
      EXPECT_EQ(kw::test::ReadFileBytes(f.db().path()), before);
      EXPECT_FALSE(f.db().inTransaction());
      // Once the database is free the same file is stored.
      f.prompter().clearLog();
      if (fromFile) f.prompter().answerFile(path);
      for (int q = 0; q < i.questions; ++q) f.prompter().answer(Button::Yes);
      i.run(i.good);
      EXPECT_TRUE(kw::test::ReadFileBytes(f.db().path()) != before) << f.prompter().texts().join('\n').toStdString();
      EXPECT_TRUE(f.prompter().allAnswered());
    }
  }
}
