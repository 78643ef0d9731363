/*
 * Tests for the metered import commands, each run against a fake window and an import fixture that
 * holds a database, input files and a scripted prompter. A test writes its input files through the
 * fixture and scripts the answers before running one `Import*` command. Dialog answers go through
 * `w.onAsk`; message-box answers and file choices are queued on `f.prompter()`. Afterwards it
 * checks four things: what the dialog was asked, which messages were told, which rows and register
 * values were stored, and what the window shows (`spreadsheet`, `text1`, `text2`, `requeries`,
 * `graphs`, `timeSeries.InitDir`). Answers the command never asks for, or questions left without
 * an answer, show up through `allAnswered()` and the question log.
 */
#include "metered/import_commands.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <memory>

#include "fake_metered_window.h"
#include "held_database.h"
#include "import_fixture.h"
#include "scoped_environment.h"
#include "session/dates.h"
#include "session/format.h"

using namespace kw::metered;
using kw::session::Button;
using kw::test::FakeMeteredWindow;
using kw::test::ImportFixture;

namespace {

// Writes a day-format file: a label line, then one line per id with the date, 24 intervals and the
// hour values. Every id gets the same date, and the path is returned.
QString DayFile(ImportFixture& f, const QString& name, const QStringList& ids, const QString& date = "2005-01-01") {
  QStringList lines{"SINGLECUSTID\tDATE\tINTERVALS\t" + kw::test::HourValues()};
  for (const QString& id : ids) lines << id + "\t" + date + "\t24\t" + kw::test::HourValues();
  return f.file(name, ImportFixture::lines(lines));
}

// The dialog answered with files, a factor and a climate id.
std::function<void(TimeSeriesParameters&)> Answer(const QStringList& files, double factor = 1,
                                                  const QString& climate = "1870") {
  // Captures by value, so the lambda still holds the files after the caller's list is gone. Status
  // 0 means the dialog was accepted; the cancel case below sets 1.
  return [=](TimeSeriesParameters& p) {
    p.Filename = files;
    p.MultiplicationFactor = factor;
    p.CLIMATEID = climate;
    p.Status = 0;
  };
}

}  // namespace

TEST(ImportCommands, DayFormatAsksThroughTheDialogAndImportsEachFileOnItsOwn) {
  ImportFixture f;
  FakeMeteredWindow w(f.s, f.db());
  const QString good = DayFile(f, "good.txt", {"A", "B"});
  // The label line starts with an empty field, which the import reports as a file without fields.
  const QString bad = f.file("bad.txt", "\tDATE\n");
  const QString later = DayFile(f, "later.txt", {"C"});
  w.timeSeries.InitDir = "/previous";
  w.onAsk = Answer({good, bad, later}, 2, "1298");
  // Taken before the command so that the check below counts only this command's reread of the
  // customer list.
  const int requeries = w.requeries;
  ImportDayFormatFiles(w);
  ASSERT_EQ(w.asked.size(), 1u);
  const TimeSeriesParameters& p = w.asked[0];
  EXPECT_EQ(p.title, "Select files with day format containing metered data.");
  EXPECT_EQ(p.Filter, "Txt files (*.txt)");
  // On entry the file list holds the filter pattern, not files.
  EXPECT_EQ(p.Filename, QStringList{"*.txt"});
  EXPECT_TRUE(p.ShowMultiplicationFactor);
  EXPECT_FALSE(p.showEnduseId || p.ShowCoupling);
  EXPECT_EQ(p.InitDir, "/previous") << "the folder used last is where the choice starts";
  // A file that fails does not stop the next; the folder of the files is the next start folder.
  EXPECT_EQ(f.messages(), (QStringList{"No fields in file !\n" + bad,
                                       "2 of 3 files were stored.\nStored:\ngood.txt\nlater.txt\nNot stored:\nbad.txt"}));
  // Three rows: A and B from good.txt and C from later.txt; bad.txt adds none.
  EXPECT_EQ(f.rows(), 3);
  EXPECT_EQ(f.values("A", QDate(2005, 1, 1))[0], 2);
  EXPECT_EQ(kw::test::RegisterValue(f.db(), "C", "CLIMATEID"), "1298");
  // `text2` keeps the last progress text, so it names the last file of the selection.
  EXPECT_EQ(w.text2, "Reading : " + later);
  EXPECT_EQ(w.requeries, requeries + 1);
  // The next start folder is the folder of the first file chosen.
  EXPECT_EQ(w.timeSeries.InitDir, QFileInfo(good).absolutePath());

  // Cancel imports nothing.
  w.onAsk = [](TimeSeriesParameters& p) { p.Status = 1; };
  ImportDayFormatFiles(w);
  // A cancelled dialog leaves the customer list unreread.
  EXPECT_EQ(w.requeries, requeries + 1);
}

