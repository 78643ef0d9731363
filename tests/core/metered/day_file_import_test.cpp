#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QSqlDriver>
#include <algorithm>
#include <cstring>

#include "../session/session_fixture.h"
#include "import_fixture.h"
#include "metered/customer_days.h"
#include "metered/day_file_readers.h"
#include "model/metered_data.h"
#include "session/dates.h"

using namespace kw::metered;
using kw::test::ImportFixture;

namespace {

const QDate kJan1(2005, 1, 1);

QString Labels(int intervals, bool withCount = true) {
  QStringList l{"SINGLECUSTID", "DATE"};
  if (withCount) l << "INTERVALS";
  for (int i = 1; i <= intervals; ++i) l << QString::number(i);
  return l.join('\t');
}

// A day-format line: `intervals` values first, first + step, …
QString DayLine(const QString& id, const QString& date, int intervals, double first = 1, double step = 1,
                bool withCount = true) {
  QStringList l{id, date};
  if (withCount) l << QString::number(intervals);
  for (int i = 0; i < intervals; ++i) l << QString::number(first + step * i);
  return l.join('\t');
}

auto DayReader(double factor = 1) {
  return [factor](TextSource& s, DayWriter& w, ImportProgress& p) { ReadDayFile(s, factor, w, p); };
}

std::vector<float> Series(int n, float first, float step) {
  std::vector<float> v;
  for (int i = 0; i < n; ++i) v.push_back(first + step * static_cast<float>(i));
  return v;
}

}  // namespace

TEST(DayFormatImport, StoresEachLineAsADayOfItsCustomerEitherKeyScheme) {
  for (const bool byAlias : {true, false}) {
    SCOPED_TRACE(byAlias ? "alias" : "id");
    ImportFixture f(byAlias);
    f.addCustomer("KNOWN", 7);
    // Values are |value| × factor; the missing marker stays; "," and "." both decimal marks.
    QString special = DayLine("NEW", "2005-01-02", 24);
    special.replace("\t1\t2\t3\t", "\t-1,5\t-100\t3.5\t");
    const QString path = f.file("day.txt", ImportFixture::lines({Labels(24), DayLine("KNOWN", "2005-01-01", 24),
                                                                 special, DayLine("NEW", "2005-01-03", 24)}));
    FileImportOptions o;
    o.customers.climateId = "1870";
    ASSERT_EQ(f.import(path, DayReader(2), o), FileOutcome::Stored) << f.messages().join("\n").toStdString();
    EXPECT_EQ(f.values("KNOWN", kJan1), Series(24, 2, 2));
    const std::vector<float> v = f.values("NEW", kJan1.addDays(1));
    EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 4), (std::vector<float>{3, -100, 7, 8}));
    EXPECT_EQ(f.day("NEW", kJan1.addDays(2)).intervals, 24);
    EXPECT_FALSE(f.day("NEW", kJan1.addDays(2)).estimated);
    EXPECT_EQ(f.rows(), 3);
    // The new customer is registered in the file's transaction, once.
    EXPECT_EQ(kw::test::RegisterValue(f.db(), "NEW", "NAME"), "NEW");
    EXPECT_EQ(kw::test::RegisterValue(f.db(), "NEW", "CLIMATEID"), "1870");
    EXPECT_EQ(kw::test::RegisterValue(f.db(), "NEW", "TARIFFID"), "H4");
    EXPECT_EQ(kw::test::RegisterValue(f.db(), "NEW", "ADRESS"), "?");
    if (byAlias) {
      EXPECT_EQ(kw::test::RegisterValue(f.db(), "NEW", "ALIAS"), "8");
    }
    EXPECT_TRUE(f.messages().isEmpty());

    // The same file again changes nothing.
    const QStringList before = f.dump();
    ASSERT_EQ(f.import(path, DayReader(2), o), FileOutcome::Stored);
    EXPECT_EQ(f.dump(), before);
  }
}

