#include "session/cell_validation.h"

#include <gtest/gtest.h>

#include "held_database.h"
#include "session/grid_table.h"
#include "session/schema.h"
#include "session/schema_upkeep.h"
#include "session_fixture.h"

using namespace kw::session;

namespace {

struct Fixture : kw::test::MainDbSession {
  Fixture() : MainDbSession({"TWO"}) {
    db.exec("INSERT INTO COUNTRY (COUNTRYID, NAME) VALUES ('NO', 'Norway')");
    db.exec("INSERT INTO CLIMATE (CLIMATEID, NAME) VALUES ('18700', 'Oslo')");
    db.exec("INSERT INTO TOTALLOADNAME (COUNTRYID, CUSTOMERID, TARIFFID) VALUES ('NO', 'HH', 'T1')");
    db.exec("INSERT INTO TARIFF (COUNTRYID, TARIFFID) VALUES ('NO', 'T1')");
    db.exec("INSERT INTO DATATYPE (DATATYPEID) VALUES ('A')");
    db.exec("INSERT INTO VOLTAGELEVEL (COUNTRYID, GRIDID, LEVELID) VALUES ('NO', 'G', 3)");
  }
  bool valid(const QString& column, const QString& value, const QString& table = {}) {
    return validfield(s, db, column, value, table);
  }
};

}  // namespace

TEST(CellValidation, RulesOfTheModelColumns) {
  struct Case {
    QString column, value, table;
    bool valid;
  };
  const Case cases[] = {
      {"LINENO", "100", "", true},
      {"LINENO", "101", "", false},
      {"LINENO", "0", "", false},
      {"lineno", "abc", "", false},
      {"LINENO", " 5 ", "", true},
      {"CONFIDENCE", "1", "", false},
      {"CONFIDENCE", "100", "", false},
      {"CONFIDENCE", "1.5", "", true},
      {"CONFIDENCE", "99.9", "", true},
      {"MARGINALLOSSES", "0.9", "", true},
      {"MARGINALLOSSES", "0.89", "", false},
      {"MARGINALLOSSES", "100", "", false},
      {"ABA", "0", "", true},
      {"ABA", "2.99", "", true},
      {"ABA", "3", "", false},
      {"YEAR", "1900", "", false},
      {"YEAR", "1901", "", true},
      {"MONTH", "13", "", true},
      {"MONTH", "53", "", true},
      {"MONTH", "54", "", false},
      {"", "-1", "", false},
      {"", "0", "", true},
      {"MULTIPLE", "", "", false},
      {"INTERVALS", "-7", "", true},
      {"ENERGY", "-5", "CUSTOMERALLOCATION", true},
      {"ENERGY", "-5", "ENDUSENAME", false},
      {"COSPHI", "abc", "", false},
      {"COSPHI", "0,9", "", true},
      {"ENERGYPRICEPR", "abc", "", true},
      {"RESISTANCECOEFF", "", "", true},
      {"RESISTANCECOEFF", "-1", "", false},
      {"CUSTOMERNO", "b", "", true},
      {"CUSTOMERNO", "X", "", false},
      {"FIXED", "yes", "", true},
      {"FIXED", "y", "", false},
      {"DATE", "3/5/2004", "", true},
      {"DATE", "2004-03-05", "", true},
      {"DATE", "3/35/2004", "", false},
      {"DESCRIPTION", "anything", "", true},
      // Keys that must exist in the table that owns them (letter case ignored, blanks trimmed).
      {"CASEID", "two", "", true},
      {"CASEID", "THREE", "", false},
      {"COUNTRYID", "NO ", "", true},
      {"CLIMATEID", "   ", "", true},
      {"CLIMATEID", "99", "", false},
      {"CLIMATEID", "99", "CLIMATE", true},
      {"CLIMATEID", "123456789", "CLIMATE", false},  // longer than the column holds: no lookup decides
      {"CUSTOMERID", "*", "", true},
      {"CUSTOMERID", "HH", "", true},
      {"CUSTOMERID", "XX", "", false},
      {"TYPE", "A", "", true},
      {"CTYPE", "B", "TOTALLOADDATA", false},
      {"LEVELID", "3", "", true},
      {"LEVELID", "4", "", false},
      {"LEVELID", "x", "", false},
      {"TARIFFID", "*", "TARIFF", false},
      {"TARIFFID", "NEW", "TARIFF", true},
      {"TARIFFID", "*", "TOTALLOADNAME", false},
      {"TARIFFID", "T1", "TOTALLOADNAME", true},
      {"TEMPBANDID", "*", "", true},
      {"TEMPBANDID", "-10:0", "", false},
      // Columns without a rule of their own.
      {"24", "", "", true},
      {"24", "3.5", "", true},
      {"24", "abc", "", false},
      {"24", "1x5", "", false},
      {"24", "1e39", "", false},  // beyond the floats a curve holds
      {"H-12", "abc", "", true},
      // Columns of the schema without a rule take what their type holds.
      {"ENERGYTCORR", "1,5", "CUSTOMERALLOCATION", true},
      {"ENERGYTCORR", "abc", "CUSTOMERALLOCATION", false},
      {"ENERGYTCORR", "", "CUSTOMERALLOCATION", true},
      {"No", "3", "ENDUSECLASS", true},
      {"No", "2.5", "ENDUSECLASS", false},
      {"OWNER", QString(100, 'x'), "OWNER", true},
      {"OWNER", QString(101, 'x'), "OWNER", false},
      {"DATO", "2004-02-30", "METEREDDATA", false},
      {"ESTIMATED", "yes", "METEREDDATA", true},
  };
  Fixture f;
  for (const Case& c : cases) {
    EXPECT_EQ(f.valid(c.column, c.value, c.table), c.valid)
        << c.column.toStdString() << " = '" << c.value.toStdString() << "' in " << c.table.toStdString();
  }
  EXPECT_TRUE(f.env.prompter.log.empty());

  f.db.exec("INSERT INTO TARIFF (COUNTRYID, TARIFFID) VALUES ('NO', '*')");
  EXPECT_TRUE(f.valid("TARIFFID", "*", "TOTALLOADNAME"));
}

