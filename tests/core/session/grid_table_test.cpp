#include "session/grid_table.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <limits>

#include "scoped_environment.h"
#include "session/grid_filter.h"
#include "session/schema.h"

using namespace kw::session;

TEST(GridFilter, FilterTextsBecomeBoundConditions) {
  using Op = Condition::Op;
  struct Case {
    QString text;
    FilterRule rule;
    std::optional<Op> op;
    QString value;
  };
  const Case cases[] = {
      {"69", FilterRule::StartsWith, Op::Like, "69%"},       {"50%", FilterRule::StartsWith, Op::Like, "50\\%%"},
      {"a_b", FilterRule::StartsWith, Op::Like, "a\\_b%"},   {"O'B", FilterRule::StartsWith, Op::Like, "O'B%"},
      {"AB ", FilterRule::StartsWith, Op::Like, "AB %"},     {"   ", FilterRule::StartsWith, std::nullopt, ""},
      {"6*", FilterRule::WildcardsOrExact, Op::Like, "6%"},  {" 1*0 ", FilterRule::WildcardsOrExact, Op::Like, "1%0"},
      {"69", FilterRule::WildcardsOrExact, Op::Like, "69%"}, {"6910 ", FilterRule::WildcardsOrExact, Op::Eq, "6910"},
      {"   ", FilterRule::WildcardsOrExact, Op::Eq, ""},     {"", FilterRule::WildcardsOrExact, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const auto cond = FilterCondition("CLIMATEID", c.text, c.rule);
    ASSERT_EQ(cond.has_value(), c.op.has_value()) << c.text.toStdString();
    if (!cond) continue;
    EXPECT_EQ(cond->op, *c.op) << c.text.toStdString();
    EXPECT_EQ(cond->value.toString(), c.value) << c.text.toStdString();
  }
  // A filter on a column without a field is refused; conditions are joined in column order.
  EXPECT_THROW(BuildGridFilter({{"", "Count", "10"}}, FilterRule::StartsWith), DbError);
  const Where w = BuildGridFilter({{"A", "A", "x"}, {"B", "B", ""}, {"C", "C", "y"}}, FilterRule::StartsWith);
  EXPECT_EQ(w.conditions().size(), 2u);
}

// A single-precision column's filter finds the values whose cells show the number typed, also at
// the ends of the float range; a number beyond it finds none.
TEST(GridFilter, ASingleColumnFindsTheFloatsAtTheEndsOfItsRange) {
  Connection db;
  db.openMemory();
  CreateSchema(db, DatabaseKind::Main);
  for (const double v : {3.4028235e38, static_cast<double>(std::numeric_limits<float>::max()), -3.4028235e38, 1.0})
    db.exec("INSERT INTO CLIMATECOEFF (COUNTRYID, TODAY) VALUES ('NO', ?)", {v});
  const auto found = [&](const QString& text) {
    const Where w = BuildGridFilter({{"TODAY", "TODAY", text, ColumnType::Single}}, FilterRule::StartsWith);
    return db.scalar("SELECT COUNT(*) FROM CLIMATECOEFF" + w.sql(), w.values()).toInt();
  };
  EXPECT_EQ(found("3.4028235E+38"), 2);
  EXPECT_EQ(found("3.4028235677973366E+38"), 2) << "read from its own digits, as a cell reads it";
  EXPECT_EQ(found("-3,4028235E+38"), 1);
  EXPECT_EQ(found("3.5E+38"), 0);
  EXPECT_EQ(found("1"), 1);
}

TEST(BoundTable, RowsFoundByKeyOrRowId) {
  Connection db;
  db.openMemory();
  CreateSchema(db, DatabaseKind::Main);
  db.exec("INSERT INTO CLIMATE (CLIMATEID, NAME, TYPE) VALUES ('A1', 'Oslo', 'T'), ('B2', 'Bergen', 'T')");
  BoundTable t(db, GridSource{"climate", {"CLIMATEID", "NAME"}, {}, {{"NAME", false}}});
  t.select();
  ASSERT_EQ(t.rowCount(), 2);
  EXPECT_EQ(t.value(0, 1).toString(), "Bergen");
  // Changing the key finds the row again under its new key.
  t.update(0, {{"CLIMATEID", "B3"}});
  t.update(0, {{"NAME", "Bergen N"}});
  EXPECT_EQ(db.scalar("SELECT NAME FROM CLIMATE WHERE CLIMATEID = 'B3'").toString(), "Bergen N");
  t.remove(1);
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM CLIMATE").toInt(), 1);

  // A table without a primary key is addressed by its row id.
  BoundTable coeff(db, GridSource{"CLIMATECOEFF"});
  coeff.select();
  coeff.insert({{"COUNTRYID", "NO"}, {"TODAY", 0.5}});
  coeff.insert({{"COUNTRYID", "NO"}, {"TODAY", 0.25}});
  coeff.update(1, {{"TODAY", 0.75}});
  EXPECT_EQ(db.scalar("SELECT SUM(TODAY) FROM CLIMATECOEFF").toDouble(), 1.25);

  const ColumnInfo single{"TODAY", ColumnType::Single, 0, false};
  EXPECT_EQ(BoundTable::ValueFromText(single, "12,5").toDouble(), 12.5);
  EXPECT_THROW(BoundTable::ValueFromText(single, "abc"), DbError);
  EXPECT_EQ(BoundTable::TextOfValue(single, 12.300000190734863), "12.3");
  EXPECT_THROW(BoundTable::ValueFromText(ColumnInfo{"CLIMATEID", ColumnType::Text, 4, false}, "12345"), DbError);
}

// A number shows in plain digits from 0.0001 up to 10^15, with the fewest digits that read back
// as the stored value in the column's precision and the user's decimal mark; in the exponent form
// outside that range.
TEST(BoundTable, NumbersShowInPlainDigitsWithTheFewestDigitsThatReadBack) {
  const ColumnInfo single{"ANNUALCOST", ColumnType::Single, 0, false};
  const ColumnInfo dbl{"ENERGY", ColumnType::Double, 0, false};
  const struct {
    const ColumnInfo& column;
    QVariant stored;
    QString shown;
  } cases[] = {
      {dbl, 100000.0, "100000"},
      {dbl, 4000000.0, "4000000"},
      {single, static_cast<double>(90000000.0f), "90000000"},
      {single, static_cast<double>(1.6e8f), "160000000"},
      {single, 1e14, "100000000000000"},  // not the float's own digits 100000000376832
      {single, static_cast<double>(0.1f), "0.1"},
      {single, static_cast<double>(0.0001f), "0.0001"},  // below the double 0.0001
      {single, 16777217.0, "16777216"},                  // the nearest float
      {dbl, 0.0001, "0.0001"},
      {dbl, -0.0025, "-0.0025"},
      {dbl, 0.1 + 0.2, "0.30000000000000004"},
      {dbl, 123456789012345.67, "123456789012345.67"},
      {dbl, 999999999999999.9, "999999999999999.9"},
      {dbl, 1e15, "1E+15"},
      {dbl, 1e-5, "1E-05"},
      {dbl, -1.25e20, "-1.25E+20"},
      {single, static_cast<double>(1e-5f), "1E-05"},
      {single, static_cast<double>(1e15f), "1E+15"},
      {dbl, 0.0, "0"},
      {dbl, 25, "25"},  // a whole number the database hands back as an integer
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BoundTable::TextOfValue(c.column, c.stored), c.shown) << c.stored.toString().toStdString();
  }
  // A float or double that belongs to no column (a computed cell) shows alike.
  EXPECT_EQ(BoundTable::TextOfValue(QVariant(100000.0)), "100000");
  EXPECT_EQ(BoundTable::TextOfValue(QVariant(0.1f)), "0.1");
  EXPECT_EQ(BoundTable::TextOfValue(QVariant(12)), "12");

  // The user's decimal mark, also in the exponent form.
  const kw::test::LocaleGuard norwegian(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
  EXPECT_EQ(BoundTable::TextOfValue(dbl, 0.5), "0,5");
  EXPECT_EQ(BoundTable::TextOfValue(single, static_cast<double>(0.1f)), "0,1");
  EXPECT_EQ(BoundTable::TextOfValue(dbl, 1.5e-7), "1,5E-07");
  EXPECT_EQ(BoundTable::TextOfValue(dbl, 1250000.0), "1250000");
}

// What a cell shows reads back as what is stored: a Double to the last bit, a Single in float
// precision; a Single typed with more digits than a float holds is stored as the number it then
// shows. A cell left as it was keeps its stored value to the last bit.
TEST(BoundTable, ACellStoresTheValueItShows) {
  const ColumnInfo single{"ANNUALCOST", ColumnType::Single, 0, false};
  const ColumnInfo dbl{"ENERGY", ColumnType::Double, 0, false};
  const double values[] = {100000,  4e6,  9e7,  1.6e8, 0.1,        0.1 + 0.2, 1.0 / 3,
                           -2.5e-3, 1e-4, 1e-5, 1e15,  3.14159e18, 1e300};
  for (const QLocale& locale :
       {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::NorwegianBokmal, QLocale::Norway),
        QLocale(QLocale::Arabic, QLocale::Egypt)}) {
    const kw::test::LocaleGuard scoped(locale);
    for (const double v : values) {
      const std::string what = locale.name().toStdString() + " " + std::to_string(v);
      EXPECT_EQ(BoundTable::ValueFromText(dbl, BoundTable::TextOfValue(dbl, v)).toDouble(), v) << what;
      if (std::fabs(v) > 1e38) continue;
      const QString shown = BoundTable::TextOfValue(single, v);
      const double read = BoundTable::ValueFromText(single, shown).toDouble();
      EXPECT_EQ(static_cast<float>(read), static_cast<float>(v)) << what;
      EXPECT_EQ(BoundTable::TextOfValue(single, read), shown) << what;
      const QVariant typed = BoundTable::ValueFromText(single, QString::number(v, 'g', 17));
      EXPECT_EQ(BoundTable::ValueFromText(single, BoundTable::TextOfValue(single, typed)), typed) << what;
    }
  }
  // The largest and the most negative float show a text just beyond them, which reads back.
  for (const float extreme : {std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()}) {
    const QString shown = BoundTable::TextOfValue(single, static_cast<double>(extreme));
    const QVariant typed = BoundTable::ValueFromText(single, shown);
    EXPECT_EQ(static_cast<float>(typed.toDouble()), extreme) << shown.toStdString();
    EXPECT_EQ(BoundTable::TextOfValue(single, typed), shown);
    EXPECT_EQ(BoundTable::EditedValue(single, shown, typed), typed);
  }
  EXPECT_EQ(BoundTable::ValueFromText(single, "0.123456789").toDouble(), 0.12345679);
  EXPECT_EQ(BoundTable::ValueFromText(single, "0.1").toDouble(), 0.1);

  // The program writes a Single as a float, which reads back from its text "0.1" only as near as
  // a float: left as it was, the cell keeps the float; changed, it takes the new number.
  const QVariant written(static_cast<double>(0.1f));
  EXPECT_EQ(BoundTable::EditedValue(single, "0.1", written), written);
  EXPECT_EQ(BoundTable::EditedValue(single, "0.2", written).toDouble(), 0.2);
  EXPECT_TRUE(IsNull(BoundTable::EditedValue(single, "", written)));
  EXPECT_EQ(BoundTable::EditedValue(single, "0.1", QVariant()).toDouble(), 0.1);
}

