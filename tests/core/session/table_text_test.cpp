#include "session/table_text.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QSqlQuery>
#include <iterator>
#include <limits>

#include "scoped_environment.h"
#include "session/grid_table.h"
#include "session/text_file.h"
#include "session_fixture.h"

using namespace kw::session;

namespace {

// A session on a new main database, with one table holding every kind of column.
struct Fixture : kw::test::MainDbSession {
  Fixture() {
    db.exec(
        "CREATE TABLE MIXED (COUNTRYID VARCHAR(20) COLLATE NOCASE NOT NULL, ID INTEGER NOT NULL, "
        "NAME VARCHAR(50) COLLATE NOCASE, AMOUNT DOUBLE, SHARE FLOAT, DAY DATE, FLAG BOOLEAN, HVECTOR BLOB(192), "
        "PRIMARY KEY (COUNTRYID, ID))");
  }

  QStringList rows(const QString& table, const QString& order) const {
    return kw::test::RowTexts(db, "SELECT * FROM " + table + " ORDER BY " + order);
  }

  void addClimateDay(const QString& id, const QString& isoDate, double t) {
    db.exec("INSERT INTO CLIMATEDATA (CLIMATEID, DATE, TEMPERATURE) VALUES (?, ?, ?)", {id, isoDate, t});
  }
};

}  // namespace

TEST(TableText, ExportThenImportGivesTheSameRows) {
  Fixture f;
  const QByteArray curve = QByteArray::fromHex("0001ffff8000");
  f.db.exec("INSERT INTO MIXED VALUES ('NO', 1, 'Oslo Vest', 2.5, 0.1, '2004-03-05', 1, ?)", {curve});
  f.db.exec("INSERT INTO MIXED VALUES ('NO', 2, 'O''Brien', -1234.125, 12.3, '1999-12-31 06:30:00', 0, ?)", {curve});
  f.db.exec("INSERT INTO MIXED VALUES ('SE', 3, 'other country', 1, 1, '2004-01-01', 1, NULL)");
  const QStringList before = f.rows("MIXED", "ID");

  const QString text = ExportTableToText(f.s, "MIXED", f.db);
  const QStringList lines = text.split("\r\n");
  ASSERT_EQ(lines.size(), 4) << text.toStdString();  // header, two rows of NO, and the end of the last line
  EXPECT_EQ(lines[0], "COUNTRYID\tID\tNAME\tAMOUNT\tSHARE\tDAY\tFLAG\tHVECTOR");
  EXPECT_EQ(lines[1], "NO\t1\tOslo Vest\t2.5\t0.1\t3/5/2004\tTrue\t0001FFFF8000");
  EXPECT_EQ(lines[2], "NO\t2\tO'Brien\t-1234.125\t12.3\t12/31/1999 06:30:00\tFalse\t0001FFFF8000");

  f.db.exec("DELETE FROM MIXED WHERE COUNTRYID = 'NO'");
  const ImportResult r = ImportToTable(f.s, "MIXED", false, text);
  EXPECT_TRUE(r.committed);
  EXPECT_EQ(r.rowsWritten, 2);
  EXPECT_EQ(f.env.prompter.messages(), QStringList{"2 records are updated in MIXED"});
  EXPECT_EQ(f.rows("MIXED", "ID"), before);
  EXPECT_FALSE(f.db.inTransaction());
}

