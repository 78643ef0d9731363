// The case's metered load as METEREDLOAD.TXT: what the export writes, what the import stores, and
// how it refuses a text without storing anything.
#include "casesetup/metered_load_text.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>

#include "casesetup/metered_load_days.h"
#include "model_fixture.h"
#include "session/current_case.h"
#include "session/format.h"

using namespace kw::casesetup;
using kw::session::Button;
using kw::test::TestEnv;

namespace {

class MeteredLoadTextTest : public ::testing::Test {
 protected:
  MeteredLoadTextTest() {
    s.MainConnection.open(env.newMainDatabase("main.db", {"TWO", "OTHER"}));
    useCase("TWO", 60);
  }

  void useCase(const QString& caseId, int minutes) {
    s.MainConnection.exec("UPDATE CASEDATA SET INTEGRATIONPERIOD = ? WHERE CASEID = ?", {minutes, caseId});
    s.Case.CurrentCaseId = caseId;
    kw::session::ReadCase(s.MainConnection, s.prompter(), s.Case);
  }
  void storeDay(const QString& caseId, const QDate& date, const std::vector<float>& values) {
    kw::test::AddMeteredLoadDay(s.MainConnection, "NO", caseId, date, values);
  }
  QStringList storedDays() { return kw::test::MeteredLoadDayTexts(s.MainConnection); }
  static std::vector<float> Ramp(int n, float step) {
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = 10 + step * static_cast<float>(i);
    return v;
  }
  // A header of COUNTRYID, CASEID, DATE, INTERVALS and `n` numbered columns, and one day line.
  static QString Text(int n, const QString& date = "1/2/2025", const QString& count = "") {
    QString head = "COUNTRYID\tCASEID\tDATE\tINTERVALS";
    QString line = "NO\tTWO\t" + date + "\t" + (count.isEmpty() ? QString::number(n) : count);
    for (int i = 1; i <= n; ++i) {
      head += "\t" + QString::number(i);
      line += "\t" + QString::number(i) + ".5";
    }
    return head + "\r\n" + line + "\r\n";
  }

  TestEnv env;
  kw::session::Session& s = env.session;
};

}  // namespace

TEST_F(MeteredLoadTextTest, ExportImportsBackOntoTheSameDays) {
  for (const int minutes : {60, 15}) {
    useCase("TWO", minutes);
    const int n = s.Case.IntervalsPerDay;
    s.MainConnection.exec("DELETE FROM METEREDLOAD");
    storeDay("TWO", QDate(2025, 1, 1), Ramp(n, 0.25f));
    storeDay("TWO", QDate(2025, 1, 2), Ramp(n, -0.125f));
    const QStringList before = storedDays();
    int skipped = -1;
    const QString text = ExportMeteredLoad(s, &skipped);
    EXPECT_EQ(skipped, 0);
    EXPECT_TRUE(text.startsWith("COUNTRYID\tCASEID\tDATE\tINTERVALS\t1\t2\t3\t"));
    EXPECT_TRUE(text.contains("\r\nNO\tTWO\t1/1/2025\t" + QString::number(n) + "\t10.000\t10.250\t")) << minutes;
    s.MainConnection.exec("DELETE FROM METEREDLOAD");
    env.prompter.clearLog();
    env.prompter.answer(Button::Yes);
    const MeteredLoadImport done = ImportMeteredLoadText(s, text);
    EXPECT_TRUE(done.Ok);
    EXPECT_EQ(env.prompter.questions(), QStringList{"Save all changes?"});
    EXPECT_EQ(env.prompter.messages(), QStringList{"2 records are updated in METEREDLOAD"});
    EXPECT_EQ(storedDays(), before) << minutes;
  }
}

TEST_F(MeteredLoadTextTest, ExportShowsACoarserDayRepeatedAndSkipsUnreadableDays) {
  useCase("TWO", 15);
  storeDay("TWO", QDate(2025, 1, 1), Ramp(24, 1));
  kw::test::AddRow(s.MainConnection, "METEREDLOAD",
                   {{"COUNTRYID", "NO"}, {"CASEID", "TWO"}, {"DATE", "2025-01-02"}, {"INTERVALS", 24}});
  int skipped = 0;
  const QString text = ExportMeteredLoad(s, &skipped);
  EXPECT_EQ(skipped, 1);
  const QStringList lines = text.split("\r\n");
  ASSERT_EQ(lines.size(), 3) << "the header, one day and the end of the last line";
  EXPECT_TRUE(lines[1].startsWith("NO\tTWO\t1/1/2025\t96\t10.000\t10.000\t10.000\t10.000\t11.000\t"))
      << lines[1].toStdString();
  env.prompter.answer(Button::Yes);
  EXPECT_TRUE(ImportMeteredLoadText(s, text).Ok) << "INTERVALS is the number of values written";
}

