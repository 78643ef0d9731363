// A row obeys the rules its window holds each of its cells to, whatever door it comes in by: a
// table text pasted into a window, a text a command passes, a calendar file's block. The one check
// (RowFault) is the cell rules of the grids (validfield); each door refuses a row naming its line,
// column and value, and stores nothing.

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "customertypes/customer_type_rows.h"
#include "enduses/custenduse.h"
#include "excel_files.h"
#include "fixtures.h"
#include "model_fixture.h"
#include "reference/calendar_file.h"
#include "session/cell_validation.h"
#include "session/schema.h"
#include "session/table_text.h"

using kw::session::Button;
using kw::test::ModelFixture;

namespace {

struct RowCase {
  const char* table;
  QString header;
  QString good;  // a row the window takes
  QString bad;   // the same row with one cell its window refuses
  QString column, value;
};

// Every table and cell rule a window holds, one row each (the examples first).
const std::vector<RowCase>& Cases() {
  static const std::vector<RowCase> cases = {
      {"CASEDATA", "COUNTRYID\tCASEID\tCONFIDENCE", "NO\tNEW\t95", "NO\tNEW\t250", "CONFIDENCE", "250"},
      {"CASEDATA", "COUNTRYID\tCASEID\tCONFIDENCE", "NO\tNEW\t99.9", "NO\tNEW\t0", "CONFIDENCE", "0"},
      {"CASEDATA", "COUNTRYID\tCASEID\tINTEGRATIONPERIOD", "NO\tNEW\t15", "NO\tNEW\t0", "INTEGRATIONPERIOD", "0"},
      {"CASEDATA", "COUNTRYID\tCASEID\tINTEGRATIONPERIOD", "NO\tNEW\t60", "NO\tNEW\t7", "INTEGRATIONPERIOD", "7"},
      {"CASEDATA", "COUNTRYID\tCASEID\tCUSTOMERNO", "NO\tNEW\te", "NO\tNEW\tX", "CUSTOMERNO", "X"},
      {"CASEDATA", "COUNTRYID\tCASEID\tMARGINALLOSSES", "NO\tNEW\t0.9", "NO\tNEW\t0.89", "MARGINALLOSSES", "0.89"},
      {"CASEDATA", "COUNTRYID\tCASEID\tSPOTPRICE", "NO\tNEW\t10000", "NO\tNEW\t10001", "SPOTPRICE", "10001"},
      {"CASEDATA", "COUNTRYID\tCASEID\tNCL", "NO\tNEW\t1", "NO\tNEW\t0.5", "NCL", "0.5"},
      {"TEMPBAND", "COUNTRYID\tCALID\tTEMPBANDID\tSEASONID\tTLOW", "NO\tCAL\tB1\t*\t150", "NO\tCAL\tB1\t*\t200", "TLOW",
       "200"},
      {"TEMPBAND", "COUNTRYID\tCALID\tTEMPBANDID\tSEASONID\tTHIGH\tTYPICALTEMP", "NO\tCAL\tB1\t*\t-100\t0",
       "NO\tCAL\tB1\t*\t-100\t-100.5", "TYPICALTEMP", "-100.5"},
      {"SEASON", "COUNTRYID\tCALID\tMONTHNO\tSEASONID", "NO\tCAL\t53\tWINTER", "NO\tCAL\t77\tWINTER", "MONTHNO", "77"},
      {"VOLTAGELEVEL", "COUNTRYID\tGRIDID\tLEVELID\tVARIABLEPERCENT", "NO\tG1\t1\t100", "NO\tG1\t1\t250",
       "VARIABLEPERCENT", "250"},
      {"VOLTAGELEVEL", "COUNTRYID\tGRIDID\tLEVELID\tCONSTPERCENT\tANNUALCOST", "NO\tG1\t1\t0\t0", "NO\tG1\t1\t0\t-1",
       "ANNUALCOST", "-1"},
      {"VOLTAGELEVEL", "COUNTRYID\tGRIDID\tLEVELID\tNumberOfTrafos", "NO\tG1\t1\t2", "NO\tG1\t1\t0", "NumberOfTrafos",
       "0"},
      {"CUSTOMERALLOCATION", "COUNTRYID\tCASEID\tLINENO\tYEAR", "NO\tTEST\t1\t2006", "NO\tTEST\t1\t20x6", "YEAR",
       "20x6"},
      {"CUSTOMERALLOCATION", "COUNTRYID\tCASEID\tLINENO\tSERVICECOST", "NO\tTEST\t2\t1000000", "NO\tTEST\t2\t-5",
       "SERVICECOST", "-5"},
      {"TOTALLOADNAME", "COUNTRYID\tCUSTOMERID\tTARIFFID\tENERGY\tMULTIPLE", "NO\tH\tT\t-5\t0", "NO\tH\tT\t-5\t-1",
       "MULTIPLE", "-1"},
      {"CUSTOMERALLOCATION", "COUNTRYID\tCASEID\tLINENO\tENERGY", "NO\tTEST\t3\t-1e29", "NO\tTEST\t3\t1e30", "ENERGY",
       "1e30"},
      // An empty number cell, which would store 0, is refused where the window refuses 0.
      {"CASEDATA", "COUNTRYID\tCASEID\tCONFIDENCE", "NO\tNEW\t95", "NO\tNEW\t", "CONFIDENCE", ""},
      {"CASEDATA", "COUNTRYID\tCASEID\tINTEGRATIONPERIOD", "NO\tNEW\t60", "NO\tNEW\t", "INTEGRATIONPERIOD", ""},
      {"CASEDATA", "COUNTRYID\tCASEID\tNCL", "NO\tNEW\t1", "NO\tNEW\t", "NCL", ""},
      {"ENDUSENAME", "COUNTRYID\tCUSTOMERID\tENDUSEID\tOWNERSHIPLEVEL", "NO\tH\tLIGHT\t0.5", "NO\tH\tLIGHT\t-0.5",
       "OWNERSHIPLEVEL", "-0.5"},
      {"DAYTYPE", "COUNTRYID\tDAYNO\tDAYTYPEID", "NO\t31\tWORKDAY", "NO\t32\tWORKDAY", "DAYNO", "32"},
      {"FHOLIDAY", "COUNTRYID\tMONTH\tDAY\tDAYTYPEID", "NO\t12\t25\tHOLIDAY", "NO\t12\t0\tHOLIDAY", "DAY", "0"},
      {"DHOLIDAY", "COUNTRYID\tDAYINTERVAL\tDAYTYPEID", "NO\t50\tHOLIDAY", "NO\t51\tHOLIDAY", "DAYINTERVAL", "51"},
      {"SHOLIDAY", "COUNTRYID\tSTART\tEND\tDAYTYPEID", "NO\t27\t30\tHOLIDAY", "NO\t27\t54\tHOLIDAY", "END", "54"},
      {"CLIMATEDATA", "CLIMATEID\tDATE\tTEMPERATURE", "C1\t1/1/2005\t-5", "C1\t1/1/2005\t151", "TEMPERATURE", "151"},
      {"CENTRALNETWORK", "COUNTRYID\tCASEID\tCOSPHI\tENERGYPRICEPR", "NO\tTEST\t0.9\t0", "NO\tTEST\t0\t0", "COSPHI",
       "0"},
  };
  return cases;
}

QString Refusal(int lineNo, const RowCase& c) {
  return "Invalid Value of Column in file: \n Lineno: " + QString::number(lineNo) + "\n Value: " + c.value +
         "\n Column: " + c.column + "\n Line: " + c.bad +
         "\n Please correct the error. \n All updates from the import are canceled.";
}

}  // namespace

