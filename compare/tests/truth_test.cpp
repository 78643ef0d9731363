// The check of outcomes against what their inputs hold: each kind of break is found, with its
// input, and nothing where the outcome is true; the corpus says what its inputs hold as the
// readers must store it; and a small corpus run through the real readers checks as it should.

#include "truth.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "corpus_metered.h"
#include "driver.h"
#include "dumped_rows.h"
#include "packing.h"
#include "session/demo_database.h"

using namespace kw::compare;
using namespace kw::compare::corpus_detail;
using namespace kw::compare::test_rows;

namespace {

// The sections come from a std::map, so sectionOrder follows the names' sorted order, not the
// order the braces list them: {"stored", …}, {"messages", …} gives messages first, then stored.
// Each name appears once, so a section can be given only once per outcome.
CaseText Read(const std::map<QString, QStringList>& sections) {
  CaseText c;
  c.about = QStringLiteral("an input");
  for (const auto& [name, lines] : sections) {
    c.sections[name] = lines;
    c.sectionOrder.push_back(name);
  }
  return c;
}

// A run of the corpus folder into the run folder, with a scratch folder of its own.
RunContext RunIn(const QTemporaryDir& dir, const QString& corpus, const QString& run) {
  // Only the scratch folder is created here, with any missing parents. The corpus and run folders
  // are left for the caller or the run to make, and ctx.cases stays empty until the test fills it.
  RunContext ctx;
  ctx.corpus = corpus;
  ctx.out = run;
  ctx.scratch = dir.filePath("scratch");
  QDir().mkpath(ctx.scratch);
  return ctx;
}

// The groups keep the order CheckCase returned them in, duplicates included. An expected list must
// therefore match both the kinds of break and their sequence.
QStringList Groups(const std::vector<TruthBreak>& breaks) {
  QStringList g;
  for (const TruthBreak& b : breaks) g << b.group;
  return g;
}

}  // namespace

TEST(TruthCheck, MeteredDaysAreStoredAsWrittenOrTheBreakIsNamed) {
  // Claims are tab-separated fields, one claim to a line. A "-" among a day's values is a value
  // the input does not hold. The cases below show such a value matched by a stored -100, while a
  // stored 0 is a break.
  Truth stored = ParseTruth("expect\tstored\nblank\tmissing\nday\t*\t2025-01-01\t1 2 3\nday\t*\t2025-01-02\t4 - 6\n");
  const struct {
    const char* what;
    QStringList rows;
    QStringList told;
    QStringList groups;
  } cases[] = {
      {"as written", {kRegister, Day("2025-01-01", "1 2 3"), Day("2025-01-02", "4 -100 6")}, {}, {}},
      {"a value otherwise",
       {kRegister, Day("2025-01-01", "1 2.5 3"), Day("2025-01-02", "4 -100 6")},
       {},
       {"a value stored otherwise than written"}},
      {"a missing value read as 0",
       {kRegister, Day("2025-01-01", "1 2 3"), Day("2025-01-02", "4 0 6")},
       {},
       {"a value stored otherwise than written"}},
      {"a day left out",
       {kRegister, Day("2025-01-01", "1 2 3")},
       {},
       {"a day the input holds neither stored nor named"}},
      {"a day of its own",
       {kRegister, Day("2025-01-01", "1 2 3"), Day("2025-01-02", "4 -100 6"), Day("2025-01-03", "1 1 1")},
       {},
       {"a day stored that the input does not hold"}},
      {"refused", {}, {"message: Invalid value on line 3"}, {"refused though it holds nothing wrong"}},
  };
  // SCOPED_TRACE labels any failure inside this iteration with the case's description, so a
  // mismatch says which outcome produced it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The third argument is the input's name. Every break returned carries it back in its input
    // field, as the next lines require.
    const auto breaks =
        CheckCase(stored, Read({{"stored", c.rows}, {"messages", c.told}}), QStringLiteral("metered/x"));
    EXPECT_EQ(Groups(breaks), c.groups);
    for (const TruthBreak& b : breaks) EXPECT_EQ(b.input, "metered/x");
  }
  // A file in another locale's notation may be refused naming its line, never stored otherwise.
  Truth other = stored;
  // The copy keeps every other claim of the truth above, its days included. Only the first claim,
  // the expect line parsed first, is replaced.
  other.claims.front() = QStringList{"expect", "stored-or-refused", "another notation"};
  other.add({"names", "line:\\d+"});
  const auto otherGroups = [&](const QStringList& rows, const QStringList& told) {
    return Groups(CheckCase(other, Read({{"stored", rows}, {"messages", told}}), QStringLiteral("locale/x")));
  };
  EXPECT_EQ(otherGroups({}, {"message: Unreadable time stamp on line 3"}), QStringList());
  EXPECT_EQ(otherGroups({}, {"message: Unreadable time stamp"}),
            QStringList{"refused without naming where the fault stands"});
  // Storing the days right still passes under stored-or-refused. Leaving a day out still breaks:
  // the looser expectation allows a refusal, not a partial store.
  EXPECT_EQ(otherGroups({kRegister, Day("2025-01-01", "1 2 3"), Day("2025-01-02", "4 -100 6")}, {}), QStringList());
  EXPECT_EQ(otherGroups({kRegister, Day("2025-01-01", "1 2 3")}, {}),
            QStringList{"a day the input holds neither stored nor named"});
  // A day of a wide span reads back within the store's rounding of its span.
  const Truth pump = ParseTruth("expect\tstored\nday\t*\t2025-01-01\t0.003 100 0.005\n");
  // The span runs from 0.003 to 100. Off by 0.0005 at both ends passes, while 0.0065 against 0.005
  // (off by 0.0015) breaks. This is consistent with half a code step, (100 − 0.003) / 65534 / 2 ≈
  // 0.00076, per the unpacking formula tested below.
  EXPECT_TRUE(CheckCase(pump, Read({{"stored", {kRegister, Day("2025-01-01", "0.0035 100 0.0045")}}}), "m").empty());
  EXPECT_FALSE(CheckCase(pump, Read({{"stored", {kRegister, Day("2025-01-01", "0.0035 100 0.0065")}}}), "m").empty());
  // A command that reads each file alone: the day of a faulty file refused and named, the rest stored.
  const Truth perFile = ParseTruth(
      "expect\tstored\nday\t*\t2025-01-01\t1 2 3\nrefused-day\t2025-01-02\tline:4\nrefused-day\t2025-01-02\t9999999\n");
  // The two refused-day claims name the refused day's line and its value. The messages are judged
  // against them, and the first day must still be stored as written.
  const auto perFileGroups = [&](const QStringList& rows, const QStringList& told) {
    return Groups(CheckCase(perFile, Read({{"stored", rows}, {"messages", told}}), QStringLiteral("m")));
  };
  EXPECT_EQ(perFileGroups({kRegister, Day("2025-01-01", "1 2 3")}, {"message: The value 9999999 on line 4"}),
            QStringList());
  EXPECT_EQ(perFileGroups({kRegister, Day("2025-01-01", "1 2 3")}, {"message: 1 of 2 files not stored"}),
            QStringList{"refused without naming where the fault stands"});
  EXPECT_EQ(perFileGroups({kRegister, Day("2025-01-01", "1 2 3"), Day("2025-01-02", "1 1 1")}, {}),
            QStringList{"stored though the input must be refused"});
  // A text that wrote its values to a tenth: each may be off by half of it, no more.
  const Truth tenths = ParseTruth("expect\tstored\nwritten-unit\t0.1\nday\t*\t2025-01-01\t1.142 0.004 2.35\n");
  // With a written unit of 0.1: 1.142 stored as 1.1 is off by 0.042; 0.004 stored as 0 is off by
  // 0.004; 2.35 stored as 2.4 is off by exactly 0.05. All three pass. The next line's 1.2 is off
  // by 0.058, beyond half the unit, and breaks.
  EXPECT_TRUE(CheckCase(tenths, Read({{"stored", {kRegister, Day("2025-01-01", "1.1 0 2.4")}}}), "m").empty());
  EXPECT_FALSE(CheckCase(tenths, Read({{"stored", {kRegister, Day("2025-01-01", "1.2 0 2.4")}}}), "m").empty());
}