TEST(ImportCommands, HourFilesAskToSaveEachAndStopAtNo) {
  ImportFixture f;
  FakeMeteredWindow w(f.s, f.db());
  QStringList lines{"DATE\tH1"};
  // Hour h has the value h, so the line labelled 24:00 holds 24.
  for (int h = 1; h <= 24; ++h) lines << QString("2005-02-01 %1:00\t%2").arg(h).arg(h);
  const QString first = f.file("h1.txt", ImportFixture::lines(lines));
  lines[0] = "DATE\tH2";
  const QString second = f.file("h2.txt", ImportFixture::lines(lines));
  // A copy of the second file with its customer renamed H3.
  const QString third = f.file("h3.txt", ImportFixture::lines(lines).replace("H2", "H3"));
  w.onAsk = Answer({first, second, third}, 0.5);
  // The first save question gets Yes and the second No; no answer is queued for a third.
  f.prompter().answer(Button::Yes).answer(Button::No);
  const int requeries = w.requeries;
  ImportHourFiles(w);
  // Only two save questions are asked, because No stops the selection before h3.txt.
  EXPECT_EQ(f.prompter().questions(), QStringList(2, "Save all changes?"));
  EXPECT_EQ(f.messages(),
            (QStringList{"24 records are updated in SINGLECUSTOMER", "No records are updated in SINGLECUSTOMER",
                         "1 of 3 files were stored.\nStored:\nh1.txt\nNot stored:\nh2.txt\nh3.txt"}));
  EXPECT_EQ(w.requeries, requeries + 1) << "the list shows the customers of the file stored";
  // Hour 24 holds 24; times the factor 0.5 that gives 12, stored without rounding.
  EXPECT_EQ(f.values("H1", QDate(2005, 2, 1))[23], 12) << "the factor is not rounded";
  // No rolls back the file, its new register row included; the rest of the selection waits.
  EXPECT_EQ(kw::test::RegisterValue(f.db(), "H2", "NAME"), "");
  EXPECT_EQ(kw::test::RegisterValue(f.db(), "H3", "NAME"), "");
  // Only H1's day is stored.
  EXPECT_EQ(f.rows(), 1);
}

TEST(ImportCommands, TheCommonInputBoxGivesARealFactorAndRefusesZero) {
  // A null answer accepts the box's default text; `factor` is the expected result, or nullopt
  // where no ids are returned.
  const struct {
    const char* answer;
    std::optional<double> factor;
  } cases[] = {{nullptr, 1},         {"1870,H4,1000", 1000},      {"1870,H4,2,5", 2.5},
               {"1870,H4,0.5", 0.5}, {"1870,H4,0", std::nullopt}, {"1870,H4,abc", std::nullopt},
               {"", std::nullopt}};
  for (const auto& c : cases) {
    ImportFixture f;
    if (c.answer) {
      f.prompter().answerText(c.answer);
    } else {
      f.prompter().answerDefault();
    }
    // A factor refused is told and the box asked again, here cancelled.
    const bool refused = c.answer && *c.answer && !c.factor;
    // The re-asked box is answered with cancel, so the call returns nullopt after one message.
    if (refused) f.prompter().cancel();
    const std::optional<CommonIds> ids = AskCommonIds(f.s);
    EXPECT_EQ(f.prompter().messages().size(), refused ? 1 : 0);
    // Every answer queued was used, which shows that the refused factor made the box ask again.
    EXPECT_TRUE(f.prompter().allAnswered());
    ASSERT_EQ(ids.has_value(), c.factor.has_value()) << (c.answer ? c.answer : "default");
    if (ids) {
      EXPECT_EQ(ids->climateId, "1870");
      EXPECT_EQ(ids->tariffId, "H4");
      EXPECT_DOUBLE_EQ(ids->factor, *c.factor);
    }
    // The first prompt's title and default text are the same for every case.
    EXPECT_EQ(f.prompter().log[0].title, "Import metered load");
    EXPECT_EQ(f.prompter().log[0].defaultText, "1870,H4,1.0");
  }
}

