/*
 * Tests the metered-customer commands against a fixture database of customers and their per-day
 * interval vectors. Each test registers customers with addCustomer and adds days with addDays. It
 * then wraps the fixture's session and database in a FakeMeteredWindow, whose selected or current
 * rows choose the customers the command works on. The prompter's answers are scripted before each
 * call. The checks cover returned counts, graph data, the tab-separated spreadsheet line, the
 * prompter's log and rows read back from the database.
 */
#include "metered/customer_commands.h"

#include <gtest/gtest.h>

#include "fake_metered_window.h"
#include "import_fixture.h"
#include "metered/customer_days.h"
#include "metered_fixture.h"
#include "session/format.h"

using namespace kw::metered;
using kw::session::Button;
using kw::test::FakeMeteredWindow;
using kw::test::MeteredFixture;

namespace {

// Builds one day of 24 equal hourly values for the fixtures that use hourly intervals.
std::vector<float> Hours(float value) { return std::vector<float>(24, value); }

// Trims first, so the trailing "\r\n" of a spreadsheet line does not stay in the last cell.
QStringList Cells(const QString& line) { return line.trimmed().split('\t'); }

}  // namespace

TEST(DeleteCustomerDays, YesDeletesTheSelectedCustomersDaysAndKeepsTheirRegisterRows) {
  // Runs the same checks with byAlias true and false, so both ways of keying customers give the
  // same result.
  for (const bool byAlias : {true, false}) {
    SCOPED_TRACE(byAlias ? "alias" : "id");
    MeteredFixture f(byAlias);
    f.addCustomer("A", 1);
    f.addCustomer("B", 2);
    f.addCustomer("C", 3);
    for (const auto& [id, alias] : {std::pair{"A", 1}, {"B", 2}, {"C", 3}})
      f.addDays(id, alias, QDate(2004, 1, 1), 365, Hours(1));
    FakeMeteredWindow w(f.s, f.db());
    // Only A and B are selected, so C shows that unselected customers keep their days.
    w.selected = {w.rowOf("A"), w.rowOf("B")};

    // A No answer returns -1 and leaves every day in place.
    f.prompter().answer(Button::No);
    EXPECT_EQ(DeleteCustomerDays(w), -1);
    EXPECT_EQ(f.dayCount("A", 1), 365);

    f.prompter().answer(Button::Yes);
    // 730 is two selected customers times 365 days each; the question was asked once per call,
    // hence two entries.
    EXPECT_EQ(DeleteCustomerDays(w), 730);
    EXPECT_EQ(f.prompter().questions(), QStringList(2, "Do you really want to delete data from selected customers: "));
    EXPECT_EQ(f.prompter().messages(), QStringList{" 730 day records deleted."});
    EXPECT_EQ(f.dayCount("A", 1) + f.dayCount("B", 2), 0);
    EXPECT_EQ(f.dayCount("C", 3), 365);
    // All three register rows remain, so only day data is removed.
    EXPECT_EQ(f.db().scalar("SELECT COUNT(*) FROM SINGLECUSTINFO").toInt(), 3);
    EXPECT_EQ(f.s.Selection.SelectedSingleCustId, "A") << "the rows go from the last selected to the first";
    EXPECT_FALSE(f.s.Busy.IsBusy());
  }
}

TEST(CustomerLoadGraph, ThreeDaysPerIntervalAndPerDay) {
  MeteredFixture f;
  f.addCustomer("C1", 1);
  std::vector<float> ramp(24);
  // Hour h holds (h+1)/4: hour 1 is 0.25 and hour 24 is 6.
  for (int h = 0; h < 24; ++h) ramp[static_cast<size_t>(h)] = static_cast<float>(h + 1) / 4;  // peak 6
  f.addDays("C1", 1, QDate(2004, 1, 1), 3, ramp);

  // Mode 6 plots one point per interval: 3 days times 24 hours gives 72 points and labels.
  const auto perInterval = CustomerLoadGraph(f.s, f.db(), 6, false, "C1");
  ASSERT_TRUE(perInterval);
  EXPECT_EQ(perInterval->GraphTitle, "Metered load for id: C1");
  EXPECT_EQ(perInterval->GraphXTitle, "Time");
  EXPECT_EQ(perInterval->GraphYTitle, "kWh/h");
  EXPECT_EQ(perInterval->GraphSeriesNames, QStringList{"kWh/h"});
  EXPECT_EQ(perInterval->GraphValues.points(), 72);
  EXPECT_EQ(perInterval->GraphXLabels.size(), 72);
  EXPECT_EQ(perInterval->GraphXLabels.front(), kw::session::GeneralDate(QDate(2004, 1, 1)) + ":1");
  EXPECT_EQ(perInterval->GraphXLabels.back(), kw::session::GeneralDate(QDate(2004, 1, 3)) + ":24");
  // Point 24 is the last hour of the first day, where the ramp peaks at 6.
  EXPECT_NEAR(perInterval->GraphValues(24, 1), 6, 1e-3);

  const auto perDay = CustomerLoadGraph(f.s, f.db(), 7, false, "C1");
  ASSERT_TRUE(perDay);
  EXPECT_EQ(perDay->GraphYTitle, "kWh/day");
  EXPECT_EQ(perDay->GraphValues.points(), 3);
  // Mode 7 plots one point per day; each day sums 1 to 24, which is 300, divided by 4, giving 75.
  EXPECT_NEAR(perDay->GraphValues(3, 1), 75, 1e-2);  // (1 + … + 24) / 4
  // Mode 5 gives no graph.
  EXPECT_FALSE(CustomerLoadGraph(f.s, f.db(), 5, false, "C1"));
}