TEST(TruthCheck, AFaultyInputIsRefusedNamingItsLineAndValue) {
  const Truth refused = ParseTruth("expect\trefused\tthe error code 99999999\nnames\tline:7|line:8\nnames\t99999999\n");
  const struct {
    QStringList rows;
    QStringList told;
    QStringList groups;
  } cases[] = {
      {{}, {"message: The value 99999999 of M1 in file: f.txt\\n Lineno :8 Line: …"}, {}},
      {{}, {"message: The values 99999999 of intervals 1 and 2 (lines 7 and 8) cannot be stored"}, {}},
      {{},
       {"message: The value 99999999 on line 17 cannot be stored"},
       {"refused without naming where the fault stands"}},
      {{}, {"message: Invalid line 7"}, {"refused without naming where the fault stands"}},
      {{}, {}, {"nothing stored and nothing told"}},
      {{kRegister, Day("2025-01-10", "3.5 3.5 3.5")}, {"message: Stored"}, {"stored though the input must be refused"}},
  };
  // There is no SCOPED_TRACE here, so a failure shows only the expected and actual groups of the
  // failing case.
  for (const auto& c : cases)
    EXPECT_EQ(Groups(CheckCase(refused, Read({{"stored", c.rows}, {"messages", c.told}}), "m")), c.groups);
}

TEST(TruthCheck, HoldsLeaveTheFilesAsTheyWereWithOneMessageOrTheWholeResult) {
  // The "before" line gives the files as they stood before the run, and the "whole" line gives the
  // run without any hold. A hold line passes in two cases. It may end as the whole run ends. Or,
  // when the hold went through the message, it may leave the files as before, with result none and
  // exactly one message told. Files matching neither, a result after the message, or two messages
  // each break.
  const Truth holds = ParseTruth("check\tholds\n");
  const QString before = QStringLiteral("before : files=A");
  const QString whole = QStringLiteral("whole : before=A files=B content=W result=R told=0 said=");
  const struct {
    QString hold;
    QStringList groups;
  } cases[] = {
      {"hold main a moment at event 3 : before=A files=B content=W result=R told=0 said=", {}},
      {"hold main through the message at event 3 : before=A files=A content=X result=none told=1 said=in use", {}},
      {"hold main through the message at event 3 : before=A files=C content=Y result=none told=1 said=in use",
       {"a hold left work half-done or a result after a failure"}},
      {"hold metered through the message in dialog 1 : before=A files=A content=X result=S told=1 said=in use",
       {"a hold left work half-done or a result after a failure"}},
      {"hold main through the message at event 5 : before=A files=A content=X result=none told=2 said=in use | in use",
       {"a hold left work half-done or a result after a failure"}},
  };
  // The hold line is streamed on failure, since the cases carry no description of their own.
  for (const auto& c : cases)
    EXPECT_EQ(Groups(CheckCase(holds, Read({{"holds", {before, whole, c.hold}}}), "holds/x")), c.groups)
        << c.hold.toStdString();
  // With the before and whole lines alone, no hold line exists, and the check reports that holds
  // were not taken.
  EXPECT_EQ(Groups(CheckCase(holds, Read({{"holds", {before, whole}}}), "holds/x")), QStringList{"holds not taken"});
  // The driver's own form: the files told as found or changed; holds at a time of the run in a
  // section of their own are checked as well.
  const QString found = QStringLiteral("before : files=as-found");
  // In this form, "before" and "whole" state files=as-found or files=changed instead of naming
  // file sets. The by-time hold below passes with files=as-found and result none, and breaks once
  // it shows a result.
  const QString wholeRun = QStringLiteral("whole : files=changed content=W result=R told=0 said=");
  const auto byTime = [&](const QString& hold) {
    return Groups(CheckCase(holds, Read({{"holds", {found, wholeRun}}, {kHoldsByTime, {hold}}}), "holds/x"));
  };
  EXPECT_EQ(
      byTime("hold metered a moment at 3/10 of its run : files=as-found content=X result=none told=1 said=in use"),
      QStringList());
  EXPECT_EQ(byTime("hold metered a moment at 3/10 of its run : files=as-found content=X result=S told=1 said=in use"),
            QStringList{"a hold left work half-done or a result after a failure"});
}