TEST(ImportCommands, Gs2AndMsconsShowTheirCustomerListAndSayWhatWasNotStored) {
  ImportFixture f(false);
  FakeMeteredWindow w(f.s, f.db());
  // Two time series: the first hourly, the second with a 5-minute step that the import refuses.
  const QString gs2 =
      f.file("a.gs2",
             ImportFixture::lines({"##START-MESSAGE", "##TIME-SERIES", "#REFERENCE=ab1.9", "#START=2006-01-01.00:00:00",
                                   "#STOP=2006-01-02.00:00:00", "#VALUE=<" + kw::test::HourValues(1, " ") + ">",
                                   "##TIME-SERIES", "#REFERENCE=AB", "#STEP=0000-00-00.00:05:00",
                                   "#START=2006-01-01.00:00:00", "#STOP=2006-01-01.00:10:00", "#VALUE=<1 2>"}));
  w.onAsk = Answer({gs2});
  ImportGs2Files(w);
  EXPECT_EQ(w.asked.back().Filter, "Gs2 files (*.GS2);;exp files (*.exp);;Txt files (*.txt)");
  // Both references are listed even though only the first series is stored.
  EXPECT_EQ(w.spreadsheet, "LIST OF CUSTOMERS READ \r\nAB1\r\nAB\r\n") << "listed exactly, not by a part of an id";
  EXPECT_EQ(w.text1, "No of lines interpreted: 11");
  EXPECT_EQ(f.messages(), QStringList{"These time series of the file " + gs2 +
                                      " are not stored:\nAB: a step of 5 minutes, not 15, 30 or 60 minutes"});
  // The first series' day is stored under the reference written in lower case in the file.
  EXPECT_EQ(f.dayCount("ab1", -1), 1) << "a database keyed by SINGLECUSTID gets the days too";

  const QString mscons = f.file("m.dat", "UNA:+.? 'UNH+1'QTY+220:5:KWH'UNT+3+1'");
  w.onAsk = Answer({mscons});
  // The database dump before the MSCONS import must equal the one after it, since MSCONS files are
  // only checked.
  const QStringList before = f.dump();
  ImportMsconsFiles(w);
  EXPECT_EQ(w.spreadsheet, "LIST OF CUSTOMERS READ \r\n");
  EXPECT_EQ(w.text1, "No of lines interpreted: 4");
  EXPECT_EQ(f.messages().last(), "MSCONS files are checked only: nothing of them was stored.");
  EXPECT_EQ(f.dump(), before);
}