TEST(TableText, NullsTabsAndLineBreaksExportAsCellsOfOneLine) {
  Fixture f;
  f.db.exec("INSERT INTO MIXED (COUNTRYID, ID, NAME) VALUES ('NO', 1, NULL)");
  f.db.exec("INSERT INTO MIXED (COUNTRYID, ID, NAME) VALUES ('NO', 2, ?)", {"  two\tlines\r\nof text  "});
  const QString text = ExportTableToText(f.s, "MIXED", f.db, Where().eq("ID", 2).eq("COUNTRYID", "NO")) +
                       ExportTableToText(f.s, "MIXED", f.db, Where().eq("ID", 1));
  const QStringList lines = text.split("\r\n");
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[1], "NO\t2\ttwo lines  of text\t\t\t\t\t");
  EXPECT_EQ(lines[3], "NO\t1\t \t\t\t\t\t");

  // Read back: a Null text comes back as empty text, a Null number as 0, a Null curve or date as Null.
  f.env.prompter.answer(Button::Yes);
  EXPECT_TRUE(ImportToTable(f.s, "MIXED", true, lines[2] + "\r\n" + lines[3]).committed);
  EXPECT_EQ(f.rows("MIXED", "ID")[0], "NO|1||0|0|<null>|0|<null>");
  EXPECT_THROW(ExportTableToText(f.s, "NOSUCHTABLE", f.db), DbError);
}

TEST(TableText, ImportReadsIsoDatesAndTheLocaleNotation) {
  Fixture f;
  ASSERT_TRUE(ImportToTable(f.s, "CLIMATEDATA", true,
                            "CLIMATEID\tDATE\tTEMPERATURE\r\n"
                            "A\t2004-03-05\t1.5\r\n"
                            "A\t3/6/2004\t-100\r\n"
                            "A\t3/7/04\t150\r\n")
                  .committed);
  EXPECT_EQ(f.rows("CLIMATEDATA", "DATE"), (QStringList{"A|2004-03-05|1.5", "A|2004-03-06|-100", "A|2004-03-07|150"}));
}

TEST(TableText, AKeyWithAQuoteIsFoundAgain) {
  Fixture f;
  const QString text = "COUNTRYID\tTARIFFID\tTARNAME\r\nNO\tO'Brien's\tfirst\r\n";
  ASSERT_TRUE(ImportToTable(f.s, "TARIFF", true, text).committed);
  f.env.prompter.answer(Button::Yes);
  QString again = text;
  ASSERT_TRUE(ImportToTable(f.s, "TARIFF", true, again.replace("first", "second")).committed);
  EXPECT_EQ(f.env.prompter.questions(), QStringList{"Do you want to alter already existing records in the database?"});
  EXPECT_EQ(f.env.prompter.log[1].title, "Import to table TARIFF");
  EXPECT_EQ(f.rows("TARIFF", "TARIFFID"), QStringList{"NO|O'Brien's|second"});
}