TEST(TruthCheck, SeriesAreDrawnWithTheirSpreadAndTextsStandWhole) {
  // Both checks are asked for, but each call below supplies only the "spread" section or only the
  // "texts" section. An absent section adds no break here.
  const Truth windows = ParseTruth("check\ttexts\ncheck\tspread\n");
  const auto spread = [&](const QStringList& lines) {
    return Groups(CheckCase(windows, Read({{"spread", lines}}), "windows/x"));
  };
  // The values span 100, around a million. An axis of 20000 draws them flatter than their values,
  // while an axis of 120 around them passes.
  EXPECT_EQ(spread({"series 1 Load : values 999950 1000050 axis 990000 1010000"}),
            QStringList{"a series drawn flatter than its values"});
  EXPECT_EQ(spread({"series 1 Load : values 999950 1000050 axis 999940 1000060"}), QStringList());
  // Differences in the last digits single precision keeps are no spread to draw.
  EXPECT_EQ(spread({"series 1 Factor : values 0.947997 0.948003 axis 0.9 1"}), QStringList());
  // A small series beside a large one on the same axis.
  EXPECT_EQ(spread({"series 1 Load : values 0 500 axis 0 600", "series 2 Losses : values 17 25 axis 0 600"}),
            QStringList());
  // A screen line reporting parts of a design as not in view passes. A window text shown cut short
  // with "..." breaks as a text not standing whole.
  EXPECT_EQ(Groups(CheckCase(windows, Read({{"texts", {"screen design whole 3, not in view 1, of 4"}}}), "w")),
            QStringList());
  EXPECT_EQ(Groups(CheckCase(windows,
                             Read({{"texts",
                                    {"screen smallest : Energy demand during night-time 39.0% ⇒ "
                                     "Energy demand during night-time 39...."}}}),
                             "w")),
            QStringList{"a text of a window not standing whole"});
}

TEST(TruthCheck, RowsTheProgramWroteReadBack) {
  const Truth readback = ParseTruth("expect\treadback\n");
  const QStringList written{"ID\tNAME\tDATABASE", "6910\tInland station\t "};
  // The written DATABASE cell is a single space and reads back empty. The check accepts that as
  // unchanged, while a changed NAME below breaks.
  EXPECT_TRUE(CheckCase(readback,
                        Read({{"written", written}, {"read back", {"ID\tNAME\tDATABASE", "6910\tInland station\t"}}}),
                        "t")
                  .empty());
  // A reading-back that ends in a refusal message, with no read back section, is its own kind of
  // break.
  EXPECT_EQ(
      Groups(CheckCase(readback, Read({{"written", written}, {"messages", {"message: Invalid value, line 2"}}}), "t")),
      QStringList{"rows the program wrote refused on reading back"});
  EXPECT_EQ(Groups(CheckCase(
                readback, Read({{"written", written}, {"read back", {"ID\tNAME\tDATABASE", "6910\tInland\t"}}}), "t")),
            QStringList{"rows the program wrote read back otherwise"});
}

TEST(TruthCheck, ClimateDaysAreTheMeanOfTheirHoursAndDaysLackingTooManyAreNamed) {
  // The climate-lacking claim names a day lacking 7 hours. That day has no climate claim of its
  // own, so it must be named in a message or it breaks.
  const Truth t = ParseTruth(
      "expect\tstored\nclimate\tC1\t2025-01-01\t-4.6\nclimate\tC1\t2025-12-31\t-3\nclimate-lacking\t2025-06-20\t7 "
      "hours lacking\n");
  const auto row = [](const QString& date, const QString& t) {
    return QStringLiteral("CLIMATEDATA CLIMATEID=C1 DATE=%1 : TEMPERATURE=%2").arg(date, t);
  };
  // The message gives the date as 6/20/25, month first. Naming the lacking day this way passes,
  // with both measured days stored at their temperatures.
  EXPECT_TRUE(CheckCase(t,
                        Read({{"stored", {row("2025-01-01", "-4.6"), row("2025-12-31", "-3")}},
                              {"messages", {"message: The day 6/20/25 lacks 7 hours"}}}),
                        "c")
                  .empty());
  // Here 2025-12-31 is missing and the lacking day is stored with a temperature. The two breaks
  // come in that order: the day not stored first, then the stored lacking day.
  EXPECT_EQ(Groups(CheckCase(t, Read({{"stored", {row("2025-01-01", "-4.6"), row("2025-06-20", "16.77")}}}), "c")),
            (QStringList{"a day the input holds not stored", "a day stored that lacks too many hours"}));
  // A temperature 0.2 off breaks, and so does leaving the lacking day out with no message. Neither
  // day is stored with a value.
  EXPECT_EQ(Groups(CheckCase(t, Read({{"stored", {row("2025-01-01", "-4.8"), row("2025-12-31", "-3")}}}), "c")),
            (QStringList{"a day's temperature stored otherwise than its hours give", "a day left out without a word"}));
}

