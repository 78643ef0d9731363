#include "inspection/estimated_days.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "fake_metered_window.h"
#include "held_database.h"
#include "metered_fixture.h"
#include "session/format.h"
#include "session/hvector.h"

using namespace kw::inspection;
using kw::test::FakeMeteredWindow;
using kw::test::MeteredFixture;

namespace {

// A day curve of its own shape per letter; `level` scales it.
std::vector<float> Shape(QChar letter, float level = 1) {
  std::vector<float> v(24, level);
  v[static_cast<size_t>(letter.unicode() % 24)] = 3 * level;
  return v;
}

StoredDay Day(const QDate& d, QChar letter, float level = 1) {
  const kw::session::PackedCurve c = kw::session::EncodeHVector(Shape(letter, level));
  return {d, c.hmax, c.hmin, c.codes, c.intervals};
}

// One day per letter from 1 March 2005; "_" leaves a day out, "0" is a day without load.
std::vector<StoredDay> Days(const QString& letters) {
  std::vector<StoredDay> out;
  for (int i = 0; i < letters.size(); ++i) {
    const QDate d = QDate(2005, 3, 1).addDays(i);
    if (letters[i] == '_') continue;
    out.push_back(letters[i] == '0' ? Day(d, 'Z', 0) : Day(d, letters[i]));
  }
  return out;
}

QString Flags(const EstimatedDayFlags& f) {
  QString out;
  for (const bool b : f.Estimated) out += b ? 'T' : '.';
  return out;
}

}  // namespace

TEST(FindEstimatedDays, RepeatsOfTheDayBeforeOrAWeekBackAndTheDayBeforeEachRun) {
  struct Case {
    const char* days;
    const char* flags;
    int matched;
  };
  const Case cases[] = {
      {"ABBBC", ".TTT.", 2},          // a run of two; the day it repeats marked when it ends
      {"ABCC", "...T", 1},            // a run open at the end marks no day before it
      {"ABCDEFGAH", "......TT.", 1},  // seven rows back
      {"A00B", "....", 0},            // equal curves without load
      {"AB_BC", "..T.", 1},           // the day before the run is missing
      {"ABA", "...", 0},              // two rows back is no repeat
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    const EstimatedDayFlags f = FindEstimatedDays(Days(c.days));
    EXPECT_EQ(Flags(f), c.flags);
    EXPECT_EQ(f.Matched, c.matched);
  }
  // The same shape at another level is another day.
  const std::vector<StoredDay> levels{Day(QDate(2005, 3, 1), 'A', 1), Day(QDate(2005, 3, 2), 'A', 2)};
  EXPECT_EQ(Flags(FindEstimatedDays(levels)), "..");
}