TEST(ImportCommands, HiddenCommandsUseTheFolderLastUsedAndShowTheirLists) {
  ImportFixture f;
  FakeMeteredWindow w(f.s, f.db());
  w.timeSeries.InitDir = "/last/used";
  // ABB: a file of 1972 is refused once; the list names the files stored.
  QString line = QString("M1").leftJustified(20, ' ') + "kWh  ";
  for (int h = 0; h < 24; ++h) line += QString::number(h + 1).rightJustified(7, ' ');
  // The file name gives the date: 150304.txt is listed as 15 March 2004, and 010172.txt falls in
  // 1972, which is refused.
  const QString abb = f.file("150304.txt", ImportFixture::lines({line}));
  const QString old = f.file("010172.txt", ImportFixture::lines({line}));
  // These commands choose files through the prompter's file request instead of the dialog, so the
  // files are queued there.
  f.prompter().answerFiles({abb, old});
  ImportAbbFiles(w);
  // The file request starts in the window's last-used folder.
  EXPECT_EQ(f.prompter().fileRequests.back().directory, "/last/used");
  EXPECT_EQ(f.prompter().fileRequests.back().title, "Select files");
  EXPECT_EQ(f.messages(), (QStringList{" Feil i dato:" + kw::session::GeneralDate(QDate(1972, 1, 1)) + "\n" + old +
                                           "\n Nothing of the file is stored.",
                                       "1 of 2 files were stored.\nStored:\n150304.txt\nNot stored:\n010172.txt"}));
  // The list holds one line per stored file: its date, a tab and its path.
  EXPECT_EQ(w.spreadsheet, kw::session::Format(QDate(2004, 3, 15), "Short Date") + "\t" + abb + "\r\n");
  EXPECT_EQ(f.rows(), 1);

  // Nord Pool: the customer, climate and tariff asked once.
  const QString po = f.file("p.sdv", ImportFixture::lines({"FB;PO;2005;1;1;SE;SEK;" + kw::test::HourValues(1, ";")}));
  // One text answer gives customer, climate and tariff for the whole selection, then the file is
  // chosen.
  f.prompter().answerText("PO1,1870,H9").answerFiles({po});
  ImportNordPoolFiles(w);
  // The ABB import moved the last-used folder to its files' folder, and the next command starts
  // there.
  EXPECT_EQ(f.prompter().fileRequests.back().directory, QFileInfo(abb).absolutePath());
  EXPECT_EQ(kw::test::RegisterValue(f.db(), "PO1", "TARIFFID"), "H9");
  EXPECT_EQ(f.values("PO1", QDate(2005, 1, 3), 0)[0], 1000);

  // TEE: the summary table of the days read.
  const QByteArray header = kw::test::TeeHeader(2);
  // Each day record is 392 bytes that begin with the date; the rest is blanks, so no energy is
  // read.
  const QByteArray day = QByteArray("050102").leftJustified(392, ' ');
  // The records are written in the order 2 January then 1 January; the summary still runs from 1
  // to 2 January over 2 days.
  const QString tee = f.file("xyMETER1.tee", header + day + QByteArray(day).replace(0, 6, "050101"));
  f.prompter().answerFiles({tee});
  ImportTeeFiles(w);
  EXPECT_EQ(w.spreadsheet, "SINGLECUSTID\tFrom date\tTo date\tEnergy kWh\tDays\r\nMETER1\t" +
                               kw::session::Format(QDate(2005, 1, 1), "Short Date") + "\t" +
                               kw::session::Format(QDate(2005, 1, 2), "Short Date") + "\t" +
                               kw::session::Format(0.0, "########.#") + "\t2\r\n");

  // Cabin files: a file that ends within a day stores its whole days and says which it left out.
  QByteArray cabin("head\r\n");
  // 30 hourly values, 1 to 30: one whole day plus 6 hours of the next.
  for (int i = 1; i <= 30; ++i) cabin += QByteArray::number(i).rightJustified(7, ' ');
  const QString cabinPath = f.file("X501CAB.dbf", cabin);
  f.prompter().answerFiles({cabinPath});
  ImportCabinFiles(w);
  EXPECT_EQ(f.messages().last(), "The file " + cabinPath + " ends within the day " +
                                     kw::session::GeneralDate(QDate(2005, 1, 2)) +
                                     " (after hour 6): that day is left out.");
  // The first day's energy is 1 + 2 + … + 24 = 300; the partial second day is neither summed nor
  // counted.
  EXPECT_EQ(w.spreadsheet, "SINGLECUSTID\tFrom date\tTo date\tEnergy kWh\tDays\r\nCAB\t" +
                               kw::session::Format(QDate(2005, 1, 1), "Short Date") + "\t" +
                               kw::session::Format(QDate(2005, 1, 1), "Short Date") + "\t" +
                               kw::session::Format(300.0, "########.#") + "\t1\r\n");
  EXPECT_EQ(f.day("CAB", QDate(2005, 1, 1)).intervals, 24);
  // The hours after the last whole day are not stored as a partial day.
  EXPECT_FALSE(f.day("CAB", QDate(2005, 1, 2)).found);
}

TEST(ImportCommands, LoggersAskBeforeAChannelsStoredDaysAreOverwritten) {
  ImportFixture f;
  FakeMeteredWindow w(f.s, f.db());
  // Writes 30 hourly readings from 14:00 on 7 March 2004, each with the given current, so the file
  // covers two dates.
  const auto hobo = [&](const QString& current) {
    QStringList lines{"Date Time\tCurrent"};
    for (int h = 0; h < 30; ++h) {
      lines << kw::session::WallClock(QDate(2004, 3, 7), QTime(14, 0)).addSecs(h * 3600).toString("MM/dd/yy HH:mm") +
                   "\t" + current;
    }
    return f.file("hobo.txt", ImportFixture::lines(lines));
  };
  // Factor 0 and climate C7. The customer id is built from the logger and its start, as the next
  // line expects.
  w.onAsk = Answer({hobo("1")}, 0, "C7");
  ImportHoboFiles(w);
  const QString id = "HOBO-1/2004-03-7";
  // The value stored for a current of 1; the Yes case below expects twice this for a current of 2.
  EXPECT_NEAR(f.day(id, QDate(2004, 3, 8)).values[0], 0.23, 1e-4);
  EXPECT_EQ(kw::test::RegisterValue(f.db(), id, "CLIMATEID"), "C7");
  ASSERT_EQ(w.graphs.size(), 1u) << "the daily-energy graph of the customer";

  // The same logger and start again: No keeps the stored days, Yes overwrites them.
  for (const Button answer : {Button::No, Button::Yes}) {
    w.onAsk = Answer({hobo("2")}, 0, "C7");
    f.prompter().answer(answer);
    ImportHoboFiles(w);
    EXPECT_EQ(f.prompter().questions().last(),
              "The customer " + id + " already has metered days from " + kw::session::GeneralDate(QDate(2004, 3, 7)) +
                  " to " + kw::session::GeneralDate(QDate(2004, 3, 8)) + ". Should they be overwritten?");
    // No keeps the first file's value; Yes stores the value for current 2.
    EXPECT_NEAR(f.day(id, QDate(2004, 3, 8)).values[0], answer == Button::No ? 0.23 : 0.46, 1e-4);
  }

  // A file of one day says so and stores nothing.
  w.onAsk = Answer({f.file("short.txt", ImportFixture::lines({"Date Time\tCurrent", "03/09/05 14:00\t1"}))});
  const int rows = f.rows();
  ImportHoboFiles(w);
  EXPECT_EQ(f.messages().last(), "Possible error, data for opnly one day in file.");
  // A file of one reading adds no row.
  EXPECT_EQ(f.rows(), rows);
}