TEST(TruthCheck, AFileThisMachineWroteIsNeverAskedAbout) {
  // "none" allows no question about the input, and "once" allows it a single time. A question
  // about saving is not counted as a question about the input under either.
  const Truth none = ParseTruth("questions\tnone\tfirst\n"), once = ParseTruth("questions\tonce\tfirst\n");
  const QString order = QStringLiteral("question: Are they written with the day first?");
  const QString save = QStringLiteral("question: Save all changes?");
  EXPECT_TRUE(CheckCase(none, Read({{"messages", {save}}}), "l").empty());
  EXPECT_EQ(Groups(CheckCase(none, Read({{"messages", {order}}}), "l")),
            QStringList{"asked about an input that tells the answer itself"});
  EXPECT_TRUE(CheckCase(once, Read({{"messages", {order, save}}}), "l").empty());
  // Asking the same order question twice under "once" breaks as asked more than once.
  EXPECT_EQ(Groups(CheckCase(once, Read({{"messages", {order, order}}}), "l")), QStringList{"asked more than once"});
}

// The packing read from the stored bytes by its own formula: the Part's examples, and bytes the
// packing never writes named.
TEST(Packing, ReadsTheStoredBytesByItsFormula) {
  // Three values are packed into three two-byte codes: 0 as 0x0001, 10 as 0xFFFF and 5 as 0x8000.
  // From the cases below, a code c reads big-endian as HMIN + (c − 1) × (HMAX − HMIN) / 65534. For
  // example, 0x8000 = 32768 gives 32767 × 10 / 65534 = 5.
  const Packed p = Pack({0, 10, 5});
  EXPECT_EQ(p.hmax, 10.0f);
  EXPECT_EQ(p.hmin, 0.0f);
  EXPECT_EQ(p.codes, QByteArray::fromHex("0001ffff8000"));
  // Unpack takes HMAX, HMIN, the code bytes and the interval count. It returns the values it could
  // read together with a fault text, which is empty only for bytes the packing writes.
  const Unpacked u = Unpack(10, 0, p.codes, 3);
  EXPECT_EQ(u.values, (std::vector<double>{0, 10, 5}));
  EXPECT_TRUE(u.fault.isEmpty()) << u.fault.toStdString();
  const struct {
    const char* what;
    double hmax, hmin;
    const char* hex;
    int intervals;
    std::vector<double> values;
    bool fault;
  } cases[] = {
      {"a flat curve", 2.5, 2.5, "00010001", 2, {2.5, 2.5}, false},
      {"a flat curve of zeros", 0.00005, 0.00005, "00010001", 2, {0, 0}, false},
      {"a flat curve with another code", 2.5, 2.5, "00010002", 2, {2.5, 5}, true},
      {"code 0", 10, 0, "0000ffff0001", 3, {-10.0 / 65534, 10, 0}, true},
      {"no value at HMIN's code", 10, 0, "0100ffff", 2, {255 * 10.0 / 65534, 10}, true},
      {"bytes swapped in packer and unpacker",
       10,
       0,
       "0100ffff0080",
       3,
       {255 * 10.0 / 65534, 10, 127 * 10.0 / 65534},
       true},
      {"a value's bytes short", 10, 0, "0001ff", 2, {}, true},
      {"more bytes than values", 10, 0, "0001ffff0000", 2, {0, 10}, true},
      {"no interval", 10, 0, "", 0, {}, true},
  };
  // The size is asserted before comparing, so the index loop never reads past either vector. On a
  // short input the expected vector is empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Unpacked got = Unpack(c.hmax, c.hmin, QByteArray::fromHex(c.hex), c.intervals);
    ASSERT_EQ(got.values.size(), c.values.size());
    for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_NEAR(got.values[i], c.values[i], 1e-6);
    // Where HMAX equals HMIN, code 1 gives that value. Any other code in a flat curve is a fault,
    // as are code 0 and a curve with no code 1. Surplus bytes are also a fault: only the counted
    // values are returned, with the fault text set.
    EXPECT_EQ(!got.fault.isEmpty(), c.fault) << got.fault.toStdString();
  }
}

// A fault the program's packer and unpacker share (both swap a code's two bytes) reads back right
// through the program: the check reads the bytes, and names the day.
TEST(TruthCheck, AStoredDayIsJudgedByItsBytesNotByWhatTheProgramReadsBack) {
  const Truth t = ParseTruth("expect\tstored\nday\t*\t2025-01-01\t0 10 5\nday\t*\t2025-01-02\t1 2 3\n");
  Packed swapped = Pack({0, 10, 5});
  // Swapping each byte pair turns 0001 FFFF 8000 into 0100 FFFF 0080. By the formula this reads as
  // about 0.039, 10 and 0.019, with no code 1 left. The dump still shows "0 10 5", but the check
  // decodes the bytes and reports both a wrong value and bytes the packing never writes.
  for (qsizetype i = 0; i + 1 < swapped.codes.size(); i += 2) std::swap(swapped.codes[i], swapped.codes[i + 1]);
  const auto breaks = CheckCase(
      t, Read({{"stored", {kRegister, DumpedDay("2025-01-01", swapped, 3, "0 10 5"), Day("2025-01-02", "1 2 3")}}}),
      "metered/x");
  EXPECT_EQ(Groups(breaks),
            (QStringList{"a value stored otherwise than written", "a day stored in bytes the packing never writes"}));
  // Every break's detail must name the affected day's date, not just its kind.
  for (const TruthBreak& b : breaks)
    EXPECT_TRUE(b.detail.join('\n').contains("2025-01-01")) << b.detail.join('\n').toStdString();
  // A day whose bytes are short of its count cannot be read, whatever the program shows of it.
  Packed shorter = Pack({1, 2, 3});
  // Dropping the last two bytes leaves four bytes for three intervals. The row cannot be unpacked,
  // whatever its shown values say.
  shorter.codes.chop(2);
  EXPECT_EQ(
      Groups(CheckCase(
          t, Read({{"stored", {kRegister, Day("2025-01-01", "0 10 5"), DumpedDay("2025-01-02", shorter, 3, "1 2 3")}}}),
          "metered/x")),
      (QStringList{"a day stored as a row that cannot be read", "a day stored in bytes the packing never writes"}));
}