// A rule given for one table's column holds when that table is edited, over the column's own rule;
// a key of the edited table itself only has to fit its column.
TEST(CellValidation, ATablesOwnRulesHoldInThatTable) {
  struct Case {
    QString column, value, table;
    bool valid;
  };
  const QString tooLong(21, 'X');
  const Case cases[] = {
      {"ENDUSEID", "SAUNA", "CUSTENDUSE", true},
      {"enduseid", "SAUNA", "CUSTENDUSE", true},
      {"ENDUSEID", tooLong, "CUSTENDUSE", false},
      {"ENDUSEID", "SAUNA", "ENDUSEDATA", false},
      {"CUSTOMERID", "NEWTYPE", "CUSTENDUSE", true},
      {"CUSTOMERID", "*", "CUSTENDUSE", true},
      {"CUSTOMERID", tooLong, "CUSTENDUSE", false},
      {"CUSTOMERID", "NEWTYPE", "ENDUSEDATA", false},
      {"CUSTOMERID", "NEWTYPE", "TOTALLOADNAME", true},
      {"MULTIPLE", "-1", "CUSTENDUSE", true},
      {"MULTIPLE", "-1", "TOTALLOADNAME", false},
      {"ENERGY", "-5", "CUSTOMERALLOCATION", true},
      {"ENERGY", "abc", "CUSTOMERALLOCATION", false},
      {"TARIFFID", "*", "TARIFF", false},
      {"TARIFFID", "NEW", "TARIFF", true},
      {"TARIFFID", "NEW", "TOTALLOADNAME", false},
      {"SEASONID", "NEW", "SEASONDEF", true},
      {"SEASONID", "NEW", "SEASON", false},
      {"SEASONID", tooLong, "SEASONDEF", false},
  };
  Fixture f;
  for (const Case& c : cases) {
    EXPECT_EQ(f.valid(c.column, c.value, c.table), c.valid)
        << c.column.toStdString() << " = '" << c.value.toStdString() << "' in " << c.table.toStdString();
  }
  EXPECT_TRUE(f.env.prompter.log.empty()) << f.env.prompter.texts().join("\n").toStdString();
}