TEST_F(MeteredLoadTextTest, GridCopyLabelsAndColumnZeroAreRead) {
  useCase("TWO", 15);
  QString head = "COUNTRYID\tCASEID\tDATE\t0";
  QString line = "NO\tOTHER\t1/3/2025\t999";
  const QStringList captions = IntervalCaptions(96);
  for (int i = 0; i < 96; ++i) {
    head += "\t" + captions[i];
    line += "\t" + QString::number(i) + ",5";
  }
  env.prompter.answer(Button::Yes);
  // Four labels before the intervals: the count is the labels less three, 97, until the INTERVALS
  // cell says otherwise; a column labelled 0 counts as a label but stands for no interval.
  const QString countFromLabels = head + "\r\n" + line + "\r\n";
  EXPECT_FALSE(ImportMeteredLoadText(s, countFromLabels).Ok);
  EXPECT_TRUE(env.prompter.messages().back().startsWith("Illegal interval no  97 in file: "));

  head.replace("\t0\t", "\tINTERVALS\t");
  line.replace("\t999\t", "\t96\t");
  env.prompter.clearLog();
  env.prompter.answer(Button::Yes);
  EXPECT_TRUE(ImportMeteredLoadText(s, head + "\r\n" + line).Ok) << env.prompter.texts().join("\n").toStdString();
  const QStringList days = storedDays();
  ASSERT_EQ(days.size(), 1);
  EXPECT_TRUE(days[0].startsWith("OTHER 2025-01-03 96 0.50 1.50 2.50 3.50 4.50 ")) << days[0].toStdString();
  EXPECT_EQ(s.Case.CurrentCaseId, "TWO") << "the ids of the lines do not change the current case";
  EXPECT_EQ(s.Case.CurrentCountryId, "NO");
}

// A line whose COUNTRYID or CASEID cell is empty is a day of the current case; a line that names
// another case stays that case's.
TEST_F(MeteredLoadTextTest, ALineThatNamesNoCountryOrCaseIsADayOfTheCurrentCase) {
  const QString head = Text(24).section("\r\n", 0, 0);
  QString values;
  for (int i = 1; i <= 24; ++i) values += "\t1";
  const QString text = head + "\r\n\t\t1/3/2025\t24" + values + "\r\nNO\t\t1/4/2025\t24" + values +
                       "\r\n\tOTHER\t1/5/2025\t24" + values + "\r\n";
  env.prompter.answer(Button::Yes);
  ASSERT_TRUE(ImportMeteredLoadText(s, text).Ok) << env.prompter.texts().join("\n").toStdString();
  QStringList stored;
  QSqlQuery q = s.MainConnection.query("SELECT COUNTRYID, CASEID FROM METEREDLOAD ORDER BY \"DATE\"");
  while (q.next()) stored << q.value(0).toString() + "/" + q.value(1).toString();
  EXPECT_EQ(stored, (QStringList{"NO/TWO", "NO/TWO", "NO/OTHER"}));
}

