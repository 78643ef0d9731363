#include <gtest/gtest.h>

#include "../session/session_fixture.h"
#include "import_fixture.h"
#include "metered/day_file_readers.h"
#include "scoped_environment.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/locale_text.h"

using namespace kw::metered;
using kw::test::ImportFixture;

namespace {

auto WeekDayReader(bool pve, double factor = 1) {
  return [pve, factor](TextSource& s, DayWriter& w, ImportProgress& p) { ReadWeekDayFile(s, pve, factor, w, p); };
}

auto HourReader(double factor = 1) {
  return [factor](TextSource& s, DayWriter& w, ImportProgress& p) { ReadHourFile(s, factor, w, p); };
}

// The options of the hour and week-day commands: the file's dates are in the locale's notation.
FileImportOptions LocaleDates() {
  FileImportOptions options;
  options.localeDates = true;
  return options;
}

std::vector<float> Series(float first) {
  std::vector<float> v;
  for (int h = 0; h < 24; ++h) v.push_back(first + static_cast<float>(h));
  return v;
}

}  // namespace

TEST(WeekDayImport, DatesLinesByIsoWeeksOverSeveralYears) {
  // ISO weeks: 2004 has a week 53 (its Monday 27 December); 2021 begins on a Friday, which is
  // Friday of week 53 of 2020; week 1 of 2021 begins on 4 January.
  const struct {
    int year, week, day;
    QDate date;
  } weeks[] = {{2004, 10, 3, QDate(2004, 3, 3)},
               {2004, 53, 1, QDate(2004, 12, 27)},
               {2020, 53, 5, QDate(2021, 1, 1)},
               {2021, 1, 1, QDate(2021, 1, 4)},
               {2009, 1, 1, QDate(2008, 12, 29)}};
  ImportFixture f;
  QStringList pve;
  for (const auto& w : weeks)
    pve << QString("AB,123,%1,%2,%3,").arg(w.year).arg(w.week).arg(w.day) + kw::test::HourValues(1, ",");
  ASSERT_EQ(f.import(f.file("w.pve", ImportFixture::lines(pve)), WeekDayReader(true)), FileOutcome::Stored)
      << f.messages().join('\n').toStdString();
  for (const auto& w : weeks) EXPECT_EQ(f.values("AB123", w.date), Series(1)) << w.year << "/" << w.week;
  EXPECT_EQ(f.rows(), 5);

  // A week that the year does not have is no date.
  const QString bad =
      f.file("bad.pve", ImportFixture::lines({pve[0], "AB,123,2005,53,1," + kw::test::HourValues(1, ",")}));
  EXPECT_EQ(f.import(bad, WeekDayReader(true)), FileOutcome::Failed);
  EXPECT_TRUE(f.messages().last().contains("Invalid date: year 2005, week 53, day 1 in file: "))
      << f.messages().last().toStdString();
  EXPECT_TRUE(f.messages().last().contains(" Lineno :2 Line: AB,123,2005,53,1,"));
}

TEST(WeekDayImport, ReadsNorwegianLabelsInWindows1252AndEndsAtAnEmptyWeekCell) {
  ImportFixture f(false);
  // TIDSSERIE ID;ÅR;UKE;DAG;01/1 … 24/1;TOTALT PR DØGN, semicolons, a short id after DUMMY.
  QStringList labels{"DUMMY", "TIDSSERIE ID", QString::fromUtf8("ÅR"), "UKE", "DAG"};
  for (int h = 1; h <= 23; ++h) labels << QString("%1/1").arg(h, 2, 10, QChar('0'));
  labels << "0" << QString::fromUtf8("TOTALT PR DØGN");
  const QString total = ";300";
  QByteArray bytes = (labels.join(';') + "\r\n").toLatin1();
  bytes += ("K;12;2005;1;1;" + kw::test::HourValues(1, ";") + total + "\r\n").toLatin1();
  bytes += ("K;12;2005;1;2;" + kw::test::HourValues(2, ";") + total + "\r\n").toLatin1();
  bytes += ("K;12;2005;;3;" + kw::test::HourValues(1, ";") + total + "\r\n").toLatin1();
  bytes += ("K;12;2005;1;4;" + kw::test::HourValues(1, ";") + total + "\r\n").toLatin1();
  ASSERT_EQ(f.import(f.file("t.csv", bytes), WeekDayReader(false, 2.5)), FileOutcome::Stored)
      << f.messages().join('\n').toStdString();
  EXPECT_EQ(f.rows(), 2) << "the empty week cell ends the data";
  std::vector<float> v = Series(1);
  for (float& x : v) x *= 2.5f;
  EXPECT_EQ(f.values("K12", QDate(2005, 1, 3)), v);
  EXPECT_EQ(kw::test::RegisterValue(f.db(), "K12", "ADRESS"), "?");
}