TEST(DayFormatImport, FoldsQuarterHoursToHourlyMeansAndReadsLabelsInAnyForm) {
  ImportFixture f;
  // 96 quarter hours; the hour holding a missing value stays missing.
  QString quarters = DayLine("Q", "2005-01-01", 96, 1, 1);
  quarters.replace("\t5\t6\t7\t8\t", "\t5\t-100\t7\t8\t");
  // Lower-case labels, H-hh/k labels read with the INTERVALS before them, no INTERVALS column.
  QStringList hourLabels{"singlecustid", "date", "intervals"};
  for (int h = 1; h <= 24; ++h) {
    for (int k = 1; k <= 4; ++k) hourLabels << QString("h-%1/%2").arg(h, 2, 10, QChar('0')).arg(k);
  }
  QString noCount = "SINGLECUSTID\tDATE";
  for (int i = 24; i >= 1; --i) noCount += QString("\t%1").arg(i);
  const QString a = f.file("a.txt", ImportFixture::lines({Labels(96), quarters}));
  const QString b =
      f.file("b.txt", ImportFixture::lines({hourLabels.join('\t'), DayLine("H", "2005-01-01", 96, 1, 1)}));
  const QString c = f.file("c.txt", ImportFixture::lines({noCount, DayLine("N", "2005-01-01", 24, 1, 1, false)}));
  for (const QString& p : {a, b, c}) ASSERT_EQ(f.import(p, DayReader()), FileOutcome::Stored) << p.toStdString();
  std::vector<float> hours = Series(24, 2.5f, 4);
  EXPECT_EQ(f.day("H", kJan1).intervals, 24);
  EXPECT_EQ(f.values("H", kJan1), hours);
  hours[1] = -100;
  EXPECT_EQ(f.values("Q", kJan1), hours);
  // The labels 24 … 1 take the values in that order.
  EXPECT_EQ(f.values("N", kJan1), Series(24, 24, -1));
}