TEST_F(MeteredLoadTextTest, ARefusedLineStopsTheImportAndStoresNothing) {
  const QString canceled = "\n Please correct the error. \n All updates from the import are canceled.";
  const QString first = "NO\tTWO\t1/1/2025\t2\t1\t2\r\n";
  struct Case {
    QString text;
    QString message;
  };
  const Case cases[] = {
      {"COUNTRYID\tCASEID\tDATE\tTEMP\t1\r\nNO\tTWO\t1/1/2025\tx\t1\r\n",
       "Invalid Field in file: TEMP\n The errors are found in the first line of the file,  \n where the column "
       "labels are found. Consult the manual.  \n The file should be in METEREDLOAD.TXT format.\n Lineno :1 Line: "
       "COUNTRYID\tCASEID\tDATE\tTEMP\t1" +
           canceled},
      {"COUNTRYID\tCASEID\tDATE\tINTERVALS\t1\t2\r\n" + first + "NO\tTWO\t1/2/2025\t3\t1\t2\r\n",
       "Missing data for interval no  3 in file: \n Lineno :2 Line: NO\tTWO\t1/2/2025\t3\t1\t2" + canceled},
      {"COUNTRYID\tCASEID\tDATE\tINTERVALS\t1\t2\r\n" + first + "NO\tTWO\t1/2/2025\t1\t1\t2\r\n",
       "Illegal interval no  2 in file: \n Lineno :2 Line: NO\tTWO\t1/2/2025\t1\t1\t2" + canceled},
      {"COUNTRYID\tCASEID\tDATE\tINTERVALS\t1\t97\r\nNO\tTWO\t1/1/2025\t1\t1\t2\r\n",
       "Illegal interval no  97 in file: \n Lineno :1 Line: NO\tTWO\t1/1/2025\t1\t1\t2" + canceled},
      {"COUNTRYID\tCASEID\tDATE\tINTERVALS\t1\r\nNO\tTWO\t1/1/2025\t0\t1\r\n",
       "Illegal interval no  0 in file: \n Lineno :1 Line: NO\tTWO\t1/1/2025\t0\t1" + canceled},
      {"COUNTRYID\tCASEID\tDATE\tINTERVALS\t1\t2\r\n" + first + "NO\tTWO\t2/31/2025\t2\t1\t2\r\n",
       "An error occurred, :The DATE \"2/31/2025\" is no date.\n Lineno :2 Line: NO\tTWO\t2/31/2025\t2\t1\t2" +
           canceled},
      {"COUNTRYID\tCASEID\tDATE\tINTERVALS\t1\t2\r\n" + first + "NO\tTWO\t1/2/2025\t2.5\t1\t2\r\n",
       "An error occurred, :The INTERVALS \"2.5\" is no whole number.\n Lineno :2 Line: NO\tTWO\t1/2/2025\t2.5\t1\t2" +
           canceled},
      {"COUNTRYID\tCASEID\tDATE\tINTERVALS\t1\t2\r\n" + first + "NO\tTWO\t1/2/2025\t2\t1\t4e38\r\n",
       "An error occurred, :The value \"4e38\" of interval 2 is too large.\n Lineno :2 Line: "
       "NO\tTWO\t1/2/2025\t2\t1\t4e38" +
           canceled},
      // A value read by its leading digits would store 1 (and 0 for a word).
      {"COUNTRYID\tCASEID\tDATE\tINTERVALS\t1\t2\r\n" + first + "NO\tTWO\t1/2/2025\t2\t1x5\t2\r\n",
       "An error occurred, :The value \"1x5\" of interval 1 is no number.\n Lineno :2 Line: "
       "NO\tTWO\t1/2/2025\t2\t1x5\t2" +
           canceled},
      {"COUNTRYID\tCASEID\tDATE\tINTERVALS\t1\t2\r\n" + first + "NO\tTWO\t1/2/2025\t2\t1\tabc\r\n",
       "An error occurred, :The value \"abc\" of interval 2 is no number.\n Lineno :2 Line: "
       "NO\tTWO\t1/2/2025\t2\t1\tabc" +
           canceled},
  };
  for (const Case& c : cases) {
    env.prompter.clearLog();
    const MeteredLoadImport done = ImportMeteredLoadText(s, c.text);
    EXPECT_FALSE(done.Ok);
    EXPECT_EQ(env.prompter.messages(), QStringList{c.message});
    EXPECT_TRUE(env.prompter.questions().isEmpty());
    EXPECT_TRUE(storedDays().isEmpty()) << c.message.toStdString();
  }
  EXPECT_FALSE(s.MainConnection.inTransaction());
  EXPECT_FALSE(s.Busy.IsBusy());
}

