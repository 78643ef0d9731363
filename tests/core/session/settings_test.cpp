/*
 * Checks how the session reads and writes its settings file: the startup loop that asks for a
 * database until one opens or the user ends, defaults for missing keys, values cut to 99
 * characters, numbers read from the start of their text, and SaveDefaults writing each key padded
 * to 100 characters. Each test uses a fresh TestEnv whose prompter answers dialogs in the order
 * scripted and records file requests, questions and messages. The later tests cover files in
 * Windows-1252, in UTF-8 and in forms that cannot be read, which are never written over.
 */
#include "session/settings.h"

#include <gtest/gtest.h>

#include <QFile>

#include "excel_files.h"
#include "fixtures.h"
#include "session/ini_file.h"
#include "session/startup.h"
#include "session/text_file.h"

using namespace kw::session;
using kw::test::TestEnv;

namespace {

// A failing ASSERT here returns only from this helper; the calling test carries on and fails at
// its later checks.
void WriteIni(const QString& path, const QString& body) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(body.toUtf8());
}

}  // namespace

TEST(Settings, MissingFileGivesDefaultsAndThePatternAsksForAFile) {
  TestEnv env;
  // The default pattern opens the dialog; Cancel there gives the end-or-retry question; OK ends.
  env.prompter.cancel().answer(Button::Ok);
  EXPECT_FALSE(Startup(env.session));
  EXPECT_EQ(env.session.ScreenFontSize, 14);
  EXPECT_EQ(env.session.MainDbPath, "kwentra*.db");
  // The pattern is handed to the dialog as its initial name, and the dialog opens once.
  ASSERT_EQ(env.prompter.fileRequests.size(), 1u);
  EXPECT_EQ(env.prompter.fileRequests[0].initialName, "kwentra*.db");
  EXPECT_EQ(env.prompter.fileRequests[0].title, "Database file");
  EXPECT_EQ(env.prompter.questions(), QStringList{"No database has been opened, Kwentra will end"});
  EXPECT_FALSE(QFile::exists(env.session.IniPath)) << "ending in the open loop writes no settings";

  // The remaining keys' defaults.
  ReadRemainingSettings(env.session);
  EXPECT_EQ(env.session.MeteredLoadDbPath, "single*.db");
  EXPECT_EQ(env.session.EndUseMeteredLoadDbPath, "SingleEnduse*.db");
  EXPECT_EQ(env.session.CurrentOwnerId, 0);
  EXPECT_EQ(env.session.Case.CurrentCaseId, "TWO");
  EXPECT_EQ(env.session.LocalCurrency, "NOK");
  EXPECT_FALSE(env.session.ShortDateFormat.isEmpty());
  EXPECT_EQ(env.session.ShortDateFormat, env.session.ShortDateFormat.toLower());
}

TEST(Settings, CancelRetriesTheDialogUntilADatabaseOpens) {
  TestEnv env;
  const QString db = env.newMainDatabase();
  // Cancel at the dialog, then Cancel at the end-or-retry question shows the dialog again, which
  // this time picks the new database.
  env.prompter.cancel().answer(Button::Cancel).answerFile(db);
  ASSERT_TRUE(Startup(env.session));
  EXPECT_EQ(env.session.MainDbPath, db);
  EXPECT_TRUE(env.session.MainConnection.isOpen());
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
}

TEST(Settings, ARelativePathOpensInTheProgramFolder) {
  TestEnv env;
  env.newMainDatabase("kwentra.db");
  // Only a file name is stored; Startup resolves it against the folder that env.path gives and
  // opens it without a dialog.
  WriteIni(env.session.IniPath, "[Defaults]\r\nDatabase=kwentra.db\r\n");
  ASSERT_TRUE(Startup(env.session));
  EXPECT_EQ(env.session.MainConnection.path(), env.path("kwentra.db"));
  EXPECT_TRUE(env.prompter.fileRequests.empty());
}