namespace {

// The declared columns of a small table, as the driver writes them.
const QStringList kDeclared{
    "T ID : type=VARCHAR(20) notnull=1 pk=1 default=∅",    "T NAME : type=VARCHAR(50) notnull=0 pk=0 default=∅",
    "T ENERGY : type=DOUBLE notnull=0 pk=0 default=∅",     "T FIXED : type=BOOLEAN notnull=0 pk=0 default=0",
    "T DAY : type=DATE notnull=0 pk=0 default=∅",          "T HMAX : type=FLOAT notnull=0 pk=0 default=∅",
    "T HMIN : type=FLOAT notnull=0 pk=0 default=∅",        "T HVECTOR : type=BLOB(192) notnull=0 pk=0 default=∅",
    "T INTERVALS : type=SMALLINT notnull=0 pk=0 default=∅"};

// The row is built in the driver's dump form for table T. The curve is packed as the store packs
// it, so HMAX, HMIN and HVECTOR are consistent with the curve, and INTERVALS is its length. The
// shown values are left as a literal "…".
QString Row(const QString& id, const QString& name, const QString& energy, const QString& day = "2025-01-05",
            const std::vector<double>& curve = {1, 2, 3}) {
  const Packed p = Pack(curve);
  return QStringLiteral("T ID=%1 : NAME=%2 ENERGY=%3 FIXED=0 DAY=%4 HMAX=%5 HMIN=%6 HVECTOR=%7 INTERVALS=%8 values=…")
      .arg(id, name, energy, day, QString::number(p.hmax, 'g', 9), QString::number(p.hmin, 'g', 9),
           QString::fromLatin1(p.codes.toHex()))
      .arg(curve.size());
}

}  // namespace

// Rows the program wrote, read back into the same database: every cell as it was, an unset cell
// apart from the empty text; a curve through a text of three decimals within half of the last.
TEST(TruthCheck, RowsTheProgramWroteReadBackUnchangedCellByCell) {
  const Truth t = UnchangedRows();
  // The default truth argument is evaluated anew on each call. A case that passes its own truth,
  // such as unit below, does not change the others.
  const auto groups = [&](const QStringList& stored, const QStringList& told = {},
                          const Truth& truth = UnchangedRows()) {
    return Groups(CheckCase(truth, Read({{"columns", kDeclared}, {"stored", stored}, {"messages", told}}), "tables/x"));
  };
  const QString changed = QStringLiteral("rows the program wrote changed by reading them back");
  // The NAME cell itself contains the text "NAME=x". The detail check at the next break still
  // reports the change only in ENERGY.
  const QString before = Row("A", "a text holding NAME=x", "∅");
  // No rows at all is no break: nothing was written, so nothing could change.
  EXPECT_EQ(groups({}), QStringList());
  // One table's empty cells exported as 0.
  const auto zero = CheckCase(
      t, Read({{"columns", kDeclared}, {"stored", {"was " + before, "now " + Row("A", "a text holding NAME=x", "0")}}}),
      "tables/x");
  ASSERT_EQ(Groups(zero), QStringList{changed});
  // The detail names the column, the number of rows changed, one example row by its key, and the
  // old and new cell joined by ⇒.
  EXPECT_TRUE(zero[0].detail.join('\n').contains("T.ENERGY in 1 row, such as T ID=A: ∅ ⇒ 0"))
      << zero[0].detail.join('\n').toStdString();
  EXPECT_EQ(groups({"was " + before, "now " + Row("A", "", "∅")}), QStringList{changed}) << "a text read back empty";
  // The unset marker ∅ and the empty text are kept apart in both directions. A text read back
  // empty breaks, and so does an unset cell read back as empty text.
  EXPECT_EQ(groups({"was " + Row("A", "∅", "1"), "now " + Row("A", "", "1")}), QStringList{changed})
      << "unset read back as the empty text";
  const auto moved =
      CheckCase(t,
                Read({{"columns", kDeclared},
                      {"stored", {"was " + Row("A", "n", "1"), "now " + Row("B", "n", "1", "2025-05-01")}}}),
                "tables/x");
  ASSERT_EQ(Groups(moved), QStringList{changed});
  // The "was" row has ID A and the "now" row ID B with a new day. The expected detail reports the
  // DAY change against the row ID=A.
  EXPECT_TRUE(moved[0].detail.join('\n').contains("T.DAY in 1 row, such as T ID=A: 2025-01-05 ⇒ 2025-05-01"));
  EXPECT_EQ(groups({"was " + before}, {"message: Invalid value, line 2"}),
            QStringList{"rows the program wrote refused on reading back"});
  // Through a text that writes a curve's values to 0.001: within half of it, no further.
  Truth unit = UnchangedRows();
  unit.add({"written-unit", "0.001"});
  // Under a unit of 0.001: 1.2344 read back as 1.234 is off by 0.0004, within half the unit, and
  // passes. Read back as 1.236 it is off by 0.0016 and breaks. Without the unit, the same 1.234
  // breaks, because its packed bytes differ from the original's.
  EXPECT_EQ(groups({"was " + Row("A", "n", "1", "2025-01-05", {1.2344, 2, 3}),
                    "now " + Row("A", "n", "1", "2025-01-05", {1.234, 2, 3})},
                   {}, unit),
            QStringList());
  EXPECT_EQ(groups({"was " + Row("A", "n", "1", "2025-01-05", {1.2344, 2, 3}),
                    "now " + Row("A", "n", "1", "2025-01-05", {1.236, 2, 3})},
                   {}, unit),
            QStringList{changed});
  EXPECT_EQ(groups({"was " + Row("A", "n", "1", "2025-01-05", {1.2344, 2, 3}),
                    "now " + Row("A", "n", "1", "2025-01-05", {1.234, 2, 3})}),
            QStringList{changed})
      << "without a unit, the bytes as they were";
}

