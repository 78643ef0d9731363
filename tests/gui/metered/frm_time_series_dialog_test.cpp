/*
 * Tests for FrmTimeSeriesDialog, the dialog that collects import settings into a
 * TimeSeriesParameters. Each test builds the parameters, opens the dialog on the session and the
 * metered database, and clicks its buttons. The results are then read back from the same
 * parameters object. Status is set to 1 on every cancel and to 0 on an accepted Ok. Prompter
 * answers are queued before the clicks that ask.
 */
#include "gui/metered/frm_time_series_dialog.h"

#include <gtest/gtest.h>

#include "metered_program.h"

using kw::gui::metered::FrmTimeSeriesDialog;
using kw::metered::TimeSeriesParameters;
using kw::session::Button;
using kw::test::MeteredProgram;

namespace {

// The day-format import's settings.
TimeSeriesParameters DayFormat() {
  // Shows the factor row with 1.0 and a "*.txt" pattern as the file name.
  TimeSeriesParameters p;
  p.title = "Select files with day format containing metered data.";
  p.Filter = "Txt files (*.txt)";
  p.defaultExt = "*.txt";
  p.Filename = {"*.txt"};
  p.ShowMultiplicationFactor = true;
  p.MultiplicationFactor = 1.0;
  return p;
}

// The program with the metered-data window open, whose imports show the dialog.
struct Program : MeteredProgram {
  // Seeds customer A with a climate id, owner and building type, which the dialog reads from the
  // database. The constructor opens the window.
  Program()
      : MeteredProgram(true, 60, [](kw::session::Connection& db) {
          kw::test::AddCustomer(db, "A", 1, {{"CLIMATEID", "1870"}, {"NAME", "Owner A"}, {"BuildingType", "House"}});
        }) {
    open();
  }
};

}  // namespace

TEST(FrmTimeSeriesDialog, OkWithoutAFileAsksForOneAndCancelEndsWithStatusOne) {
  Program p;
  TimeSeriesParameters params = DayFormat();
  FrmTimeSeriesDialog d(p.env.session, p.meteredDb(), params);
  EXPECT_EQ(d.windowTitle(), "Set time series parameters");
  EXPECT_EQ(d.Label2->text(), params.title);
  EXPECT_EQ(d.Text2->text(), "*.txt");
  d.show();
  // The first Ok without a file is answered Retry and stays open. The second is answered Cancel
  // and closes with Status 1.
  p.prompter.answer(Button::Retry).answer(Button::Cancel);
  d.Command1->click();
  EXPECT_TRUE(d.isVisible()) << "Retry leaves the dialog open";
  d.Command1->click();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(p.prompter.questions(), QStringList(2, "Please select a file name before exit"));
  EXPECT_EQ(params.Status, 1);

  // Cancel and the close box both cancel, also after a use that ended with Ok.
  params.Status = 0;
  FrmTimeSeriesDialog cancel(p.env.session, p.meteredDb(), params);
  cancel.show();
  cancel.Command2->click();
  EXPECT_EQ(params.Status, 1);
  params.Status = 0;
  FrmTimeSeriesDialog closed(p.env.session, p.meteredDb(), params);
  closed.show();
  closed.close();
  EXPECT_EQ(params.Status, 1);
}

TEST(FrmTimeSeriesDialog, ChosenFilesComeBackAsFullPaths) {
  Program p;
  TimeSeriesParameters params = DayFormat();
  params.InitDir = "/data/meters";
  FrmTimeSeriesDialog d(p.env.session, p.meteredDb(), params);
  // Queued before the browse click. The file request must carry the parameters' title and InitDir.
  p.prompter.answerFiles({"/data/meters/a.txt", "/data/meters/b.txt", "/data/meters/c.txt"});
  d.Command3->click();
  EXPECT_EQ(p.prompter.fileRequests.back().title, params.title);
  EXPECT_EQ(p.prompter.fileRequests.back().directory, "/data/meters");
  d.Command1->click();
  EXPECT_EQ(params.Status, 0);
  EXPECT_EQ(params.Filename.size(), 3);
  EXPECT_DOUBLE_EQ(params.MultiplicationFactor, 1.0);
  // "1870" is customer A's CLIMATEID from the seed.
  EXPECT_EQ(params.CLIMATEID, "1870");

  // A bare file name is taken in the start folder.
  params.Filename = {"day.txt"};
  FrmTimeSeriesDialog bare(p.env.session, p.meteredDb(), params);
  bare.Command1->click();
  EXPECT_EQ(params.Filename, QStringList{"/data/meters/day.txt"});
}