TEST(BoundTable, TypedTextIsStoredAsTheColumnHoldsIt) {
  const ColumnInfo key{"CLIMATEID", ColumnType::Text, 8, true};
  const ColumnInfo name{"NAME", ColumnType::Text, 50, false};
  const ColumnInfo small{"LINENO", ColumnType::Integer, 0, false};
  const ColumnInfo whole{"NOOFDAYS", ColumnType::Long, 0, false};
  const ColumnInfo byte{"POSITION", ColumnType::Byte, 0, false};
  const struct {
    ColumnInfo column;
    QString text;
    QVariant stored;  // invalid: refused
  } cases[] = {
      {key, " 6910 ", "6910"},   {key, "", {}},       {key, "   ", {}},     {name, " Oslo ", "Oslo"},
      {small, "2", 2},           {small, "2,0", 2},   {small, "2,5", {}},   {small, "70000", {}},
      {small, "-32768", -32768}, {whole, "1e30", {}}, {whole, "-1e30", {}}, {whole, "2147483647", 2147483647},
      {byte, "255", 255},        {byte, "300", {}},   {byte, "-1", {}},     {small, "12abc", {}},
  };
  for (const auto& c : cases) {
    const std::string what = (c.column.name + " '" + c.text + "'").toStdString();
    if (!c.stored.isValid()) {
      EXPECT_THROW(BoundTable::ValueFromText(c.column, c.text), DbError) << what;
      continue;
    }
    EXPECT_EQ(BoundTable::ValueFromText(c.column, c.text), c.stored) << what;
  }
  // A whole-number or text column that is not part of the key takes an empty text as Null.
  EXPECT_TRUE(IsNull(BoundTable::ValueFromText(small, "")));
  EXPECT_TRUE(IsNull(BoundTable::ValueFromText(name, "")));
}