TEST(ImportCommands, ADatabaseErrorFailsTheFileByNameThenTheSelectionGoesOnOrStopsAsItsCommandDoes) {
  // The first file (customer A, 1 January) meets a database error; the second (B, 2 January) none.
  const struct {
    const char* what;
    // `reason` is matched as a substring of the first message.
    const char* reason;  // the database's error number, a blank and its description
    const char* setup;   // statement run before the import; empty: the database locked by another program
  } cases[] = {
      {"locked from the first statement on", "The database is in use by another program; try again later.", ""},
      {"register row refused", "19 register refused",
       "CREATE TRIGGER T BEFORE INSERT ON SINGLECUSTINFO WHEN NEW.SINGLECUSTID = 'A' BEGIN SELECT RAISE(ABORT, "
       "'register refused'); END"},
      {"day row refused", "19 day refused",
       "CREATE TRIGGER T BEFORE INSERT ON METEREDDATA WHEN NEW.DATO < '2005-01-02' BEGIN SELECT RAISE(ABORT, "
       "'day refused'); END"},
  };
  for (const auto& c : cases) {
    // Each case is run once with the day-format command and once with the hour-file command.
    for (const bool hourFiles : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (hourFiles ? ", hour files" : ", day-format files"));
      ImportFixture f;
      FakeMeteredWindow w(f.s, f.db());
      QString a, b;
      if (hourFiles) {
        const auto hours = [&](const QString& name, const QString& id, const QString& day) {
          QStringList lines{"DATE\t" + id};
          for (int h = 1; h <= 24; ++h) lines << QString("%1 %2:00\t%3").arg(day).arg(h).arg(h);
          return f.file(name, ImportFixture::lines(lines));
        };
        a = hours("a.txt", "A", "2005-01-01");
        b = hours("b.txt", "B", "2005-01-02");
        // One save answer is queued for the hour-file run.
        f.prompter().answer(Button::Yes);
      } else {
        a = DayFile(f, "a.txt", {"A"}, "2005-01-01");
        b = DayFile(f, "b.txt", {"B"}, "2005-01-02");
      }
      // A second connection stands for the other program in the locked case.
      kw::session::Connection other{QStringLiteral("other")};
      if (*c.setup) {
        f.db().exec(c.setup);
      } else {
        // Another program holds the database until the first failure has been told.
        f.db().exec("PRAGMA busy_timeout = 20");
        other.open(f.db().path());
        other.exec("BEGIN EXCLUSIVE");
        // The hold is released when the first message is shown, so the database is free again for
        // the checks that follow.
        f.prompter().onMessage = [&](const QString&) {
          if (other.isOpen()) other.close();
        };
      }
      w.onAsk = Answer({a, b});
      const int requeries = w.requeries;
      if (hourFiles) {
        ImportHourFiles(w);
      } else {
        ImportDayFormatFiles(w);
      }
      const QStringList m = f.messages();
      ASSERT_FALSE(m.isEmpty());
      EXPECT_TRUE(m[0].contains(a) && m[0].contains(c.reason)) << m[0].toStdString();
      // The day-format import goes on with the next file, the hour-file import stops; a file the
      // other program's hold refused stops either, which its one message says with the files it
      // did not store.
      const bool held = !*c.setup;
      // Only the day-format import goes on after a failed file, and only when the failure is not
      // the other program's hold.
      const bool next = !hourFiles && !held;
      EXPECT_TRUE(m.last().endsWith(held   ? "0 of 2 files were stored.\nNot stored:\na.txt\nb.txt: not read, as the "
                                             "import stopped at a.txt"
                                    : next ? "1 of 2 files were stored.\nStored:\nb.txt\nNot stored:\na.txt"
                                           : "0 of 2 files were stored.\nNot stored:\na.txt\nb.txt"))
          << m.last().toStdString();
      // A held database gives one combined message; the other failures give the file's message
      // plus the summary.
      EXPECT_EQ(m.size(), held ? 1 : 2);
      // The failed file's register row is rolled back with its days.
      EXPECT_EQ(kw::test::RegisterValue(f.db(), "A", "NAME"), "") << "nothing of the failed file stays";
      EXPECT_EQ(f.day("B", QDate(2005, 1, 2)).found, next);
      EXPECT_EQ(w.requeries, requeries + 1) << "the customer list is read again";
      // No transaction is left open after either command.
      EXPECT_FALSE(f.db().inTransaction());
    }
  }
}

