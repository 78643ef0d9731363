/*
 * Tests OpenTableSource, which recognises an Access or SQLite file by its content and returns a
 * TableSource listing tables and columns and feeding rows to a callback. The Access cases read
 * external fixture files and are skipped when that folder is absent. The SQLite case builds its
 * own file in a temporary folder and checks that reading leaves its bytes unchanged. Rows turns
 * each value into text with its variant type name, so the tests pin both the value and the type.
 */
#include "common/table_source.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "session/database.h"

using kw::common::OpenTableSource;
using kw::common::TableSource;
using kw::common::TableSourceError;

namespace {

// The Access files of the reader library's own test data, outside the repository.
const QString kMdbFolder = QStringLiteral(KWENTRA_MDB_FIXTURES);

// Every row of the columns, each row's values as texts joined by "|" (dates in ISO form).
QStringList Rows(const TableSource& source, const QString& table, const QStringList& columns, int most = 1000000) {
  QStringList rows;
  // The callback's return value decides whether reading goes on; returning false once `most` rows
  // are collected stops it, so most = 2 yields exactly two rows.
  source.ReadRows(table, columns, [&](const QVariantList& values) {
    QStringList cells;
    for (const QVariant& v : values) {
      // Nulls show as "null" and dates in ISO form without a type; every other value is shown as
      // text:typename.
      if (v.isNull())
        cells << "null";
      else if (v.typeId() == QMetaType::QDateTime)
        cells << v.toDateTime().toString(Qt::ISODate);
      else
        cells << v.toString() + ":" + v.typeName();
    }
    rows << cells.join("|");
    return rows.size() < most;
  });
  return rows;
}

class AccessFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp means the test body never runs against missing files.
    if (!QDir(kMdbFolder).exists())
      GTEST_SKIP() << "The Access test files are not at " << kMdbFolder.toStdString()
                   << " (set KWENTRA_MDB_FIXTURES when configuring)";
  }
  std::unique_ptr<TableSource> Open(const QString& name) { return OpenTableSource(kMdbFolder + "/" + name); }
};

}  // namespace

TEST_F(AccessFiles, ListsTablesAndColumnsAndReadsDatesAsAccessHoldsThem) {
  const auto source = Open("DateTestDatabase.mdb");
  // Table names come back in their stored case, while Columns finds the table even when it is
  // given in lower case, and lists columns in table order.
  EXPECT_EQ(source->Tables(), QStringList{"DateTest"});
  EXPECT_EQ(source->Columns("datetest"),
            QStringList({"IDCol", "DateTimeCol", "DateCol", "TimeCol", "LongTextCol", "ShortTextCol"}));
  // Far-future and pre-1900 dates included, and texts with line breaks in a memo.
  EXPECT_EQ(
      Rows(*source, "DateTest", {"IDCol", "DateTimeCol", "DateCol", "TimeCol", "LongTextCol", "ShortTextCol"}),
      QStringList({
          "1:qlonglong|2021-12-02T00:00:00Z|2021-12-02T00:00:00Z|2021-12-02T00:00:00Z|Hello:QString|Hello:QString",
          "2:qlonglong|9999-01-01T00:00:00Z|9999-01-01T00:00:00Z|9999-01-01T00:00:00Z|Year 9999:QString|Year "
          "1999:QString",
          "3:qlonglong|1898-01-01T00:00:00Z|1899-01-01T00:00:00Z|1900-01-01T00:00:00Z|Pre-1900 "
          "years:QString|Pre-1900 years:QString",
          "4:qlonglong|0632-01-01T00:00:00Z|0633-01-01T00:00:00Z|0634-01-01T00:00:00Z|Pre-1000 "
          "years:QString|Pre-1000 years:QString",
          "5:qlonglong|2021-12-02T00:00:00Z|2021-12-02T00:00:00Z|2021-12-02T00:00:00Z|Escaped new line \\r\\n in "
          "field:QString|Escaped new line \\r\\n in field:QString",
          "6:qlonglong|2021-12-02T00:00:00Z|2021-12-02T00:00:00Z|2021-12-02T00:00:00Z|New line\r\nin "
          "field:QString|No new line:QString",
      }));
}

