// The selection of metered customers: filter cells, the stored selection text, and the customers
// the conditions select.

#include "analysis/selection_filter.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "analysis_fixture.h"

using namespace kw::analysis;

namespace {

const QStringList kColumns{"SINGLECUSTID", "NAME", "CLIMATEID", "TARIFFID"};

QStringList Selected(kw::session::Connection& db, const kw::session::Where& where) {
  QStringList ids;
  QSqlQuery q =
      db.query("SELECT SINGLECUSTID FROM SINGLECUSTINFO" + where.sql() + " ORDER BY SINGLECUSTID", where.values());
  while (q.next()) ids << q.value(0).toString();
  return ids;
}

}  // namespace

TEST(SelectionFilter, CellsBecomeTheStoredText) {
  const struct {
    QString text;
    QString stored;
  } cases[] = {
      {"Ab", "NAME LIKE 'Ab%'"},
      {"*x*", "NAME LIKE '*x*'"},
      {"  *x ", "NAME LIKE '*x'"},
      {"x  ", "NAME = 'x'"},
      {" ", "NAME = ''"},
      {"H1 or H2", "(NAME = 'H1' OR NAME = 'H2')"},
      {"a OR b OR c", "(NAME = 'a' OR NAME = 'b OR c')"},
      {"a OR ", "(NAME = 'a')"},
      {"O'Brien", "NAME LIKE 'O''Brien%'"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildFilterText({{"NAME", c.text}}), c.stored) << c.text.toStdString();
  EXPECT_EQ(BuildFilterText({{"NAME", "Ab"}, {"CLIMATEID", ""}, {"TARIFFID", "H1 OR H2"}}),
            "NAME LIKE 'Ab%' AND (TARIFFID = 'H1' OR TARIFFID = 'H2')");
}

TEST(SelectionFilter, StoredTextComesBackAsTheCellsThatMadeIt) {
  const struct {
    QString stored;
    QString cell;
  } cases[] = {
      {"NAME LIKE 'abc%'", "abc"},
      {"NAME LIKE '*x*'", "*x*"},
      {"NAME = 'x'", "x "},
      {"(NAME = 'a' OR NAME = 'b')", "a OR b "},
      {"NAME LIKE '%x%'", "%x%"},
      {"NAME LIKE 'O''Brien%'", "O'Brien"},
      {"NAME LIKE 'abc'", "abc "},
      {"NAME LIKE '%'", "%"},
      {"name = 'it''s'", "it's "},
      {"NAME = ''", " "},
      // A cell for each that selects what the condition selects and builds back to it.
      {"NAME = 'a*b'", "a*b OR "},
      {"(NAME = '%')", "% OR "},
      {"NAME LIKE 'Ola %'", "Ola %"},
      {"NAME = 'x  '", "x "},
      {"NAME LIKE ' *x '", "*x"},
      {"NAME LIKE 'Ab% '", "Ab"},  // the blank dropped, the cell "begins with" as it builds 'Ab%'
      {"NAME LIKE ' Ab%'", " Ab"},
      {"(NAME = 'a ' OR NAME = 'b ')", "a OR b "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    const SavedFilter f = ApplySavedFilter(c.stored, kColumns);
    ASSERT_TRUE(f.ok());
    EXPECT_TRUE(f.Complete);
    ASSERT_EQ(f.Cells.size(), 1u);
    EXPECT_EQ(f.Cells[0].Field, "NAME");
    EXPECT_EQ(f.Cells[0].Text, c.cell);
    EXPECT_EQ(ApplySavedFilter(BuildFilterText(f.Cells), kColumns).Cells[0].Text, c.cell) << "read back the same";
  }
  // The two conditions come back in the cells of their columns; rebuilt in the grid's order.
  const SavedFilter two = ApplySavedFilter("(TARIFFID = 'H1' OR TARIFFID = 'H2') AND NAME LIKE 'Ab%'", kColumns);
  ASSERT_TRUE(two.ok());
  ASSERT_EQ(two.Cells.size(), 2u);
  EXPECT_EQ(two.Cells[0].Text, "H1 OR H2 ");
  EXPECT_EQ(two.Cells[1].Text, "Ab");
  EXPECT_EQ(BuildFilterText({two.Cells[1], two.Cells[0]}), "NAME LIKE 'Ab%' AND (TARIFFID = 'H1' OR TARIFFID = 'H2')");
  EXPECT_TRUE(ApplySavedFilter(" ", kColumns).Cells.empty());
}

TEST(SelectionFilter, TextThatCannotBeReadIsRefused) {
  const SavedFilter unknown = ApplySavedFilter("NAME LIKE 'a%' AND OWNER = 'x'", kColumns);
  EXPECT_FALSE(unknown.ok());
  EXPECT_TRUE(unknown.Cells.empty());
  EXPECT_EQ(unknown.Error,
            "The stored selection of customers names a column that the customer register does not hold: OWNER");
  for (const QString& bad :
       {QStringLiteral("NAME = 'open"), QStringLiteral("NAME = x"), QStringLiteral("NAME LIKE 'a' OR 1 = 1"),
        QStringLiteral("(NAME = 'a' OR TARIFFID = 'b')"),
        // Conditions that no cell asks for: a value a cell would split at its " OR ", or "a or nothing".
        QStringLiteral("NAME = 'a or b'"), QStringLiteral("NAME LIKE 'x OR y%'"),
        QStringLiteral("(NAME = 'a OR b' OR NAME = 'c')"), QStringLiteral("(NAME = 'a' OR NAME = '')")}) {
    const SavedFilter f = ApplySavedFilter(bad, kColumns);
    EXPECT_EQ(f.Error, "The stored selection of customers cannot be read: " + bad) << bad.toStdString();
  }
  // A remainder without an operator ends the reading; what came before it stands.
  const SavedFilter rest = ApplySavedFilter("NAME LIKE 'a%' AND TARIFFID<>'1'", kColumns);
  EXPECT_TRUE(rest.ok());
  EXPECT_FALSE(rest.Complete);
  ASSERT_EQ(rest.Cells.size(), 1u);
  EXPECT_EQ(rest.Cells[0].Text, "a");
}

TEST(SelectionFilter, ConditionsSelectTheCustomersTheCellsDescribe) {
  kw::test::AnalysisFixture f(false);
  f.addCustomer("C1", 1, "C1", "H1", "Abel");
  f.addCustomer("C2", 2, "C1", "H2", "O'Brien");
  f.addCustomer("C3", 3, "C1", "H3", "Abelsen");
  f.addCustomer("C4", 4, "C1", "H1", "abel");
  kw::test::AddRow(f.metered(), "SINGLECUSTINFO", {{"SINGLECUSTID", "C5"}, {"ALIAS", 5}});  // no name, no tariff
  const struct {
    std::vector<SelectionCell> cells;
    QStringList ids;
  } cases[] = {
      {{{"NAME", "Abel"}}, {"C1", "C3", "C4"}},
      {{{"NAME", "Abel "}}, {"C1", "C4"}},
      {{{"NAME", "*sen"}}, {"C3"}},
      {{{"NAME", "*"}}, {"C1", "C2", "C3", "C4"}},
      {{{"NAME", "O'B"}}, {"C2"}},
      {{{"TARIFFID", "H2 OR h3"}}, {"C2", "C3"}},
      {{{"TARIFFID", "H1 "}, {"NAME", "a"}}, {"C1", "C4"}},
      {{{"NAME", "%"}}, {"C1", "C2", "C3", "C4"}},
      {{{"NAME", "_bel"}}, {}},
      {{{"NAME", "%b%"}}, {"C1", "C2", "C3", "C4"}},
      {{{"NAME", "%sen"}}, {"C3"}},
  };
  for (const auto& c : cases) {
    const QString stored = BuildFilterText(c.cells);
    SCOPED_TRACE(stored.toStdString());
    EXPECT_EQ(Selected(f.metered(), SelectionWhere(c.cells)), c.ids);
    // The stored text selects the same customers as the cells it was built from.
    QString error;
    const auto where = CustomerSelection(f.metered(), stored, error);
    ASSERT_TRUE(where) << error.toStdString();
    EXPECT_EQ(Selected(f.metered(), *where), c.ids);
  }
  // A stored equality on a value holding a wildcard selects that value alone.
  QString error;
  const auto star = CustomerSelection(f.metered(), "NAME = '*'", error);
  ASSERT_TRUE(star) << error.toStdString();
  EXPECT_EQ(Selected(f.metered(), *star), QStringList());
  EXPECT_FALSE(CustomerSelection(f.metered(), "NAME LIKE 'a%' AND X<>'1'", error));
  EXPECT_EQ(error, "The stored selection of customers cannot be read: NAME LIKE 'a%' AND X<>'1'");
}