// Another program takes the database while the second of three files is read: each command stops
// there, keeps the first file stored and says one thing, naming what the hold refused and every
// file it did not store.
TEST(ImportCommands, AHoldAtTheSecondOfThreeFilesStopsTheCommandWithOneMessage) {
  // Each entry writes three files for one command and runs that command with its own way of
  // choosing files.
  const struct {
    const char* name;
    std::function<QStringList(ImportFixture&)> files;  // a, b and c
    std::function<void(ImportFixture&, FakeMeteredWindow&, const QStringList&)> run;
  } commands[] = {
      {"day format",
       [](ImportFixture& f) {
         return QStringList{DayFile(f, "a.txt", {"A"}), DayFile(f, "b.txt", {"B"}), DayFile(f, "c.txt", {"C"})};
       },
       [](ImportFixture&, FakeMeteredWindow& w, const QStringList& files) {
         w.onAsk = Answer(files);
         ImportDayFormatFiles(w);
       }},
      {"Nord Pool",
       [](ImportFixture& f) {
         QStringList files;
         // Three Nord Pool files for 1, 2 and 3 January, named a.sdv, b.sdv and c.sdv.
         for (const int day : {1, 2, 3}) {
           files << f.file(
               QString("%1.sdv").arg(QChar('a' + day - 1)),
               ImportFixture::lines({QString("FB;PO;2005;1;%1;SE;SEK;").arg(day) + kw::test::HourValues(1, ";")}));
         }
         return files;
       },
       [](ImportFixture& f, FakeMeteredWindow& w, const QStringList& files) {
         f.prompter().answerText("PO1,1870,H9").answerFiles(files);
         ImportNordPoolFiles(w);
       }},
      {"ABB",
       [](ImportFixture& f) {
         QString line = QString("M1").leftJustified(20, ' ') + "kWh  ";
         for (int h = 0; h < 24; ++h) line += QString::number(h + 1).rightJustified(7, ' ');
         QStringList files;
         // ABB files for 15, 16 and 17 March 2004, dated by their names.
         for (const char* day : {"150304", "160304", "170304"})
           files << f.file(QString(day) + ".txt", ImportFixture::lines({line}));
         return files;
       },
       [](ImportFixture& f, FakeMeteredWindow& w, const QStringList& files) {
         f.prompter().answerFiles(files);
         ImportAbbFiles(w);
       }},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.name);
    ImportFixture f;
    FakeMeteredWindow w(f.s, f.db());
    const QStringList files = c.files(f);
    QStringList names;
    // Names without folders, as the summary lists them.
    for (const QString& file : files) names << QFileInfo(file).fileName();
    f.db().exec("PRAGMA busy_timeout = 20");
    std::unique_ptr<kw::test::FileTaken> taken;
    // Taken as the second file is read (read only, where the import's own transaction keeps a
    // whole hold out), let go while the message is read.
    f.prompter().onProgress = [&](const kw::test::PromptRecord& r) {
      // The hold is taken once only, on the first matching progress text.
      if (taken || !r.text.endsWith(names[1])) return;
      taken = std::make_unique<kw::test::FileTaken>(f.db().path(), kw::test::OtherProgram::Hold::Exclusive);
      if (!taken->Taken())
        taken = std::make_unique<kw::test::FileTaken>(f.db().path(), kw::test::OtherProgram::Hold::Reading);
    };
    // Releasing the hold when the message is shown leaves the database free for `f.rows()` below.
    f.prompter().onMessage = [&](const QString&) { taken.reset(); };
    const int rows = f.rows();
    c.run(f, w, files);
    // The hooks are cleared so that no later prompt reaches `taken` or `names`.
    f.prompter().onProgress = nullptr;
    f.prompter().onMessage = nullptr;
    ASSERT_EQ(f.messages().size(), 1) << f.messages().join("\n").toStdString();
    const QString m = f.messages()[0];
    EXPECT_TRUE(m.startsWith("The database is in use by another program; try again later.\nNothing of the file " +
                             files[1] + " is stored."))
        << m.toStdString();
    EXPECT_TRUE(m.endsWith("1 of 3 files were stored.\nStored:\n" + names[0] + "\nNot stored:\n" + names[1] + "\n" +
                           names[2] + ": not read, as the import stopped at " + names[1]))
        << m.toStdString();
    // The first file stored one day row; the second and third stored nothing.
    EXPECT_EQ(f.rows() - rows, 1) << "the first file's day stays stored, the others' are not";
  }
}