TEST(FrmTimeSeriesDialog, HiddenRowsAndTheirValues) {
  Program p;
  TimeSeriesParameters params = DayFormat();
  params.Filename = {"/x/a.txt"};
  params.ShowMultiplicationFactor = false;
  params.ENDUSEID = "kept?";
  FrmTimeSeriesDialog d(p.env.session, p.meteredDb(), params);
  // With no factor, coupling or end use shown, all these rows are hidden.
  for (QWidget* hidden : std::initializer_list<QWidget*>{d.Label6, d.Text1, d.Label8, d.Combo3, d.Label4, d.Combo5,
                                                         d.Label5, d.Combo1, d.Label7, d.Combo2})
    EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
  d.Command1->click();
  // A hidden factor gives 0, not the preset 1.0, and a hidden coupling gives 0.
  EXPECT_EQ(params.MultiplicationFactor, 0);
  EXPECT_EQ(params.TypeOfCoupling, 0);
  // The preset "kept?" is replaced by the empty hidden box.
  EXPECT_EQ(params.ENDUSEID, "") << "hidden boxes start empty";
  EXPECT_EQ(params.OwnerName, "");

  // The logger form: coupling preset, owners and building types listed, no end uses said once.
  params.showEnduseId = true;
  params.ShowCoupling = true;
  params.TypeOfCoupling = 2;
  FrmTimeSeriesDialog logger(p.env.session, p.meteredDb(), params);
  EXPECT_EQ(p.prompter.messages(),
            QStringList{"The database currently in use is not holding end use metered load, please change database"});
  EXPECT_TRUE(logger.Combo1->isHidden());
  EXPECT_FALSE(logger.Combo2->isHidden());
  // The preset coupling 2 selects "Three phase coupling".
  EXPECT_EQ(logger.Combo3->currentText(), "Three phase coupling");
  logger.Command1->click();
  EXPECT_EQ(params.TypeOfCoupling, 2);
  EXPECT_EQ(params.OwnerName, "Owner A");
  EXPECT_EQ(params.BuildingType, "House");
}

TEST(FrmTimeSeriesDialog, OkRefusesAShownFactorThatIsEmptyNoNumberOrZero) {
  Program p;
  TimeSeriesParameters params = DayFormat();
  params.Filename = {"/x/a.txt"};
  FrmTimeSeriesDialog d(p.env.session, p.meteredDb(), params);
  d.show();
  // Empty, not a number, zero and a list of groups are each refused with one message, giving 4 in
  // all.
  for (const char* refused : {"", "A", "0", "1,2,3"}) {
    d.Text1->setText(refused);
    d.Command1->click();
    EXPECT_TRUE(d.isVisible()) << refused;
  }
  EXPECT_EQ(p.prompter.messages().size(), 4);
  // "1,5" is read with a decimal comma, giving 1.5.
  d.Text1->setText("1,5");
  d.Command1->click();
  EXPECT_FALSE(d.isVisible());
  EXPECT_DOUBLE_EQ(params.MultiplicationFactor, 1.5);
}

// "1,000" where "," separates thousands was taken as a factor of 1.
TEST(FrmTimeSeriesDialog, OkRefusesAGroupedFactorSayingHowToWriteIt) {
  Program p;
  TimeSeriesParameters params = DayFormat();
  params.Filename = {"/x/a.txt"};
  FrmTimeSeriesDialog d(p.env.session, p.meteredDb(), params);
  d.show();
  // Refused with a message that tells how to write the number.
  d.Text1->setText("1,000");
  d.Command1->click();
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(p.prompter.messages(), QStringList{"The number '1,000' is ambiguous here, where ',' separates thousands: "
                                               "write 1000 for the whole number or 1 for the decimal one."});
  // "1000" has no separator and is accepted as one thousand.
  d.Text1->setText("1000");
  d.Command1->click();
  EXPECT_FALSE(d.isVisible());
  EXPECT_DOUBLE_EQ(params.MultiplicationFactor, 1000);
}