TEST(Settings, ValuesAreReadAsTheFixedBufferDelivers) {
  struct Case {
    QString key, stored;
    QString expectText;
  };
  const QString v99 = QString(99, 'a');
  const QString v100 = QString(100, 'b');
  const QString v150 = QString(150, 'c');
  // Traces: 99 characters come back whole, 100 and 150 lose all past the 99th, and the currency
  // loses its surrounding spaces and its control character.
  const Case cases[] = {
      {"Caseid", v99, v99},
      {"Caseid", v100, v100.left(99)},
      {"Caseid", v150, v150.left(99)},
      {"LocalCurrency", "  EUR\x01 ", "EUR"},
  };
  for (const Case& c : cases) {
    TestEnv env;
    WriteIni(env.session.IniPath, "[Defaults]\r\n" + c.key + "=" + c.stored + "\r\n");
    ReadRemainingSettings(env.session);
    // Only Caseid and LocalCurrency occur, so the key chooses which session field is compared.
    const QString got = c.key == "Caseid" ? env.session.Case.CurrentCaseId : env.session.LocalCurrency;
    EXPECT_EQ(got, c.expectText) << c.key.toStdString() << " of " << c.stored.size() << " characters";
  }
}

TEST(Settings, NumbersOfFontSizeAndOwnerid) {
  struct Case {
    QString fontSize, ownerId;
    double expectFont;
    int expectOwner;
  };
  const Case cases[] = {
      {"12.5", "7", 12.5, 7}, {"abc", "x7", 0, 0}, {"12,5", "7.5", 12, 8},
      {" 16", "", 16, 0},     {"9x", "-3", 9, -3}, {"1e999", "1e999", 0, 0},  // no number the windows could scale to
  };
  for (const Case& c : cases) {
    TestEnv env;
    WriteIni(env.session.IniPath, "[Defaults]\r\nFontSize=" + c.fontSize + "\r\nOwnerid=" + c.ownerId + "\r\n");
    ReadStartSettings(env.session);
    ReadRemainingSettings(env.session);
    EXPECT_DOUBLE_EQ(env.session.ScreenFontSize, c.expectFont) << c.fontSize.toStdString();
    EXPECT_EQ(env.session.CurrentOwnerId, c.expectOwner) << c.ownerId.toStdString();
  }
}

TEST(Settings, SaveDefaultsWritesPaddedValuesThatReadBack) {
  TestEnv env;
  env.session.CurrentOwnerId = 7;
  env.session.ScreenFontSize = 12.5;
  env.session.MainDbPath = "/data/k\xc3\xa6ntra.db";
  env.session.MeteredLoadDbPath = QString(100, 'm');
  env.session.EndUseMeteredLoadDbPath = "SingleEnduse*.db";
  env.session.Case.CurrentCaseId = "TWO";
  env.session.LocalCurrency = "EUR";
  // A section the program does not own is in the file before the save and must still be there
  // after it.
  WriteIni(env.session.IniPath, "[Other]\r\nKeep=1\r\n");
  env.session.SaveDefaults();

  const QString text = ReadTextFile(env.session.IniPath);
  EXPECT_TRUE(text.contains("[Other]\r\nKeep=1\r\n"));
  // Ownerid 7 is written as "7" followed by 99 spaces, filling 100 characters.
  EXPECT_TRUE(text.contains("Ownerid=7" + QString(99, ' ') + "\r\n"));
  const QStringList order = {"Ownerid",           "FontSize", "Database",     "MeteredLoad",
                             "EndUseMeteredLoad", "Caseid",   "LocalCurrency"};
  qsizetype last = -1;
  for (const QString& key : order) {
    // at is the line end before the key, so each key must come later in the text than the one
    // listed before it.
    const qsizetype at = text.indexOf("\r\n" + key + "=");
    EXPECT_GT(at, last) << key.toStdString();
    last = at;
    const qsizetype end = text.indexOf("\r\n", at + 2);
    // at + 2 skips "\r\n", key.size() the name and 1 the "=", leaving the value's length: for
    // Ownerid one digit plus 99 spaces gives 100.
    EXPECT_EQ(end - (at + 2 + key.size() + 1), 100) << key.toStdString() << " is written as 100 characters";
  }

  TestEnv back;
  back.session.IniPath = env.session.IniPath;
  ReadStartSettings(back.session);
  ReadRemainingSettings(back.session);
  EXPECT_EQ(back.session.CurrentOwnerId, 7);
  EXPECT_DOUBLE_EQ(back.session.ScreenFontSize, 12.5);
  EXPECT_EQ(back.session.MainDbPath, env.session.MainDbPath);
  // The 100 'm' written come back as 99, the most a read delivers.
  EXPECT_EQ(back.session.MeteredLoadDbPath, QString(99, 'm'));
  EXPECT_EQ(back.session.LocalCurrency, "EUR");
}