TEST(BoundTable, DatabaseTextsBecomeMessagesWithTheTextAfterThem) {
  const struct {
    QString database;
    QString shown;
  } cases[] = {
      {"UNIQUE constraint failed: CLIMATE.CLIMATEID",
       "A row with this key already exists.\nUNIQUE constraint failed: CLIMATE.CLIMATEID"},
      {"NOT NULL constraint failed: CLIMATE.CLIMATEID",
       "A value is missing where the table needs one.\nNOT NULL constraint failed: CLIMATE.CLIMATEID"},
      {"database is locked", "The database is in use by another program; try again later.\ndatabase is locked"},
      {"station 6912 is in use", "station 6912 is in use"},
  };
  for (const auto& c : cases) EXPECT_EQ(GridWriteMessage(c.database), c.shown) << c.database.toStdString();
}

// A table opened on a connection whose database was switched neither reads nor writes the new
// file: the session's switch exchanges the databases of two connection objects.
TEST(BoundTable, RefusesToFollowASwitchedConnection) {
  QTemporaryDir dir;
  Connection first, second;
  first.create(dir.filePath("first.db"));
  second.create(dir.filePath("second.db"));
  for (Connection* db : {&first, &second}) {
    CreateSchema(*db, DatabaseKind::Main);
    db->exec("INSERT INTO CLIMATE (CLIMATEID, NAME, TYPE) VALUES ('A1', 'Oslo', 'T')");
  }
  BoundTable t(first, GridSource{"CLIMATE"});
  t.select();
  first.swap(second);
  const std::function<void()> uses[] = {
      [&] { t.select(); },
      [&] {
        t.update(0, {{"NAME", "Changed"}});
      },
      [&] {
        t.insert({{"CLIMATEID", "B2"}, {"NAME", "Bergen"}, {"TYPE", "T"}});
      },
      [&] { t.removeRows({0}); },
  };
  for (const auto& use : uses) EXPECT_THROW(use(), DbError);
  EXPECT_EQ(t.rowCount(), 1);
  for (Connection* db : {&first, &second}) {
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM CLIMATE").toInt(), 1);
    EXPECT_EQ(db->scalar("SELECT NAME FROM CLIMATE").toString(), "Oslo");
  }
  // Switched back, the table works on its own file again.
  first.swap(second);
  t.update(0, {{"NAME", "Oslo-Blindern"}});
  EXPECT_EQ(first.scalar("SELECT NAME FROM CLIMATE").toString(), "Oslo-Blindern");
}

