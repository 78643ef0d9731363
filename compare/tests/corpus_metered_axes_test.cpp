// The metered axes of the corpus: their meters are of their kind, each input says what it holds as
// its meter measured it (a code refused naming line, value and date; a day beside a code the store
// cannot keep with it stored right or refused, never flattened; a plant's year stored; a line that
// fits either clock refused naming both), and the check tells a day flattened beside such a code.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "corpus_metered.h"
#include "dumped_rows.h"
#include "truth.h"

using namespace kw::compare;
using namespace kw::compare::corpus_detail;
using namespace kw::compare::test_rows;

namespace {

std::vector<double> Values(const std::vector<MeterDay>& days) {
  std::vector<double> all;
  for (const MeterDay& d : days) all.insert(all.end(), d.values.begin(), d.values.end());
  return all;
}

CaseText OutcomeOf(const QStringList& stored, const QStringList& told) {
  CaseText c;
  c.about = QStringLiteral("an input");
  c.sections[QStringLiteral("stored")] = stored;
  c.sections[QStringLiteral("messages")] = told;
  c.sectionOrder = {QStringLiteral("stored"), QStringLiteral("messages")};
  return c;
}

QStringList Groups(const std::vector<TruthBreak>& breaks) {
  QStringList g;
  for (const TruthBreak& b : breaks) g << b.group;
  return g;
}

}  // namespace

TEST(CorpusAxes, MetersAreOfTheirKindAndFitASevenCharacterCell) {
  const QDate first(2025, 1, 1), last(2025, 12, 31);
  const auto whole = Values(AxisDays("whole", Clock::Normal, first, last, 7));
  EXPECT_TRUE(
      std::all_of(whole.begin(), whole.end(), [](double v) { return v == std::round(v) && v >= 1 && v <= 11; }));
  EXPECT_EQ(*std::max_element(whole.begin(), whole.end()), 11);
  const auto small = Values(AxisDays("small", Clock::Normal, first, last, 7));
  EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](double v) { return v >= 0.7 && v <= 3.1; }));
  for (const MeterDay& d : AxisDays("fives", Clock::Normal, first, first.addDays(30), 7)) {
    EXPECT_EQ(std::count(d.values.begin(), d.values.end(), 5.0), 1);
    EXPECT_EQ(std::count(d.values.begin(), d.values.end(), 0.0), 23);
  }
  for (const Clock clock : {Clock::Normal, Clock::Local}) {
    const auto plant = AxisDays("plant", clock, first, last, 7);
    const auto park = AxisDays("park", clock, first, last, 7);
    int idleDays = 0, runningDays = 0;
    for (const MeterDay& d : plant) {
      const auto running = std::count_if(d.values.begin(), d.values.end(), [](double v) { return v >= 50000; });
      idleDays += running == 0;
      runningDays += running > 0 && running < static_cast<long>(d.values.size());
      for (const double v : d.values) EXPECT_TRUE((v >= 0.5 && v <= 5) || (v >= 50000 && v <= 300000)) << v;
    }
    EXPECT_GT(idleDays, 3) << "days the plant stands idle";
    EXPECT_GT(runningDays, 300) << "days it runs some hours";
    const std::vector<double> parkValues = Values(park);
    for (const double v : parkValues) EXPECT_TRUE((v >= 0.5 && v <= 5) || (v <= -1000 && v >= -300000)) << v;
    EXPECT_LT(*std::min_element(parkValues.begin(), parkValues.end()), -200000);
    for (const double v : Values(plant)) EXPECT_LE(Num(v).size(), 7) << v;
    for (const double v : parkValues) EXPECT_LE(Num(v).size(), 7) << v;
    EXPECT_EQ(plant[SpringDay(2025).dayOfYear() - 1].values.size(), clock == Clock::Local ? 23u : 24u);
    EXPECT_EQ(park[AutumnDay(2025).dayOfYear() - 1].values.size(), clock == Clock::Local ? 25u : 24u);
  }
  EXPECT_EQ(Values(AxisDays("plant", Clock::Local, first, last, 7)),
            Values(AxisDays("plant", Clock::Local, first, last, 7)));
}

