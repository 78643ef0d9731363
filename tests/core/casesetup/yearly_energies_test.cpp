// Yearly customer lines: the import of a text of yearly energies per customer group, and the
// prognosis of each group's customers into the case "PROGN".
#include "casesetup/yearly_energies.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <cmath>

#include "fixtures.h"
#include "session/current_case.h"

using namespace kw;
using kw::test::AddRow;
using kw::test::TestEnv;

namespace {

// Each World is a fresh test environment with a main database of the cases ONE, TWO and PROGN,
// whose session has the given case read as current. `env` must stay declared before `s`, because
// members start in declaration order and `s` binds to `env.session`.
struct World {
  TestEnv env;
  session::Session& s = env.session;
  explicit World(const QString& caseId = "TWO") {
    // The connection is opened before the case id is set and read, because ReadCase works through
    // that connection.
    s.MainConnection.open(env.newMainDatabase("main.db", {"ONE", "TWO", "PROGN"}));
    s.Case.CurrentCaseId = caseId;
    session::ReadCase(s.MainConnection, s.prompter(), s.Case);
  }
  // Adds one CUSTOMERALLOCATION row with country NO, level 1 and energy 0. Year and number are
  // QVariants so that a test can pass an empty QVariant and store a line without YEAR or NUMBER.
  void Line(const QString& caseId, int lineNo, const QString& description, const QString& customer, QVariant year,
            QVariant number, const QString& tariff = "T1") {
    AddRow(s.MainConnection, "CUSTOMERALLOCATION",
           {{"COUNTRYID", "NO"},
            {"CASEID", caseId},
            {"LINENO", lineNo},
            {"YEAR", year},
            {"DESCRIPTION", description},
            {"CUSTOMERID", customer},
            {"TARIFFID", tariff},
            {"LEVELID", 1},
            {"ENERGY", 0.0},
            {"NUMBER", number}});
  }
  // Gives each row of the case as its cells joined by '|', in LINENO order. A NULL cell becomes an
  // empty text, which is why an imported row in kLineColumns ends in "|1870" while a row added by
  // Line ends in "|".
  QStringList Rows(const QString& columns, const QString& caseId) {
    QStringList out;
    QSqlQuery q = s.MainConnection.query(
        "SELECT " + columns + " FROM CUSTOMERALLOCATION WHERE CASEID = ? ORDER BY LINENO", {caseId});
    while (q.next()) {
      QStringList cells;
      // The number of cells comes from the commas in `columns`: kLineColumns has 8 commas, so each
      // row gives 9 cells.
      for (int i = 0; i < columns.count(',') + 1; ++i) cells << q.value(i).toString();
      out << cells.join('|');
    }
    return out;
  }
  QStringList Messages() const { return env.prompter.messages(); }
};

const QString kLineColumns = "LINENO, DESCRIPTION, CUSTOMERID, YEAR, ENERGY, NUMBER, LEVELID, TARIFFID, CLIMATEID";

}  // namespace

// ---- Import -----------------------------------------------------------------------------------

TEST(YearlyEnergyImport, AddsALinePerDataCellUpToTheFirstEmptyLine) {
  World w;
  w.Line("TWO", 4, "Old", "X", "2000", 1.0);
  const QString text =
      "Year\tBlokk\tHøyspent\r\n"
      "Kunde\t101\t31\r\n"
      "1995\t1.5\t2,5\r\n"
      "1996\t-3\t0\r\n"
      "  \r\n"
      "1997\t9\t9\r\n";
  const casesetup::YearlyEnergyImport out = casesetup::ImportYearlyEnergyText(w.s, text);
  EXPECT_TRUE(out.Committed);
  // The three stored lines are the two 1995 cells and the -3 cell; the 0 cell is reported and not
  // stored.
  EXPECT_EQ(out.Lines, 3);
  // The 0 cell is the writer's fourth cell after the case's highest line 4.
  EXPECT_EQ(w.Messages(), QStringList{"Annual energy=0  in line no: 8"});
  // Customer 31 gets level 2 and customer 101 gets level 5, as YearlyLevelOf gives them; every
  // imported row carries T3 and climate 1870.
  EXPECT_EQ(w.Rows(kLineColumns, "TWO"),
            (QStringList{"4|Old|X|2000|0|1|1|T1|", "5|Blokk|101|1995|1.5|0|5|T3|1870",
                         "6|Høyspent|31|1995|2.5|0|2|T3|1870", "7|Blokk|101|1996|-3|0|5|T3|1870"}));
  EXPECT_FALSE(w.s.Busy.IsBusy());
}