TEST(ImportCommands, AFileWithNothingToStoreSaysSoByName) {
  ImportFixture f;
  FakeMeteredWindow w(f.s, f.db());
  const QStringList before = f.dump();
  const QString none = "No metered days to store were found in file: ";

  // Day format: the labels and no day.
  const QString labels = f.file("labels.txt", ImportFixture::lines({"SINGLECUSTID\tDATE\t" + kw::test::HourValues()}));
  w.onAsk = Answer({labels});
  ImportDayFormatFiles(w);
  EXPECT_EQ(f.messages(), QStringList{none + labels});

  // Nord Pool: a file of system prices, for none of the four price areas.
  const QString prices =
      f.file("spot.sdv", ImportFixture::lines({"FB;PR;2005;1;1;SYS;EUR;" + kw::test::HourValues(1, ";")}));
  // The log is cleared so that `messages()` returns this command's messages only.
  f.prompter().clearLog();
  f.prompter().answerText("PO1,1870,H4").answerFiles({prices});
  ImportNordPoolFiles(w);
  EXPECT_EQ(f.messages(), QStringList{none + prices});

  // GS2: meter readings, no time series.
  const QString readings =
      f.file("readings.gs2", ImportFixture::lines({"##START-MESSAGE", "##METER-READING", "#REFERENCE=M1",
                                                   "#TIME=2006-01-01.00:00:00", "#VALUE=<1234>", "##END-MESSAGE"}));
  f.prompter().clearLog();
  w.onAsk = Answer({readings});
  ImportGs2Files(w);
  EXPECT_EQ(f.messages(), QStringList{none + readings});
  EXPECT_EQ(w.spreadsheet, "LIST OF CUSTOMERS READ \r\n");

  // The dump taken at the start is unchanged after all three imports.
  EXPECT_EQ(f.dump(), before) << "no customer is registered by a file without days";
}

TEST(ImportCommands, DailyHourFilesOfOneFormAskTheOrderOfTheirDatesOnceOrTakeWhatOneOfThemTells) {
  // Daily files of 1 February 2026 on, written day first with padded parts ("01.02.2026 01:00"),
  // which this machine (month first) does not write.
  for (const int days : {12, 13}) {
    SCOPED_TRACE(days);
    ImportFixture f;
    FakeMeteredWindow w(f.s, f.db());
    QStringList files;
    for (int d = 1; d <= days; ++d) {
      QStringList lines{"DATE\tD1"};
      for (int h = 1; h <= 24; ++h)
        lines << QString("%1.02.2026 %2:00\t%3").arg(d, 2, 10, QChar('0')).arg(h, 2, 10, QChar('0')).arg(h);
      files << f.file(QString("day%1.txt").arg(d), ImportFixture::lines(lines));
    }
    w.onAsk = Answer(files);
    // Up to the 12th nothing tells: one question for all; with the 13th among them, none.
    if (days == 12) f.prompter().answer(Button::Yes);
    for (int d = 1; d <= days; ++d) f.prompter().answer(Button::Yes);  // "Save all changes?"
    ImportHourFiles(w);
    EXPECT_TRUE(f.prompter().allAnswered());
    // The order question is picked out by its text, apart from the save questions.
    QStringList orderQuestions = f.prompter().questions().filter("No day above 12");
    EXPECT_EQ(orderQuestions.size(), days == 12 ? 1 : 0) << orderQuestions.join('\n').toStdString();
    EXPECT_EQ(f.rows(), days);
    std::vector<float> hours(24);
    for (int h = 0; h < 24; ++h) hours[static_cast<size_t>(h)] = static_cast<float>(h + 1);
    // Each file's 24 hours land on its own February day; for example, day5.txt is stored on 5
    // February, not 2 May.
    for (int d = 1; d <= days; ++d) EXPECT_EQ(f.values("D1", QDate(2026, 2, d)), hours) << "day " << d;
  }
}

