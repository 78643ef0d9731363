// The axes of the locale and climate families: what their inputs hold (typed numbers, files stamped
// at the starts of their hours, own files of days that do not follow each other, corrected station
// files, stations whose ends were not measured, files that fit two numberings of hours), the claims
// that say so, and a corrected file run through the real climate import after the older one.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <set>
#include <string>

#include "corpus_axes.h"
#include "corpus_metered.h"
#include "driver.h"
#include "dumped_rows.h"
#include "truth.h"

using namespace kw::compare;
using namespace kw::compare::corpus_detail;
using namespace kw::compare::test_rows;

namespace {

CaseText Ran(const QStringList& stored, const QStringList& told = {}, const QStringList& figures = {}) {
  CaseText c;
  c.about = QStringLiteral("an input");
  for (const auto& [name, lines] :
       {std::pair{QStringLiteral("stored"), stored}, std::pair{QStringLiteral("messages"), told},
        std::pair{QStringLiteral("figures"), figures}}) {
    c.sections[name] = lines;
    c.sectionOrder.push_back(name);
  }
  return c;
}

QString Climate(const QString& date, const QString& t) {
  return QStringLiteral("CLIMATEDATA CLIMATEID=C1 DATE=%1 : TEMPERATURE=%2").arg(date, t);
}

// The kinds of break of an outcome, joined so that a failure reads them.
std::string Groups(const Truth& truth, const CaseText& outcome) {
  QStringList g;
  for (const TruthBreak& b : CheckCase(truth, outcome, QStringLiteral("locale/x"))) g << b.group;
  return g.join(QStringLiteral(" | ")).toStdString();
}
std::string Joined(const QStringList& groups) { return groups.join(QStringLiteral(" | ")).toStdString(); }

QString ReadText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The temperature a climate claim gives a date, of one reading where one is named.
double ClimateClaim(const Truth& t, const QString& date, const QString& reading = {}) {
  for (const QStringList& c : t.claims) {
    const QStringList claim =
        reading.isEmpty() ? c : (c.value(0) == "reading" && c.value(1) == reading ? c.mid(2) : QStringList());
    if (claim.value(0) == "climate" && claim.value(2) == date) return claim.value(3).toDouble();
  }
  return std::nan("");
}

}  // namespace

