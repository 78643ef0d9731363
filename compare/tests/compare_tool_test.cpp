// The build comparison's own logic: a corpus is the same for the same seed, its meters are of their
// kind and clock, and the comparison of two runs lists each difference with its input and nothing
// where the runs agree.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "corpus.h"
#include "diff.h"
#include "outcome.h"

using namespace kw::compare;

namespace {

std::map<QString, QByteArray> Files(const QString& root) {
  std::map<QString, QByteArray> files;
  QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    files[QDir(root).relativeFilePath(path)] = f.readAll();
  }
  return files;
}

}  // namespace

TEST(CompareCorpus, TheSameSeedWritesTheSameFilesAndAnotherSeedOtherValues) {
  QTemporaryDir a, b, c;
  CorpusOptions o;
  o.families = {QStringLiteral("climate")};
  const std::vector<CorpusCase> cases = WriteCorpus(a.path(), o);
  WriteCorpus(b.path(), o);
  ASSERT_FALSE(cases.empty());
  EXPECT_EQ(Files(a.path()), Files(b.path()));
  o.seed = 2;
  WriteCorpus(c.path(), o);
  EXPECT_NE(Files(a.path()), Files(c.path()));
  // The manifest reads back as written, and every file it names is there.
  const std::vector<CorpusCase> read = ReadManifest(a.path());
  ASSERT_EQ(read.size(), cases.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].name, cases[i].name);
    EXPECT_EQ(read[i].files, cases[i].files);
    for (const QString& f : read[i].files) EXPECT_TRUE(QFile::exists(a.path() + '/' + f)) << f.toStdString();
  }
}

// Each kind of meter is what its name says, on both clocks: a local meter's change days have 23 and
// 25 hours; a pump stands by at a few Wh beside its 100 kWh hours; a solar park gives power by day
// and draws a few Wh at night; the spikes and gaps are where they are put.
TEST(CompareCorpus, MetersAreOfTheirKindAndClock) {
  const QDate first(2025, 1, 1), last(2025, 12, 31);
  for (const QString& kind : MeterKinds()) {
    SCOPED_TRACE(kind.toStdString());
    const auto local = MeterDays(kind, Clock::Local, first, last, 1);
    const auto normal = MeterDays(kind, Clock::Normal, first, last, 1);
    ASSERT_EQ(local.size(), 365u);
    EXPECT_EQ(MeterDays(kind, Clock::Local, first, last, 1).back().values, local.back().values) << "deterministic";
    for (std::size_t d = 0; d < local.size(); ++d) {
      if (local[d].values.empty()) continue;
      const std::size_t hours = local[d].day == SpringDay(2025) ? 23 : local[d].day == AutumnDay(2025) ? 25 : 24;
      EXPECT_EQ(local[d].values.size(), hours) << local[d].day.toString().toStdString();
      EXPECT_EQ(normal[d].values.size(), 24u);
    }
  }
  const auto pump = MeterDays(QStringLiteral("pump"), Clock::Normal, first, first, 1)[0].values;
  EXPECT_EQ(std::count(pump.begin(), pump.end(), 100.0), 2);
  for (const double v : pump) EXPECT_TRUE(v == 100.0 || (v >= 0.003 && v <= 0.005)) << v;
  const auto solar = MeterDays(QStringLiteral("solar"), Clock::Normal, first, first, 1)[0].values;
  EXPECT_LT(*std::min_element(solar.begin(), solar.end()), -50);
  EXPECT_GE(solar[0], 0.002);
  EXPECT_LE(solar[0], 0.004);
  const auto spikes = MeterDays(QStringLiteral("spikes"), Clock::Normal, QDate(2025, 1, 10), QDate(2025, 1, 10), 1)[0];
  EXPECT_EQ(std::count(spikes.values.begin(), spikes.values.end(), 99999999.0), 7);
  const auto gaps = MeterDays(QStringLiteral("gaps"), Clock::Normal, QDate(2025, 8, 1), QDate(2025, 8, 1), 1)[0];
  EXPECT_TRUE(gaps.values.empty()) << "a day the meter left out";
  const auto hour = MeterDays(QStringLiteral("gaps"), Clock::Normal, QDate(2025, 3, 5), QDate(2025, 3, 5), 1)[0];
  EXPECT_TRUE(std::isnan(hour.values[2]));
}