TEST(DayFormatImport, ABadLineMidFileRefusesTheWholeFileWithItsLineNumber) {
  struct Case {
    const char* oddity;
    QByteArray bytes;  // the file after its label line and a good first day
    QString message;
  };
  QString shortLine = DayLine("A", "2005-01-03", 24);
  shortLine.chop(3);
  QString comma = DayLine("A", "2005-01-03", 24);
  comma.replace("\t5\t", "\t1.2.3\t");
  const Case cases[] = {
      {"short line", ImportFixture::lines({shortLine, DayLine("A", "2005-01-04", 24)}),
       "Missing data for interval no  24 in file: "},
      {"cut mid-line", shortLine.toUtf8(), "Missing data for interval no  24 in file: "},
      {"surplus value", ImportFixture::lines({DayLine("A", "2005-01-03", 24) + "\t25"}),
       "Illegal interval no  25 in file: "},
      {"bad date", ImportFixture::lines({DayLine("A", "2005-02-30", 24)}), "Invalid date: 2005-02-30 in file: "},
      {"no number", ImportFixture::lines({comma}), "Invalid value for interval no  5: 1.2.3"},
      {"count not a multiple of 24", ImportFixture::lines({DayLine("A", "2005-01-03", 30)}),
       "Illegal number of intervals  30"},
      {"binary garbage", QByteArray("A\t2005-01-03\t24\t\x01\x02\x03\n"),
       "holds bytes that no text file holds (line 3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oddity);
    ImportFixture f;
    f.addCustomer("A", 1);
    f.addDays("A", 1, kJan1, 1, std::vector<float>(24, 9));
    const QStringList before = f.dump();
    // Labels of 24 and 30 values, so that a line with 30 can be given.
    const QByteArray head = ImportFixture::lines({Labels(30), DayLine("A", "2005-01-02", 24)});
    const QString path = f.file("bad.txt", head + c.bytes);
    EXPECT_EQ(f.import(path, DayReader()), FileOutcome::Failed);
    EXPECT_EQ(f.dump(), before);
    ASSERT_EQ(f.messages().size(), 1);
    const QString m = f.messages().first();
    EXPECT_TRUE(m.contains(c.message)) << m.toStdString();
    EXPECT_TRUE(m.contains(path)) << m.toStdString();
    if (!QString(c.oddity).startsWith("binary")) {
      EXPECT_TRUE(m.contains(" Lineno :3 Line: A\t2005-0")) << m.toStdString();
      EXPECT_TRUE(m.endsWith("All updates from the import are canceled.")) << m.toStdString();
    }
  }
}

// A line without a customer id is refused naming it, the first data line as any later one, and
// nobody is registered.
TEST(DayFormatImport, AnEmptyIdIsRefusedOnTheFirstLineAsOnAnyOther) {
  for (const bool byAlias : {true, false}) {
    for (const int blank : {0, 1}) {
      SCOPED_TRACE(testing::Message() << (byAlias ? "alias" : "id") << ", data line " << blank + 1);
      ImportFixture f(byAlias);
      const QStringList before = f.dump();
      QStringList lines{DayLine("A", "2005-01-01", 24), DayLine("A", "2005-01-02", 24)};
      lines[blank] = DayLine("", "2005-01-0" + QString::number(blank + 1), 24);
      const QString path = f.file("blank.txt", ImportFixture::lines(QStringList{Labels(24)} + lines));
      EXPECT_EQ(f.import(path, DayReader()), FileOutcome::Failed);
      EXPECT_EQ(f.dump(), before);
      ASSERT_EQ(f.messages().size(), 1);
      EXPECT_TRUE(f.messages()[0].startsWith("The customer id is empty in file: " + path +
                                             "\n Lineno :" + QString::number(blank + 2) + " Line: \t2005-01-0"))
          << f.messages()[0].toStdString();
    }
  }
}

TEST(DayFormatImport, SaysWhatIsWrongWithTheLabels) {
  ImportFixture f;
  const QString empty = f.file("empty.txt", "\tDATE\n" + DayLine("A", "2005-01-01", 24).toUtf8());
  EXPECT_EQ(f.import(empty, DayReader()), FileOutcome::Failed);
  const QString invalid =
      f.file("invalid.txt", ImportFixture::lines({"SINGLECUSTID\tDATE\tINTERVALS\tX1", "A\t2005-01-01\t1\t5"}));
  EXPECT_EQ(f.import(invalid, DayReader()), FileOutcome::Failed);
  // An interval label far beyond any day (found by fuzzing: it overflowed the interval number).
  const QString huge =
      f.file("huge.txt", ImportFixture::lines({"SINGLECUSTID\tDATE\tINTERVALS\t1\t4e75", "A\t2005-01-01\t1\t5\t6"}));
  EXPECT_EQ(f.import(huge, DayReader()), FileOutcome::Failed);
  ASSERT_EQ(f.messages().size(), 3);
  EXPECT_TRUE(f.messages()[2].contains("Illegal interval no  2147483647 ")) << f.messages()[2].toStdString();
  EXPECT_EQ(f.messages()[0], "No fields in file !\n" + empty);
  EXPECT_TRUE(
      f.messages()[1].startsWith("Invalid Field in file: X1\n The errors are found in the first line of the "
                                 "file,  \n where the column labels are found. Consult the manual.  \n The "
                                 "file should be in SINGLECUSTOMER.TXT format.\n File: " +
                                 invalid + "\n Lineno :1 Line: SINGLECUSTID\tDATE\tINTERVALS\tX1"))
      << f.messages()[1].toStdString();
  EXPECT_EQ(f.rows(), 0);
}

// A label line that names no INTERVALS and no interval, as a file separated by commas reads, is
// refused by what its labels were read as; a file separated by semicolons still reads.
TEST(DayFormatImport, ALabelLineWithoutIntervalsSaysHowItsLabelsWereRead) {
  const QString commas = Labels(24).replace('\t', ','), commaLine = DayLine("A", "2005-01-01", 24).replace('\t', ',');
  const struct {
    const char* shape;
    QStringList lines;
    const char* read;  // empty: stored
  } files[] = {
      {"commas", {commas, commaLine},
       "its labels are separated by tabs and it ends at its first comma, which leaves only SINGLECUSTID."},
      {"no interval labels", {"DATE\tSINGLECUSTID", "2005-01-01\tA"},
       "its labels, separated by tabs, are only DATE, SINGLECUSTID."},
      {"semicolons", {Labels(24).replace('\t', ';'), DayLine("A", "2005-01-01", 24).replace('\t', ';')}, ""},
  };
  for (const auto& c : files) {
    SCOPED_TRACE(c.shape);
    ImportFixture f;
    const QString path = f.file("day.txt", ImportFixture::lines(c.lines));
    if (!*c.read) {
      EXPECT_EQ(f.import(path, DayReader()), FileOutcome::Stored) << f.messages().join('\n').toStdString();
      EXPECT_EQ(f.values("A", kJan1), Series(24, 1, 1));
      continue;
    }
    EXPECT_EQ(f.import(path, DayReader()), FileOutcome::Failed);
    EXPECT_EQ(f.messages(),
              QStringList{"The label line of the file names no INTERVALS and no interval columns: " + QString(c.read) +
                          "\n The file should be in SINGLECUSTOMER.TXT format, its columns separated by tabs.\n "
                          "File: " +
                          path + "\n Lineno :1 Line: " + c.lines[0] +
                          "\n Please correct the error. \n All updates from the import are canceled."});
    EXPECT_EQ(f.rows(), 0);
  }
}

TEST(DayFormatImport, EndsAtAnEmptyDateAndReadsTheFileInItsOwnEncoding) {
  ImportFixture f(false);
  // A UTF-8 mark, Windows-1252 in another file, no final line end, an empty date ending the data.
  const QByteArray utf8 = "\xEF\xBB\xBF" + ImportFixture::lines({Labels(24), DayLine("Å1", "2005-01-01", 24)});
  QByteArray cp1252 = ImportFixture::lines(
      {Labels(24), DayLine("X", "2005-01-01", 24), DayLine("X", "", 24), DayLine("X", "2005-01-03", 24)});
  cp1252.replace("X",
                 "\xC5"
                 "2");
  cp1252.chop(2);
  ASSERT_EQ(f.import(f.file("u.txt", utf8), DayReader()), FileOutcome::Stored);
  ASSERT_EQ(f.import(f.file("w.txt", cp1252), DayReader()), FileOutcome::Stored);
  EXPECT_EQ(f.dayCount(QString::fromUtf8("Å1"), 0), 1);
  EXPECT_EQ(f.dayCount(QString::fromUtf8("Å2"), 0), 1);
  EXPECT_EQ(f.rows(), 2);
  EXPECT_EQ(kw::test::RegisterValue(f.db(), QString::fromUtf8("Å2"), "NAME"), QString::fromUtf8("Å2"));
}

TEST(DayFormatImport, AWindows1252FileWhoseLettersFormUtf8PairsIsReadAsWindows1252) {
  ImportFixture f;
  // "Stasjon «Å»" holds the valid UTF-8 pair Å» among the stray bytes « and ø.
  QByteArray bytes = ImportFixture::lines({Labels(24), DayLine("A", "2005-01-01", 24), DayLine("B", "2005-01-01", 24)});
  bytes.replace("A\t", "Stasjon \xAB\xC5\xBB\t");
  bytes.replace("B\t", "Troms\xF8\t");
  ASSERT_EQ(f.import(f.file("cp1252.txt", bytes), DayReader()), FileOutcome::Stored)
      << f.messages().join('\n').toStdString();
  EXPECT_EQ(kw::test::RowTexts(f.db(), "SELECT SINGLECUSTID FROM SINGLECUSTINFO ORDER BY 1"),
            (QStringList{QString::fromUtf8("Stasjon «Å»"), QString::fromUtf8("Tromsø")}));
  EXPECT_EQ(f.values(QString::fromUtf8("Tromsø"), kJan1), Series(24, 1, 1));
}

TEST(DayFormatImport, AStrayByteAmongUtf8CharactersRefusesTheFileNamingItsLine) {
  ImportFixture f;
  const QString id = QString::fromUtf8("øst");
  f.addCustomer(id, 1);
  f.addDays(id, 1, kJan1, 1, std::vector<float>(24, 9));
  const QStringList before = f.dump();
  // Line 3 spells the customer in Windows-1252 between lines of UTF-8: read as either encoding, a
  // part of the file would land under a garbled customer.
  QByteArray bytes = ImportFixture::lines(
      {Labels(24), DayLine(id, "2005-01-02", 24), DayLine("X", "2005-01-03", 24), DayLine(id, "2005-01-04", 24)});
  bytes.replace("X", "\xF8st");
  const QString path = f.file("stray.txt", bytes);
  EXPECT_EQ(f.import(path, DayReader()), FileOutcome::Failed);
  EXPECT_EQ(f.dump(), before);
  ASSERT_EQ(f.messages().size(), 1);
  EXPECT_TRUE(f.messages().front().startsWith("Line 3 of the file " + path + " holds a byte that is no UTF-8"))
      << f.messages().front().toStdString();
}

TEST(DayFormatImport, OneUtf8LetterBesideOneStrayByteRefusesTheFile) {
  // "Bodø" in Windows-1252, "Tromsø" in UTF-8: read as Windows-1252 the file would register a
  // customer "TromsÃ¸", which no Windows-1252 text holds.
  ImportFixture f;
  const QStringList before = f.dump();
  QByteArray bytes = ImportFixture::lines({Labels(24), DayLine("A", "2005-01-01", 24), DayLine("B", "2005-01-01", 24)});
  bytes.replace("A\t", "Bod\xF8\t");
  bytes.replace("B\t", "Troms\xC3\xB8\t");
  const QString path = f.file("mixed.txt", bytes);
  EXPECT_EQ(f.import(path, DayReader()), FileOutcome::Failed);
  EXPECT_EQ(f.dump(), before);
  ASSERT_EQ(f.messages().size(), 1);
  EXPECT_TRUE(f.messages().front().startsWith("Line 2 of the file " + path + " holds a byte that is no UTF-8"))
      << f.messages().front().toStdString();
}

TEST(DayFormatImport, IdsDifferingInLetterCaseOnlyAreOneCustomerUnderTheRegistersSpelling) {
  // The three spellings differ in a letter beyond A to Z, which the database's own comparison of
  // ids tells apart.
  const QString first = QString::fromUtf8("øst"), more[] = {QString::fromUtf8("ØST"), QString::fromUtf8("Øst")};
  for (const bool byAlias : {true, false}) {
    for (const bool twoFiles : {false, true}) {
      SCOPED_TRACE(QString("%1, %2").arg(byAlias ? "alias" : "id", twoFiles ? "two files" : "one file").toStdString());
      ImportFixture f(byAlias);
      QStringList a{Labels(24), DayLine(first, "2005-01-01", 24)};
      const QStringList b{Labels(24), DayLine(more[0], "2005-01-02", 24), DayLine(more[1], "2005-01-03", 24)};
      if (!twoFiles) a << b.mid(1);
      ASSERT_EQ(f.import(f.file("a.txt", ImportFixture::lines(a)), DayReader()), FileOutcome::Stored);
      if (twoFiles) {
        ASSERT_EQ(f.import(f.file("b.txt", ImportFixture::lines(b)), DayReader()), FileOutcome::Stored);
      }

      EXPECT_EQ(kw::test::RowTexts(f.db(), "SELECT SINGLECUSTID FROM SINGLECUSTINFO"), QStringList{first});
      EXPECT_EQ(kw::test::RowTexts(
                    f.db(), QString("SELECT DISTINCT %1 FROM METEREDDATA").arg(byAlias ? "ALIAS" : "SINGLECUSTID")),
                QStringList{byAlias ? "1" : first});
      // The window's count, and a look-up by another spelling, find all three days.
      CustomerDayTable window;
      window.Read(f.s, f.db());
      EXPECT_EQ(window.Of(byAlias ? QVariant(1) : QVariant(), first).Count, 3);
      EXPECT_EQ(kw::model::ReadSingleCustInfo(f.db(), more[0], false).Count, 3);
      EXPECT_TRUE(f.messages().isEmpty());
    }
  }
}

TEST(DayFormatImport, TwoSpellingsThatTheRegisterHoldsEachKeepTheirOwnDays) {
  // Older versions, or the grid, left both spellings in the register: the exact one wins before
  // the one that differs in letter case only, in either order of the file.
  const QString lower = kw::test::LowerSpelling(), upper = kw::test::UpperSpelling();
  kw::test::ForTwoRegisteredSpellings([&](ImportFixture& f, bool upperFirst) {
    f.addDays(lower, 1, kJan1, 1, std::vector<float>(24, 9));
    f.addDays(upper, 2, kJan1, 1, std::vector<float>(24, 8));
    QStringList lines{DayLine(lower, "2005-01-01", 24, 1, 0), DayLine(lower, "2005-01-02", 24, 2, 0),
                      DayLine(upper, "2005-01-01", 24, 3, 0), DayLine(upper, "2005-01-02", 24, 4, 0)};
    if (upperFirst) std::rotate(lines.begin(), lines.begin() + 2, lines.end());
    lines.prepend(Labels(24));
    ASSERT_EQ(f.import(f.file("both.txt", ImportFixture::lines(lines)), DayReader()), FileOutcome::Stored)
        << f.messages().join('\n').toStdString();
    EXPECT_EQ(f.values(lower, kJan1), std::vector<float>(24, 1));
    EXPECT_EQ(f.values(lower, kJan1.addDays(1)), std::vector<float>(24, 2));
    EXPECT_EQ(f.values(upper, kJan1), std::vector<float>(24, 3));
    EXPECT_EQ(f.values(upper, kJan1.addDays(1)), std::vector<float>(24, 4));
    EXPECT_EQ(f.rows(), 4);
    EXPECT_EQ(kw::test::RowTexts(f.db(), "SELECT SINGLECUSTID FROM SINGLECUSTINFO ORDER BY 1"),
              (QStringList{upper, lower}));
  });
}

namespace {

// Counts, while it lives, the statements that read the customer register and the rows they give.
class RegisterReads {
 public:
  explicit RegisterReads(const kw::session::Connection& db) {
    db_ = *static_cast<sqlite3* const*>(db.database().driver()->handle().constData());
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, &RegisterReads::Trace, this);
  }
  ~RegisterReads() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
  int statements = 0;
  int rows = 0;

 private:
  static int Trace(unsigned type, void* self, void* statement, void*) {
    auto* r = static_cast<RegisterReads*>(self);
    if (!std::strstr(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)), "FROM SINGLECUSTINFO")) return 0;
    ++(type == SQLITE_TRACE_STMT ? r->statements : r->rows);
    return 0;
  }
  sqlite3* db_ = nullptr;
};

}  // namespace