TEST(MarkEstimatedDays, RewritesThePeriodBetweenTheBoundsPerCustomer) {
  MeteredFixture f;
  f.addCustomer("A", 1);
  f.addCustomer("B", 2);
  // A: 28 Feb to 6 Mar as X A B B B C X; B: the same days, all different and flagged before.
  const QString a = "XABBBCX";
  for (int i = 0; i < a.size(); ++i) f.addDays("A", 1, QDate(2005, 2, 28).addDays(i), 1, Shape(a[i]));
  for (int i = 0; i < 7; ++i) f.addDays("B", 2, QDate(2005, 2, 28).addDays(i), 1, Shape(QChar('a' + i)), true);
  // A flag outside the period stays.
  f.db().exec("UPDATE METEREDDATA SET ESTIMATED = 1 WHERE ALIAS = 1 AND DATO = '2005-03-06'");
  FakeMeteredWindow w(f.s, f.db());
  w.selected = {w.rowOf("A"), w.rowOf("B")};
  const auto flags = [&](int alias) {
    QString out;
    QSqlQuery q = f.db().query("SELECT ESTIMATED FROM METEREDDATA WHERE ALIAS = ? ORDER BY DATO", {alias});
    while (q.next()) out += q.value(0).toInt() ? 'T' : '.';
    return out;
  };

  const QString period = kw::session::Format(QDate(2005, 2, 28), "Short Date") + "," +
                         kw::session::Format(QDate(2005, 3, 6), "Short Date");
  f.prompter().answerText(period);
  FindEstimatedDaysCommand(w);
  EXPECT_EQ(f.prompter().messages(), QStringList{"Number of identified estimated days: 2"});
  EXPECT_EQ(flags(1), "..TTT.T");
  EXPECT_EQ(flags(2), "T.....T") << "the bounds are neither examined nor changed";
  EXPECT_EQ(f.prompter().log[0].title, "Find estimated days");
  EXPECT_FALSE(f.s.Busy.IsBusy());

  // An empty answer changes nothing.
  f.prompter().clearLog();
  f.db().exec("UPDATE METEREDDATA SET ESTIMATED = 0");
  f.prompter().answerText("");
  FindEstimatedDaysCommand(w);
  EXPECT_EQ(flags(1), ".......");
  EXPECT_TRUE(f.prompter().messages().isEmpty());

  // A period that is not two dates is told and asked again, until it reads or the user cancels.
  f.prompter().clearLog();
  f.prompter().answerText("last week").cancel();
  FindEstimatedDaysCommand(w);
  EXPECT_EQ(flags(1), ".......");
  ASSERT_EQ(f.prompter().messages().size(), 1);
  EXPECT_TRUE(f.prompter().messages()[0].startsWith("Type mismatch: the period must be two dates, as "));
  EXPECT_TRUE(f.prompter().allAnswered());
  f.prompter().clearLog();
  f.prompter().answerText("last week").answerText(period);
  FindEstimatedDaysCommand(w);
  EXPECT_EQ(flags(1), "..TTT..");
  EXPECT_EQ(f.prompter().messages().last(), "Number of identified estimated days: 2");
}