// A table text another hand wrote or edited: its row stored as it holds it, each cell read as its
// column is declared, or refused naming its line; what reads two ways or is no value must be refused.
TEST(TruthCheck, AnEditedTableTextIsStoredAsItHoldsOrRefusedNamingItsLine) {
  const Packed curve = Pack({1, 2, 3});
  // The hex goes into the text line in upper case, while Row writes it in lower case. A passing
  // case therefore shows the check compares the bytes, not the hex text.
  const QString hex = QString::fromLatin1(curve.codes.toHex()).toUpper();
  // The text line is numbered 2, after its head line. HMAX 3, HMIN 1, the hex and INTERVALS 3 all
  // match Pack({1, 2, 3}), so only NAME, ENERGY, FIXED and DAY vary between cases. Either line:2
  // or line:1 may be named in a refusal.
  const auto truth = [&](const QString& name, const QString& energy, const QString& fixed, const QString& day) {
    Truth t;
    t.add({"expect", "as-written"});
    t.add({"table", "T"});
    t.add({"text-head", "ID", "NAME", "ENERGY", "FIXED", "DAY", "HMAX", "HMIN", "HVECTOR", "INTERVALS"});
    t.add({"text-line", "2", "A", name, energy, fixed, day, "3", "1", hex, "3"});
    t.add({"names", "line:2|line:1"});
    return t;
  };
  const QString before = Row("A", "n", "7");
  // The refusal names "Lineno: 1", which meets the line:1 alternative of the names claim.
  const QString refusedLine = QStringLiteral("message: Invalid Value of Column in file: \n Lineno: 1\n Value: x?");
  const QString stored = QStringLiteral("a cell stored otherwise than the text writes it");
  const struct {
    const char* what;
    Truth truth;
    QStringList changed;  // the rows stored after
    QStringList told;
    QStringList groups;
  } cases[] = {
      {"a negative number stored", truth("n", "-5", "False", "1/5/2025"), {Row("A", "n", "-5")}, {}, {}},
      {"a number stored otherwise", truth("n", "-5", "False", "1/5/2025"), {Row("A", "n", "5")}, {}, {stored}},
      {"an empty number unset", truth("n", "", "False", "1/5/2025"), {Row("A", "n", "∅")}, {}, {}},
      {"an empty number stored as 0", truth("n", "", "False", "1/5/2025"), {Row("A", "n", "0")}, {}, {stored}},
      {"an empty number refused naming the line", truth("n", "", "False", "1/5/2025"), {}, {refusedLine}, {}},
      {"a text as written", truth(" x? ", "7", "False", "1/5/2025"), {Row("A", "x?", "7")}, {}, {}},
      {"a text cut", truth("x?", "7", "False", "1/5/2025"), {Row("A", "x", "7")}, {}, {stored}},
      {"an empty text empty or unset", truth("", "7", "False", "1/5/2025"), {Row("A", "", "7")}, {}, {}},
      {"a date either way", truth("n", "7", "False", "5/1/2025"), {Row("A", "n", "7")}, {}, {}},
      {"a date on another day", truth("n", "7", "False", "5/1/2025"), {Row("A", "n", "7", "2025-05-02")}, {}, {stored}},
      {"a grouped number stored",
       truth("n", "1,000", "False", "1/5/2025"),
       {Row("A", "n", "1")},
       {},
       {"stored though the text cannot be read as written"}},
      {"a grouped number refused", truth("n", "1,000", "False", "1/5/2025"), {}, {refusedLine}, {}},
      {"a grouped number, nothing changed and no line named",
       truth("n", "1,000", "False", "1/5/2025"),
       {},
       {"message: 1 records are updated in T"},
       {"not refused naming its line though the text cannot be read as written"}},
      {"no number refused without its line",
       truth("n", "x?", "False", "1/5/2025"),
       {},
       {"message: Invalid value"},
       {"not refused naming its line though the text cannot be read as written"}},
      {"a yes of 1,000 either way",
       truth("n", "7", "1,000", "1/5/2025"),
       {Row("A", "n", "7").replace("FIXED=0", "FIXED=1")},
       {},
       {}},
      {"nothing stored, nothing told",
       truth("n", "8", "False", "1/5/2025"),
       {},
       {},
       {"nothing stored and nothing told"}},
      {"another row changed",
       truth("n", "-5", "False", "1/5/2025"),
       {Row("A", "n", "-5"), Row("B", "m", "1")},
       {},
       {"a row changed that the text does not hold"}},
  };
  // Every changed row with ID A is preceded by the "was" line of the row before it. A row with
  // another ID appears only as "now", which gives the break of a row changed that the text does
  // not hold.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList lines;
    for (const QString& row : c.changed) {
      if (row.startsWith("T ID=A ")) lines << "was " + before;
      lines << "now " + row;
    }
    // The text rows section holds the first changed row, or the row as it was when nothing
    // changed. The cases show " x? " stored as "x?" passing, and 5/1/2025 stored as 5 January
    // passing. A grouped "1,000" must be refused naming its line, except in FIXED, where storing 1
    // passes.
    EXPECT_EQ(Groups(CheckCase(c.truth,
                               Read({{"columns", kDeclared},
                                     {"text rows", c.changed.isEmpty() ? QStringList{before} : c.changed.mid(0, 1)},
                                     {"stored", lines},
                                     {"messages", c.told}}),
                               "tables/x")),
              c.groups);
  }
}