TEST(DayFormatImport, ANewCustomerIsOneQuestionToTheRegisterWhateverTheLettersOfItsId) {
  // New ids of the same length as the registered ones, with letters beyond A to Z and without.
  constexpr int kRegistered = 300, kNew = 20;
  for (const bool byAlias : {true, false}) {
    for (const QString& first : {QString::fromUtf8("Ø"), QString("X")}) {
      SCOPED_TRACE(QString("%1, ids beginning %2").arg(byAlias ? "alias" : "id", first).toStdString());
      ImportFixture f(byAlias);
      f.db().beginTransaction();
      for (int c = 0; c < kRegistered; ++c) f.addCustomer(QString("R%1").arg(c, 4, 10, QChar('0')), c + 1);
      f.db().commit();
      QStringList lines{Labels(24)};
      for (int c = 0; c < kNew; ++c)
        lines << DayLine(first + QString("%1").arg(c, 4, 10, QChar('0')), "2005-01-01", 24);
      const QString path = f.file("new.txt", ImportFixture::lines(lines));
      RegisterReads reads(f.db());
      ASSERT_EQ(f.import(path, DayReader()), FileOutcome::Stored) << f.messages().join('\n').toStdString();
      // Beside one question per customer, the largest ALIAS and the register's ids, read once.
      EXPECT_LE(reads.statements, kNew + 2);
      EXPECT_LE(reads.rows, kRegistered + kNew + 1);
      EXPECT_EQ(f.rows(), kNew);
      EXPECT_EQ(f.db().scalar("SELECT COUNT(*) FROM SINGLECUSTINFO").toInt(), kRegistered + kNew);
      if (byAlias) {
        EXPECT_EQ(f.db().scalar("SELECT MAX(ALIAS) FROM SINGLECUSTINFO").toInt(), kRegistered + kNew);
      }
    }
  }
}