TEST(MarkEstimatedDays, AFailureOrAStopLeavesEveryCustomerAsItWas) {
  // A, B and C hold the same days X A B B B C X from 28 February; B and C are all flagged before.
  // The customers marked before the failure keep the flags they had as well: a run cut short
  // leaves nothing half-done.
  enum class Strike { RefusedAtB, EndedAtC, Stop };
  const struct {
    const char* what;
    Strike strike;
    const char* stoppedAt;
  } cases[] = {{"a flag of B refused", Strike::RefusedAtB, "B"},
               {"the database ended the whole transaction at C", Strike::EndedAtC, "C"},
               {"the program ended before C", Strike::Stop, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MeteredFixture f;
    const QString shapes = "XABBBCX";
    for (const auto& [id, alias] : {std::pair{"A", 1}, std::pair{"B", 2}, std::pair{"C", 3}}) {
      f.addCustomer(id, alias);
      for (int i = 0; i < shapes.size(); ++i)
        f.addDays(id, alias, QDate(2005, 2, 28).addDays(i), 1, Shape(shapes[i]), alias != 1);
    }
    FakeMeteredWindow w(f.s, f.db());
    w.selected = {w.rowOf("A"), w.rowOf("B"), w.rowOf("C")};
    int yields = 0;
    const bool stop = c.strike == Strike::Stop;
    if (stop) {
      f.prompter().onYield = [&] {
        if (++yields < 3) return;
        f.s.EndProgram();
        throw kw::session::ProgramEnding{};
      };
    } else if (c.strike == Strike::RefusedAtB) {
      // B's first change (1 March) is written, its second refused: both are undone.
      f.db().exec(
          "CREATE TRIGGER T BEFORE UPDATE OF ESTIMATED ON METEREDDATA WHEN NEW.ALIAS = 2 AND NEW.DATO >= '2005-03-05' "
          "BEGIN SELECT RAISE(ABORT, 'flag refused'); END");
    } else {
      // The database throws away the whole transaction, A's and B's flags with it.
      f.db().exec(
          "CREATE TRIGGER T BEFORE UPDATE OF ESTIMATED ON METEREDDATA WHEN NEW.ALIAS = 3 "
          "BEGIN SELECT RAISE(ROLLBACK, 'flag refused'); END");
    }
    f.prompter().answerText(kw::session::Format(QDate(2005, 2, 28), "Short Date") + "," +
                            kw::session::Format(QDate(2005, 3, 6), "Short Date"));
    try {
      // No commit between the customers when the database ends the transaction.
      FindEstimatedDaysCommand(w, c.strike == Strike::EndedAtC ? std::numeric_limits<int>::max() : 0);
      EXPECT_FALSE(stop);
    } catch (const kw::session::ProgramEnding&) {
      EXPECT_TRUE(stop);
    }
    if (stop) {
      EXPECT_TRUE(f.prompter().messages().isEmpty());
    } else {
      EXPECT_EQ(f.prompter().messages(), QStringList{QString("Mark estimated Days stopped at the customer ") +
                                                     c.stoppedAt + ": flag refused\nNothing is stored."})
          << "no count after a failure";
      EXPECT_FALSE(f.db().inTransaction());
    }
    // Read as another program finds the file.
    kw::session::Connection file("check");
    file.open(f.path);
    const auto flags = [&](int alias) {
      QString out;
      QSqlQuery q = file.query("SELECT ESTIMATED FROM METEREDDATA WHERE ALIAS = ? ORDER BY DATO", {alias});
      while (q.next()) out += q.value(0).toInt() ? 'T' : '.';
      return out;
    };
    EXPECT_EQ(flags(1), ".......");
    EXPECT_EQ(flags(2), "TTTTTTT");
    EXPECT_EQ(flags(3), "TTTTTTT");
  }
}

// Another program that takes the file while the marking lets events run: held whole before A is
// read, the marking stops at A; reading it from B on, it keeps the marking's commit from the file.
// Either way every customer keeps the flags it had, and one message says so.
TEST(MarkEstimatedDays, AFileTakenMeanwhileLeavesEveryCustomerAsItWas) {
  const struct {
    const char* what;
    kw::test::OtherProgram::Hold hold;
    int atYield;
    QString told;
  } cases[] = {{"held whole before A", kw::test::OtherProgram::Hold::Exclusive, 1,
                "Mark estimated Days stopped at the customer A: " + kw::test::kInUse},
               {"read from B on", kw::test::OtherProgram::Hold::Reading, 2, kw::test::kInUse + "\nNothing is stored."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MeteredFixture f;
    const QString shapes = "XABBBCX";
    for (const auto& [id, alias] : {std::pair{"A", 1}, std::pair{"B", 2}, std::pair{"C", 3}}) {
      f.addCustomer(id, alias);
      for (int i = 0; i < shapes.size(); ++i) f.addDays(id, alias, QDate(2005, 2, 28).addDays(i), 1, Shape(shapes[i]));
    }
    FakeMeteredWindow w(f.s, f.db());
    w.selected = {w.rowOf("A"), w.rowOf("B"), w.rowOf("C")};
    f.db().exec("PRAGMA busy_timeout = 20");
    std::unique_ptr<kw::test::FileTaken> taken;
    int yields = 0;
    f.prompter().onYield = [&] {
      if (++yields == c.atYield) taken = std::make_unique<kw::test::FileTaken>(f.path, c.hold);
    };
    f.prompter().answerText(kw::session::Format(QDate(2005, 2, 28), "Short Date") + "," +
                            kw::session::Format(QDate(2005, 3, 6), "Short Date"));
    FindEstimatedDaysCommand(w, 0);
    ASSERT_NE(taken, nullptr);
    EXPECT_TRUE(taken->Taken());
    taken.reset();
    EXPECT_EQ(f.prompter().messages(), QStringList{c.told});
    EXPECT_EQ(f.db().scalar("SELECT COUNT(*) FROM METEREDDATA WHERE ESTIMATED = 1").toInt(), 0);
  }
}

TEST(RemoveEstimatedValues, SwitchesTheSettingEachTime) {
  MeteredFixture f;
  FakeMeteredWindow w(f.s, f.db());
  f.s.RemoveEstimatedDays = true;
  SwitchRemoveEstimatedDays(w);
  EXPECT_FALSE(f.s.RemoveEstimatedDays);
  SwitchRemoveEstimatedDays(w);
  EXPECT_TRUE(f.s.RemoveEstimatedDays);
  EXPECT_EQ(f.prompter().messages(),
            (QStringList{"Estimated values will not be removed when showing quality status.",
                         "Estimated values will now be removed when showing quality status."}));
}