TEST(RowRules, EveryDoorRefusesARowItsWindowRefusesAndTakesOneItTakes) {
  for (const RowCase& c : Cases()) {
    SCOPED_TRACE((QString(c.table) + ": " + c.bad).toStdString());
    ModelFixture f;
    f.addStandardCalendar();
    // The window's own judgement of the cell.
    EXPECT_FALSE(kw::session::validfield(f.s, f.db(), c.column, c.value, c.table));
    // Pasted into the window, passed as a text, read from a calendar file: refused, nothing stored.
    const QByteArray before = kw::test::ReadFileBytes(f.db().path());
    const QString text = c.header + "\r\n" + c.good + "\r\n" + c.bad + "\r\n";
    for (const int door : {0, 1, 2}) {
      SCOPED_TRACE(door);
      f.prompter().clearLog();
      if (door == 2) {
        kw::reference::ImportCalendarText(f.s, "TableName: " + QString(c.table) + "\r\n" + text, "NO");
        ASSERT_EQ(f.prompter().messages().size(), 1);
        EXPECT_EQ(f.prompter().messages()[0].toStdString(),
                  ("Nothing of the file is stored: its block of the table " + QString(c.table) +
                   ", from line 1, cannot be stored.\n" + Refusal(4, c))
                      .toStdString());
      } else {
        EXPECT_FALSE(kw::session::ImportToTable(f.s, c.table, door == 0, text).committed);
        EXPECT_EQ(f.prompter().messages().value(0).toStdString(), Refusal(2, c).toStdString());
      }
      EXPECT_EQ(kw::test::ReadFileBytes(f.db().path()), before);
      EXPECT_FALSE(f.db().inTransaction());
    }
    // The good row alone is stored.
    f.prompter().clearLog();
    EXPECT_TRUE(kw::session::ImportToTable(f.s, c.table, true, c.header + "\r\n" + c.good + "\r\n").committed)
        << f.prompter().messages().join('\n').toStdString();
  }
}