TEST(DayFormatImport, ARegisterLackingAColumnTheImportFillsStillRegistersItsCustomers) {
  for (const bool byAlias : {true, false}) {
    SCOPED_TRACE(byAlias ? "alias" : "id");
    ImportFixture f(byAlias);
    f.db().exec("ALTER TABLE SINGLECUSTINFO DROP COLUMN BuildingType");
    FileImportOptions o;
    o.customers.climateId = "1870";
    o.customers.buildingType = "Villa";
    const QString path = f.file(
        "day.txt", ImportFixture::lines({Labels(24), DayLine("A", "2005-01-01", 24), DayLine("B", "2005-01-01", 24)}));
    ASSERT_EQ(f.import(path, DayReader(), o), FileOutcome::Stored) << f.messages().join('\n').toStdString();
    EXPECT_EQ(kw::test::RowTexts(f.db(), "SELECT SINGLECUSTID, NAME, CLIMATEID, ADRESS FROM SINGLECUSTINFO ORDER BY 1"),
              (QStringList{"A|A|1870|?", "B|B|1870|?"}));
    EXPECT_EQ(f.rows(), 2);
    // Said once for the file, not once per customer.
    EXPECT_EQ(f.messages(),
              QStringList{"Error in updatesinglecustinfo: The table SINGLECUSTINFO has no column BuildingType."});
  }
}

