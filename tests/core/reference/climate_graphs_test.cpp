/*
 * Tests the day-temperature graph and the station export. Each test stores days with
 * addTemperatures and queues prompter answers before the call that consumes them. It then checks
 * the returned GraphRequest or text and what the prompter asked or told. A Cancel answer makes
 * either call return empty.
 */
#include "reference/climate_graphs.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>

#include "model_fixture.h"

using namespace kw::reference;
using kw::test::Button;
using kw::test::ModelFixture;

namespace {

// NAN given to addTemperatures leaves that day without a stored temperature.
constexpr float kNone = NAN;

}  // namespace

TEST(ClimateGraph, OnePointADayFromTheFirstToTheLastDayRead) {
  ModelFixture f;
  f.addTemperatures("C1", QDate(2005, 1, 1), {1, 2, 3, kNone, 5, 6, 7, 8, 9, 10});
  // The period starts before the first stored day: the points start at that day.
  const auto g = ShowDayTemperatures(f.s, "C1", "Oslo", "12/1/2004", "1/10/2005");
  ASSERT_TRUE(g);
  EXPECT_TRUE(f.prompter().log.empty());
  EXPECT_EQ(f.s.Selection.SelectedClimateId, "C1");
  const kw::common::GraphRequest& r = g->request;
  EXPECT_EQ(r.GraphTitle, "Temperature data for Oslo");
  EXPECT_EQ(r.GraphXTitle, "Date");
  EXPECT_EQ(r.GraphYTitle, "Day temperature");
  EXPECT_EQ(r.GraphType, 3);
  EXPECT_EQ(r.GraphSeriesNames, QStringList{"Average day temperature"});
  ASSERT_EQ(r.GraphValues.points(), 10);
  ASSERT_EQ(r.GraphXLabels.size(), 10);
  EXPECT_EQ(r.GraphXLabels[0], "1/1/2005");
  EXPECT_EQ(r.GraphXLabels[3], "");
  // GraphValues is indexed from 1 by point, then series. (4, 1) is 4 January, the NAN day, drawn
  // as 0. (5, 1) is 5 January, drawn as 5.
  EXPECT_EQ(r.GraphValues(4, 1), 0);
  EXPECT_EQ(r.GraphValues(5, 1), 5);
  // read.first and read.last are the first and last stored days inside the period, not its ends:
  // 12/1/2004 gives 1 January 2005.
  EXPECT_EQ(*g->read.first, QDate(2005, 1, 1));
  EXPECT_EQ(*g->read.last, QDate(2005, 1, 10));
}

// A day holding the missing mark is drawn as a day without a stored temperature, at the ends of
// the period read too: an empty label and 0, not -100 degrees.
TEST(ClimateGraph, ADayMarkedMissingIsDrawnAsADayWithoutATemperature) {
  ModelFixture f;
  f.addTemperatures("C1", QDate(2005, 1, 1), {-100, -2, -100, kNone, -5, -100});
  const auto g = ShowDayTemperatures(f.s, "C1", "Oslo", "*", "*");
  ASSERT_TRUE(g);
  const kw::common::GraphRequest& r = g->request;
  ASSERT_EQ(r.GraphValues.points(), 6);
  EXPECT_EQ(r.GraphXLabels, QStringList({"", "1/2/2005", "", "", "1/5/2005", ""}));
  std::vector<double> values;
  for (int j = 1; j <= 6; ++j) values.push_back(r.GraphValues(j, 1));
  EXPECT_EQ(values, std::vector<double>({0, -2, 0, 0, -5, 0}));
}

TEST(ClimateGraph, WarnsAboveFiveCalendarYearsAndSaysWhenNothingIsStored) {
  ModelFixture f;
  f.addTemperatures("C1", QDate(2003, 1, 1), {1});
  struct Case {
    QString start, end;
    bool asks;
  };
  // Only a period whose years differ by six, 1999 to 2005, asks. 2000 to 2005 differs by five and
  // does not ask, and a "*" at either end never asks, even up to 2030.
  const Case cases[] = {{"1/1/2000", "12/31/2005", false},
                        {"12/31/1999", "1/1/2005", true},
                        {"*", "1/1/2030", false},
                        {"12/31/1999", "*", false}};
  for (const Case& c : cases) {
    f.prompter().clearLog();
    if (c.asks) f.prompter().answer(Button::Ok);
    EXPECT_TRUE(ShowDayTemperatures(f.s, "C1", "Oslo", c.start, c.end)) << c.start.toStdString();
    const QStringList asked =
        c.asks ? QStringList{"Warning: set of climatedata is big, the retrival of data can be time consuming!"}
               : QStringList{};
    EXPECT_EQ(f.prompter().questions(), asked) << c.start.toStdString();
  }

  f.prompter().clearLog();
  f.prompter().answer(Button::Cancel);
  // Cancel on the warning returns empty with no message. A period holding no stored day returns
  // empty with a message, since the only day is 1 January 2003. So does a start that is not a
  // date.
  EXPECT_FALSE(ShowDayTemperatures(f.s, "C1", "Oslo", "12/31/1999", "1/1/2005"));
  EXPECT_TRUE(f.prompter().messages().isEmpty());
  EXPECT_FALSE(ShowDayTemperatures(f.s, "C1", "Oslo", "1/1/2004", "1/1/2005"));
  EXPECT_FALSE(ShowDayTemperatures(f.s, "C1", "Oslo", "no date", "1/1/2005"));
  EXPECT_EQ(f.prompter().messages(),
            QStringList({"There are no temperature data for C1 in the period.", "THIS IS NOT A DATE."}));
}

TEST(ClimateExport, WritesTheStationsDaysInTheUsersFormats) {
  ModelFixture f;
  f.addTemperatures("6910", QDate(2005, 3, 1), {-2.5f, 10});
  f.addTemperatures("7000", QDate(2005, 3, 1), {1});
  EXPECT_EQ(ClimateExportName("6910 "), "Climatedata-6910.txt");
  f.prompter().answer(Button::Cancel).answer(Button::Ok);
  // The first answer, Cancel, refuses the copy. The second, Ok, lets the next call write the text.
  EXPECT_FALSE(ClimateExportText(f.s, "6910 "));
  const QLocale saved;
  // A German default locale gives dd.MM.yyyy dates and a decimal comma. The saved locale is
  // restored before anything is checked.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const auto text = ClimateExportText(f.s, "6910 ");
  QLocale::setDefault(saved);
  // The question quotes the id as passed, trailing space included. The rows give the stored id
  // 6910.
  EXPECT_EQ(f.prompter().questions().first(), "A copy of climatedata from the station 6910  will be made.");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "CLIMATEID\tDATE\tTEMPERATURE\r\n6910\t01.03.2005\t-2,5\r\n6910\t02.03.2005\t10\r\n");
}