// Every column of either database has a rule, its own or its type's.
TEST(CellValidation, EveryColumnOfTheSchemaHasARule) {
  Fixture f;
  for (const DatabaseKind kind : {DatabaseKind::Main, DatabaseKind::Metered}) {
    for (const TableDef& table : Schema(kind)) {
      for (const ColumnDef& column : table.columns) {
        f.valid(column.name, "1", table.name);
        f.valid(column.name, "1", {});
      }
    }
  }
  EXPECT_TRUE(f.env.prompter.log.empty()) << f.env.prompter.texts().join("\n").toStdString();
}

TEST(CellValidation, NamesWithoutARuleAndFailingLookupsAreTold) {
  Fixture f;
  EXPECT_TRUE(f.valid("NOSUCHFIELD", "x", "CASEDATA"));
  EXPECT_TRUE(f.valid("h-12", "x"));  // only the upper-case prefix passes silently
  f.db.exec("DROP TABLE COUNTRY");
  EXPECT_FALSE(f.valid("COUNTRYID", "NO"));
  const QStringList m = f.env.prompter.messages();
  ASSERT_EQ(m.size(), 3);
  EXPECT_EQ(m[0], "Error in validfield , no code for field: NOSUCHFIELD");
  EXPECT_EQ(m[1], "Error in validfield , no code for field: h-12");
  EXPECT_TRUE(m[2].contains("COUNTRY")) << m[2].toStdString();

  // An older database without the table of a key: the catalog query tells, once.
  f.env.prompter.clearLog();
  f.db.exec("DROP TABLE TECHNOLOGY");
  EXPECT_FALSE(f.valid("TECHID", "HEATPUMP", "ENDUSEDATA"));
  EXPECT_TRUE(f.valid("TECHID", "*", "ENDUSEDATA"));
  EXPECT_EQ(f.env.prompter.messages(), QStringList{"Error in GetFieldType:no such table: TECHNOLOGY"});
}

TEST(CellValidation, AnInvalidEntryIsRefusedWhateverTheOldValue) {
  struct Case {
    QVariant old;
    QString entered;
    bool accepted;
  };
  const Case cases[] = {
      {QVariant("50"), "abc", false},
      {QVariant(), "abc", false},  // an empty cell stays empty: no shortened text is stored
      {QVariant(QString("")), "1000", false},
      {QVariant(7), "100", true},
  };
  for (const Case& c : cases) {
    Fixture f;
    CellEdit edit;
    edit.table = "CUSTOMERALLOCATION";
    edit.field = "LINENO";
    edit.oldValue = c.old;
    edit.newText = c.entered;
    const CellVerdict v = ModelCellValidator(f.s)(edit);
    EXPECT_EQ(v.outcome == CellVerdict::Outcome::Accept, c.accepted) << c.entered.toStdString();
    EXPECT_EQ(v.message, c.accepted ? QString() : kInvalidCellMessage);
  }
}

// A grid judges an edited cell with the rules and then stores it through BoundTable: both must
// read the typed text the same way, or a value is checked as one number or date and stored as
// another.
TEST(CellValidation, AnAcceptedEntryIsStoredAsTheRuleReadIt) {
  struct Case {
    QString column;
    ColumnType type;
    QString text;
    QVariant stored;  // invalid: the rule refuses the text and the grid cannot store it
  };
  const Case cases[] = {
      {"NUMBER", ColumnType::Double, "2,5", 2.5},
      {"VARIABLEPERCENT", ColumnType::Single, "99,5", 99.5},
      {"VARIABLEPERCENT", ColumnType::Single, "1,500", {}},  // grouped under en_US: refused as ambiguous
      {"TEMPERATURE", ColumnType::Double, "-12.5", -12.5},
      {"NUMBER", ColumnType::Double, "1.234,5", {}},
      {"NUMBER", ColumnType::Double, "12abc", {}},
      {"DATE", ColumnType::Date, "3/7/05", "2005-03-07"},
      {"DATE", ColumnType::Date, "3/7/2005", "2005-03-07"},
      {"DATE", ColumnType::Date, "2005-03-07", "2005-03-07"},
      {"DATE", ColumnType::Date, "3/7/2005 14:30:00", "2005-03-07 14:30:00"},
      {"DATE", ColumnType::Date, "3/35/2005", {}},
  };
  Fixture f;
  for (const Case& c : cases) {
    const ColumnInfo column{c.column, c.type, 0, false};
    const bool valid = f.valid(c.column, c.text);
    EXPECT_EQ(valid, c.stored.isValid()) << c.column.toStdString() << " = " << c.text.toStdString();
    if (!c.stored.isValid()) {
      EXPECT_THROW(BoundTable::ValueFromText(column, c.text), DbError) << c.text.toStdString();
      continue;
    }
    QVariant stored;
    EXPECT_NO_THROW(stored = BoundTable::ValueFromText(column, c.text)) << c.text.toStdString();
    if (c.type == ColumnType::Date) {
      EXPECT_EQ(stored.toString(), c.stored.toString()) << c.text.toStdString();
    } else {
      EXPECT_DOUBLE_EQ(stored.toDouble(), c.stored.toDouble()) << c.text.toStdString();
    }
  }
}