// A meter that counts local time gives the day summer time ends 25 hours, the third one twice.
// Every hour's intervals hold its number (around it, where an hour has several), so that each
// hour's mean is plain; the hour gone through twice holds both, the later hours move up one.
TEST(DayFormatImport, StoresTheDaySummerTimeEndsAsItsTwentyFourHours) {
  const QDate autumn(2005, 10, 30);
  std::vector<float> hours{1, 2, 3 + 4};
  for (int h = 5; h <= 25; ++h) hours.push_back(static_cast<float>(h));
  const struct {
    int intervals;
    std::vector<double> aroundHour;  // each hour's intervals: its number plus these
    int missing;                     // an interval holding -100 (from 1), or 0
    std::vector<float> stored;
  } cases[] = {{25, {0}, 0, hours},
               {50, {-0.5, 0.5}, 0, hours},
               {100, {-0.5, 0.5, -0.25, 0.25}, 0, hours},
               {25, {0}, 4, [&] {
                  std::vector<float> v = hours;
                  v[2] = -100;
                  return v;
                }()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.intervals << " intervals, missing " << c.missing);
    ImportFixture f;
    QStringList line{"A", autumn.toString(Qt::ISODate), QString::number(c.intervals)};
    for (int i = 0; i < c.intervals; ++i) {
      const std::size_t per = c.aroundHour.size();
      line << QString::number(i + 1 == c.missing ? -100.0 : static_cast<double>(i / per + 1) + c.aroundHour[i % per]);
    }
    const QString path = f.file("autumn.txt", ImportFixture::lines({Labels(c.intervals), line.join('\t')}));
    ASSERT_EQ(f.import(path, DayReader()), FileOutcome::Stored) << f.messages().join('\n').toStdString();
    EXPECT_EQ(f.day("A", autumn).intervals, 24);
    EXPECT_EQ(f.values("A", autumn), c.stored);
  }
}