// An input of two readings holds to either; a day held in part may be left out where it is named;
// a figure shows what the input means; a reading the file does not prove must be told.
TEST(TruthClaims, ReadingsPartialDaysFiguresAndToldReadings) {
  const Truth readings = ParseTruth(
      "expect\tstored\nreading\tA\tday\t*\t2025-01-01\t1 2 3\nreading\tB\tday\t*\t2025-01-01\t2 3 4\n"
      "reading\tB\ttold\tnumbering\n");
  const struct {
    const char* what;
    QStringList rows;
    QStringList told;
    QStringList groups;
  } cases[] = {
      {"the first reading", {kRegister, Day("2025-01-01", "1 2 3")}, {}, {}},
      {"the second, told", {kRegister, Day("2025-01-01", "2 3 4")}, {"message: the numbering taken: 1 to 24"}, {}},
      // As near the first reading (a value otherwise) as the second (untold): the breaks of both.
      {"the second, untold",
       {kRegister, Day("2025-01-01", "2 3 4")},
       {},
       {"a value stored otherwise than written", "a reading the input does not prove taken without a word"}},
      {"neither", {kRegister, Day("2025-01-01", "1 2 4")}, {}, {"a value stored otherwise than written"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Groups(readings, Ran(c.rows, c.told)), Joined(c.groups));
  }
  EXPECT_EQ(Groups(readings, Ran({kRegister, Day("2025-01-01", "9 9 9")}, {"message: the numbering"})),
            Joined((QStringList{"a value stored otherwise than written", "a value stored otherwise than written"})));

  const Truth partial =
      ParseTruth("expect\tstored\nday\t*\t2025-03-02\t- - 3\npartial-day\t2025-03-02\nday\t*\t2025-03-03\t1 2 3\n");
  const Truth whole = ParseTruth("expect\tstored\nday\t*\t2025-03-02\t1 2 3\nday\t*\t2025-03-03\t1 2 3\n");
  const QStringList third{kRegister, Day("2025-03-03", "1 2 3")};
  EXPECT_EQ(Groups(partial, Ran(third, {"message: 3/2/25 holds only its last hour: not stored"})),
            Joined(QStringList()));
  EXPECT_EQ(Groups(partial, Ran({kRegister, Day("2025-03-02", "-100 -100 3"), Day("2025-03-03", "1 2 3")})),
            Joined(QStringList()));
  EXPECT_EQ(Groups(partial, Ran(third, {"message: 3 records are updated"})),
            Joined(QStringList{"a day the input holds neither stored nor named"}));
  EXPECT_EQ(Groups(whole, Ran(third, {"message: 3/2/25 holds only its last hour: not stored"})),
            Joined(QStringList{"a day the input holds left out, though it holds nothing wrong"}));

  const Truth refused = ParseTruth("figure\tcommon box factor\tnone\nfigure\tdialog factor\trefused: .*\n");
  const Truth number = ParseTruth("figure\tcommon box factor\t1\\.5\nfigure\tdialog factor\t1\\.5\n");
  EXPECT_EQ(Groups(refused, Ran({}, {}, {"common box factor : none", "dialog factor : refused: The number"})),
            Joined(QStringList()));
  EXPECT_EQ(Groups(refused, Ran({}, {}, {"common box factor : 1.5", "dialog factor : 1.5"})),
            Joined(QStringList{"a figure otherwise than the input holds"}));
  EXPECT_EQ(Groups(number, Ran({}, {}, {"common box factor : 1.5", "dialog factor : 1.5"})), Joined(QStringList()));
  EXPECT_EQ(Groups(number, Ran({}, {}, {"common box factor : 1.5", "dialog factor : 105"})),
            Joined(QStringList{"a figure otherwise than the input holds"}));
  EXPECT_EQ(Groups(number, Ran({}, {}, {})), Joined(QStringList{"a figure otherwise than the input holds"}));
}

// A day the station did not measure holds no temperature: the missing mark, or (where the claim
// allows) no row; a day lacking too many hours may be stored with the mark.
TEST(TruthClaims, ADayTheStationDidNotMeasureHoldsNoTemperature) {
  const Truth t = ParseTruth(
      "expect\tstored\nclimate\tC1\t2025-06-09\t16.8\nclimate-missing\tC1\t2025-06-10\teither\n"
      "climate-missing\tC1\t2025-06-30\tmarked\nclimate-lacking\t2025-06-20\t9 hours lacking\n");
  const QString ninth = Climate("2025-06-09", "16.8"), end = Climate("2025-06-30", "-100");
  const struct {
    const char* what;
    QStringList rows;
    QStringList groups;
  } cases[] = {
      {"marked", {ninth, Climate("2025-06-10", "-100"), end, Climate("2025-06-20", "-100")}, {}},
      {"empty, and not stored", {ninth, Climate("2025-06-30", "∅")}, {"a day left out without a word"}},
      {"an older value left standing",
       {ninth, Climate("2025-06-10", "25"), end, Climate("2025-06-20", "-100")},
       {"a day the station did not measure stored with a temperature"}},
      {"the station's end not stored",
       {ninth},
       {"a day left out without a word",
        "a day the station did not measure not stored as a day without a temperature"}},
      {"a day lacking hours stored with a temperature",
       {ninth, end, Climate("2025-06-20", "17.2")},
       {"a day stored that lacks too many hours"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Groups(t, Ran(c.rows)), Joined(c.groups));
  }
}

// A number typed into a box is the number its writer meant, or refused: "1,500" where "," groups
// thousands, and 1 500 written in another script's digits, are no 1.5.
TEST(CorpusAxes, TypedNumbersAreWhatTheirWriterMeant) {
  const struct {
    const char* typed;
    const char* reader;
    std::optional<double> value;
  } cases[] = {
      {"1,500", "en_US", std::nullopt},
      {"1,500", "de_DE", 1.5},
      {"1.000", "de_DE", std::nullopt},
      {"1.000", "en_US", 1.0},
      {"2,5", "en_US", 2.5},
      {"1 000", "fi_FI", std::nullopt},
      {"0.5", "da_DK", 0.5},
      {"0", "en_US", std::nullopt},
      {"১,৫০০", "bn_BD", std::nullopt},
      {"१,५००", "en_US", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TypedValue(QString::fromUtf8(c.typed), QLocale(QString::fromLatin1(c.reader))), c.value)
        << c.typed << " under " << c.reader;
}

// Stamps of the starts of hours read as their ends put each value an interval earlier: the file's
// first value falls on the day before, and its last day lacks its last interval.
TEST(CorpusAxes, StartStampsReadAsEndsFallAnIntervalEarlier) {
  std::vector<MeterDay> days;
  for (const int day : {3, 4}) {
    MeterDay d{QDate(2025, 3, day), {}, {}};
    for (int h = 0; h < 24; ++h) d.values.push_back(day * 100 + h);
    days.push_back(d);
  }
  std::set<QDate> partial;
  const std::vector<MeterDay> hours = ReadAsEnds(days, 1, &partial);
  ASSERT_EQ(hours.size(), 3u);
  EXPECT_EQ(partial, (std::set<QDate>{QDate(2025, 3, 2), QDate(2025, 3, 4)}));
  EXPECT_TRUE(std::isnan(hours[0].values[0]));
  EXPECT_EQ(hours[0].values[23], 300);
  EXPECT_EQ(hours[1].values[0], 301);
  EXPECT_EQ(hours[1].values[23], 400);
  EXPECT_EQ(hours[2].values[22], 423);
  EXPECT_TRUE(std::isnan(hours[2].values[23]));

  MeterDay quarters{QDate(2025, 3, 3), {}, {}};
  for (int k = 0; k < 96; ++k) quarters.values.push_back(k);
  partial.clear();
  const std::vector<MeterDay> folded = ReadAsEnds({quarters}, 4, &partial);
  ASSERT_EQ(folded.size(), 2u);
  EXPECT_EQ(folded[0].values[23], 0) << "the first quarter ends the day before";
  EXPECT_EQ(folded[1].values[0], (1 + 2 + 3 + 4) / 4.0);
  EXPECT_EQ(folded[1].values[23], (93 + 94 + 95) / 3.0);
  EXPECT_EQ(partial.size(), 2u);
}

// The files of the axes and what their truths say they hold, from the generated days alone.
TEST(CorpusAxes, FilesSayWhatTheyHold) {
  QTemporaryDir dir;
  CorpusOptions options;
  Writer w{dir.path(), 1, &options, {}, {}};
  WriteOtherScripts(w);
  WriteOwnForms(w);
  WriteCommandOrders(w);
  WriteStartStamped(w);
  WriteStationFiles(w);
  EXPECT_GT(w.cases.size(), 200u);
  EXPECT_LT(w.cases.size(), 600u);
  const auto truth = [&](const QString& family, const QString& name) {
    return ReadTruth(dir.path(), family, name).value_or(Truth{});
  };

  // This machine's own file of the 5th of three months, ended 24:00: its own days, no question.
  const QString own = ReadText(dir.filePath("locale/hourfile-own-5th-of-three-months-short24/read-en_US/h.txt"));
  EXPECT_TRUE(own.contains("\r\n1/5/25 01:00\t")) << own.left(80).toStdString();
  EXPECT_TRUE(own.contains("\r\n3/5/25 24:00\t"));
  const Truth ownTruth = truth("locale", "hourfile-own-5th-of-three-months-short24/read-en_US");
  QStringList days;
  for (const QStringList& d : ownTruth.all("day")) days << d.value(1);
  EXPECT_EQ(days, (QStringList{"2025-01-05", "2025-02-05", "2025-03-05"}));
  EXPECT_EQ(ownTruth.first("questions"), "none");

  // 1 500 grouped in Bengali digits: refused, in the boxes and in a file naming its line.
  EXPECT_EQ(truth("locale", "typed/bn_BD-grouped/read-bn_BD").all("figure").front(),
            (QStringList{"common box factor", "none"}));
  const Truth grouped = truth("locale", "hourfile-grouped-iso/bn_BD/read-bn_BD");
  EXPECT_EQ(grouped.first("expect"), "refused");
  const QString groupedFile = ReadText(dir.filePath("locale/hourfile-grouped-iso/bn_BD/read-bn_BD/h.txt"));
  EXPECT_EQ(groupedFile.split("\r\n").value(grouped.first("names").mid(5).toInt() - 1),
            QString::fromUtf8("2026-02-02 05:00\t১,৫০০"));

  // A start-stamped file: two readings, the file's last day whole in one, held in part in the other.
  const Truth starts = truth("locale", "hourfile-start-stamped-hours-iso/read-en_US");
  QStringList readings;
  for (const QStringList& r : starts.all("reading"))
    if (r.value(1) == "partial-day") readings << r.value(0) + ' ' + r.value(2);
  EXPECT_EQ(Joined(readings), Joined({"stamps-end 2025-03-02", "stamps-end 2025-03-05"}));

  // June corrected over June: the day the correction did not measure holds no temperature, the
  // corrected day the corrected file's mean.
  const Truth june = truth("climate", "hourly-corrected-june/0-23");
  EXPECT_TRUE(june.has("climate-missing", "C1"));
  EXPECT_EQ(june.all("climate-missing").front(), (QStringList{"C1", "2025-06-10", "either"}));
  const auto corrected = std::find_if(w.cases.begin(), w.cases.end(),
                                      [](const CorpusCase& c) { return c.name == "hourly-corrected-june/0-23"; });
  ASSERT_NE(corrected, w.cases.end());
  EXPECT_EQ(corrected->files.size(), 2);
  const Truth ends = truth("climate", "hourly-ends-minus100/1-24");
  QStringList marked;
  for (const QStringList& c : ends.all("climate-missing"))
    if (c.value(2) == "marked") marked << c.value(1);
  EXPECT_EQ(marked, (QStringList{"2025-12-01", "2025-12-02", "2025-12-30", "2025-12-31"}));

  // A month of local time without its last line: every day, the repeated hour in its day's mean.
  const Truth autumn = truth("climate", "hourly-local-autumn-unclosed/1-24");
  EXPECT_EQ(autumn.all("climate").size(), 11u);
  EXPECT_TRUE(autumn.all("climate-lacking").empty());

  // Days 5 °C apart without the first and last hour: the other numbering shifts 2 March by a
  // fifth of a degree, and must be told.
  const Truth lacking = truth("climate", "hourly-ends-lacking/0-23");
  const double asWritten = ClimateClaim(lacking, "2025-03-02", "0-23"),
               other = ClimateClaim(lacking, "2025-03-02", "1-24");
  EXPECT_NEAR(asWritten, 1, 0.1);
  EXPECT_GT(other - asWritten, 0.1);
  EXPECT_TRUE(lacking.has("reading", "1-24"));
  bool told = false;
  for (const QStringList& r : lacking.all("reading")) told = told || (r.value(0) == "1-24" && r.value(1) == "told");
  EXPECT_TRUE(told);
}

// The climate runner imports each file of a case in turn into one database: what the station holds
// afterwards is what the last file says.
TEST(CompareDriver, ImportsEachFileOfAClimateCaseInTurn) {
  QTemporaryDir dir;
  const QString corpus = dir.filePath("corpus"), run = dir.filePath("run");
  const auto file = [](double second) {
    QStringList lines{"DATE\tCLIMATEID\tTEMPERATURE"};
    for (const int day : {1, 2})
      for (int h = 0; h < 24; ++h)
        lines << QStringLiteral("2025-06-%1 %2\tC1\t%3")
                     .arg(day, 2, 10, QChar('0'))
                     .arg(h, 2, 10, QChar('0'))
                     .arg(day == 1 ? 10.0 : second);
    return (lines.join("\r\n") + "\r\n").toUtf8();
  };
  QDir().mkpath(corpus + "/climate/corrected");
  for (const auto& [name, t] : {std::pair{QStringLiteral("a.txt"), 12.0}, std::pair{QStringLiteral("b.txt"), 14.0}}) {
    QFile out(corpus + "/climate/corrected/" + name);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file(t));
  }
  WriteTruth(corpus, "climate", "corrected",
             ParseTruth("expect\tstored\nclimate\tC1\t2025-06-01\t10\nclimate\tC1\t2025-06-02\t14\n"));
  RunContext ctx;
  ctx.corpus = corpus;
  ctx.out = run;
  ctx.scratch = dir.filePath("scratch");
  QDir().mkpath(ctx.scratch);
  ctx.cases = {{"climate",
                "corrected",
                "ImportHourClimate",
                {"climate/corrected/a.txt", "climate/corrected/b.txt"},
                {},
                "two days from hours, the second corrected"}};
  RunClimate(ctx);
  const TruthCheck check = CheckRun(corpus, run);
  EXPECT_EQ(check.checked, 1);
  EXPECT_TRUE(check.breaks.empty()) << TruthReportText(check, "run").toStdString();
}