TEST(YearlyEnergyImport, LineTwoSetsTheColumnsUpToTwentyCells) {
  World w;
  // There are 24 groups, G1..G24, with ids 101..124 and data 1..24.
  QString names = "Year", ids = "Id", data = "2001";
  for (int j = 1; j <= 24; ++j) {
    names += QString("\tG%1").arg(j);
    ids += QString("\t%1").arg(100 + j);
    data += QString("\t%1").arg(j);
  }
  // Line 1 is cut at its comma: the groups from 3 on have no description.
  const QString shortNames = "Year\tG1\tG2,\tG3";
  EXPECT_TRUE(casesetup::ImportYearlyEnergyText(w.s, names + "\n" + ids + "\n" + data + "\n").Committed);
  // Counting the year cell, twenty cells are read per line, so only groups 1..19 are stored, and
  // the highest id is 119.
  EXPECT_EQ(w.Rows("COUNT(*), MAX(CUSTOMERID)", "TWO"), QStringList{"19|119"});

  World v;
  const casesetup::YearlyEnergyImport out =
      casesetup::ImportYearlyEnergyText(v.s, shortNames + "\n" + ids + "\n" + data);
  EXPECT_EQ(out.Lines, 2);
  EXPECT_EQ(v.Messages().size(), 17);
  EXPECT_EQ(v.Messages().value(0), "Error in customername  in line no: 3");
}

TEST(YearlyEnergyImport, SemicolonsSeparateWhereALineHasNoTab) {
  World w;
  // The last line has no line break and is still imported.
  EXPECT_TRUE(casesetup::ImportYearlyEnergyText(w.s, "Year;A;B\nId;1;2\n2003;4;5").Committed);
  EXPECT_EQ(w.Rows("DESCRIPTION, CUSTOMERID, ENERGY", "TWO"), (QStringList{"A|1|4", "B|2|5"}));
}

TEST(YearlyEnergyImport, ARefusedFileStoresNothing) {
  struct Case {
    const char* text;
    QString message;
  };
  const Case cases[] = {
      {"\tA\nId\t1\n2003\t4\n", "No fields in file !"},
      {"Year\tA\n\t1\n2003\t4\n", "No fields in file !"},
      {"Year\tA\tB\nId\t1\t2\n2003\t4\t5\n2004\t4\tx5\n",
       "Line 4, cell 3 is no number: \"x5\".\nNothing of the file is imported."},
      {"Year\tA\nId\t1\n2003\t4\n20o4\t4\n",
       "Line 4, cell 1 is no number: \"20o4\".\nNothing of the file is imported."},
      {"Year\tA\tB\nId\t1\t2\n2003\t4\n", "Line 3, cell 3 is no number: \"\".\nNothing of the file is imported."},
      // More Wh than the estimation holds: it would be stored and calculated as infinity.
      {"Year\tA\tB\nId\t1\t2\n2003\t4\t5\n2004\t1e30\t5\n",
       "Line 4, cell 2 holds more energy than a customer line can hold: \"1e30\" GWh.\nNothing of the file is imported."},
      // A year the customer-connection window refuses, as every door refuses it.
      {"Year\tA\nId\t1\n2003\t4\n1850\t4\n",
       "Line 4, cell 1 holds the year \"1850\": a customer line's year comes after 1900.\nNothing of the file is "
       "imported."},
      {"Year\tA\nId\t1\n1900\t4\n",
       "Line 3, cell 1 holds the year \"1900\": a customer line's year comes after 1900.\nNothing of the file is "
       "imported."},
  };
  // Each case starts from one existing line, gets exactly one message, and must leave only that
  // line behind.
  for (const Case& c : cases) {
    World w;
    w.Line("TWO", 1, "Old", "X", "2000", 1.0);
    const casesetup::YearlyEnergyImport out = casesetup::ImportYearlyEnergyText(w.s, c.text);
    EXPECT_FALSE(out.Committed) << c.text;
    EXPECT_EQ(w.Messages(), QStringList{c.message}) << c.text;
    EXPECT_EQ(w.Rows("LINENO", "TWO"), QStringList{"1"}) << c.text;
  }
}