// A day whose packing cannot hold one value beside the others (1e20 beside 1.5 … 24.5, which would
// all read back as one value) is refused at its line, and nothing of the text is stored.
TEST_F(MeteredLoadTextTest, ADayThePackingCannotHoldIsRefusedAtItsLine) {
  const QString text = Text(24);
  QString spike = "NO\tTWO\t1/3/2025\t24";
  for (int i = 1; i <= 24; ++i) spike += i == 5 ? QString("\t1e20") : "\t" + QString::number(i) + ".5";
  EXPECT_FALSE(ImportMeteredLoadText(s, text + spike + "\r\n").Ok);
  ASSERT_EQ(env.prompter.messages().size(), 1);
  const QString message = env.prompter.messages().front();
  EXPECT_TRUE(message.startsWith("An error occurred, :The value 1e20 of case TWO on " +
                                 kw::session::GeneralDate(QDate(2025, 1, 3)) +
                                 ", interval 5, cannot be stored beside the day's other values: with it, the value "
                                 "1.5 of interval 1 would read back as "))
      << message.toStdString();
  EXPECT_TRUE(message.endsWith("\n Lineno :2 Line: " + spike +
                               "\n Please correct the error. \n All updates from the import are canceled."))
      << message.toStdString();
  EXPECT_TRUE(storedDays().isEmpty());
  EXPECT_FALSE(s.MainConnection.inTransaction());
}

// A meter's error code beside the day's hours (9999999 or 1e6 beside 1.5 … 24.5, which would read
// them back as 1.5 and flattened onto it) is refused at its line as well.
TEST_F(MeteredLoadTextTest, AnErrorCodeBesideTheHoursIsRefusedAtItsLine) {
  for (const QString code : {"9999999", "1e6"}) {
    SCOPED_TRACE(code.toStdString());
    env.prompter.clearLog();
    QString day = "NO\tTWO\t1/3/2025\t24";
    for (int i = 1; i <= 24; ++i) day += i == 5 ? "\t" + code : "\t" + QString::number(i) + ".5";
    EXPECT_FALSE(ImportMeteredLoadText(s, Text(24) + day + "\r\n").Ok);
    ASSERT_EQ(env.prompter.messages().size(), 1);
    const QString message = env.prompter.messages().front();
    EXPECT_TRUE(message.startsWith("An error occurred, :The value " + code + " of case TWO on " +
                                   kw::session::GeneralDate(QDate(2025, 1, 3)) +
                                   ", interval 5, cannot be stored beside the day's other values: with it, the value "
                                   "2.5 of interval 2 would read back as 1.5"))
        << message.toStdString();
    EXPECT_TRUE(message.contains("\n Lineno :2 Line: " + day)) << message.toStdString();
    EXPECT_TRUE(storedDays().isEmpty());
  }
}

TEST_F(MeteredLoadTextTest, NoToSaveEmptyClipboardAndEmptyLabelLine) {
  storeDay("TWO", QDate(2025, 1, 2), Ramp(24, 1));
  const QStringList before = storedDays();
  env.prompter.answer(Button::No);
  EXPECT_FALSE(ImportMeteredLoadText(s, Text(24)).Ok);
  EXPECT_EQ(env.prompter.messages(), QStringList{"No records are updated in METEREDLOAD"});
  EXPECT_EQ(storedDays(), before);

  env.prompter.clearLog();
  EXPECT_FALSE(ImportMeteredLoad(s, true, QString()).Ok);
  EXPECT_FALSE(ImportMeteredLoad(s, true, "\r\nNO\tTWO\r\n").Ok);
  EXPECT_EQ(env.prompter.messages(), (QStringList{"Clipboard empty", "No fields in file !"}));
  EXPECT_EQ(storedDays(), before);
}

TEST_F(MeteredLoadTextTest, AFileIsPickedReadToItsFirstEmptyLineAndMayBeCancelled) {
  const QString path = env.path("METEREDLOAD.TXT");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write((Text(24) + "\r\nNO\tTWO\tnot read\r\n").toUtf8());
  file.close();
  env.prompter.cancel();
  EXPECT_FALSE(ImportMeteredLoad(s, false).Ok);
  EXPECT_TRUE(env.prompter.messages().isEmpty());
  ASSERT_EQ(env.prompter.fileRequests.size(), 1u);
  EXPECT_EQ(env.prompter.fileRequests[0].title, "Import METEREDLOAD data");
  EXPECT_EQ(env.prompter.fileRequests[0].filter, "Txt files (*.txt)");

  env.prompter.answerFile(path).answer(Button::Yes);
  EXPECT_TRUE(ImportMeteredLoad(s, false).Ok);
  EXPECT_EQ(
      env.prompter.messages(),
      (QStringList{"The file ends at its empty line, Lineno :2 (line 3 of the file): 1 line after it was not read.",
                   "1 records are updated in METEREDLOAD"}));
  ASSERT_EQ(storedDays().size(), 1);
  EXPECT_TRUE(storedDays()[0].startsWith("TWO 2025-01-02 24 1.50 2.50 "));
}