TEST(CustomerLoadGraph, UnitFollowsThePeakAndAnIntervalHoldsItsShareOfTheDay) {
  // With 15-minute intervals, each day holds 96 values.
  MeteredFixture f(true, 15);  // 96 intervals a day
  f.addCustomer("BIG", 1);
  f.addDays("BIG", 1, QDate(2004, 1, 1), 1, std::vector<float>(96, 12.5f));
  const auto perInterval = CustomerLoadGraph(f.s, f.db(), 6, false, "BIG");
  ASSERT_TRUE(perInterval);
  EXPECT_EQ(perInterval->GraphYTitle, "MWh/h");
  // 12.5 kWh/h is shown as 0.0125 because the unit moved to MWh/h.
  EXPECT_NEAR(perInterval->GraphValues(1, 1), 0.0125, 1e-6);
  const auto perDay = CustomerLoadGraph(f.s, f.db(), 7, false, "BIG");
  EXPECT_EQ(perDay->GraphYTitle, "MWh/day");
  // The day's 96 quarter-hours at 12.5 kWh/h each hold 3.125 kWh, for 300 kWh in all, which is 0.3
  // MWh.
  EXPECT_NEAR(perDay->GraphValues(1, 1), 0.3, 1e-5) << "12.5 kWh/h over 24 hours";
}

// A day that lacks hours (a logger file that began at 14:00) holds -100 in them: the graph and
// the monthly table count them as no energy.
TEST(CustomerLoadGraph, MissingIntervalsAddNothingToTheGraphOrTheMonthTable) {
  MeteredFixture f;
  f.addCustomer("PART", 1, {{"EAN", "1"}, {"NAME", "Part"}});
  std::vector<float> part(24, 2.0f);
  // Hours 1 to 14 are missing, leaving 10 hours of 2 on the first day.
  std::fill_n(part.begin(), 14, -100.0f);
  f.addDays("PART", 1, QDate(2004, 1, 14), 1, part);
  f.addDays("PART", 1, QDate(2004, 1, 15), 1, Hours(1));
  const auto perDay = CustomerLoadGraph(f.s, f.db(), 7, false, "PART");
  ASSERT_TRUE(perDay);
  // The partial day counts only its 10 real hours: 10 times 2 is 20. The full day counts 24 times
  // 1.
  EXPECT_NEAR(perDay->GraphValues(1, 1), 20, 1e-3);
  EXPECT_NEAR(perDay->GraphValues(2, 1), 24, 1e-3);
  const auto perInterval = CustomerLoadGraph(f.s, f.db(), 6, false, "PART");
  // A missing interval is plotted as 0, not as -100.
  EXPECT_EQ(perInterval->GraphValues(1, 1), 0);
  // Point 15 is the first real hour of the partial day.
  EXPECT_NEAR(perInterval->GraphValues(15, 1), 2, 1e-3);

  FakeMeteredWindow w(f.s, f.db());
  w.selected = {w.rowOf("PART")};
  CalcMonthDemand(w);
  ASSERT_TRUE(w.spreadsheet);
  // Cell 5 is January, because the name and id cells and the three totals come first.
  EXPECT_EQ(Cells(*w.spreadsheet)[5], "44");  // January: 20 + 24
}