TEST(YearlyEnergyImport, TheFileIsPickedInTheDialog) {
  World w;
  const QString path = w.env.path("quelmo.txt");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Year\tA\r\nId\t1\r\n2003\t4\r\n");
  f.close();
  // The prompter answers the first file dialog with the path and cancels the second.
  w.env.prompter.answerFile(path).cancel();
  EXPECT_EQ(casesetup::ImportYearlyEnergies(w.s).Lines, 1);
  EXPECT_FALSE(casesetup::ImportYearlyEnergies(w.s).Committed);
  ASSERT_EQ(w.env.prompter.fileRequests.size(), 2u);
  const session::FileDialogRequest& r = w.env.prompter.fileRequests[0];
  EXPECT_EQ(r.title, "Import Quelmo data");
  EXPECT_EQ(r.filter, "Txt files (*.txt)");
  EXPECT_EQ(r.initialName, "*.TXT");
  // The first call added one line to an empty case; the cancelled call added none.
  EXPECT_EQ(w.Rows("LINENO", "TWO").size(), 1);
}

TEST(YearlyEnergyImport, LevelTwoOnlyForCustomerTypeThirtyOne) {
  for (const auto& [id, level] : {std::pair{"31", 2}, std::pair{"031", 5}, std::pair{"310", 5}}) {
    // Only the exact text "31" gives level 2, so "031" and "310" fall back to 5.
    EXPECT_EQ(casesetup::YearlyLevelOf(id), level) << id;
  }
}

// ---- Prognosis --------------------------------------------------------------------------------

TEST(Prognosis, GrowsEachGroupOverTheStepsFromItsFirstToItsLastYear) {
  World w;
  // Group "Blokk" 100 customers in 2000 and 200 in 2004: r = 2^(1/4) over the four steps.
  w.Line("TWO", 1, "Blokk", "101", "2000", 100.0, "T1");
  w.Line("TWO", 2, "Blokk", "101", "2002", 150.0, "T1");
  w.Line("TWO", 3, "Blokk", "101", "2004", 200.0, "T2");
  // The same description under customer type 31: the same series, level 2.
  w.Line("TWO", 4, "Blokk", "31", "2004", 999.0, "T3");
  w.Line("TWO", 5, "Blokk", "31", "2004", 200.0, "T4");  // a later line of a year wins
  // No line in the first year: no prognosis.
  w.Line("TWO", 6, "Late", "102", "2003", 50.0);
  w.Line("TWO", 7, "Late", "102", "2004", 60.0);
  // A stale PROGN line that must be gone after the prognosis.
  w.Line("PROGN", 1, "Stale", "101", "1990", 1.0);

  const casesetup::PrognosisOutcome out = casesetup::Prognosis(w.s);
  EXPECT_TRUE(out.Written);
  // Two groups, each with ten years from 2005 to 2014, give 20 lines. "Late" adds none.
  EXPECT_EQ(out.Lines, 20);
  EXPECT_TRUE(w.Messages().isEmpty()) << w.Messages().join("\n").toStdString();
  const QStringList rows =
      w.Rows("DESCRIPTION, CUSTOMERID, YEAR, NUMBER, ENERGY, LEVELID, TARIFFID, CLIMATEID", "PROGN");
  ASSERT_EQ(rows.size(), 20);
  const double r = std::pow(2.0, 1.0 / 4);
  EXPECT_NEAR(r, 1.189207, 1e-6);
  for (int k = 1; k <= 10; ++k) {
    // The first ten PROGN rows belong to customer 101 and the next ten to customer 31, in LINENO
    // order.
    for (const auto& [offset, id, level] : {std::tuple{0, "101", 5}, std::tuple{10, "31", 2}}) {
      const QStringList cells = rows[offset + k - 1].split('|');
      EXPECT_EQ(cells[0], "Blokk");
      EXPECT_EQ(cells[1], id);
      EXPECT_EQ(cells[2], QString::number(2004 + k));
      // For year 2004+k the number is the last year's 200 times r^k. For k=1 that is 200·1.189207
      // = 237.841, and for k=10 it is 200·2^2.5 = 1131.371, as checked below.
      EXPECT_NEAR(cells[3].toDouble(), 200 * std::pow(r, k), 1e-9);
      EXPECT_EQ(cells[4], "0");
      EXPECT_EQ(cells[5].toInt(), level);
      EXPECT_EQ(cells[6], "T4");  // the group's latest line
      EXPECT_EQ(cells[7], "1870");
    }
  }
  EXPECT_NEAR(rows[0].split('|')[3].toDouble(), 237.841, 1e-3);
  EXPECT_NEAR(rows[9].split('|')[3].toDouble(), 1131.371, 1e-3);

  // Once more: the old "PROGN" lines go first, so one set remains; the case itself is untouched.
  EXPECT_TRUE(casesetup::Prognosis(w.s).Written);
  EXPECT_EQ(w.Rows("YEAR", "PROGN").size(), 20);
  // The source case keeps all seven of its lines.
  EXPECT_EQ(w.Rows("LINENO", "TWO").size(), 7);
}