// The session's switch opens the file chosen on a new connection: a table works again once the
// connection holds its file again, however the path is spelt, and not in another file; two
// databases in memory are two databases.
TEST(BoundTable, WorksAgainOnItsFileOpenedAnew) {
  QTemporaryDir dir;
  const auto climate = [](Connection& db) {
    CreateSchema(db, DatabaseKind::Main);
    db.exec("INSERT INTO CLIMATE (CLIMATEID, NAME, TYPE) VALUES ('A1', 'Oslo', 'T')");
  };
  Connection main, other;
  main.create(dir.filePath("first.db"));
  other.create(dir.filePath("second.db"));
  for (Connection* db : {&main, &other}) climate(*db);
  BoundTable t(main, GridSource{"CLIMATE"});
  t.select();
  main.swap(other);
  other.close();
  EXPECT_THROW(t.update(0, {{"NAME", "Changed"}}), DbError);
  EXPECT_EQ(main.scalar("SELECT NAME FROM CLIMATE").toString(), "Oslo");

  Connection again;
  again.open(dir.path() + "/./first.db");
  main.swap(again);
  again.close();
  t.update(0, {{"NAME", "Oslo-Blindern"}});
  EXPECT_EQ(main.scalar("SELECT NAME FROM CLIMATE").toString(), "Oslo-Blindern");

  Connection memory, otherMemory;
  memory.openMemory();
  otherMemory.openMemory();
  for (Connection* db : {&memory, &otherMemory}) climate(*db);
  BoundTable inMemory(memory, GridSource{"CLIMATE"});
  inMemory.select();
  memory.swap(otherMemory);
  EXPECT_THROW(inMemory.select(), DbError);
  memory.swap(otherMemory);
  EXPECT_NO_THROW(inMemory.select());
}