// A table text with its cells trimmed: an empty text and a blank one read alike.
std::string Trimmed(const QString& text) {
  QStringList lines = text.split("\r\n");
  for (QString& line : lines) {
    QStringList cells = line.split('\t');
    for (QString& cell : cells) cell = cell.trimmed();
    line = cells.join('\t');
  }
  return lines.join('\n').toStdString();
}

// The rows the program stores itself read back through every door: each table of the demo
// database, exported as table text and imported over itself, is stored whole; imported into the
// table emptied, it exports the same text again (a type never analysed, a day stored as measured,
// whose clock mark is unset, among them), while a table without a key is refused whole; and so are
// the line numbers the connection tools give (0 for a case's first line, past 100 for lines they
// add).
TEST(RowRules, EveryTableOfTheDemoReadsBackWhole) {
  kw::test::TestEnv env;
  env.openDemoDatabase();
  kw::session::Session& s = env.session;
  // A type never analysed: its key, class and name only.
  s.MainConnection.exec(
      "INSERT INTO TOTALLOADNAME (COUNTRYID, CUSTOMERID, TARIFFID, TOTALLOADCLASSID, NAME) VALUES ('NO', 'NEVER', "
      "'H4', 'NEWT', 'Not analysed')");
  for (const kw::session::TableDef& t : kw::session::Schema(kw::session::DatabaseKind::Main)) {
    if (!s.MainConnection.hasTable(t.name)) continue;
    const QString text = kw::session::ExportTableToText(s, t.name, s.MainConnection, kw::session::Where());
    if (text.count("\r\n") < 2) continue;
    SCOPED_TRACE(t.name.toStdString());
    env.prompter.clearLog();
    if (t.key.empty()) {
      // Rows without a key cannot be matched: refused, nothing written.
      EXPECT_FALSE(kw::session::ImportToTable(s, t.name, false, text).committed);
      EXPECT_EQ(
          env.prompter.messages().join('\n').toStdString(),
          ("Error in ImportToTable: The table " + t.name + " has no key to match the imported rows on.").toStdString());
      EXPECT_EQ(kw::session::ExportTableToText(s, t.name, s.MainConnection, kw::session::Where()), text);
      continue;
    }
    env.prompter.answer(Button::Yes);
    EXPECT_TRUE(kw::session::ImportToTable(s, t.name, false, text).committed)
        << env.prompter.messages().join('\n').toStdString();
    env.prompter.clearLog();
    s.MainConnection.exec("DELETE FROM " + t.name);
    EXPECT_TRUE(kw::session::ImportToTable(s, t.name, false, text).committed)
        << env.prompter.messages().join('\n').toStdString();
    EXPECT_EQ(Trimmed(kw::session::ExportTableToText(s, t.name, s.MainConnection, kw::session::Where())),
              Trimmed(text));
  }
  env.prompter.clearLog();
  EXPECT_TRUE(kw::session::ImportToTable(s, "CUSTOMERALLOCATION", true,
                                         "COUNTRYID\tCASEID\tLINENO\tNUMBER\r\nNO\tTWO\t0\t3\r\nNO\tTWO\t150\t3\r\n")
                  .committed)
      << env.prompter.messages().join('\n').toStdString();
}