TEST(CorpusAxes, EachInputSaysWhatItsMeterMeasuredOrWhereItMustBeRefused) {
  QTemporaryDir dir;
  Writer w{dir.path(), 1, nullptr, {}, {}};
  WriteMeteredAxes(w);
  std::map<QString, Truth> truths;
  for (const CorpusCase& c : w.cases) {
    const std::optional<Truth> t = ReadTruth(dir.path(), c.family, c.name);
    ASSERT_TRUE(t) << c.name.toStdString();
    truths[c.name] = *t;
  }
  const auto names = [&](const QString& name) {
    QStringList all;
    for (const QStringList& n : truths.at(name).all("names")) all << n.value(0);
    return all;
  };
  // An error code beside whole kWh is refused naming its line, its value and its date, in every reader.
  for (const QString reader : {"dayformat", "po", "pve", "tresan", "star", "hourfile", "gs2"}) {
    SCOPED_TRACE(reader.toStdString());
    const QString name = "axes/" + reader + "/whole/1e7";
    ASSERT_TRUE(truths.count(name));
    EXPECT_EQ(truths.at(name).first("expect"), "refused");
    const QStringList n = names(name);
    ASSERT_EQ(n.size(), 3);
    EXPECT_TRUE(n[0].startsWith("line:"));
    EXPECT_TRUE(n[1].split('|').contains(reader == "po" ? "10000" : "10000000")) << n[1].toStdString();
    EXPECT_TRUE(n[2].split('|').contains("2025-01-10"));
  }
  // ABB: the day of the code refused and named, the others stored; a cabin's day in 2005.
  EXPECT_TRUE(truths.at("axes/abb/whole/9999999").has("refused-day", "2025-01-10"));
  EXPECT_EQ(truths.at("axes/abb/whole/9999999").all("day").size(), 13u);
  EXPECT_TRUE(names("axes/cabin/whole/1e6").last().split('|').contains("2005-01-10"));
  EXPECT_FALSE(truths.count("axes/abb/whole/1e7")) << "a value wider than a cell";
  // Beside 65535 the day is stored right or refused naming 65535: within half a Wh, however wide
  // its span; beside a pump's 100 kWh within the store's rounding of the pump's own span.
  for (const QString name :
       {"axes/dayformat/small/65535", "axes/abb/small/65535", "axes/smartreader/logger-99999", "axes/pump/65535"}) {
    SCOPED_TRACE(name.toStdString());
    if (name.startsWith("axes/pump")) {
      const Truth& t = truths.at("axes/po/pump/65535");
      const double within = t.all("within").front().value(1).toDouble();
      EXPECT_GT(within, 0.0005);
      EXPECT_LT(within, 0.001);
      continue;
    }
    const Truth& t = truths.at(name);
    if (name.contains("logger")) {
      EXPECT_EQ(t.first("expect"), "refused");
      EXPECT_TRUE(names(name).value(1).split('|').contains("99999")) << names(name).join(' ').toStdString();
      continue;
    }
    EXPECT_EQ(t.first("expect"), "stored-or-refused");
    EXPECT_TRUE(names(name).value(0).split('|').contains("65535"));
    ASSERT_EQ(t.all("within").size(), 1u);
    EXPECT_EQ(t.all("within").front().value(0), "2025-01-10");
    EXPECT_NEAR(t.all("within").front().value(1).toDouble(), 0.0005, 1e-6);
  }
  EXPECT_EQ(truths.at("axes/abb/small/65535").all("day").size(), 1u) << "the day's file alone";
  // A logger's current of -1e6 is written as such.
  {
    const CorpusCase& c = *std::find_if(w.cases.begin(), w.cases.end(),
                                        [](const CorpusCase& c) { return c.name == "axes/hobo/logger-minus1e6"; });
    QFile f(dir.path() + '/' + c.files.front());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("\t-1000000\r\n"));
    EXPECT_EQ(truths.at(c.name).first("expect"), "refused");
  }
  // Plants and solar parks store every day of their year.
  for (const QString name : {"axes/dayformat/plant-local", "axes/abb/park-normal", "axes/gs2/plant-normal"}) {
    EXPECT_EQ(truths.at(name).first("expect"), "stored") << name.toStdString();
    EXPECT_GE(truths.at(name).all("day").size(), 365u) << name.toStdString();
  }
  // One logger's two files are two customers, each laid out in local days from its normal time.
  {
    const Truth& t = truths.at("axes/files/smartreader-march-june-june-first");
    QSet<QString> customers;
    for (const QStringList& d : t.all("day")) customers.insert(d.value(0));
    EXPECT_EQ(customers, (QSet<QString>{"4711-1/2025-03-20", "4711-1/2025-06-1"}));
  }
  // A line that fits either clock is refused naming it and both readings; a line an hour short
  // naming it.
  const auto named = [&](const QString& name) { return names(name).join(", ").toStdString(); };
  EXPECT_EQ(named("axes/lone/dayformat-autumn-0"), "line:2, normal time, local time");
  EXPECT_EQ(named("axes/lone/pve-autumn-status9"), "line:1, normal time, local time");
  EXPECT_EQ(named("axes/short/pve-total"), "line:4|line:10");
  EXPECT_EQ(named("axes/short/po-sometotals"), "line:9");
  // Where the delivery tells the clock, its days are stored as measured.
  EXPECT_EQ(truths.at("axes/files/dayformat-w43-w13").first("expect"), "stored");
  EXPECT_EQ(truths.at("axes/totals/po-autumnflag").first("expect"), "stored");
  const auto spring = truths.at("axes/clock/po-spring-empty-hour-3-badtotal").all("day");
  ASSERT_EQ(spring.size(), 7u);
  EXPECT_TRUE(spring.back().value(2).startsWith("1500 2500 0 4500 "));
}

// A day flattened beside a code the store cannot keep with it lies within the store's rounding of
// its span, yet not where its meter's own values are: the claim "within" tells it.
TEST(CorpusAxes, ADayFlattenedBesideACodeBreaksTheTruth) {
  Truth t = ParseTruth("expect\tstored\nblank\tmissing\nday\t*\t2025-01-10\t1.117 2.5 65535\n");
  const Reading r;
  AsStoredRightOrRefused(t, {{QDate(2025, 1, 10), {1.117, 2.5, 65535}, {}}}, Clock::Normal, r, QDate(2025, 1, 10),
                         65535);
  const struct {
    const char* what;
    QStringList stored;
    QStringList told;
    QStringList groups;
  } cases[] = {
      // The packing keeps a day at half a code step of its span: beside 65535 that is half a kWh, so
      // such a day can only be refused, however the store rounds it.
      {"packed as the store packs it",
       {kRegister, Day("2025-01-10", "1.117 2.5 65535")},
       {},
       {"a value stored otherwise than written"}},
      {"flattened", {kRegister, Day("2025-01-10", "0.7 2.5 65535")}, {}, {"a value stored otherwise than written"}},
      {"refused naming the code", {}, {"message: The value 65535 of customer M1 on 1/10/2025 cannot be stored"}, {}},
      {"refused naming nothing", {}, {"message: Refused"}, {"refused without naming where the fault stands"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Groups(CheckCase(t, OutcomeOf(c.stored, c.told), "m")).join("; ").toStdString(),
              c.groups.join("; ").toStdString())
        << c.what;
}
