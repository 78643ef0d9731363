#include "customertypes/profile_set.h"

#include <memory>

#include "customertypes_fixture.h"
#include "held_database.h"
#include "profile_set_files.h"

namespace kw::test {
namespace {

using customertypes::ImportLorpaData;

class ProfileSetTest : public CustomerTypesFixture {
 protected:
  QString write(const QString& name, const QString& text) {
    const QString path = f.env.path(name);
    session::WriteTextFile(path, text);
    return path;
  }
};

TEST_F(ProfileSetTest, ThreeLevelFileGivesEighteenPlanesTwiceTheSame) {
  const QString path = write("set one.txt", ProfileSetText("HOUSE  Small houses ", 3, {-10, 0, 10}));
  for (int round = 0; round < 2; ++round) {
    prompter().clearLog();
    prompter().answerFiles({path});
    EXPECT_EQ(ImportLorpaData(s()), 18);
    EXPECT_EQ(prompter().messages(), QStringList{"18 rows stored in TOTALLOADDATA from 1 of 1 files."});
    EXPECT_EQ(count("TOTALLOADDATA"), 18);
    EXPECT_EQ(count("TOTALLOADDATA WHERE TARIFFID = 'UNKNOWN' AND TEMPBANDID = '*' AND INTERVALS = 24"), 18);
    EXPECT_EQ(rows("SELECT CUSTOMERID, TARIFFID, TOTALLOADCLASSID, NAME, DATABASE FROM TOTALLOADNAME"),
              QStringList{"HOUSE|UNKNOWN|SWE|Small houses| "});
  }
  EXPECT_EQ(rows("SELECT DISTINCT SEASONID || '/' || DAYTYPEID FROM TOTALLOADDATA ORDER BY 1"),
            (QStringList{"SPRAUT/WEND", "SPRAUT/WORK", "SUMMER/WEND", "SUMMER/WORK", "WINTER/WEND", "WINTER/WORK"}));
  // Third block (SPRAUT/WORK): load 4 − 0.1 T; deviations 0.5, 1.5, 2.5.
  ExpectCurve(curve("HOUSE", "UNKNOWN", "WORK", "SPRAUT", "A", "*"), std::vector<float>(24, -0.1f));
  ExpectCurve(curve("HOUSE", "UNKNOWN", "WORK", "SPRAUT", "B", "*"), std::vector<float>(24, 4));
  ExpectCurve(curve("HOUSE", "UNKNOWN", "WORK", "SPRAUT", "S", "*"), std::vector<float>(24, 1.5f));
}

// Two levels at −10 and +10 °C with loads 3 and 1: A −0.1, B 2, S the mean spread.
TEST_F(ProfileSetTest, TwoLevelsGiveTheLineThroughBoth) {
  const QString path = write("two.txt", ProfileSetText("OFFICE", 2, {-10, 10}));
  prompter().answerFiles({path});
  EXPECT_EQ(ImportLorpaData(s()), 18);
  ExpectCurve(curve("OFFICE", "UNKNOWN", "WORK", "WINTER", "A", "*"), std::vector<float>(24, -0.1f));
  ExpectCurve(curve("OFFICE", "UNKNOWN", "WORK", "WINTER", "B", "*"), std::vector<float>(24, 2));
  ExpectCurve(curve("OFFICE", "UNKNOWN", "WORK", "WINTER", "S", "*"), std::vector<float>(24, 1));
  EXPECT_EQ(rows("SELECT NAME FROM TOTALLOADNAME"), QStringList{"OFFICE"});
}

// Each file is stored whole or not at all; a broken file does not stop the next.
TEST_F(ProfileSetTest, ABrokenFileStoresNothingAndTheNextIsRead) {
  QStringList shortFile = ProfileSetRecords("BROKEN", 3, {-10, 0, 10});
  shortFile.resize(59);
  QStringList badNumber = ProfileSetRecords("BAD", 3, {-10, 0, 10});
  badNumber[2] = ProfileSetRecord(" 1 2 x 4 5");
  const QStringList paths = {
      write("first.txt", ProfileSetText("FIRST", 3, {-10, 0, 10})), write("second file.txt", shortFile.join("\r\n")),
      write("third.txt", ProfileSetText("THIRD", 2, {-5, 5})), write("flat.txt", ProfileSetText("FLAT", 2, {5, 5})),
      write("bad.txt", badNumber.join("\r\n"))};
  prompter().answerFiles(paths);
  EXPECT_EQ(ImportLorpaData(s()), 36);
  ASSERT_EQ(prompter().messages().size(), 1);
  EXPECT_EQ(prompter().messages().front().toStdString(),
            std::string{"36 rows stored in TOTALLOADDATA from 2 of 5 files.\nFiles not stored:\n"
                        "second file.txt: The file ends before record 60.\n"
                        "flat.txt: Record 6: the block's first and last temperatures are equal (5), so it has no "
                        "gradient.\n"
                        "bad.txt: Record 3: \"x\" is not a number."});
  EXPECT_EQ(rows("SELECT DISTINCT CUSTOMERID FROM TOTALLOADDATA ORDER BY 1"), (QStringList{"FIRST", "THIRD"}));
  EXPECT_EQ(rows("SELECT CUSTOMERID FROM TOTALLOADNAME ORDER BY 1"), (QStringList{"FIRST", "THIRD"}));
  EXPECT_FALSE(db().inTransaction());
}

// A value whose plane cannot hold it beside the plane's other hours (a load of 1e20, whose gradient
// would be -5e18) is refused naming its record and the value as the file writes it, not a value
// computed from it; nothing of the file is stored.
TEST_F(ProfileSetTest, AValueThePlanesCannotHoldIsNamedAsTheFileWritesIt) {
  QStringList load = ProfileSetRecords("SPIKE", 2, {-10, 10}), deviation = load;
  load[3] = ProfileSetRecord(" 1e20 " + QStringList(23, "3").join(' '));
  QStringList spread;
  for (int h = 0; h < 24; ++h) spread << (h == 2 ? QString("1e16") : QString::number(0.5 + 0.1 * h));
  deviation[4] = ProfileSetRecord(" " + spread.join(' '));
  prompter().answerFiles({write("load.txt", load.join("\r\n")), write("spread.txt", deviation.join("\r\n"))});
  EXPECT_EQ(ImportLorpaData(s()), 0);
  ASSERT_EQ(prompter().messages().size(), 1);
  EXPECT_EQ(prompter().messages().front().toStdString(),
            std::string{"0 rows stored in TOTALLOADDATA from 0 of 2 files.\nFiles not stored:\n"
                        "load.txt: Record 4: the value 1e20 of hour 1 gives the plane A a value beside which its "
                        "other hours cannot be stored: they would not read back as the file gives them.\n"
                        "spread.txt: Record 5: the value 1e16 of hour 3 gives the plane S a value beside which its "
                        "other hours cannot be stored: they would not read back as the file gives them."});
  EXPECT_EQ(count("TOTALLOADDATA"), 0);
  EXPECT_EQ(count("TOTALLOADNAME"), 0);
}

// A file the database refuses half-way is not stored in part.
TEST_F(ProfileSetTest, AFileTheDatabaseRefusesHalfWayKeepsNothing) {
  db().exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON TOTALLOADDATA WHEN NEW.SEASONID = 'SUMMER' BEGIN SELECT "
      "RAISE(ABORT, 'no summer'); END");
  prompter().answerFiles({write("set.txt", ProfileSetText("HOUSE", 3, {-10, 0, 10}))});
  EXPECT_EQ(ImportLorpaData(s()), 0);
  ASSERT_EQ(prompter().messages().size(), 1);
  EXPECT_TRUE(
      prompter().messages().front().startsWith("0 rows stored in TOTALLOADDATA from 0 of 1 files.\nFiles not "
                                               "stored:\nset.txt: "));
  EXPECT_TRUE(prompter().messages().front().contains("no summer"));
  EXPECT_EQ(count("TOTALLOADDATA"), 0);
  EXPECT_EQ(count("TOTALLOADNAME"), 0);
}

// Another program that takes the database after the first file stops the import at the second: the
// first stays stored in its own transaction, the second is refused as held, and the third is not
// read, so that it is not stored behind a gap once the holder lets go; the message names it too.
TEST_F(ProfileSetTest, ADatabaseTakenMeanwhileStopsTheImportAtTheFileItRefuses) {
  const QString text = ProfileSetText("HOUSE", 3, {-10, 0, 10});
  prompter().answerFiles({write("a.txt", text), write("b.txt", text), write("c.txt", text)});
  db().exec("PRAGMA busy_timeout = 20");
  std::unique_ptr<FileTaken> taken;
  int yields = 0;
  prompter().onYield = [&] {
    if (++yields == 2) taken = std::make_unique<FileTaken>(db().path(), OtherProgram::Hold::Exclusive);
  };
  EXPECT_EQ(ImportLorpaData(s()), 18);
  EXPECT_EQ(yields, 2) << "a file after the held one was read";
  ASSERT_NE(taken, nullptr);
  EXPECT_TRUE(taken->Taken());
  taken.reset();
  EXPECT_EQ(prompter().messages(),
            QStringList{"18 rows stored in TOTALLOADDATA from 1 of 3 files.\nFiles not stored:\nb.txt: " + kInUse +
                        "\nc.txt: not read, as the import stopped at b.txt"});
  EXPECT_EQ(count("TOTALLOADDATA"), 18);
}

}  // namespace
}  // namespace kw::test