TEST(CompareRuns, KeyedLinesPairTheirOldAndNewValues) {
  const struct {
    QStringList before, after, expected;
  } cases[] = {
      {{"a : 1", "b : 2"}, {"a : 1", "b : 2"}, {}}, {{"a : 1", "b : 2"}, {"a : 1", "b : 3"}, {"~ b: 2 ⇒ 3"}},
      {{"a : 1"}, {"a : 1", "c : 4"}, {"+ c : 4"}}, {{"a : 1", "d"}, {"a : 1"}, {"- d"}},
      {{"k : 1", "k : 2"}, {"k : 1"}, {"- k : 2"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeyedDifferences(c.before, c.after), c.expected) << c.before.join(',').toStdString();
}

// Two runs written alike compare without a difference; each kind of change is told once, in its
// group, naming its input; a step that took much longer is told, one a little longer is not.
TEST(CompareRuns, ListsEachDifferenceWithItsInputAndNothingWhereTheRunsAgree) {
  QTemporaryDir oldRun, newRun;
  QImage white(20, 10, QImage::Format_ARGB32);
  white.fill(Qt::white);
  QImage dotted = white;
  dotted.setPixel(3, 4, qRgb(0, 0, 0));
  const auto write = [&](const QString& run, bool changed) {
    Outcome same(QStringLiteral("metered"), QStringLiteral("po/ordinary-normal"), QStringLiteral("an ordinary meter"));
    same.add(QStringLiteral("stored"), {QStringLiteral("METEREDDATA M1 2025-01-01 : 1 2 3")});
    same.add(QStringLiteral("messages"), QStringLiteral("message: Stored"));
    same.picture(QStringLiteral("design"), white);
    same.time(QStringLiteral("import"), 10);
    same.write(run, {});
    Outcome other(QStringLiteral("metered"), QStringLiteral("po/pump-local"), QStringLiteral("a pump on local time"));
    other.add(QStringLiteral("stored"), {QStringLiteral("METEREDDATA M1 2025-10-26 : ") +
                                         (changed ? QStringLiteral("4 5") : QStringLiteral("4 6"))});
    other.add(QStringLiteral("messages"),
              changed ? QStringLiteral("message: Refused") : QStringLiteral("message: Stored"));
    // Where a hold at a time of the run lands is the machine's pace: never a difference.
    other.add(kHoldsByTime, changed ? QStringLiteral("hold metered a moment at 1/10 of its run : told=1")
                                    : QStringLiteral("hold metered a moment at 1/10 of its run : told=0"));
    other.picture(QStringLiteral("design"), changed ? dotted : white);
    other.time(QStringLiteral("import"), changed ? 300 : 100);
    other.time(QStringLiteral("export"), changed ? 12 : 10);
    other.write(run, {});
  };
  write(oldRun.path(), false);
  write(newRun.path(), false);
  const Comparison alike = CompareRuns(oldRun.path(), newRun.path());
  EXPECT_TRUE(alike.differences.empty());
  EXPECT_EQ(alike.identical, 2);
  EXPECT_TRUE(ReportText(alike, "a", "b").contains("no difference"));

  QTemporaryDir changedRun;
  write(changedRun.path(), true);
  const Comparison c = CompareRuns(oldRun.path(), changedRun.path());
  std::map<QString, QStringList> groups;
  for (const Difference& d : c.differences) {
    if (d.group == "times") {
      // Told for the layout's inputs together, naming the one that changed.
      EXPECT_EQ(d.input, "metered/po · import");
    } else {
      EXPECT_EQ(d.input, "metered/po/pump-local");
      EXPECT_EQ(d.about, "a pump on local time");
    }
    groups[d.group] = d.detail;
  }
  ASSERT_EQ(groups.size(), 4u) << ReportText(c, "a", "b").toStdString();
  EXPECT_EQ(groups["stored"], QStringList{"~ METEREDDATA M1 2025-10-26: 4 6 ⇒ 4 5"});
  EXPECT_TRUE(groups["messages"].contains("  message: Refused"));
  EXPECT_TRUE(groups["pictures"].value(0).startsWith("design: 1 pixels"))
      << groups["pictures"].join('\n').toStdString();
  EXPECT_EQ(groups["times"], (QStringList{"110.0 ms ⇒ 310.0 ms (2.82×) over 2 inputs",
                                          "most: metered/po/pump-local, 100.0 ms ⇒ 300.0 ms"}));
  EXPECT_EQ(c.identical, 1);
}

// A step whose time differs between two runs is told only where every run of one build took
// longer than every run of the other: the runs again of the same inputs give the spread.
TEST(CompareRuns, TellsAStepsTimeOnlyBeyondItsSpreadOverRunsAgain) {
  QTemporaryDir oldRun, newRun, oldAgain, newAgain;
  const auto write = [](const QString& run, double ms) {
    Outcome o(QStringLiteral("windows"), QStringLiteral("graph-pie"), QStringLiteral("a pie"));
    o.time(QStringLiteral("print"), ms);
    o.write(run, {});
  };
  write(oldRun.path(), 100);
  write(newRun.path(), 300);
  const Comparison told = CompareRuns(oldRun.path(), newRun.path());
  ASSERT_EQ(InputsOfSlowerSteps(told), QStringList{"windows/graph-pie"});
  // Run again, the old build once as slow: within the spread, not told.
  write(oldAgain.path(), 320);
  write(newAgain.path(), 290);
  CompareOptions options;
  options.oldAgain = {oldAgain.path()};
  options.newAgain = {newAgain.path()};
  EXPECT_TRUE(CompareRuns(oldRun.path(), newRun.path(), options).differences.empty());
  // Slower every time: told, with the spread of both.
  write(oldAgain.path(), 110);
  const Comparison slower = CompareRuns(oldRun.path(), newRun.path(), options);
  ASSERT_EQ(slower.differences.size(), 1u);
  EXPECT_TRUE(
      slower.differences[0].detail.join('\n').contains("over every run: old 100.0–110.0 ms, new 290.0–300.0 ms"))
      << slower.differences[0].detail.join('\n').toStdString();
}