// Every row the program writes reads back through every door, its unset values unset again: a
// customer type never analysed (its recipe and multiple unset, read as 1), a new type as the
// customer-type window fills it in (no customers analysed), an end use's name row as the end-use
// window stores it, an end use of negative energy, a central-network row typed without reactive
// prices.
TEST(RowRules, EveryRowTheProgramWritesReadsBackThroughEveryDoor) {
  ModelFixture f;
  f.addStandardCalendar();
  kw::session::Connection& db = f.db();
  f.addTotalloadName("NEVER", "T", {{"ENERGY", 0}});
  QVariantMap fresh{{"COUNTRYID", "NO"}, {"CUSTOMERID", "NEW"}, {"TARIFFID", "T"}};
  kw::customertypes::FillCustomerTypeRow(f.s, f.s.Case, fresh, {});
  QStringList columns, marks;
  QVariantList values;
  for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
    columns << it.key();
    marks << "?";
    values << it.value();
  }
  db.exec("INSERT INTO TOTALLOADNAME (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")", values);
  kw::enduses::StoreEndUseName(f.s, "NO", "NEVER", "LIGHT", "Lighting", "LIGHTS");
  db.exec("INSERT INTO CUSTENDUSE (ENDUSEID, CUSTOMERID, MULTIPLE, ENERGY) VALUES ('LIGHT', 'NEVER', 1, -5)");
  db.exec(
      "INSERT INTO CENTRALNETWORK (COUNTRYID, CASEID, POWERPRICEPR, ENERGYPRICEPR) VALUES ('NO', 'TEST', 250, 0.3)");
  // What each row holds, as the program reads it.
  const QString held =
      "SELECT (SELECT GROUP_CONCAT(CUSTOMERID || ':' || IFNULL(MULTIPLE, '-') || ',' || IFNULL(NoOfDays, '-') || ',' "
      "|| IFNULL(NoOfCustomers, '-') || ',' || IFNULL(ABA, '-') || ',' || IFNULL(Calendar, '-') || ',' || "
      "IFNULL(MarketID, '-'), ' ') FROM (SELECT * "
      "FROM TOTALLOADNAME ORDER BY "
      "CUSTOMERID)) || ' | ' "
      "|| (SELECT IFNULL(NoOfDays, '-') || ',' || IFNULL(Calendar, '-') FROM ENDUSENAME) || ' | ' "
      "|| (SELECT ENERGY FROM CUSTENDUSE) || ' | ' "
      "|| (SELECT POWERPRICEPR || ',' || IFNULL(ReactivePowerPrice, '-') || ',' || IFNULL(COSPHI, '-') FROM "
      "CENTRALNETWORK)";
  const QString before = db.scalar(held).toString();
  ASSERT_EQ(before.toStdString(), "NEVER:-,-,-,-,-,- NEW:1.0,1,0,1,CAL,- | -,1 season | -5.0 | 250.0,-,-");
  for (const QString table : {"TOTALLOADNAME", "ENDUSENAME", "CUSTENDUSE", "CENTRALNETWORK"}) {
    const QString text = kw::session::ExportTableToText(f.s, table, db, kw::session::Where());
    for (const int door : {0, 1, 2}) {
      SCOPED_TRACE(QString("%1 door %2").arg(table).arg(door).toStdString());
      f.prompter().clearLog();
      f.prompter().answer(Button::Yes);
      if (door == 2) {
        kw::reference::ImportCalendarText(f.s, "TableName: " + table + "\r\n" + text, "NO");
      } else {
        EXPECT_TRUE(kw::session::ImportToTable(f.s, table, door == 0, text).committed)
            << f.prompter().messages().join('\n').toStdString();
      }
      EXPECT_FALSE(f.prompter().messages().join('\n').contains("Invalid"))
          << f.prompter().messages().join('\n').toStdString();
      EXPECT_EQ(db.scalar(held).toString().toStdString(), before.toStdString());
    }
  }
}