// A list holds a row per entry the user can tell apart: the id first, then the describing
// columns as stored (numbers in their shortest form), ordered by them in turn. A column the table
// lacks is an error, never a text.
TEST(LookupList, ListsTheRowsWithTheirDescribingColumns) {
  Connection db;
  db.openMemory();
  CreateSchema(db, DatabaseKind::Main);
  db.exec(
      "INSERT INTO TEMPBAND (COUNTRYID, CALID, SEASONID, TEMPBANDID, TLOW, THIGH, TYPICALTEMP) VALUES "
      "('NO', 'STD', 'WINTER', 'MILD', 0, 50, 3.1), ('NO', 'STD', 'SUMMER', 'MILD', 10, 50, 13), "
      "('NO', 'STD', 'SPRING', 'MILD', 0, 50, 3.1), ('NO', 'STD', 'WINTER', 'COLD', -10, 0, -5), "
      "('SE', 'STD', 'WINTER', 'ICY', -50, -10, -14)");
  const auto texts = [](const std::vector<ListItem>& items) {
    QStringList out;
    for (const ListItem& item : items) out << (QStringList{item.value} + item.texts).join(QLatin1Char('|'));
    return out.join(QLatin1Char(' ')).toStdString();
  };
  const Where norway = Where().eq("COUNTRYID", "NO");
  EXPECT_EQ(texts(LookupList(db, "TEMPBAND", {"TEMPBANDID", "TLOW", "THIGH", "TYPICALTEMP"}, norway)),
            "COLD|-10|0|-5 MILD|0|50|3.1 MILD|10|50|13");
  EXPECT_EQ(texts(LookupList(db, "tempband", {"tempbandid"}, norway)), "COLD MILD");
  // Numbers as the cells show them.
  db.exec(
      "INSERT INTO VOLTAGELEVEL (COUNTRYID, GRIDID, LEVELID, ANNUALCOST) VALUES ('NO', 'STANDARD', 1, 25000000), "
      "('NO', 'STANDARD', 2, 90000000)");
  EXPECT_EQ(texts(LookupList(db, "VOLTAGELEVEL", {"LEVELID", "ANNUALCOST"})), "1|25000000 2|90000000");
  EXPECT_THROW(LookupList(db, "DATATYPE", {"TYPE", "NAME"}), DbError);
  EXPECT_THROW(LookupList(db, "NOSUCHTABLE", {"ID"}), DbError);
}