// A refusal passes only where the input cannot be read as written: a file the build before stored
// right and this build refuses is a break, in the check of a run beside the run before.
TEST(TruthCheck, AFileStoredRightBeforeAndRefusedNowBreaks) {
  QTemporaryDir dir;
  const QString corpus = dir.filePath("corpus"), before = dir.filePath("before"), now = dir.filePath("now");
  const Truth t =
      ParseTruth("expect\tstored-or-refused\tanother locale's notation\nnames\tline:\\d+\nday\t*\t2025-01-01\t1 2 3\n");
  // Each outcome is written into the given run folder under the locale family. The before and now
  // runs are therefore two separate folders, checked against the one corpus.
  const auto outcome = [](const QString& run, const QString& name, const QStringList& stored, const QStringList& told) {
    Outcome o("locale", name, "a file in another notation");
    o.add("stored", stored);
    o.add("messages", told);
    o.write(run, {});
  };
  const QStringList right{kRegister, Day("2025-01-01", "1 2 3")}, wrong{kRegister, Day("2025-01-01", "1 2 4")};
  const QString refusal = QStringLiteral("message: Unreadable time stamp on line 3");
  for (const char* name : {"refused-now", "refused-both", "wrong-before", "stored-both"})
    WriteTruth(corpus, "locale", name, t);
  outcome(before, "refused-now", right, {});
  outcome(now, "refused-now", {}, {refusal});
  outcome(before, "refused-both", {}, {refusal});
  outcome(now, "refused-both", {}, {refusal});
  outcome(before, "wrong-before", wrong, {});
  outcome(now, "wrong-before", {}, {refusal});
  outcome(before, "stored-both", right, {});
  outcome(now, "stored-both", right, {});
  // Checked alone, the now run has refusals that each name a line. The one stored run stores the
  // day right, so no input breaks.
  EXPECT_TRUE(CheckRun(corpus, now).breaks.empty()) << "each refusal alone names its line";
  // Given the before run, only refused-now breaks. refused-both was never stored, and wrong-before
  // was stored wrong before. In stored-both, the day is still stored right now.
  const TruthCheck check = CheckRun(corpus, now, before);
  ASSERT_EQ(check.breaks.size(), 1u) << TruthReportText(check, "now").toStdString();
  EXPECT_EQ(check.breaks[0].group, "stored right before, refused now");
  EXPECT_EQ(check.breaks[0].input, "locale/refused-now");
  // The summary gives the breaks by kind.
  EXPECT_TRUE(TruthReportText(check, "now").contains("  stored right before, refused now: 1 break in 1 input\n"));
}

// What the corpus says a file holds is the meter's day as the store keeps it: a local day's hour
// gone through twice summed, the hour skipped 0; a series of normal time laid out in local days;
// a day of an error code refused naming its line and the code.
TEST(CorpusTruth, SaysWhatEachFileHoldsAsTheStoreMustKeepIt) {
  MeterDay autumn{AutumnDay(2025), {}, {}};
  for (int h = 0; h < 25; ++h) autumn.values.push_back(h + 1);
  // The autumn day's 25 values are 1 to 25. The hour gone through twice is summed into slot 2 as 3
  // + 4 = 7, and every later slot shifts back one, so slot 3 holds 5.
  const std::vector<double> folded = StoredLayout(autumn, Clock::Local, 1);
  ASSERT_EQ(folded.size(), 24u);
  EXPECT_EQ(folded[2], 3 + 4);
  EXPECT_EQ(folded[3], 5);
  MeterDay spring{SpringDay(2025), std::vector<double>(23, 1.0), {}};
  // The spring day's 23 values are laid out in 24 slots. The skipped hour is slot 2, holding 0,
  // and the value that follows it lands in slot 3.
  const std::vector<double> filled = StoredLayout(spring, Clock::Local, 1);
  ASSERT_EQ(filled.size(), 24u);
  EXPECT_EQ(filled[2], 0);
  EXPECT_EQ(filled[3], 1);

  std::vector<MeterDay> normal;
  for (QDate d(2025, 6, 1); d <= QDate(2025, 6, 2); d = d.addDays(1)) {
    MeterDay day{d, {}, {}};
    // Each value is day × 100 + hour, so 123 is hour 23 of the 1st and 223 hour 23 of the 2nd.
    for (int h = 0; h < 24; ++h) day.values.push_back(d.day() * 100 + h);
    normal.push_back(day);
  }
  // The two normal-time days give three local days. Each local day's first slot holds the previous
  // normal day's last hour. The first has no such hour and holds NaN, and the third holds only the
  // last hour of the 2nd.
  const std::vector<MeterDay> local = LocalDaysOf(normal, 1);
  ASSERT_EQ(local.size(), 3u);
  EXPECT_TRUE(std::isnan(local[0].values[0])) << "a summer day begins at 23:00 of the day before";
  EXPECT_EQ(local[0].values[1], 100);
  EXPECT_EQ(local[1].values[0], 123);
  EXPECT_EQ(local[2].values[0], 223);

  std::vector<MeterDay> days =
      MeterDays(QStringLiteral("ordinary"), Clock::Normal, QDate(2025, 1, 9), QDate(2025, 1, 11), 3);
  // WithCodes puts the code 99999999 into the second day before the file is written. The truth
  // built from that file expects a refusal naming line:3 and the code.
  days[1] = WithCodes(days[1], {4}, 99999999);
  const Written f = DayFormat(days, 24, false);
  const Truth t = MeteredTruth(days, Clock::Normal, f.lines, kDayFormat);
  EXPECT_EQ(t.first("expect"), "refused");
  const auto names = t.all("names");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].value(0), "line:3");
  EXPECT_TRUE(names[1].value(0).split('|').contains("99999999"));
  // 65535 is a value a meter may read: stored.
  days = MeterDays(QStringLiteral("ordinary"), Clock::Normal, QDate(2025, 1, 9), QDate(2025, 1, 11), 3);
  // The same slot now holds 65535, and the truth is built against the lines of the file written
  // above. The expectation becomes stored, not refused.
  days[1].values[4] = 65535;
  EXPECT_EQ(MeteredTruth(days, Clock::Normal, f.lines, kDayFormat).first("expect"), "stored");
}