TEST(CellValidation, APackedCurveIsStoredOnlyAsWholeValues) {
  const ColumnInfo hvector{"HVECTOR", ColumnType::Binary, 192, false};
  EXPECT_EQ(BoundTable::ValueFromText(hvector, "0001ffff").toByteArray(), QByteArray::fromHex("0001ffff"));
  // Three bytes are one and a half values: the row would no longer decode.
  EXPECT_THROW(BoundTable::ValueFromText(hvector, "0001FF"), DbError);
}

// A check that looks a key up while another program holds the database whole (an exclusive
// transaction that has written) cannot read: it says the one in-use message, never that the value
// is invalid, and judges nothing; a check that reads nothing, and every check while the other
// program only holds the file for writing, judges as ever.
TEST(CellValidation, ALookupOfADatabaseAnotherProgramHoldsJudgesNothing) {
  using Hold = kw::test::OtherProgram::Hold;
  struct Case {
    const char* column;
    const char* value;
    CellVerdict::Outcome free;  // the verdict while the database is free
    bool looksUp;               // the check reads the database
  };
  const Case cases[] = {
      {"COUNTRYID", "NO", CellVerdict::Outcome::Accept, true},
      {"COUNTRYID", "SE", CellVerdict::Outcome::Refuse, true},  // no such country
      {"TARIFFID", "T1", CellVerdict::Outcome::Accept, true},
      {"LEVELID", "3", CellVerdict::Outcome::Accept, true},    // a number key
      {"CLIMATEID", "", CellVerdict::Outcome::Accept, false},  // an empty station needs no lookup
      {"SEASONID", "*", CellVerdict::Outcome::Accept, false},  // nor every season
      {"LINENO", "101", CellVerdict::Outcome::Refuse, false},
  };
  for (const Hold hold : {Hold::Reserved, Hold::Exclusive}) {
    Fixture f;
    const CellValidator check = UnjudgedWhileInUse(ModelCellValidator(f.s));
    kw::test::OtherProgram other(f.db, 20, hold);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.column) + " " + c.value + (hold == Hold::Exclusive ? ", held whole" : ""));
      f.env.prompter.clearLog();
      const CellVerdict verdict = check({"CUSTOMERALLOCATION", c.column, c.column, 0, 0, {}, c.value});
      const bool unread = hold == Hold::Exclusive && c.looksUp;
      EXPECT_EQ(verdict.outcome, unread ? CellVerdict::Outcome::Unjudged : c.free);
      if (unread) {
        EXPECT_EQ(verdict.message, kDatabaseInUse);
        // The lookups themselves say so to their caller and tell nothing.
        EXPECT_THROW(f.valid(c.column, c.value), DatabaseInUse);
      }
      EXPECT_EQ(f.env.prompter.messages(), QStringList());
    }
    if (hold == Hold::Exclusive) {
      EXPECT_THROW(GetFieldType(f.db, f.env.prompter, "COUNTRY", "COUNTRYID"), DatabaseInUse);
      EXPECT_THROW(GetFieldLength(f.db, f.env.prompter, "COUNTRY", "COUNTRYID"), DatabaseInUse);
      EXPECT_EQ(f.env.prompter.messages(), QStringList());
    }
  }
}