// An empty cell the window takes is taken: one its rule takes as a value of its own stays empty
// (RESISTANCECOEFF, over a stored 0.5), a text stays empty text, and a number the window fills in
// for an empty cell is the window's 0 (ENERGYTCORR), as before; so is an empty number cell where 0
// is a value of the column (a band's lowest temperature). A type's energy stays unset, no energy
// known, as the program exports it: 0 would be a known energy the calibration scales the type to.
TEST(RowRules, AnEmptyCellTheWindowTakesIsTakenAsTheWindowTakesIt) {
  const struct {
    const char* table;
    QString header, row;
    QString select, stored;
  } cases[] = {
      {"VOLTAGELEVEL", "COUNTRYID\tGRIDID\tLEVELID\tRESISTANCECOEFF", "NO\tG1\t1\t",
       "SELECT RESISTANCECOEFF IS NULL FROM VOLTAGELEVEL WHERE GRIDID = 'G1'", "1"},
      {"CUSTOMERALLOCATION", "COUNTRYID\tCASEID\tLINENO\tENERGYTCORR\tDESCRIPTION", "NO\tTEST\t4\t\t",
       "SELECT ENERGYTCORR || '|' || DESCRIPTION FROM CUSTOMERALLOCATION WHERE LINENO = 4", "0.0|"},
      {"TOTALLOADNAME", "COUNTRYID\tCUSTOMERID\tTARIFFID\tENERGY", "NO\tH\tT\t",
       "SELECT IFNULL(ENERGY, 'unset') FROM TOTALLOADNAME WHERE CUSTOMERID = 'H'", "unset"},
      {"TEMPBAND", "COUNTRYID\tCALID\tTEMPBANDID\tSEASONID\tTLOW", "NO\tCAL\tB1\t*\t",
       "SELECT TLOW FROM TEMPBAND WHERE TEMPBANDID = 'B1'", "0"},
  };
  for (const auto& c : cases) {
    for (const int door : {0, 2}) {
      SCOPED_TRACE(QString("%1 door %2").arg(c.table).arg(door).toStdString());
      ModelFixture f;
      f.addStandardCalendar();
      f.db().exec("INSERT INTO VOLTAGELEVEL (COUNTRYID, GRIDID, LEVELID, RESISTANCECOEFF) VALUES ('NO', 'G1', 1, 0.5)");
      const QString text = c.header + "\r\n" + c.row + "\r\n";
      f.prompter().answer(Button::Yes);
      if (door == 2) {
        kw::reference::ImportCalendarText(f.s, "TableName: " + QString(c.table) + "\r\n" + text, "NO");
      } else {
        EXPECT_TRUE(kw::session::ImportToTable(f.s, c.table, true, text).committed)
            << f.prompter().messages().join('\n').toStdString();
      }
      EXPECT_EQ(f.db().scalar(c.select).toString(), c.stored) << f.prompter().messages().join('\n').toStdString();
    }
  }
}

// A packed day curve whose codes do not fit its intervals would read back as no day at all: a
// line giving INTERVALS 0 or 200, or 12 codes for 24, is refused naming its line, column and value,
// whichever door it comes by; one of 24 codes for 24 is stored.
TEST(RowRules, APackedCurveWhoseCodesDoNotFitItsIntervalsIsRefusedNamingItsLine) {
  const QString codes24 = QString("0001").repeated(23) + "FFFF";
  const QString codes12 = QString("0001").repeated(11) + "FFFF";
  const struct {
    const char* table;
    QString header, keys;
  } tables[] = {
      {"METEREDLOAD", "COUNTRYID\tCASEID\tDATE\tHMAX\tHMIN\tINTERVALS\tHVECTOR", "NO\tTEST\t1/3/2025"},
      {"TOTALLOADDATA",
       "COUNTRYID\tCUSTOMERID\tTARIFFID\tDAYTYPEID\tSEASONID\tTYPE\tTEMPBANDID\tHMAX\tHMIN\tINTERVALS\tHVECTOR",
       "NO\tH\tT\tWORKDAY\tWINTER\tB\t*"},
  };
  const struct {
    QString intervals, codes;
    QString column, value;
  } bad[] = {
      {"0", codes24, "INTERVALS", "0"}, {"200", codes24, "INTERVALS", "200"}, {"24", codes12, "HVECTOR", codes12}};
  for (const auto& t : tables) {
    for (const auto& b : bad) {
      SCOPED_TRACE(
          QString("%1 %2 intervals, %3 codes").arg(t.table, b.intervals).arg(b.codes.size() / 4).toStdString());
      ModelFixture f;
      f.addStandardCalendar();
      const QByteArray before = kw::test::ReadFileBytes(f.db().path());
      const QString line = t.keys + "\t10\t0\t" + b.intervals + "\t" + b.codes;
      EXPECT_FALSE(kw::session::ImportToTable(f.s, t.table, true, t.header + "\r\n" + line + "\r\n").committed);
      EXPECT_EQ(f.prompter().messages().value(0).toStdString(),
                ("Invalid Value of Column in file: \n Lineno: 1\n Value: " + b.value + "\n Column: " + b.column +
                 "\n Line: " + line + "\n Please correct the error. \n All updates from the import are canceled.")
                    .toStdString());
      EXPECT_EQ(kw::test::ReadFileBytes(f.db().path()), before);
    }
    ModelFixture f;
    f.addStandardCalendar();
    EXPECT_TRUE(
        kw::session::ImportToTable(f.s, t.table, true, t.header + "\r\n" + t.keys + "\t10\t0\t24\t" + codes24 + "\r\n")
            .committed)
        << f.prompter().messages().join('\n').toStdString();
  }
}