// The driver runs metered files through the program's own import command and the check compares
// what it stored with what the file holds: a true truth finds nothing, a value the truth gives
// otherwise is found as that break.
TEST(CompareDriver, RunsASmallCorpusThroughTheRealReaders) {
  QTemporaryDir dir;
  const QString corpus = dir.filePath("corpus"), run = dir.filePath("run");
  // The fortnight of 20 to 31 October runs through the autumn change in local time. The file
  // carries that day's extra hour.
  const std::vector<MeterDay> days =
      MeterDays(QStringLiteral("pump"), Clock::Local, QDate(2025, 10, 20), QDate(2025, 10, 31), 5);
  const Written f = DayFormat(days, 25, false);
  Truth right = MeteredTruth(days, Clock::Local, f.lines, kDayFormat);
  std::vector<MeterDay> other = days;
  // The wrong truth differs from the right one in a single value, at day 3 and interval 5, raised
  // by 1. Both truths are checked against the same written file.
  other[3].values[5] += 1;
  Truth wrong = MeteredTruth(other, Clock::Local, f.lines, kDayFormat);
  std::vector<CorpusCase> cases;
  // The same file is written under both case names, each with its own truth. The driver stores
  // both, and the check finds the one value the wrong truth gives otherwise.
  for (const auto& [name, truth] :
       {std::pair{QStringLiteral("right"), right}, std::pair{QStringLiteral("wrong"), wrong}}) {
    const QString rel = "metered/" + name + "/day.txt";
    // The file's parent folder is created first, since QFile::open does not create missing
    // folders.
    QDir().mkpath(QFileInfo(corpus + '/' + rel).absolutePath());
    QFile out(corpus + '/' + rel);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(f.files.front().second);
    out.close();
    cases.push_back(
        {"metered", name, "ImportDayFormatFiles", {rel}, {}, "a pump's fortnight through the autumn change"});
    WriteTruth(corpus, "metered", name, truth);
  }
  RunContext ctx = RunIn(dir, corpus, run);
  ctx.cases = cases;
  RunMetered(ctx);
  const TruthCheck check = CheckRun(corpus, run);
  // Both inputs are checked, and only the wrong one breaks, in the one kind expected.
  EXPECT_EQ(check.checked, 2);
  ASSERT_EQ(check.breaks.size(), 1u) << TruthReportText(check, "run").toStdString();
  EXPECT_EQ(check.breaks[0].input, "metered/wrong");
  EXPECT_EQ(check.breaks[0].group, "a value stored otherwise than written");
}

// The tables family through the program's own table import: its own text read back leaves every
// row as it was; an edited text's row is judged by the declared columns the driver writes; its
// own text of special days in three years reads back on their days. A truth that gives a cell
// otherwise than the text holds is found as that break.
TEST(CompareDriver, ReadsTableTextsBackAndJudgesTheStoredRowsCellByCell) {
  QTemporaryDir dir;
  const QString corpus = dir.filePath("corpus"), run = dir.filePath("run");
  QDir().mkpath(corpus);
  // The demo database is created inside the corpus folder as demo.db, before the table cases are
  // run.
  kw::session::CreateDemoDatabase(corpus + "/demo.db");
  const QString edited = QStringLiteral("COUNTRYID\tGRIDID\tLEVELID\tANNUALCOST\r\nNO\tSTANDARD\t1\t12345\r\n");
  QDir().mkpath(corpus + "/tables");
  QFile text(corpus + "/tables/t.txt");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write(edited.toUtf8());
  text.close();
  const auto asWritten = [](const QString& cost) {
    Truth t;
    t.add({"expect", "as-written"});
    t.add({"table", "VOLTAGELEVEL"});
    t.add({"text-head", "COUNTRYID", "GRIDID", "LEVELID", "ANNUALCOST"});
    t.add({"text-line", "2", "NO", "STANDARD", "1", cost});
    t.add({"names", "line:2|line:1"});
    return t;
  };
  // The asis and own/XHOLIDAY cases have no files of their own. Their truth is that rows read back
  // unchanged, and the XHOLIDAY command names special days in three years. The right and wrong
  // cases share t.txt and differ only in the ANNUALCOST their truth gives.
  const std::vector<std::pair<CorpusCase, Truth>> cases{
      {{"tables", "VOLTAGELEVEL/asis", "ImportTableText:VOLTAGELEVEL", {}, {}, "as exported"}, UnchangedRows()},
      {{"tables", "VOLTAGELEVEL/right", "ImportTableText:VOLTAGELEVEL", {"tables/t.txt"}, {}, "edited"},
       asWritten("12345")},
      {{"tables", "VOLTAGELEVEL/wrong", "ImportTableText:VOLTAGELEVEL", {"tables/t.txt"}, {}, "edited"},
       asWritten("12346")},
      {{"tables", "own/XHOLIDAY", "OwnExport:XHOLIDAY:2023-01-05,2024-01-05,2025-01-05", {}, {}, "special days"},
       UnchangedRows()},
  };
  RunContext ctx = RunIn(dir, corpus, run);
  for (const auto& [c, truth] : cases) {
    ctx.cases.push_back(c);
    WriteTruth(corpus, c.family, c.name, truth);
  }
  RunTables(ctx);
  const TruthCheck check = CheckRun(corpus, run);
  // All four inputs are checked, and only the wrong one breaks. Its detail gives the truth's value
  // first and the stored value after ⇒.
  EXPECT_EQ(check.checked, 4);
  ASSERT_EQ(check.breaks.size(), 1u) << TruthReportText(check, "run").toStdString();
  EXPECT_EQ(check.breaks[0].input, "tables/VOLTAGELEVEL/wrong");
  EXPECT_EQ(check.breaks[0].group, "a cell stored otherwise than the text writes it");
  EXPECT_TRUE(check.breaks[0].detail.join('\n').contains("ANNUALCOST: 12346 ⇒ 12345"))
      << check.breaks[0].detail.join('\n').toStdString();
}