// Under en_US, hour files written by en_AU, whose short form ("1/2/26" for 1 February) is this
// machine's own: a week from 1 February, a day of 1 February whose one date tells nothing, and a
// week from 13 February, whose days above 12 tell the order for every file of the form.
TEST(ImportCommands, TheOrderOneFileOfTheCommandTellsHoldsForEveryFileOfItsFormThisMachinesToo) {
  // The test runs under en_US, while the files are written by an en_AU locale.
  const kw::test::LocaleGuard us(QLocale(QLocale::English, QLocale::UnitedStates));
  const QLocale au(QLocale::English, QLocale::Australia);
  ImportFixture f;
  FakeMeteredWindow w(f.s, f.db());
  QStringList files;
  // W1 covers 1–7 February, D1 covers only 1 February, and W2 covers 13–19 February.
  for (const auto& [id, first, days] : {std::tuple{"W1", 1, 7}, {"D1", 1, 1}, {"W2", 13, 7}}) {
    QStringList lines{QString("DATE\t") + id};
    for (int d = first; d < first + days; ++d) {
      // en_AU's short form puts the day first.
      const QString date = au.toString(QDate(2026, 2, d), QLocale::ShortFormat);
      for (int h = 1; h <= 24; ++h) lines << date + QString(" %1:00\t%2").arg(h, 2, 10, QChar('0')).arg(h);
    }
    files << f.file(QString(id) + ".txt", ImportFixture::lines(lines));
  }
  w.onAsk = Answer(files);
  for (int k = 0; k < 3; ++k) f.prompter().answer(Button::Yes);  // "Save all changes?"
  ImportHourFiles(w);
  // Only the save questions are asked: W2's days above 12 settle the order for W1 and D1 as well.
  EXPECT_EQ(f.prompter().questions(), QStringList(3, "Save all changes?"));
  std::vector<float> hours(24);
  for (int h = 0; h < 24; ++h) hours[static_cast<size_t>(h)] = static_cast<float>(h + 1);
  for (int d = 1; d <= 7; ++d) {
    EXPECT_EQ(f.values("W1", QDate(2026, 2, d)), hours) << "day " << d;
    EXPECT_EQ(f.values("W2", QDate(2026, 2, 12 + d)), hours) << "day " << 12 + d;
  }
  EXPECT_EQ(f.values("D1", QDate(2026, 2, 1)), hours);
  // 7 days of W1, 1 of D1 and 7 of W2 make 15 rows.
  EXPECT_EQ(f.rows(), 15);
}

TEST(ImportCommands, TheCommonInputBoxRefusesAGroupedFactorSayingHowToWriteItAndAsksAgain) {
  ImportFixture f;
  // The grouped factor is refused and the box is asked again; the second answer is accepted.
  f.prompter().answerText("1870,H4,1,000").answerText("1870,H4,1000");
  const std::optional<CommonIds> ids = AskCommonIds(f.s);
  ASSERT_TRUE(ids);
  EXPECT_EQ(ids->factor, 1000);
  // The message names the refused number and both ways to write it.
  EXPECT_EQ(f.messages(), QStringList{"The number '1,000' is ambiguous here, where ',' separates thousands: write 1000 "
                                      "for the whole number or 1 for the decimal one."});
}

TEST(ImportCommands, AHoboExportWrittenDayFirstIsStoredOnItsOwnDays) {
  ImportFixture f;
  FakeMeteredWindow w(f.s, f.db());
  QStringList lines{"Date Time\tCurrent"};
  for (int h = 0; h < 30; ++h)
    lines << kw::session::WallClock(QDate(2026, 2, 1), QTime(22, 0)).addSecs(h * 3600).toString("dd/MM/yy HH:mm") +
                 "\t1";
  w.onAsk = Answer({f.file("hobo.txt", ImportFixture::lines(lines))}, 0, "C7");
  ImportHoboFiles(w);
  // Day first is settled without any question.
  EXPECT_TRUE(f.prompter().questions().isEmpty());
  ASSERT_FALSE(f.messages().isEmpty());
  EXPECT_TRUE(f.messages().first().startsWith(
      "Data read from date:" + kw::session::GeneralDate(kw::session::WallClock(QDate(2026, 2, 1), QTime(22, 0)))))
      << f.messages().first().toStdString();
  // 2 February is a whole day of readings, so all 24 hours hold the value for a current of 1.
  EXPECT_EQ(f.values("HOBO-1/2026-02-1", QDate(2026, 2, 2)), std::vector<float>(24, 0.23f));
  // A month-first reading would have put 01/02/26 on 2 January; nothing is stored there.
  EXPECT_FALSE(f.day("HOBO-1/2026-02-1", QDate(2026, 1, 2)).found);
}