TEST(TableText, ABadLineCancelsTheWholeImportAndNamesItsLine) {
  struct Case {
    const char* what;
    QString text;
    QString message;  // the message shown starts with this
  };
  const QString header = "CLIMATEID\tDATE\tTEMPERATURE\r\n";
  const QString goodLines = "A\t2004-01-01\t5\r\nB\t2004-01-02\t6\r\n";  // the first overwrites an existing row
  const Case cases[] = {
      {"a date the column cannot hold", header + goodLines + "A\t2004-13-01\t1\r\n",
       "Error in ImportToTable: Line 3: The value '2004-13-01' of column DATE is not a date."},
      {"a temperature out of range", header + goodLines + "A\t2004-01-03\t150.1\r\n",
       "Invalid Value of Column in file: \n Lineno: 3\n Value: 150.1\n Column: TEMPERATURE\n Line: "
       "A\t2004-01-03\t150.1\n Please correct the error. \n All updates from the import are canceled."},
      {"a temperature that is no number", header + goodLines + "A\t2004-01-03\twarm\r\n",
       "Invalid Value of Column in file: \n Lineno: 3\n Value: warm"},
      {"a label in other letter case", "CLIMATEID\tdate\tTEMPERATURE\r\n" + goodLines,
       "Invalid Field in file: date\n The errors are found in the first line of the file,  \n where the column "
       "labels are found. Consult the manual.  \n Line: CLIMATEID\tdate\tTEMPERATURE\n Please correct the error. "},
      {"a key column without a label", "CLIMATEID\tTEMPERATURE\r\nA\t5\r\n", "Missing key column in file: DATE\n"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.addClimateDay("A", "2004-01-01", 1);
    const QStringList before = f.rows("CLIMATEDATA", "DATE");
    f.env.prompter.answer(Button::Yes);
    const ImportResult r = ImportToTable(f.s, "CLIMATEDATA", true, c.text);
    EXPECT_FALSE(r.committed) << c.what;
    EXPECT_EQ(f.rows("CLIMATEDATA", "DATE"), before) << c.what;
    EXPECT_FALSE(f.db.inTransaction()) << c.what;
    ASSERT_FALSE(f.env.prompter.messages().isEmpty()) << c.what;
    EXPECT_TRUE(f.env.prompter.messages().last().startsWith(c.message))
        << c.what << ": " << f.env.prompter.messages().last().toStdString();
  }
}

TEST(TableText, TheAnswerForExistingRowsIsAskedOnceAndHolds) {
  struct Case {
    Button answer;
    QStringList rows;
    QString message;
  };
  const Case cases[] = {
      {Button::Yes,
       {"A|2004-01-01|11", "A|2004-01-02|12", "A|2004-01-03|13", "A|2004-01-04|14"},
       "4 records are updated in CLIMATEDATA"},
      // No keeps the existing rows; the row written before the question stays.
      {Button::No,
       {"A|2004-01-01|11", "A|2004-01-02|2", "A|2004-01-03|3", "A|2004-01-04|14"},
       "2 records are updated in CLIMATEDATA"},
      {Button::Cancel, {"A|2004-01-02|2", "A|2004-01-03|3"}, ""},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.addClimateDay("A", "2004-01-02", 2);
    f.addClimateDay("A", "2004-01-03", 3);
    f.env.prompter.answer(c.answer);
    ImportToTable(f.s, "CLIMATEDATA", true,
                  "CLIMATEID\tDATE\tTEMPERATURE\r\nA\t2004-01-01\t11\r\nA\t2004-01-02\t12\r\nA\t2004-01-03\t13\r\n"
                  "A\t2004-01-04\t14");
    EXPECT_EQ(f.env.prompter.questions().size(), 1);
    EXPECT_EQ(f.rows("CLIMATEDATA", "DATE"), c.rows);
    EXPECT_EQ(f.env.prompter.messages(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    EXPECT_FALSE(f.db.inTransaction());
  }
}

TEST(TableText, SourcesAndTheEndsOfTheRows) {
  struct Case {
    const char* what;
    bool fromClipboard;
    QString text;
    QStringList rows;
    QStringList messages;
  };
  const QString header = "CLIMATEID\tDATE\tTEMPERATURE";
  const Case cases[] = {
      {"empty clipboard", true, "", {}, {"Clipboard empty"}},
      {"no labels", true, "\tDATE\r\nA\t2004-01-01", {}, {"No fields in file !"}},
      {"header alone", true, header + "\r\n", {}, {"No records are updated in CLIMATEDATA"}},
      {"an empty line ends the rows",
       false,
       header + "\r\nA\t2004-01-01\t1\r\n\r\nA\t2004-01-02\t2\r\n",
       {"A|2004-01-01|1"},
       {"1 records are updated in CLIMATEDATA"}},
      {"a missing temperature is stored as the missing mark",
       true,
       header + "\nA\t2004-01-01\t1\nA\t2004-01-02\t-\n",
       {"A|2004-01-01|1", "A|2004-01-02|-100"},
       {"2 records are updated in CLIMATEDATA"}},
  };
  for (const Case& c : cases) {
    Fixture f;
    const ImportResult r = ImportToTable(f.s, "CLIMATEDATA", c.fromClipboard, c.text);
    EXPECT_EQ(r.committed, !c.rows.isEmpty()) << c.what;
    EXPECT_EQ(f.rows("CLIMATEDATA", "DATE"), c.rows) << c.what;
    EXPECT_EQ(f.env.prompter.messages(), c.messages) << c.what;
    EXPECT_FALSE(f.db.inTransaction()) << c.what;
  }
}

TEST(TableText, ATransactionAlreadyOpenIsLeftAlone) {
  Fixture f;
  f.db.beginTransaction();
  f.addClimateDay("A", "2004-01-01", 1);
  EXPECT_FALSE(ImportToTable(f.s, "CLIMATEDATA", true, "CLIMATEID\tDATE\tTEMPERATURE\r\nB\t2004-01-01\t2").committed);
  ASSERT_EQ(f.env.prompter.messages().size(), 1);
  EXPECT_TRUE(f.env.prompter.messages()[0].startsWith("An error occurred, :"));
  EXPECT_TRUE(f.db.inTransaction());
  EXPECT_EQ(f.rows("CLIMATEDATA", "DATE"), QStringList{"A|2004-01-01|1"});
  f.db.rollback();
}

TEST(TableText, ImportFromAFileTheUserPicks) {
  Fixture f;
  const QString path = f.env.path("days.txt");
  WriteTextFile(path, "CLIMATEID\tDATE\tTEMPERATURE\r\nA\t2004-01-01\t-3.5\r\n");
  f.env.prompter.cancel().answerFile(path);
  EXPECT_FALSE(ImportToTable(f.s, "CLIMATEDATA", false).committed);
  EXPECT_TRUE(f.env.prompter.messages().isEmpty());
  EXPECT_TRUE(ImportToTable(f.s, "CLIMATEDATA", false).committed);
  ASSERT_EQ(f.env.prompter.fileRequests.size(), 2u);
  EXPECT_EQ(f.env.prompter.fileRequests[0].title, "Import data");
  EXPECT_EQ(f.env.prompter.fileRequests[0].filter, "Txt files (*.txt)");
  EXPECT_EQ(f.rows("CLIMATEDATA", "DATE"), QStringList{"A|2004-01-01|-3.5"});
}

TEST(TableText, AFileOfUtf8AndAStrayByteIsRefusedNamingTheLineOfThatByte) {
  Fixture f;
  const QByteArray head = "CLIMATEID\tDATE\tTEMPERATURE\r\n";
  const QByteArray cp1252 = "\xD8\t2004-01-02\t1\r\n";  // "Ø" in Windows-1252
  const auto write = [&](const QString& name, const QByteArray& bytes) {
    const QString path = f.env.path(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  };
  const QString mixed =
      write("mixed.txt", head + "\xC3\x98\t2004-01-01\t-3.5\r\n" + cp1252 + "\xC3\x98\t2004-01-03\t2\r\n");
  f.env.prompter.answerFile(mixed);
  EXPECT_FALSE(ImportToTable(f.s, "CLIMATEDATA", false).committed);
  ASSERT_EQ(f.env.prompter.messages().size(), 1);
  EXPECT_TRUE(f.env.prompter.messages().front().startsWith("An error occurred, :Line 3 of the file " + mixed +
                                                           " holds a byte that is no UTF-8"))
      << f.env.prompter.messages().front().toStdString();
  EXPECT_TRUE(f.rows("CLIMATEDATA", "DATE").isEmpty());
  // One "Ø" of each: read as Windows-1252, the UTF-8 one would be the station "Ã˜".
  f.env.prompter.log.clear();
  const QString tie = write("tie.txt", head + cp1252 + "\xC3\x98\t2004-01-01\t-3.5\r\n");
  f.env.prompter.answerFile(tie);
  EXPECT_FALSE(ImportToTable(f.s, "CLIMATEDATA", false).committed);
  ASSERT_EQ(f.env.prompter.messages().size(), 1);
  EXPECT_TRUE(f.env.prompter.messages().front().startsWith("An error occurred, :Line 2 of the file " + tie +
                                                           " holds a byte that is no UTF-8"))
      << f.env.prompter.messages().front().toStdString();
  EXPECT_TRUE(f.rows("CLIMATEDATA", "DATE").isEmpty());
  // Without any UTF-8 character the file is Windows-1252.
  f.env.prompter.answerFile(write("old.txt", head + cp1252));
  EXPECT_TRUE(ImportToTable(f.s, "CLIMATEDATA", false).committed);
  EXPECT_EQ(f.rows("CLIMATEDATA", "DATE"), QStringList{QString::fromUtf8("Ø|2004-01-02|1")});
}

TEST(TableText, FormatSqlNumberIgnoresTheLocale) {
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const std::pair<double, QString> cases[] = {{12, "12.0"}, {0.25, ".3"}, {-3, "-3.0"}, {0, ".0"}, {12.34, "12.3"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatSqlNumber(value), text) << value;
  QLocale::setDefault(saved);
}

TEST(TableText, ATemperatureIsCheckedAsTheValueStored) {
  // A decimal comma is read as the import stores it, whatever the locale's own mark.
  const std::pair<QString, QString> cases[] = {
      {"12,5", "A|2004-01-01|12.5"}, {"-99,5", "A|2004-01-01|-99.5"}, {"1,500", "A|2004-01-01|1.5"}};
  for (const auto& [value, row] : cases) {
    Fixture f;
    const ImportResult r =
        ImportToTable(f.s, "CLIMATEDATA", true, "CLIMATEID\tDATE\tTEMPERATURE\r\nA\t2004-01-01\t" + value + "\r\n");
    EXPECT_TRUE(r.committed) << value.toStdString() << ": " << f.env.prompter.texts().join("\n").toStdString();
    EXPECT_EQ(f.rows("CLIMATEDATA", "DATE"), QStringList{row}) << value.toStdString();
  }
}

// An export writes numbers as the grids show them, in plain digits up to 10^15 with the digits
// that read back: the import restores a Double to the last bit and a Single as its float.
TEST(TableText, NumbersAreWrittenInPlainDigitsThatReadBackAsStored) {
  Fixture f;
  const struct {
    double amount;
    float share;
    QString amountText;
    QString shareText;
  } cases[] = {
      {100000, 90000000, "100000", "90000000"},
      {0.1 + 0.2, 0.12345679f, "0.30000000000000004", "0.12345679"},
      {1e-5, 1.6e8f, "1E-05", "160000000"},
      {4e6, 0.1f, "4000000", "0.1"},
      {1.5, std::numeric_limits<float>::max(), "1.5", "3.4028235E+38"},
      {-1.5, std::numeric_limits<float>::lowest(), "-1.5", "-3.4028235E+38"},
      // The float whose shortest text, read through the nearest double, rounds to its neighbour.
      {2.5, 0x1.5c87fap-84f, "2.5", "7.038531E-26"},
  };
  int id = 0;
  for (const auto& c : cases) {
    f.db.exec("INSERT INTO MIXED (COUNTRYID, ID, AMOUNT, SHARE) VALUES ('NO', ?, ?, ?)",
              {++id, c.amount, static_cast<double>(c.share)});
  }
  const QString text = ExportTableToText(f.s, "MIXED", f.db);
  const QStringList lines = text.split("\r\n");
  ASSERT_EQ(lines.size(), std::size(cases) + 2) << text.toStdString();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const QStringList cells = lines[i + 1].split('\t');
    EXPECT_EQ(cells.value(3), cases[i].amountText);
    EXPECT_EQ(cells.value(4), cases[i].shareText);
  }

  f.db.exec("DELETE FROM MIXED");
  EXPECT_TRUE(ImportToTable(f.s, "MIXED", false, text).committed) << f.env.prompter.texts().join("\n").toStdString();
  QSqlQuery q = f.db.query("SELECT AMOUNT, SHARE FROM MIXED ORDER BY ID");
  for (const auto& c : cases) {
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDouble(), c.amount) << c.amountText.toStdString();
    EXPECT_EQ(static_cast<float>(q.value(1).toDouble()), c.share) << c.shareText.toStdString();
  }
}

// An export reads back as it was in the locale it was written in: also where the decimal mark is
// neither "," nor "." (U+066B), and with a time that the local clock skips when summer time begins.
TEST(TableText, AnExportReadsBackTheSameInEveryLocale) {
  const kw::test::ScopedTimeZone oslo("Europe/Oslo");
  const QLocale locales[] = {QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::Persian, QLocale::Iran),
                             QLocale(QLocale::Hungarian, QLocale::Hungary), QLocale(QLocale::German, QLocale::Germany),
                             QLocale(QLocale::English, QLocale::UnitedStates)};
  for (const QLocale& locale : locales) {
    const kw::test::LocaleGuard scoped(locale);
    Fixture f;
    f.db.exec("INSERT INTO MIXED VALUES ('NO', 1, 'a', 2.5, -0.125, '2004-03-28 02:30:00', 1, NULL)");
    f.db.exec("INSERT INTO MIXED VALUES ('NO', 2, 'b', -1234567.5, 1E-07, '2004-03-28', 0, NULL)");
    const QStringList before = f.rows("MIXED", "ID");
    const QString text = ExportTableToText(f.s, "MIXED", f.db);
    f.db.exec("DELETE FROM MIXED");
    EXPECT_TRUE(ImportToTable(f.s, "MIXED", false, text).committed)
        << locale.name().toStdString() << ": " << f.env.prompter.texts().join("\n").toStdString();
    EXPECT_EQ(f.rows("MIXED", "ID"), before) << locale.name().toStdString() << ": " << text.toStdString();
  }
}

// The import and a grid's cell read a number for a column alike: a text that is no number, is not
// finite or lies beyond what the column's type holds is refused with the value and the column
// named, never stored cut, wrapped or as infinity.
TEST(TableText, ANumberCellHoldsOnlyWhatItsColumnTypeHolds) {
  struct Case {
    const char* column;
    QString text;
    QVariant stored;    // invalid when refused
    QString refusal{};  // what the value is, after "is "
  };
  const QString int32 = "not a whole number from -2147483648 to 2147483647.";
  const QString int16 = "not a whole number from -32768 to 32767.";
  const QString byte = "not a whole number from 0 to 255.";
  const Case cases[] = {
      {"ID", "1e30", {}, int32},
      {"ID", "-1e30", {}, int32},
      {"ID", "abc", {}, int32},
      {"ID", "12abc", {}, int32},
      {"ID", "1e400", {}, int32},
      {"ID", "2147483648", {}, int32},
      {"ID", "2,5", {}, int32},  // not rounded to a key the line does not name
      {"ID", "2147483647", 2147483647LL},
      {"ID", "-2147483648", -2147483648LL},
      {"ID", "2,0", 2LL},
      {"ID", "1e3", 1000LL},
      {"SMALL", "70000", {}, int16},
      {"SMALL", "-32768", -32768LL},
      {"TINY", "300", {}, byte},
      {"TINY", "-1", {}, byte},
      {"TINY", "255", 255LL},
      {"AMOUNT", "1e400", {}, "not a number."},
      {"AMOUNT", "inf", {}, "not a number."},
      {"AMOUNT", "nan", {}, "not a number."},
      {"AMOUNT", "1e300", 1e300},
      {"SHARE", "1e39", {}, "too large a number for the column."},
      // The text of the largest float lies just beyond it and rounds to it; 3.5E+38 rounds to none.
      {"SHARE", "3.4028235E+38", 3.4028235e38},
      {"SHARE", "-3.4028235E+38", -3.4028235e38},
      // Read from its own digits, not through the double nearest to it, which lies on the midpoint
      // between the largest float and the next power of two.
      {"SHARE", "3.4028235677973366E+38", 3.4028235e38},
      {"SHARE", "-3,4028235677973366E+38", -3.4028235e38},
      {"SHARE", "3.4028235677973367E+38", {}, "too large a number for the column."},
      {"SHARE", "1e-50", 0.0},
      {"SHARE", "3.5E+38", {}, "too large a number for the column."},
      {"SHARE", "-3.5E+38", {}, "too large a number for the column."},
      {"SHARE", "abc", {}, "not a number."},
      {"SHARE", "0,5", 0.5},
  };
  const QStringList labels{"ID", "SMALL", "TINY", "AMOUNT", "SHARE"};
  for (const Case& c : cases) {
    Fixture f;
    f.db.exec(
        "CREATE TABLE WHOLE (ID INTEGER NOT NULL, SMALL SMALLINT, TINY TINYINT, AMOUNT DOUBLE, SHARE FLOAT, "
        "PRIMARY KEY (ID))");
    const std::optional<ColumnInfo> column = f.db.column("WHOLE", c.column);
    ASSERT_TRUE(column.has_value());
    // A good first line, then the case's cell in a line that is good otherwise.
    QStringList cells{"2", "0", "0", "0", "0"};
    cells[labels.indexOf(c.column)] = c.text;
    const ImportResult r =
        ImportToTable(f.s, "WHOLE", true, labels.join('\t') + "\r\n1\t0\t0\t0\t0\r\n" + cells.join('\t'));
    const std::string what = std::string(c.column) + " = " + c.text.toStdString();
    if (c.stored.isValid()) {
      EXPECT_TRUE(r.committed) << what << ": " << f.env.prompter.texts().join("\n").toStdString();
      EXPECT_EQ(f.db.scalar(QString("SELECT %1 FROM WHOLE WHERE ID <> 1").arg(c.column)), c.stored) << what;
      EXPECT_EQ(BoundTable::ValueFromText(*column, c.text), c.stored) << what;
      continue;
    }
    const QString message = QString("The value '%1' of column %2 is ").arg(c.text, c.column) + c.refusal;
    EXPECT_FALSE(r.committed) << what;
    EXPECT_EQ(f.env.prompter.messages(), QStringList{"Error in ImportToTable: Line 2: " + message}) << what;
    EXPECT_EQ(f.db.scalar("SELECT COUNT(*) FROM WHOLE").toInt(), 0) << what;
    try {
      BoundTable::ValueFromText(*column, c.text);
      ADD_FAILURE() << what << ": stored by the grid";
    } catch (const DbError& e) {
      EXPECT_EQ(e.description(), message) << what;
    }
  }
}

// Climate days copied on a machine that writes the day first and pasted on one that writes the
// month first land on their own days: a day above 12 tells the order, else the user does.
TEST(TableText, APasteOfAnotherLocaleStoresItsOwnDaysOrIsRefused) {
  for (const bool thirteenth : {false, true}) {
    SCOPED_TRACE(thirteenth ? "with the 13th" : "days 1 to 3 only");
    Fixture f;
    QString text;
    {
      const kw::test::LocaleGuard nb(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
      for (int d = 1; d <= 3; ++d) f.addClimateDay("A", QString("2026-02-0%1").arg(d), d);
      if (thirteenth) f.addClimateDay("A", "2026-02-13", 13);
      text = ExportTableToText(f.s, "CLIMATEDATA", f.db, Where().eq("CLIMATEID", "A"));
      f.db.exec("DELETE FROM CLIMATEDATA");
    }
    ASSERT_TRUE(text.contains("01.02.2026")) << text.toStdString();
    if (!thirteenth) f.env.prompter.answer(Button::Yes);
    EXPECT_TRUE(ImportToTable(f.s, "CLIMATEDATA", true, text).committed) << f.env.prompter.texts().join("\n").toStdString();
    QStringList expected{"A|2026-02-01|1", "A|2026-02-02|2", "A|2026-02-03|3"};
    if (thirteenth) expected << "A|2026-02-13|13";
    EXPECT_EQ(f.rows("CLIMATEDATA", "DATE"), expected);
    EXPECT_EQ(f.env.prompter.questions().size(), thirteenth ? 0 : 1);
    // Cancel at the question stores nothing and says why.
    if (thirteenth) continue;
    f.db.exec("DELETE FROM CLIMATEDATA");
    f.env.prompter.answer(Button::Cancel);
    EXPECT_FALSE(ImportToTable(f.s, "CLIMATEDATA", true, text).committed);
    EXPECT_TRUE(f.rows("CLIMATEDATA", "DATE").isEmpty());
    EXPECT_EQ(f.env.prompter.messages().last(), "The order of day and month in the dates of the file cannot be told.");
  }
}

// Climate days copied on an en_AU machine, whose dates ("1/2/2026" for 1 February) are written as
// this one (en_US) writes its own, land on their own days without a question: the station's days
// follow each other in their own order and lie a month apart in this machine's.
TEST(TableText, AStationsDaysPastedFromALocaleThatWritesThemAlikeLandOnTheirOwnDays) {
  Fixture f;
  QString text;
  {
    const kw::test::LocaleGuard au(QLocale(QLocale::English, QLocale::Australia));
    for (int d = 1; d <= 3; ++d) f.addClimateDay("A", QString("2026-02-0%1").arg(d), d);
    text = ExportTableToText(f.s, "CLIMATEDATA", f.db, Where().eq("CLIMATEID", "A"));
    f.db.exec("DELETE FROM CLIMATEDATA");
  }
  ASSERT_TRUE(text.contains("\t1/2/2026\t")) << text.toStdString();
  EXPECT_TRUE(ImportToTable(f.s, "CLIMATEDATA", true, text).committed)
      << f.env.prompter.texts().join("\n").toStdString();
  EXPECT_EQ(f.rows("CLIMATEDATA", "DATE"), (QStringList{"A|2026-02-01|1", "A|2026-02-02|2", "A|2026-02-03|3"}));
  EXPECT_TRUE(f.env.prompter.questions().isEmpty());
}

// A locale whose short date carries a word after its numbers ("15.01.61 г." of bg_BG): its own
// paste, whose day above 12 tells the order it writes, reads as it stands.
TEST(TableText, AStationsDaysPastedInThisMachinesShortDateWithItsWordLandOnTheirOwnDays) {
  const kw::test::LocaleGuard bg(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
  Fixture f;
  QString text = "CLIMATEID\tDATE\tTEMPERATURE\r\n";
  for (const QDate& d : {QDate(1961, 1, 15), QDate(1961, 2, 3), QDate(2025, 3, 4)})
    text += "A\t" + QLocale().toString(d, QLocale::ShortFormat) + "\t-3,5\r\n";
  ASSERT_TRUE(text.contains("15.01.61")) << text.toStdString();
  EXPECT_TRUE(ImportToTable(f.s, "CLIMATEDATA", true, text).committed)
      << f.env.prompter.texts().join("\n").toStdString();
  EXPECT_EQ(f.rows("CLIMATEDATA", "DATE"),
            (QStringList{"A|1961-01-15|-3.5", "A|1961-02-03|-3.5", "A|2025-03-04|-3.5"}));
  EXPECT_TRUE(f.env.prompter.questions().isEmpty());
}

TEST(TableText, PastedTwoDigitYearsOfMeasuredDaysAreNeverInTheFutureOthersTakeTheNearestCentury) {
  Fixture f;
  // A climate series pasted with the dates of this machine's short date (month first, two digits).
  EXPECT_TRUE(ImportToTable(f.s, "CLIMATEDATA", true,
                            "CLIMATEID\tDATE\tTEMPERATURE\r\nA\t1/15/61\t-3\r\nA\t12/31/75\t1\r\nA\t1/1/26\t2\r\n")
                  .committed)
      << f.env.prompter.texts().join("\n").toStdString();
  EXPECT_EQ(f.rows("CLIMATEDATA", "DATE"), (QStringList{"A|1961-01-15|-3", "A|1975-12-31|1", "A|2026-01-01|2"}));
  // A holiday of a coming case's year keeps its century.
  EXPECT_TRUE(
      ImportToTable(f.s, "XHOLIDAY", true, "COUNTRYID\tDATE\tNAME\tDAYTYPEID\r\nNO\t1/1/31\tNew Year\tHOLIDAY\r\n")
          .committed)
      << f.env.prompter.texts().join("\n").toStdString();
  EXPECT_EQ(f.rows("XHOLIDAY", "DATE"), QStringList{"NO|2031-01-01|New Year|HOLIDAY"});
}