TEST(Prognosis, EndsWithoutWritingWhenItHasNothingToGrowFrom) {
  struct Case {
    const char* what;
    QString caseId;
    std::function<void(World&)> lines;
    QString message;
  };
  const Case cases[] = {
      {"the prognosis case", "PROGN", [](World& w) { w.Line("PROGN", 1, "A", "1", "2000", 1.0); },
       "The prognosis is written into the case \"PROGN\"; it is made from another case."},
      {"no lines", "TWO", [](World&) {}, "The case has no lines to make a prognosis from."},
      {"no year", "TWO",
       [](World& w) {
         w.Line("TWO", 1, "A", "1", "2000", 1.0);
         w.Line("TWO", 2, "A", "1", QVariant(), 1.0);
       },
       "The prognosis needs the YEAR and NUMBER of every line of the case: line no 2 has no YEAR."},
      {"empty number", "TWO",
       [](World& w) {
         w.Line("TWO", 1, "A", "1", "2000", 1.0);
         w.Line("TWO", 2, "A", "1", "2001", QVariant());
       },
       "The prognosis needs the YEAR and NUMBER of every line of the case: line no 2 has no NUMBER."},
      {"one year", "TWO",
       [](World& w) {
         w.Line("TWO", 1, "A", "1", "2000", 1.0);
         w.Line("TWO", 2, "B", "1", "2000", 2.0);
       },
       "The lines of the case are of one year only: a prognosis needs a first and a last year to grow from."},
  };
  for (const Case& c : cases) {
    World w(c.caseId);
    c.lines(w);
    // This PROGN line must survive every refusal, so each refusal happens before the old PROGN
    // lines are cleared.
    w.Line("PROGN", 7, "Kept", "1", "2000", 1.0);
    const casesetup::PrognosisOutcome out = casesetup::Prognosis(w.s);
    EXPECT_FALSE(out.Written) << c.what;
    EXPECT_EQ(w.Messages(), QStringList{c.message}) << c.what;
    EXPECT_TRUE(w.Rows("DESCRIPTION", "PROGN").contains("Kept")) << c.what;
  }
}

TEST(Prognosis, ADescriptionWithAnApostropheIsItsOwnGroup) {
  World w;
  w.Line("TWO", 1, "O'Hara", "1", "2001", 10.0);
  w.Line("TWO", 2, "O'Hara", "1", "2002", 20.0);
  EXPECT_EQ(casesetup::Prognosis(w.s).Lines, 10);
  // 10 in 2001 and 20 in 2002 give r = 2, so 2003 holds 20·2 = 40. The apostrophe is kept whole in
  // both the grouping and the stored text.
  EXPECT_EQ(w.Rows("DESCRIPTION, NUMBER", "PROGN").value(0), "O'Hara|40");
}