// An empty line ends a file's data, as its end does, so that a trailer after it is not read; but
// lines with content after it are told of, naming the empty line and how many were not read.
TEST(LabelledImports, AnEmptyLineBeforeLinesWithContentEndsTheDataAndSaysSo) {
  const QString weekLabels = "SINGLECUSTID\tYEAR\tWEEKNO\tDAYINWEEK\t" + kw::test::HourValues();
  QStringList hours{"DATE\tC1"}, moreHours;
  for (int h = 1; h <= 24; ++h) {
    hours << QString("2005-01-01 %1:00\t%1").arg(h);
    moreHours << QString("2005-01-02 %1:00\t%1").arg(h);
  }
  const struct {
    const char* reader;
    QStringList lines;
    QString note;  // the message after "... of the file <path> is empty"
  } cases[] = {
      {"day",
       {Labels(24), DayLine("A", "2005-01-01", 24), "", DayLine("B", "2005-01-01", 24), "  ", "Trailer"},
       "Line 3 of the file %1 is empty, which ends its data: 2 lines with content after it are not read."},
      {"day", {Labels(24), DayLine("A", "2005-01-01", 24), " \t ", "", "\t"}, ""},
      {"week-day",
       {weekLabels, "A\t2005\t1\t1\t" + kw::test::HourValues(), "\t", "B\t2005\t1\t2\t" + kw::test::HourValues()},
       "Line 3 of the file %1 is empty, which ends its data: 1 line with content after it is not read."},
      {"hour", hours + QStringList{""} + moreHours,
       "Line 26 of the file %1 is empty, which ends its data: 24 lines with content after it are not read."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reader);
    ImportFixture f;
    const QString reader = c.reader;
    const QString path = f.file("empty.txt", ImportFixture::lines(c.lines));
    const auto read = [&](TextSource& s, DayWriter& w, ImportProgress& p) {
      if (reader == "day") ReadDayFile(s, 1, w, p);
      if (reader == "week-day") ReadWeekDayFile(s, false, 1, w, p);
      if (reader == "hour") ReadHourFile(s, 1, w, p);
    };
    ASSERT_EQ(f.import(path, read), FileOutcome::Stored) << f.messages().join('\n').toStdString();
    EXPECT_EQ(f.rows(), 1) << "the day before the empty line";
    EXPECT_EQ(f.messages(), c.note.isEmpty() ? QStringList() : QStringList{c.note.arg(path)});
  }
}