TEST_F(AccessFiles, ReadsNumbersTextsAndDatesOfEveryKind) {
  const auto source = Open("nwind.mdb");
  const QStringList tables = source->Tables();
  for (const char* t : {"Customers", "Order Details", "Orders", "Products", "Umsätze"})
    EXPECT_TRUE(tables.contains(QString::fromUtf8(t))) << t;
  // The system table is not listed among the user tables.
  EXPECT_FALSE(tables.contains("MSysObjects"));

  // Long, money, integer and single columns; the rows in storage order, each one read.
  const QStringList details =
      Rows(*source, "Order Details", {"OrderID", "ProductID", "UnitPrice", "Quantity", "Discount"});
  // Every row of the table is read, in storage order.
  EXPECT_EQ(details.size(), 2155);
  EXPECT_EQ(details.first(), "10248:qlonglong|11:qlonglong|14:double|12:qlonglong|0:double");
  // Discount is stored as a single-precision float, so the expected text is built from 0.15f
  // widened to double, not from 0.15 itself.
  EXPECT_EQ(details[6], "10250:qlonglong|51:qlonglong|42.4:double|35:qlonglong|" +
                            QVariant(static_cast<double>(0.15f)).toString() + ":double");  // a single, as stored
  // Texts beyond ASCII, a missing text, and dates of a columns subset in another order.
  EXPECT_EQ(Rows(*source, "Customers", {"CompanyName", "Region", "CustomerID"}, 2),
            QStringList({"Alfreds Futterkiste:QString|:QString|ALFKI:QString",
                         "Ana Trujillo Emparedados y helados:QString|:QString|ANATR:QString"}));
  // The columns come back in the requested order, and most = 1 stops after the first row.
  EXPECT_EQ(Rows(*source, "Orders", {"OrderDate", "Freight", "ShipCity"}, 1),
            QStringList{"1994-11-16T00:00:00Z|12.75:double|Barquisimeto:QString"});

  // An unknown table throws TableSourceError.
  EXPECT_THROW(source->ReadRows("Nothing", {"A"}, [](const QVariantList&) { return true; }), TableSourceError);
  try {
    source->ReadRows("Orders", {"OrderID", "Nonsense"}, [](const QVariantList&) { return true; });
    ADD_FAILURE() << "a missing column is refused";
  } catch (const TableSourceError& e) {
    // The error text names both the table and the missing column.
    EXPECT_EQ(e.description(), "The table Orders has no column Nonsense.");
  }
}

TEST(SqliteTableSource, ReadsTheFileWithoutChangingIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath("other.db");
  {
    kw::session::Connection db;
    db.create(path);
    db.exec("CREATE TABLE SerieAar (Serienavn VARCHAR(20), Maalingdata TEXT, Aar INTEGER, Snitt REAL)");
    db.exec("INSERT INTO SerieAar VALUES ('9002DA', '1,1,1,2006', 2006, 1.5), (NULL, '', NULL, NULL)");
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();

  const auto source = OpenTableSource(path);
  EXPECT_EQ(source->Tables(), QStringList{"SerieAar"});
  EXPECT_EQ(source->Columns("serieaar"), QStringList({"Serienavn", "Maalingdata", "Aar", "Snitt"}));
  // Table and column names match regardless of case; INTEGER reads as qlonglong, REAL as double,
  // and NULL as null.
  EXPECT_EQ(Rows(*source, "SERIEAAR", {"aar", "Snitt", "Serienavn"}),
            QStringList({"2006:qlonglong|1.5:double|9002DA:QString", "null|null|null"}));
  EXPECT_THROW(source->Columns("Missing"), TableSourceError);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Reading through the TableSource left the file byte-for-byte unchanged.
  EXPECT_EQ(file.readAll(), before);

  // A file of neither kind is named.
  const QString text = dir.filePath("notes.mdb");
  QFile notes(text);
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write("Standard notes, not a database");
  notes.close();
  try {
    // The .mdb ending does not decide the kind: a plain text file is refused, and the error names
    // its path.
    OpenTableSource(text);
    ADD_FAILURE() << "a text file is no database";
  } catch (const TableSourceError& e) {
    EXPECT_EQ(e.description(), "The file " + text + " is neither an Access nor an SQLite database.");
  }
}