// A blank id on the first line is read as on any later one: "MISSING", or the DUMMY text alone.
TEST(WeekDayImport, ABlankIdOnTheFirstLineIsMissingOrTheDummyText) {
  const QString pve = kw::test::HourValues(1, ",");
  QStringList labels{"SINGLECUSTID", "YEAR", "WEEKNO", "DAYINWEEK"};
  for (int h = 1; h <= 24; ++h) labels << QString::number(h);
  const struct {
    const char* what;
    bool pve;
    QStringList lines;
    QStringList customers;  // of the data lines, in order
  } cases[] = {
      {"PVE, blank DUMMY and id", true, {",,2005,1,1," + pve, ",,2005,1,2," + pve}, {"MISSING", "MISSING"}},
      {"PVE, a DUMMY and a blank id", true, {"AB,,2005,1,1," + pve, ",12,2005,1,2," + pve}, {"AB", "12"}},
      {"labelled, blank id", false, {labels.join('\t'), "\t2005\t1\t1\t" + kw::test::HourValues(1, "\t")}, {"MISSING"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ImportFixture f(false);
    ASSERT_EQ(f.import(f.file("w.txt", ImportFixture::lines(c.lines)), WeekDayReader(c.pve)), FileOutcome::Stored)
        << f.messages().join('\n').toStdString();
    for (int i = 0; i < c.customers.size(); ++i)
      EXPECT_EQ(f.values(c.customers[i], QDate(2005, 1, 3 + i)), Series(1)) << c.customers[i].toStdString();
    EXPECT_EQ(f.rows(), c.customers.size());
    for (const QString& line : f.dump()) EXPECT_FALSE(line.contains(QChar(1))) << line.toStdString();
  }
}

TEST(WeekDayImport, ALineLackingAnIntervalIsRefused) {
  ImportFixture f;
  QStringList labels{"SINGLECUSTID", "YEAR", "WEEKNO", "DAYINWEEK"};
  for (int h = 1; h <= 24; ++h) labels << QString::number(h);
  const QString good = "A\t2005\t1\t1\t" + kw::test::HourValues(1, "\t");
  QString shortLine = "A\t2005\t1\t2\t" + kw::test::HourValues(1, "\t");
  shortLine.chop(3);
  const QStringList before = f.dump();
  const QString path = f.file("short.txt", ImportFixture::lines({labels.join('\t'), good, shortLine}));
  EXPECT_EQ(f.import(path, WeekDayReader(false)), FileOutcome::Failed);
  EXPECT_EQ(f.dump(), before);
  ASSERT_EQ(f.messages().size(), 1);
  EXPECT_TRUE(
      f.messages()[0].startsWith("Missing data for interval no  24 in file: " + path + "\n Lineno :3 Line: A\t2005"))
      << f.messages()[0].toStdString();
}

TEST(HourFileImport, StoresEachCustomerColumnByClockHour) {
  const QStringList head{"DATE\tC1\tC2"};
  // 24 hourly lines stamped 01:00 … 24:00; the same ending at 00:00 of the next day; quarter
  // hours stamped hh:15 … hh:00 (ISO dates); an empty cell is an hour without a value.
  // The dates of the first two in the user's short-date pattern.
  const QString feb1 = kw::session::LocaleDateText(kw::session::WallClock(QDate(2005, 2, 1)));
  const QString feb2 = kw::session::LocaleDateText(kw::session::WallClock(QDate(2005, 2, 2)));
  QStringList hourly = head, midnight = head, quarters = head;
  for (int h = 1; h <= 24; ++h) {
    hourly << feb1 + QString(" %1:00\t%2\t%3").arg(h).arg(h).arg(2 * h);
    midnight << (h < 24 ? feb1 + QString(" %1:00\t%2\t%3").arg(h).arg(h).arg(2 * h) : feb2 + " 00:00\t24\t48");
    for (int q = 1; q <= 4; ++q) {
      const QDateTime t = kw::session::WallClock(QDate(2005, 2, 1)).addSecs((h - 1) * 3600 + q * 900);
      const QString cell = h == 5 ? QString() : QString::number(h + q);
      quarters << t.toString("yyyy-MM-dd HH:mm") + "\t" + cell + "\t1";
    }
  }
  hourly[6] = feb1 + " 06:00\t\t12";  // C1 has no value at 06:00
  for (const auto& [name, lines] : {std::pair{"hourly", hourly}, {"midnight", midnight}, {"quarters", quarters}}) {
    SCOPED_TRACE(name);
    ImportFixture f;
    ASSERT_EQ(f.import(f.file("h.txt", ImportFixture::lines(lines)), HourReader(0.5)), FileOutcome::Stored)
        << f.messages().join('\n').toStdString();
    EXPECT_EQ(f.rows(), 2);
    std::vector<float> c1 = Series(1), c2 = Series(2);
    for (float& x : c1) x *= 0.5f;
    for (size_t h = 0; h < 24; ++h) c2[h] = static_cast<float>(h + 1);
    if (QString(name) == "hourly") c1[5] = -100;
    if (QString(name) == "quarters") {
      for (size_t h = 0; h < 24; ++h) c1[h] = 0.5f * (static_cast<float>(h) + 1 + 2.5f);
      c1[4] = -100;
      c2 = std::vector<float>(24, 0.5f);
    }
    EXPECT_EQ(f.values("C1", QDate(2005, 2, 1)), c1);
    EXPECT_EQ(f.values("C2", QDate(2005, 2, 1)), c2);
  }
}

TEST(HourFileImport, LeavesOutDaysTheFileDoesNotCoverAndRefusesUnreadableStamps) {
  ImportFixture f;
  // From 13:00 of 1 February to 24:00 of 2 February: the first day is not whole.
  QStringList lines{"DATE\tC1"};
  for (int h = 13; h <= 48; ++h) {
    const QDate day = QDate(2005, 2, 1).addDays(h > 24 ? 1 : 0);
    lines << day.toString("yyyy-MM-dd") + QString(" %1:00\t%2").arg(h > 24 ? h - 24 : h).arg(h);
  }
  ASSERT_EQ(f.import(f.file("part.txt", ImportFixture::lines(lines)), HourReader()), FileOutcome::Stored);
  EXPECT_EQ(f.rows(), 1);
  EXPECT_EQ(f.values("C1", QDate(2005, 2, 2)), Series(25));

  const QStringList before = f.dump();
  lines[20] = "2005-02-02 7 o'clock\t3";
  const QString bad = f.file("bad.txt", ImportFixture::lines(lines));
  EXPECT_EQ(f.import(bad, HourReader()), FileOutcome::Failed);
  EXPECT_EQ(f.dump(), before);
  EXPECT_TRUE(f.messages().last().startsWith("Unreadable time stamp: 2005-02-02 7 o'clock in file: " + bad +
                                             "\n Lineno :21 Line: "))
      << f.messages().last().toStdString();
}

TEST(HourFileImport, AColumnTheReaderCannotTakeIsRefusedNamingIt) {
  // DATE and 104 customers; C1 twice (once in another letter case) among three; an empty label
  // between labels; a label holding a comma (which would stand for customer C1) or a semicolon
  // (which would register a customer X without a column of values); a value in a column after the
  // last label.
  QStringList wide{"DATE"};
  for (int c = 1; c <= 104; ++c) wide << QString("C%1").arg(c);
  const struct {
    const char* oddity;
    QStringList labels;
    int values;  // per data line
    QString message;
    QString line;
  } cases[] = {
      {"105 columns", wide, 104, "Column 101 (C100) is one too many: an hour file holds at most 99 customer columns",
       "1 Line: DATE\t"},
      {"a label twice",
       {"DATE", "C1", "C2", "c1"},
       3,
       "The customer C1 of column 4 is given twice: column 2 holds it already",
       "1 Line: DATE\t"},
      {"an empty label",
       {"DATE", "C1", "", "C2"},
       3,
       "Column 3 has no label, though columns after it have",
       "1 Line: DATE\t"},
      {"a comma",
       {"DATE", "C1,X", "C2"},
       2,
       "The label C1,X of column 2 holds a comma, which no customer id holds",
       "1 Line: DATE\t"},
      {"a semicolon",
       {"DATE", "C1", "C2;X"},
       2,
       "The label C2;X of column 3 holds a semicolon, which no customer id holds",
       "1 Line: DATE\t"},
      {"a value without a label",
       {"DATE", "C1", "C2"},
       3,
       "Column 4 holds a value, but has no label",
       "2 Line: 2005-02-01 1:00\t"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.oddity);
    ImportFixture f;
    f.addCustomer("C1", 1);
    f.addDays("C1", 1, QDate(2005, 2, 1), 1, std::vector<float>(24, 9));
    const QStringList before = f.dump();
    QStringList lines{c.labels.join('\t')};
    for (int h = 1; h <= 24; ++h)
      lines << QString("2005-02-01 %1:00").arg(h) + QString("\t%1").arg(h).repeated(c.values);
    const QString path = f.file("wide.txt", ImportFixture::lines(lines));
    EXPECT_EQ(f.import(path, HourReader()), FileOutcome::Failed);
    EXPECT_EQ(f.dump(), before);
    ASSERT_EQ(f.messages().size(), 1);
    EXPECT_TRUE(f.messages().front().startsWith(c.message + " in file: " + path + "\n Lineno :" + c.line))
        << f.messages().front().toStdString();
  }
}

TEST(HourFileImport, EmptyCellsPastTheLastLabelAreNothingAndLabelsFoldAsIdsDo) {
  // A day file registers "straße"; the hour file's label in upper case is the same customer, and
  // its trailing tabs (on the label line too) hold nothing.
  ImportFixture f;
  const QString street = QString::fromUtf8("straße");
  ASSERT_EQ(f.import(f.file("d.txt",
                            ImportFixture::lines({"SINGLECUSTID\tDATE\tINTERVALS\t1", street + "\t2005-01-01\t1\t5"})),
                     [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadDayFile(s, 1, w, p); }),
            FileOutcome::Stored)
      << f.messages().join('\n').toStdString();
  QStringList lines{"DATE\t" + street + "\t\t"};
  for (int h = 1; h <= 24; ++h) lines << QString("2005-02-01 %1:00\t%2\t\t").arg(h).arg(h);
  ASSERT_EQ(f.import(f.file("h.txt", ImportFixture::lines(lines)), HourReader()), FileOutcome::Stored)
      << f.messages().join('\n').toStdString();
  EXPECT_EQ(kw::test::RowTexts(f.db(), "SELECT SINGLECUSTID FROM SINGLECUSTINFO"), QStringList{street});
  EXPECT_EQ(f.values(street, QDate(2005, 2, 1)), Series(1));
}

TEST(HourFileImport, TheFileTellsTheOrderOfItsDatesOrTheUserDoesNeverTheMachineSilently) {
  // 1 to 3 February 2026 written day first, as a machine of nb_NO writes them, imported here
  // (en_US, month first): no day above 12 tells the order.
  QStringList lines{"DATE\tC1"};
  for (int d = 1; d <= 3; ++d) {
    for (int h = 1; h <= 24; ++h)
      lines << QString("%1.02.2026 %2:00\t%3").arg(d, 2, 10, QChar('0')).arg(h, 2, 10, QChar('0')).arg(h);
  }
  {
    SCOPED_TRACE("the user says day first");
    ImportFixture f;
    f.prompter().answer(kw::session::Button::Yes);
    ASSERT_EQ(f.import(f.file("h.txt", ImportFixture::lines(lines)), HourReader(), LocaleDates()), FileOutcome::Stored)
        << f.messages().join('\n').toStdString();
    EXPECT_EQ(f.rows(), 3);
    EXPECT_EQ(f.values("C1", QDate(2026, 2, 1)), Series(1));
    EXPECT_EQ(f.values("C1", QDate(2026, 2, 3)), Series(1));
    EXPECT_FALSE(f.day("C1", QDate(2026, 1, 2)).found);
    ASSERT_EQ(f.prompter().questions().size(), 1);
    EXPECT_TRUE(f.prompter().questions()[0].contains("01.02.2026")) << f.prompter().questions()[0].toStdString();
  }
  {
    SCOPED_TRACE("the order cannot be told");
    ImportFixture f;
    f.prompter().answer(kw::session::Button::Cancel);
    EXPECT_EQ(f.import(f.file("h.txt", ImportFixture::lines(lines)), HourReader(), LocaleDates()), FileOutcome::Failed);
    EXPECT_EQ(f.rows(), 0);
    EXPECT_TRUE(f.messages().join('\n').contains("The order of day and month in the dates of the file cannot be told."))
        << f.messages().join('\n').toStdString();
  }
  {
    SCOPED_TRACE("a day above 12 on the last line tells");
    QStringList told = lines;
    told << "13.02.2026 01:00\t1";
    ImportFixture f;
    ASSERT_EQ(f.import(f.file("h.txt", ImportFixture::lines(told)), HourReader(), LocaleDates()), FileOutcome::Stored)
        << f.messages().join('\n').toStdString();
    EXPECT_TRUE(f.prompter().questions().isEmpty());
    EXPECT_EQ(f.values("C1", QDate(2026, 2, 2)), Series(1));
    EXPECT_FALSE(f.day("C1", QDate(2026, 1, 2)).found);
  }
  {
    SCOPED_TRACE("lines that disagree");
    QStringList mixed = lines;
    mixed[5] = "02.14.2026 05:00\t5";
    mixed << "13.02.2026 01:00\t1";
    ImportFixture f;
    EXPECT_EQ(f.import(f.file("h.txt", ImportFixture::lines(mixed)), HourReader(), LocaleDates()), FileOutcome::Failed);
    EXPECT_EQ(f.rows(), 0);
    EXPECT_TRUE(f.messages().join('\n').contains(
        "The dates of line 74 put the day and the month in the other order than the dates before it."))
        << f.messages().join('\n').toStdString();
  }
}

TEST(HourFileImport, AFileNoOrderOfItsDatesCouldReadIsRefusedWithoutAskingTheOrder) {
  // Days 1 to 3 in digits this machine reads, with another locale's word after the time.
  QStringList lines{"DATE\tC1"};
  for (int d = 1; d <= 3; ++d) {
    for (int h = 1; h <= 12; ++h)
      lines << QString("%1.02.2026 %2:00 %3\t%4").arg(d, 2, 10, QChar('0')).arg(h).arg(QChar(0x635)).arg(h);
  }
  ImportFixture f;
  FileImportOptions options = LocaleDates();
  options.refuseUnreadable = RefuseUnreadableHourFile;
  const QString path = f.file("h.txt", ImportFixture::lines(lines));
  EXPECT_EQ(f.import(path, HourReader(), options), FileOutcome::Failed);
  EXPECT_TRUE(f.prompter().questions().isEmpty()) << f.prompter().questions().join('\n').toStdString();
  EXPECT_EQ(f.rows(), 0);
  EXPECT_TRUE(f.messages().join('\n').startsWith("Unreadable time stamp: 01.02.2026 1:00 " + QString(QChar(0x635)) +
                                                 " in file: " + path + "\n Lineno :2 Line: "))
      << f.messages().join('\n').toStdString();
  // Whatever follows a time's seconds is passed over, but not another locale's word for before or
  // after noon: the morning's and the afternoon's quarter hours would be taken for one.
  for (const QString& word : {QString(QChar(0x635)), QString(QChar(0x645)), QStringLiteral("E PARADITES,")}) {
    SCOPED_TRACE(word.toStdString());
    const QString half = f.file("half.txt", ImportFixture::lines({"DATE\tC1", "01.02.2026 12:15:00 " + word + "\t1"}));
    EXPECT_THROW(RefuseUnreadableHourFile(half), ImportError);
  }
  EXPECT_NO_THROW(
      RefuseUnreadableHourFile(f.file("utc.txt", ImportFixture::lines({"DATE\tC1", "2026-02-01 12:15:00 UTC\t1"}))));
  // A file it reads in some order is left to the question, as before; a value in a notation this
  // machine does not write is refused at its line as the stamp is.
  lines[1].replace(QString(" ") + QChar(0x635), QString());
  EXPECT_NO_THROW(RefuseUnreadableHourFile(f.file("fine.txt", ImportFixture::lines(lines))));
  lines[1].replace("\t1", QString("\t1") + QChar(0x66B) + "5");
  const QString value = f.file("value.txt", ImportFixture::lines(lines));
  try {
    RefuseUnreadableHourFile(value);
    ADD_FAILURE() << "a value no reader here reads was let through";
  } catch (const ImportError& e) {
    EXPECT_TRUE(e.message().startsWith("Invalid value for C1: 1" + QString(QChar(0x66B)) + "5")) << e.what();
  }
}

TEST(HourFileImport, QuarterHoursStampedAsThisMachineWritesGeneralDatesLandOnTheirOwnDaysWithoutAQuestion) {
  // Fourteen days of quarter hours from 1 February 2026, each stamped with the general date of the
  // time that ends it ("01.02.2026 00.15.00" in da_DK, "1.2.2026 0.15.00" in fi_FI, "2/1/26 12:15:00
  // AM" in en_US; the midnight that ends a day as the date alone); a quarter hour of hour h holds h.
  for (const QLocale& locale :
       {QLocale(QLocale::Danish, QLocale::Denmark), QLocale(QLocale::Finnish, QLocale::Finland),
        QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::NorwegianBokmal, QLocale::Norway)}) {
    const kw::test::LocaleGuard scoped(locale);
    SCOPED_TRACE(locale.name().toStdString());
    QStringList lines{"DATE\tC1"};
    const QDateTime start = kw::session::WallClock(QDate(2026, 2, 1));
    for (int q = 1; q <= 14 * 96; ++q) {
      const int hour = ((q - 1) % 96) / 4 + 1;
      lines << kw::session::GeneralDate(start.addSecs(q * 900)) + "\t" + QString::number(hour);
    }
    ImportFixture f;
    ASSERT_EQ(f.import(f.file("q.txt", ImportFixture::lines(lines)), HourReader(), LocaleDates()), FileOutcome::Stored)
        << f.messages().join('\n').toStdString();
    EXPECT_TRUE(f.prompter().questions().isEmpty()) << f.prompter().questions().join('\n').toStdString();
    EXPECT_EQ(f.rows(), 14);
    for (int d = 1; d <= 14; ++d) EXPECT_EQ(f.values("C1", QDate(2026, 2, d)), Series(1)) << "day " << d;
  }
}

// Hour files of one meter whose days are all from 1 to 12, written in another locale's notation of
// this machine's own form ("1/2/26" is 1 February to en_AU and 2 January to en_US): each day lands
// where its writer meant, without a question, as the series of its days shows the order. The last
// hour of a day is stamped 24:00 of that day, so that no date beyond the 12th tells it.
TEST(HourFileImport, DaysOnlyFromOneToTwelveWrittenByAnotherLocaleInThisMachinesFormLandOnTheirOwnDays) {
  const QLocale us(QLocale::English, QLocale::UnitedStates), au(QLocale::English, QLocale::Australia);
  const struct {
    QLocale writer, reader;
    int days;
    int minutes;  // between two lines
  } cases[] = {{au, us, 7, 15}, {au, us, 12, 60}, {us, au, 3, 60}};
  for (const auto& c : cases) {
    const kw::test::LocaleGuard scoped(c.reader);
    SCOPED_TRACE(c.writer.name().toStdString() + " -> " + c.reader.name().toStdString());
    QStringList lines{"DATE\tC1"};
    for (int d = 1; d <= c.days; ++d) {
      const QString date = c.writer.toString(QDate(2026, 2, d), QLocale::ShortFormat);
      for (int m = c.minutes; m <= 1440; m += c.minutes)
        lines << date + QString(" %1:%2\t%3")
                            .arg(m / 60, 2, 10, QChar('0'))
                            .arg(m % 60, 2, 10, QChar('0'))
                            .arg((m - 1) / 60 + 1);
    }
    ImportFixture f;
    ASSERT_EQ(f.import(f.file("h.txt", ImportFixture::lines(lines)), HourReader(), LocaleDates()), FileOutcome::Stored)
        << f.messages().join('\n').toStdString();
    EXPECT_TRUE(f.prompter().questions().isEmpty()) << f.prompter().questions().join('\n').toStdString();
    EXPECT_EQ(f.rows(), c.days);
    for (int d = 1; d <= c.days; ++d) EXPECT_EQ(f.values("C1", QDate(2026, 2, d)), Series(1)) << "day " << d;
  }
}

// Every locale's own general date and time, its word for before or after noon wherever its time
// form puts it and whatever follows it ("1.2.26 12:15:00 E PARADITES," of sq_AL), reads back in the
// hour file: two days of quarter hours, a quarter hour of hour h holding h.
TEST(HourFileImport, EveryLocalesOwnGeneralDatesAndTimesReadBack) {
  ImportFixture f;
  // Hundreds of files, each its own transaction: not each waiting for the disk.
  f.db().exec("PRAGMA synchronous = OFF");
  const QDateTime start = kw::session::WallClock(QDate(2026, 2, 1));
  int n = 0;
  for (const QLocale& locale :
       QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
    const kw::test::LocaleGuard scoped(locale);
    SCOPED_TRACE(locale.name().toStdString());
    const QString id = QString("L%1").arg(++n);
    QStringList lines{"DATE\t" + id};
    for (int q = 1; q <= 2 * 96; ++q)
      lines << kw::session::GeneralDate(start.addSecs(q * 900)) + "\t" + QString::number(((q - 1) % 96) / 4 + 1);
    ASSERT_EQ(f.import(f.file(id + ".txt", ImportFixture::lines(lines)), HourReader(), LocaleDates()),
              FileOutcome::Stored)
        << lines[49].toStdString() << "\n"
        << f.messages().join('\n').toStdString();
    EXPECT_EQ(f.values(id, QDate(2026, 2, 1)), Series(1)) << lines[49].toStdString();
    EXPECT_EQ(f.values(id, QDate(2026, 2, 2)), Series(1)) << lines[49].toStdString();
  }
  EXPECT_TRUE(f.prompter().questions().isEmpty()) << f.prompter().questions().join('\n').toStdString();
  EXPECT_EQ(f.rows(), 2 * n);
}

// Every locale's own short date and time ("1. 02. 26 00:15" of sl_SI, "01/02 2026 00:15" of kkj_CM,
// "26/2/1 00:15" of eu_ES, "2026-02-01 00 h 15" of fr_CA, "2026/2/1 B0:15" of zh_TW, its own digits
// and words), with values in its own decimal mark ("1٫5"), reads back in the hour file without a
// question: two days of quarter hours, a quarter hour of hour h holding h and a half.
TEST(HourFileImport, EveryLocalesOwnShortDatesTimesAndNumbersReadBack) {
  ImportFixture f;
  f.db().exec("PRAGMA synchronous = OFF");
  const QDateTime start = kw::session::WallClock(QDate(2026, 2, 1));
  int n = 0;
  QSet<QString> forms;
  for (const QLocale& locale :
       QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
    const QString form = locale.dateFormat(QLocale::ShortFormat) + '|' + locale.timeFormat(QLocale::ShortFormat) + '|' +
                         locale.decimalPoint() + '|' + locale.zeroDigit() + '|' + locale.amText();
    if (form.contains("MMM") || forms.contains(form)) continue;
    forms.insert(form);
    const kw::test::LocaleGuard scoped(locale);
    SCOPED_TRACE(locale.name().toStdString());
    const QString id = QString("L%1").arg(++n);
    QStringList lines{"DATE\t" + id};
    for (int q = 1; q <= 2 * 96; ++q) {
      const QDateTime t = start.addSecs(q * 900);
      lines << locale.toString(t.date(), QLocale::ShortFormat) + ' ' + locale.toString(t.time(), QLocale::ShortFormat) +
                   '\t' + QString::number(((q - 1) % 96) / 4 + 1) + locale.decimalPoint() + '5';
    }
    ASSERT_EQ(f.import(f.file(id + ".txt", ImportFixture::lines(lines)), HourReader(), LocaleDates()),
              FileOutcome::Stored)
        << lines[49].toStdString() << "\n"
        << f.messages().join('\n').toStdString();
    EXPECT_EQ(f.values(id, QDate(2026, 2, 1)), Series(1.5f)) << lines[49].toStdString();
    EXPECT_EQ(f.values(id, QDate(2026, 2, 2)), Series(1.5f)) << lines[49].toStdString();
  }
  EXPECT_TRUE(f.prompter().questions().isEmpty()) << f.prompter().questions().join('\n').toStdString();
  EXPECT_EQ(f.rows(), 2 * n);
}

// Under a locale that writes its own dates with a year of two digits first ("yy/MM/dd" of ak_GH),
// dates written with the same mark but a year of four digits last ("01/02/2026" of en_DK) are dates
// of another form: their order is asked once, never taken as this machine's, and each day lands
// where its writer put it.
TEST(HourFileImport, DatesWithTheirYearLastAreAskedAboutWhereThisMachineWritesItsYearFirst) {
  QStringList lines{"DATE\tC1"};
  for (int d = 1; d <= 7; ++d) {
    for (int q = 1; q <= 96; ++q)
      lines << QString("%1/02/2026 %2.%3.00\t%4")
                   .arg(d + q / 96, 2, 10, QChar('0'))
                   .arg(q % 96 / 4, 2, 10, QChar('0'))
                   .arg(q % 4 * 15, 2, 10, QChar('0'))
                   .arg((q - 1) / 4 + 1);
  }
  for (const char* reader : {"ak_GH", "eu_ES", "ne_NP"}) {
    const kw::test::LocaleGuard scoped{QLocale(reader)};
    SCOPED_TRACE(reader);
    ImportFixture f;
    f.prompter().answer(kw::session::Button::Yes);
    ASSERT_EQ(f.import(f.file("h.txt", ImportFixture::lines(lines)), HourReader(), LocaleDates()), FileOutcome::Stored)
        << f.messages().join('\n').toStdString();
    EXPECT_EQ(f.prompter().questions().size(), 1);
    EXPECT_EQ(f.rows(), 7);
    for (int d = 1; d <= 7; ++d) EXPECT_EQ(f.values("C1", QDate(2026, 2, d)), Series(1)) << "day " << d;
  }
}