TEST(ShowGraph, TakesTheCurrentRowsCustomerAndDrawsOnlyModesSixAndSeven) {
  MeteredFixture f;
  f.addCustomer("C1", 1);
  f.addDays("C1", 1, QDate(2004, 1, 1), 2, Hours(1));
  FakeMeteredWindow w(f.s, f.db());
  w.current = w.rowOf("C1");
  QString id;
  // Mode 5 draws nothing, yet it still reports the current row's customer through id.
  ShowGraph(w, "5", true, id);
  EXPECT_TRUE(w.graphs.empty());
  EXPECT_EQ(id, "C1");
  // Clearing id makes the next call set it again.
  id.clear();
  ShowGraph(w, "6", true, id);
  ASSERT_EQ(w.graphs.size(), 1u);
  // Two days of 24 hours give 48 points.
  EXPECT_EQ(w.graphs.front().GraphValues.points(), 48);
}

TEST(CalcMonthDemand, NothingSelectedSaysSoAndShowsNothing) {
  MeteredFixture f;
  FakeMeteredWindow w(f.s, f.db());
  CalcMonthDemand(w);
  EXPECT_EQ(f.prompter().messages(), QStringList{"Please select some rows from the grid first."});
  EXPECT_FALSE(w.spreadsheet);
}

TEST(CalcMonthDemand, WinterAndSummerDaysAgainstHandComputedSums) {
  MeteredFixture f;
  f.addCustomer("C1", 1, {{"EAN", "707057500000000001"}, {"NAME", "Customer one"}});
  // Wednesday 14 January 2004: 2 in hour 8 (a peak hour), 1 in hour 1.
  std::vector<float> winter(24, 0.0f);
  winter[0] = 1;
  winter[7] = 2;
  f.addDays("C1", 1, QDate(2004, 1, 14), 1, winter);
  // Thursday 10 June 2004: 3 in hour 12.
  std::vector<float> summer(24, 0.0f);
  summer[11] = 3;
  f.addDays("C1", 1, QDate(2004, 6, 10), 1, summer);
  // Days that do not count: one whose values sum to 0, one after 31 October 2004.
  f.addDays("C1", 1, QDate(2004, 7, 1), 1, Hours(0));
  f.addDays("C1", 1, QDate(2004, 11, 2), 1, Hours(5));
  FakeMeteredWindow w(f.s, f.db());
  w.selected = {w.rowOf("C1")};
  CalcMonthDemand(w);
  ASSERT_TRUE(w.spreadsheet);
  const QStringList cells = Cells(*w.spreadsheet);
  // The line has 17 cells: EAN, NAME, three yearly totals and twelve months.
  ASSERT_EQ(cells.size(), 17);
  EXPECT_EQ(cells[0], "707057500000000001");
  EXPECT_EQ(cells[1], "Customer one");
  const double june = 265.2092361 / 100;
  const double january = 249.0249462 / 100;
  // a, b and c are hand sums of each interval's value times its per-interval prices. For example,
  // hour 8 holds 2, so its term in a is 2 × (9.67 + 17.51).
  const double a = 2 * (9.67 + 17.51) + 1 * (9.67 + 17.51) + 3 * 25.48;
  // The 2004 surcharge belongs to the winter intervals only.
  const double b = 2 * (9.67 + 87.9032) + 1 * (january + 9.67) + 3 * june;
  // c matches b except that 0.75 is subtracted from the two winter intervals only.
  const double c = 2 * (9.67 + 87.9032 - 0.75) + 1 * (january + 9.67 - 0.75) + 3 * june;
  // Each total cell is expected to hold the sum divided by 100, plus 1000, times 1.24.
  const auto yearly = [](double sum) { return (sum / 100 + 1000) * 1.24; };
  EXPECT_NEAR(cells[2].toDouble(), yearly(a), 1e-3);
  EXPECT_NEAR(cells[3].toDouble(), yearly(b), 1e-3);
  EXPECT_NEAR(cells[4].toDouble(), yearly(c), 1e-3);
  // January is 1 + 2. Month m sits in cell 4 + m, so June is cell 10, July cell 11 and November
  // cell 15.
  EXPECT_EQ(cells[5], "3");   // January
  EXPECT_EQ(cells[10], "3");  // June
  EXPECT_EQ(cells[11], "0");  // July: its only day sums to 0
  EXPECT_EQ(cells[15], "0");  // November: after the period
  // The spreadsheet line ends in CRLF.
  EXPECT_TRUE(w.spreadsheet->endsWith("\r\n"));
}