// Pasted text is read to its end: an empty line before further days refuses the paste naming it,
// while line ends at the very end are no line. A file ends at its first empty line and says how
// many lines with text it left unread, before the question.
TEST_F(MeteredLoadTextTest, PastedTextHasNoEmptyLineAndAFileSaysWhatItLeftUnread) {
  const QString second = "NO\tTWO\t1/3/2025\t1\t5\r\n";
  const QString head = "COUNTRYID\tCASEID\tDATE\tINTERVALS\t1\r\nNO\tTWO\t1/2/2025\t1\t4\r\n";
  for (const QString& gap : {QString("\r\n"), QString("   \n")}) {
    env.prompter.clearLog();
    EXPECT_FALSE(ImportMeteredLoad(s, true, head + gap + second).Ok);
    EXPECT_EQ(env.prompter.messages(),
              QStringList{"Empty line in the pasted text: \n Lineno :2 (line 3 of the text)\n Please correct the "
                          "error. \n All updates from the import are canceled."});
    EXPECT_TRUE(env.prompter.questions().isEmpty());
    EXPECT_TRUE(storedDays().isEmpty());
  }
  for (const QString& end : {QString(), QString("\r\n"), QString("\r\n  \r\n\r\n"), QString("\n\n")}) {
    env.prompter.clearLog();
    env.prompter.answer(Button::Yes);
    EXPECT_TRUE(ImportMeteredLoad(s, true, head + second + end).Ok) << env.prompter.texts().join("\n").toStdString();
    EXPECT_EQ(env.prompter.messages(), QStringList{"2 records are updated in METEREDLOAD"});
  }
  EXPECT_EQ(storedDays().size(), 2);

  s.MainConnection.exec("DELETE FROM METEREDLOAD");
  env.prompter.clearLog();
  env.prompter.answer(Button::No);
  EXPECT_FALSE(ImportMeteredLoadText(s, head + "\r\n" + second + " \r\n" + second + "\r\n\r\n").Ok);
  EXPECT_EQ(
      env.prompter.messages(),
      (QStringList{"The file ends at its empty line, Lineno :2 (line 3 of the file): 2 lines after it were not read.",
                   "No records are updated in METEREDLOAD"}));
  EXPECT_EQ(env.prompter.questions(), QStringList{"Save all changes?"});
}