TEST(Settings, IniReadsWindows1252AndIgnoresLetterCaseOfNames) {
  TestEnv env;
  QFile f(env.session.IniPath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The names are in lowercase and the 0xF8 byte is no UTF-8, so the read must match names
  // ignoring case and take the value as Windows-1252.
  f.write("[defaults]\r\ncaseid=S\xF8r\r\n");
  f.close();
  EXPECT_EQ(IniFile(env.session.IniPath).read("Defaults", "Caseid", "x"), QString::fromUtf8("S\xc3\xb8r"));
}

// A settings file the program cannot read as text (saved as UTF-16, holding NUL bytes, damaged
// UTF-8) is said so at start, its keys take their defaults, and it is never written over: written,
// it came back with its mark garbled, NULs in every line and a second [Defaults] section.
TEST(Settings, AFileThatCannotBeReadIsSaidSoAndNeverWrittenOver) {
  // Each case stores this body in a form the reader refuses, so neither Caseid nor FontSize is
  // taken and the defaults TWO and 14 stay.
  const QString body = "[Defaults]\r\nCaseid=MINE\r\nFontSize=12\r\n";
  const struct {
    const char* name;
    QByteArray bytes;
    QString reason;
  } cases[] = {
      {"UTF-16", QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(body.utf16()), body.size() * 2),
       "is a text saved as UTF-16"},
      {"NUL", QByteArray("[Defaults]\r\nCaseid=MI\0NE\r\n", 25), "holds bytes that no text file holds (line 2)"},
      {"damaged UTF-8", "\xEF\xBB\xBF[Defaults]\r\nCaseid=S\xF8r\r\n", "Line 2 of the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestEnv env;
    ASSERT_TRUE(kw::test::WriteFileBytes(env.session.IniPath, c.bytes));
    ReadStartSettings(env.session);
    ReadRemainingSettings(env.session);
    // Exactly one message, opening with the fixed notice and naming the case's reason.
    ASSERT_EQ(env.prompter.messages().size(), 1);
    EXPECT_TRUE(env.prompter.messages().front().startsWith(
        "The settings file " + env.session.IniPath +
        " cannot be read, so Kwentra starts with its default settings and does not write its settings into the "
        "file.\n"))
        << env.prompter.messages().front().toStdString();
    EXPECT_TRUE(env.prompter.messages().front().contains(c.reason)) << env.prompter.messages().front().toStdString();
    EXPECT_EQ(env.session.Case.CurrentCaseId, "TWO");
    EXPECT_EQ(env.session.ScreenFontSize, 14);
    // A changed value gives the save something new to write; the file's bytes must still come back
    // unchanged.
    env.session.Case.CurrentCaseId = "OTHER";
    env.session.SaveDefaults();
    EXPECT_EQ(kw::test::ReadFileBytes(env.session.IniPath), c.bytes);
  }
}

// What the program does not know of a settings file it writes is kept byte for byte: another
// section's Windows-1252 text, its line ends, its comments; what it writes is in the file's own
// encoding, so the file reads back whole.
TEST(Settings, SaveDefaultsKeepsEveryLineItDoesNotKnowByteForByte) {
  TestEnv env;
  const QByteArray other = "; kept\n[Other]\r\nName=S\xF8r-Tr\xF8ndelag\n\r\n[Defaults]\r\nCaseid=OLD\r\nExtra=1\n";
  ASSERT_TRUE(kw::test::WriteFileBytes(env.session.IniPath, other));
  ReadStartSettings(env.session);
  // A Windows-1252 file that reads as text raises no message at start.
  EXPECT_TRUE(env.prompter.messages().isEmpty());
  env.session.Case.CurrentCaseId = QString::fromUtf8("N\xC3\xB8rd");
  env.session.SaveDefaults();
  const QByteArray written = kw::test::ReadFileBytes(env.session.IniPath);
  EXPECT_TRUE(written.startsWith("; kept\n[Other]\r\nName=S\xF8r-Tr\xF8ndelag\n\r\n[Defaults]\r\n")) << written.toStdString();
  // Nørd is four characters, written as a single F8 byte for the ø and padded with 96 spaces to
  // 100; the unknown Extra line after it keeps its "\n" end.
  EXPECT_TRUE(written.contains("\r\nCaseid=N\xF8rd" + QByteArray(96, ' ') + "\r\nExtra=1\n")) << written.toStdString();
  EXPECT_EQ(IniFile(env.session.IniPath).read("Other", "Name", {}), QString::fromUtf8("S\xC3\xB8r-Tr\xC3\xB8ndelag"));
  TestEnv back;
  back.session.IniPath = env.session.IniPath;
  ReadRemainingSettings(back.session);
  EXPECT_EQ(back.session.Case.CurrentCaseId, QString::fromUtf8("N\xC3\xB8rd"));
  EXPECT_TRUE(back.prompter.messages().isEmpty());
}

// A Windows-1252 file whose written value leaves bytes that read as UTF-8 is written as UTF-8
// throughout, each line keeping its characters: kept in Windows-1252, the first file read back
// "Name=\u2122" for "Name=\u00E2\u201E\u00A2" and the second could no longer be read at all.
TEST(Settings, AWindows1252FileKeepsItsTextWhateverTheValueWrittenLeaves) {
  const struct {
    const char* name;
    QByteArray bytes;
    QString value;
    QString other;
  } cases[] = {
      {"left as valid UTF-8", "[Other]\r\nName=\xE2\x84\xA2\r\n[Defaults]\r\nCaseid=\xFF\r\n", "NEW",
       QString::fromUtf8("\xC3\xA2\xE2\x80\x9E\xC2\xA2")},
      {"left as damaged UTF-8", "[Other]\r\nName=\xE2\x84\xA2\xE2\x84\xA2\r\n[Defaults]\r\nCaseid=\xFF\xFF\xFF\r\n",
       QString::fromUtf8("S\xC3\xB8r"), QString::fromUtf8("\xC3\xA2\xE2\x80\x9E\xC2\xA2\xC3\xA2\xE2\x80\x9E\xC2\xA2")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestEnv env;
    ASSERT_TRUE(kw::test::WriteFileBytes(env.session.IniPath, c.bytes));
    // One IniFile serves the read before, the write and the reads after, so Unreadable is checked
    // once the file is rewritten.
    const IniFile ini(env.session.IniPath);
    // Before the write the Caseid bytes are no UTF-8, so the file reads as Windows-1252 and Name
    // gives the case's other text.
    ASSERT_EQ(ini.read("Other", "Name", {}), c.other);
    // The new value replaces those bytes, leaving Name's bytes to read as valid or damaged UTF-8;
    // the write must succeed and Name must keep its text.
    ASSERT_TRUE(ini.write("Defaults", "Caseid", c.value));
    EXPECT_FALSE(ini.Unreadable());
    EXPECT_EQ(ini.read("Defaults", "Caseid", {}), c.value);
    EXPECT_EQ(ini.read("Other", "Name", {}), c.other);
  }
}