// Three customers, the second with a day whose curve is cut short: the table of the three is not
// shown with that customer's months short of the day; its read's message is the one thing said.
TEST(CalcMonthDemand, ACustomerWhoseDaysCannotBeReadStopsTheTable) {
  MeteredFixture f;
  for (const auto& [id, alias] : {std::pair{"A", 1}, std::pair{"B", 2}, std::pair{"C", 3}}) {
    f.addCustomer(id, alias);
    f.addDays(id, alias, QDate(2004, 1, 5), 10, Hours(1));
  }
  // Truncates customer B's vector for 8 January to 10 characters, so that day's curve cannot be
  // read.
  f.db().exec("UPDATE METEREDDATA SET HVECTOR = substr(HVECTOR, 1, 10) WHERE ALIAS = 2 AND DATO LIKE '2004-01-08%'");
  FakeMeteredWindow w(f.s, f.db());
  // Selects the rows by index: all three customers.
  w.selected = {0, 1, 2};
  CalcMonthDemand(w);
  // One unreadable customer withholds the whole table, not just that customer's months.
  EXPECT_FALSE(w.spreadsheet.has_value());
  const QStringList told = f.prompter().messages();
  ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
  EXPECT_TRUE(told[0].startsWith("Error when retrieving data for single customer:B ")) << told[0].toStdString();
}

TEST(CopyCustomerData, EmptyAnswerCopiesNothing) {
  MeteredFixture f;
  f.addCustomer("SRC", 1);
  f.addDays("SRC", 1, QDate(2004, 1, 1), 3, Hours(1));
  FakeMeteredWindow w(f.s, f.db());
  w.current = w.rowOf("SRC");
  // An empty answer copies nothing; the day count stays at the source's 3.
  f.prompter().answerText("");
  CopyCustomerData(w);
  // The prompt is titled with the source id and asks for the target id.
  EXPECT_EQ(f.prompter().log.front().text, "Copy all data from SRC to singlecustid: ");
  EXPECT_EQ(f.prompter().log.front().title, "SRC");
  EXPECT_EQ(f.db().scalar("SELECT COUNT(*) FROM METEREDDATA").toInt(), 3);
}

TEST(CopyCustomerData, CopiesWholeOrNothingAndTheCopyIsListedInTheWindowEitherWay) {
  for (const bool byAlias : {true, false}) {
    SCOPED_TRACE(byAlias ? "alias" : "id");
    kw::test::ImportFixture f(byAlias);
    f.addCustomer("SRC", 1, {{"CLIMATEID", "1870"}});
    f.db().beginTransaction();
    // 3000 days are written in one transaction to keep the setup in a single commit.
    f.addDays("SRC", 1, QDate(1996, 1, 1), 3000, Hours(2), true);
    f.db().commit();
    FakeMeteredWindow w(f.s, f.db());
    w.current = w.rowOf("SRC");

    // The disk fills up half-way through the copy: the target is as it was.
    const QStringList before = f.dump();
    const int pages = f.db().scalar("PRAGMA page_count").toInt();
    // Allows only 8 pages beyond the current size, so copying 3000 days fails part-way with a full
    // database.
    f.db().exec(QString("PRAGMA max_page_count = %1").arg(pages + 8));
    f.prompter().answerText("COPY");
    CopyCustomerData(w);
    // The dump is unchanged, so the partial copy was rolled back.
    EXPECT_EQ(f.dump(), before);
    ASSERT_EQ(f.prompter().messages().size(), 1);
    EXPECT_TRUE(f.prompter().messages().front().startsWith("Error when copying data for single customer:SRC "));
    EXPECT_TRUE(f.prompter().messages().front().contains("database or disk is full"))
        << f.prompter().messages().front().toStdString();
    // The failed copy leaves no transaction open, so the next copy can start its own.
    EXPECT_FALSE(f.db().inTransaction());

    // With room, the copy is registered and listed with all its days (no longer estimated).
    f.db().exec("PRAGMA max_page_count = 1000000");
    f.prompter().clearLog();
    f.prompter().answerText("COPY");
    CopyCustomerData(w);
    EXPECT_TRUE(f.prompter().messages().isEmpty()) << f.prompter().messages().join('\n').toStdString();
    // Requery reloads the grid, so the new customer has a row.
    w.Requery();
    const int copy = w.rowOf("COPY");
    ASSERT_GE(copy, 0);
    // The copy's register row carries the source's CLIMATEID.
    EXPECT_EQ(kw::test::RegisterValue(f.db(), "COPY", "CLIMATEID"), "1870");
    // RemoveEstimatedDays is set, so a count of 3000 shows that none of the copied days is dropped
    // as estimated.
    f.s.RemoveEstimatedDays = true;
    CustomerDayTable window;
    window.Read(f.s, f.db());
    EXPECT_EQ(window.Of(w.RowValue(copy, "ALIAS"), "COPY").Count, 3000);
  }
}