// The metered load of a case measured in local time: 25 hours on the day summer time ends (26
// October 2025), 23 on the day it begins (30 March), in hours and, under hour labels, quarter hours.
// Each is stored as its day's 24 hours at the line's resolution; such a count on another day, which
// no meter measures, refuses the text naming its line; a day of 24 hours is stored as it is.
TEST_F(MeteredLoadTextTest, TheDaysSummerTimeEndsAndBeginsAreStoredAsTheirTwentyFourHours) {
  const struct {
    QString date;
    int hours;
    int perHour;        // values an hour, under the labels H-hh/k to H-25 (1: numbered labels 1 … 25)
    QString refusedOn;  // the day a refusal names; empty: stored
  } cases[] = {
      {"10/26/2025", 25, 1, {}},         {"10/26/2025", 25, 4, {}}, {"3/30/2025", 23, 1, {}},
      {"3/30/2025", 23, 4, {}},          {"3/23/2025", 24, 1, {}},  {"3/23/2025", 25, 1, "3/23/25"},
      {"10/26/2025", 23, 4, "10/26/25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hours << " hours of " << c.perHour << " on " << c.date.toStdString());
    s.MainConnection.exec("DELETE FROM METEREDLOAD");
    env.prompter.clearLog();
    QStringList head{"COUNTRYID", "CASEID", "DATE", "INTERVALS"};
    QStringList line{"NO", "TWO", c.date, QString::number(c.hours * c.perHour)};
    for (int h = 1; h <= 25; ++h) {
      for (int k = 1; k <= c.perHour; ++k)
        head << (c.perHour == 1 ? QString::number(h) : QString("H-%1/%2").arg(h, 2, 10, QChar('0')).arg(k));
    }
    // Each hour's values are its number; the columns beyond the day's hours are left out.
    for (int h = 1; h <= c.hours; ++h) {
      for (int k = 0; k < c.perHour; ++k) line << QString::number(h);
    }
    QFile file(env.path("METEREDLOAD.TXT"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((head.join('\t') + "\r\n" + line.join('\t') + "\r\n").toUtf8());
    file.close();
    env.prompter.answerFile(file.fileName());
    if (c.refusedOn.isEmpty()) env.prompter.answer(Button::Yes);
    const MeteredLoadImport done = ImportMeteredLoad(s, false);
    if (!c.refusedOn.isEmpty()) {
      EXPECT_FALSE(done.Ok);
      ASSERT_EQ(env.prompter.messages().size(), 1);
      const QString day = c.hours == 25 ? "ends, 10/26/25" : "begins, 3/30/25";
      EXPECT_EQ(env.prompter.messages()[0], QString("An error occurred, :A day of %1 hours on %2: only the day "
                                                    "summer time %3, has %1 hours.\n Lineno :1 Line: ")
                                                    .arg(c.hours)
                                                    .arg(c.refusedOn, day) +
                                                line.join('\t') +
                                                "\n Please correct the error. \n All updates from the import are "
                                                "canceled.");
      EXPECT_TRUE(storedDays().isEmpty());
      continue;
    }
    EXPECT_TRUE(done.Ok) << env.prompter.texts().join('\n').toStdString();
    const std::vector<float> hours =
        c.hours == 25
            ? std::vector<float>{1, 2, 7, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}
        : c.hours == 23
            ? std::vector<float>{1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}
            : Ramp(24, 1);
    QStringList stored{"TWO", QDate::fromString(c.date, "M/d/yyyy").toString(Qt::ISODate),
                       QString::number(24 * c.perHour)};
    for (const float v : c.hours == 24 ? Ramp(24, 1) : hours) {
      for (int k = 0; k < c.perHour; ++k) stored << QString::number(c.hours == 24 ? v - 9 : v, 'f', 2);
    }
    EXPECT_EQ(storedDays(), QStringList{stored.join(' ')});
  }
}

// A value in a column after the last label belongs to no interval (a 25th hour under the labels of
// 24): the line is refused naming it, never stored without it; an empty cell or a written 0 there
// is nothing, and so is a written 0 in a 25th hour's column on a day of 24 hours.
TEST_F(MeteredLoadTextTest, AValueAfterTheLabelsIsRefusedAndAWrittenZeroWhereNoHourStandsIsNothing) {
  QStringList head{"COUNTRYID", "CASEID", "DATE", "INTERVALS"};
  QStringList hours;
  for (int h = 1; h <= 24; ++h) {
    head << QString::number(h);
    hours << QString::number(h);
  }
  const QString labels = head.join('\t');
  const struct {
    QString text;
    QString refusal;  // empty: stored
  } cases[] = {
      {labels + "\r\nNO\tTWO\t10/26/2025\t24\t" + hours.join('\t') + "\t25\r\n",
       "An error occurred, :Column 29 holds a value, but has no label.\n Lineno :1 Line: NO\tTWO\t10/26/2025\t24\t" +
           hours.join('\t') + "\t25\n Please correct the error. \n All updates from the import are canceled."},
      {labels + "\r\nNO\tTWO\t10/19/2025\t24\t" + hours.join('\t') + "\t\t0\r\n", {}},
      {labels + "\t25\r\nNO\tTWO\t10/19/2025\t24\t" + hours.join('\t') + "\t0\r\n", {}},
  };
  for (const auto& c : cases) {
    s.MainConnection.exec("DELETE FROM METEREDLOAD");
    env.prompter.clearLog();
    if (c.refusal.isEmpty()) env.prompter.answer(Button::Yes);
    const MeteredLoadImport done = ImportMeteredLoadText(s, c.text);
    if (!c.refusal.isEmpty()) {
      EXPECT_FALSE(done.Ok);
      EXPECT_EQ(env.prompter.messages(), QStringList{c.refusal});
      EXPECT_TRUE(storedDays().isEmpty());
      continue;
    }
    EXPECT_TRUE(done.Ok) << env.prompter.texts().join('\n').toStdString();
    EXPECT_EQ(storedDays().size(), 1);
  }
}

// Under labels 1 to 24 a spring line of 23 values (30 March 2025) is the day summer time begins, as
// under labels to 25: its INTERVALS saying 23 and the 24th cell empty or 0, or the line ending after
// its 23rd value without an INTERVALS column. It is stored as its 24 hours, the hour skipped 0.
TEST_F(MeteredLoadTextTest, ASpringLineOfTwentyThreeValuesUnderLabelsOfTwentyFourIsThatDay) {
  QStringList numbers, values;
  for (int h = 1; h <= 24; ++h) numbers << QString::number(h);
  for (int h = 1; h <= 23; ++h) values << QString::number(h);
  const QString withCount = "COUNTRYID\tCASEID\tDATE\tINTERVALS\t" + numbers.join('\t');
  const QString withoutCount = "COUNTRYID\tCASEID\tDATE\t" + numbers.join('\t');
  QStringList stored{"TWO", "2025-03-30", "24"};
  for (const float v : {1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23})
    stored << QString::number(v, 'f', 2);
  for (const QString& text : {withCount + "\r\nNO\tTWO\t3/30/2025\t23\t" + values.join('\t') + "\t\r\n",
                              withCount + "\r\nNO\tTWO\t3/30/2025\t23\t" + values.join('\t') + "\t0\r\n",
                              withoutCount + "\r\nNO\tTWO\t3/30/2025\t" + values.join('\t') + "\r\n"}) {
    SCOPED_TRACE(text.toStdString());
    s.MainConnection.exec("DELETE FROM METEREDLOAD");
    env.prompter.clearLog();
    env.prompter.answer(Button::Yes);
    EXPECT_TRUE(ImportMeteredLoadText(s, text).Ok) << env.prompter.texts().join('\n').toStdString();
    EXPECT_EQ(storedDays(), QStringList{stored.join(' ')});
  }
}

// A text whose dates write the day first, pasted here (month first): the 13th on its last line
// tells the order for every line; without it the user is asked, and lines that disagree are
// refused naming the line.
TEST_F(MeteredLoadTextTest, TheTextTellsTheOrderOfItsDatesForEveryLine) {
  const QString head = Text(24).section("\r\n", 0, 0);
  QString values;
  for (int i = 1; i <= 24; ++i) values += "\t1";
  const QString days = "NO\tTWO\t01.02.2025\t24" + values + "\r\nNO\tTWO\t02.02.2025\t24" + values + "\r\n";
  const QString told = head + "\r\n" + days + "NO\tTWO\t13.02.2025\t24" + values + "\r\n";
  env.prompter.answer(Button::Yes);  // Save all changes?
  ASSERT_TRUE(ImportMeteredLoadText(s, told, true).Ok) << env.prompter.texts().join("\n").toStdString();
  EXPECT_EQ(env.prompter.questions(), QStringList{"Save all changes?"});
  QStringList stored;
  QSqlQuery q = s.MainConnection.query("SELECT \"DATE\" FROM METEREDLOAD ORDER BY \"DATE\"");
  while (q.next()) stored << q.value(0).toString().left(10);
  EXPECT_EQ(stored, (QStringList{"2025-02-01", "2025-02-02", "2025-02-13"}));

  s.MainConnection.exec("DELETE FROM METEREDLOAD");
  env.prompter.clearLog();
  env.prompter.answer(Button::Cancel);  // the order of the dates
  EXPECT_FALSE(ImportMeteredLoadText(s, head + "\r\n" + days, true).Ok);
  EXPECT_TRUE(env.prompter.messages().last().startsWith(
      "The order of day and month in the dates of the file cannot be told."));
  const QString mixed = head + "\r\n" + days + "NO\tTWO\t02.13.2025\t24" + values + "\r\nNO\tTWO\t13.02.2025\t24" +
                        values + "\r\n";
  EXPECT_FALSE(ImportMeteredLoadText(s, mixed, true).Ok);
  EXPECT_TRUE(env.prompter.messages().last().startsWith(
      "The dates of line 4 put the day and the month in the other order than the dates before it."))
      << env.prompter.messages().last().toStdString();
  EXPECT_TRUE(kw::test::MeteredLoadDayTexts(s.MainConnection).isEmpty());
}
