// The tariff adjustment window, driven through its own grid, arrows, buttons and menus: the first
// view, locks and the balancing of an edited term, refusals, a new estimate with merged rows, the
// report and the copy; and the main window's hidden command that opens it.
#include "gui/estimation/frm_adjust_tariff.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPointer>
#include <QTableView>

#include "../../core/estimation/tariff_case.h"
#include "estimation/point_tariff.h"
#include "fixtures.h"
#include "gui/common/frm_spreadsheet.h"
#include "gui/mainwindow/frm_main.h"
#include "gui/reports/report_host.h"
#include "gui/session/frm_startup.h"
#include "reports/point_tariff_report.h"
#include "session/demo_database.h"

using namespace kw;
using kw::estimation::EstimationResult;
using kw::estimation::PointTariffRow;
using kw::gui::estimation::FrmAdjustTariff;
using kw::gui::session::FrmStartup;
using kw::test::TestEnv;

namespace {

// The window on the hand-computed tariff case (test::TariffCase) with central-network prices,
// each row named by its tariff, as the main window opens it.
struct Adjusting {
  TestEnv env;
  FrmStartup frame{env.session};
  std::shared_ptr<EstimationResult> r;
  FrmAdjustTariff* w = nullptr;

  explicit Adjusting(const std::function<void(EstimationResult&)>& change = {}) {
    EXPECT_TRUE(frame.Load(env.newMainDatabase("tariff.db", {"TEST"})));
    test::AddTariffCentralNetwork(env.session.MainConnection);
    env.session.LocalCurrency = "NOK";
    frame.resize(1200, 800);
    frame.show();
    r = std::make_shared<EstimationResult>(test::TariffCase());
    if (change) change(*r);
    EXPECT_TRUE(estimation::EstimatePointTariff(env.session, *r));
    for (int k = 1; k <= r->PointTariffs.NoOfPointTariffs(); ++k)
      r->PointTariffs[k].MergeKey = r->PointTariffs[k].TariffId;
    w = new FrmAdjustTariff(env.session, frame, r);
    w->Load();
    frame.AddChild(w);
    QApplication::processEvents();
    env.prompter.clearLog();
  }
  const PointTariffRow& row(int k) const { return r->PointTariffs[k]; }
  QString cell(int row, int column) const { return w->TDBGrid1->Text(row, column); }
  bool type(int row, int column, const QString& text) { return w->TDBGrid1->SetText(row, column, text); }

  // A click on the arrow box at the right of a cell, as the user makes it.
  void clickArrow(int row, int column) {
    QTableView* view = w->TDBGrid1->view();
    view->scrollTo(view->model()->index(row, column));
    const QRect cell = view->visualRect(view->model()->index(row, column));
    const QPointF at(cell.right() - 3, cell.center().y());
    QWidget* viewport = view->viewport();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(viewport, &event);
    }
  }
};

double RowIncome(const PointTariffRow& t) { return t.Income(); }

}  // namespace

TEST(AdjustTariffWindow, ShowsEveryRowWithItsIncomeAndTheTotal) {
  Adjusting a;
  FrmAdjustTariff& w = *a.w;
  EXPECT_EQ(w.windowTitle(), "Manual adjustment of point tariff.");
  EXPECT_EQ(w.Command1->text(), "Exit");
  EXPECT_EQ(w.Command2->text(), "Show report");
  EXPECT_EQ(w.Command3->text(), "New estimation");
  EXPECT_EQ(w.Check1->text(), "Merge tariffs");
  EXPECT_FALSE(w.Check1->isChecked());
  EXPECT_EQ(w.MnuCopy->text(), "Copy ");
  EXPECT_EQ(w.MnuCopy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));

  const QStringList captions = {"Tariff",
                                "Customer",
                                "Voltage level",
                                "Total \nincome\n[mill.NOK]",
                                "Constant-\nterm\n[NOK/customer]",
                                "Energy-\nterm\n[NOK/kWh]",
                                "Power-\nterm\n[NOK/kW/Year]"};
  ASSERT_EQ(w.TDBGrid1->ColumnCount(), 7);
  for (int c = 0; c < 7; ++c) EXPECT_EQ(w.TDBGrid1->Caption(c), captions[c]);
  ASSERT_EQ(w.TDBGrid1->RowCount(), 3);
  // Incomes 1 741 149.34, 1 084 057.50 and 670 314.87.
  const QStringList rows[] = {{"H1", "Homes", "2", "1.74", "50.", ".3178", "7886.29"},
                              {"H2", "Cabins", "2", "1.08", "80.", ".3178", "9847.23"},
                              {"I1", "Industry", "1", ".67", "1000.", ".1674", "2003.48"}};
  for (int g = 0; g < 3; ++g)
    for (int c = 0; c < 7; ++c) EXPECT_EQ(a.cell(g, c), rows[g][c]) << g << "," << c;
  EXPECT_NEAR(w.TotalIncome(), 3495521.7171, 1e-3);
  EXPECT_EQ(w.Label1->text(),
            "Point tariff estimation, individual terms can be adjusted by the user.Lock cells by clicking the down "
            "arrow box in the cell. Locked cells are marked with a special color. Total income from all customer "
            "groups is estimated to: 3.5 million NOK");
  EXPECT_TRUE(w.Label1->font().bold());
  // The income is locked at first, the terms are free; a locked cell is marked yellow.
  for (int g = 0; g < 3; ++g) {
    EXPECT_TRUE(w.CellLocked(g, 3));
    EXPECT_EQ(w.CellStyle(g, 3), QColor(255, 255, 0));
    for (int c = 4; c <= 6; ++c) {
      EXPECT_FALSE(w.CellLocked(g, c));
      EXPECT_FALSE(w.CellStyle(g, c).isValid());
    }
  }
  // The customer and the level take no typing.
  EXPECT_FALSE(a.type(0, 1, "Other"));
  EXPECT_FALSE(a.type(0, 2, "3"));
}

TEST(AdjustTariffWindow, AnEditedTermIsBalancedByTheFreeTerms) {
  Adjusting a;
  const PointTariffRow before = a.row(1);
  const double total = a.w->TotalIncome();
  // 10 more per customer: 1 000 more income, taken back half by the energy and half by the power term.
  ASSERT_TRUE(a.type(0, 4, "60"));
  EXPECT_DOUBLE_EQ(a.row(1).ConstantTerm, 60);
  EXPECT_NEAR(a.row(1).EnergyTerm, before.EnergyTerm - 500 / 500e6, 1e-15);
  EXPECT_NEAR(a.row(1).PowerTerm, before.PowerTerm - 500 / 200000.0, 1e-12);
  EXPECT_NEAR(RowIncome(a.row(1)), RowIncome(before), 1e-6);
  EXPECT_NEAR(a.w->TotalIncome(), total, 1e-6);
  EXPECT_EQ(a.cell(0, 4), "60.");
  EXPECT_EQ(a.cell(0, 6), "7883.79") << "the grid is filled anew";
  EXPECT_TRUE(a.env.prompter.log.empty());

  // The total of a row, set from 1.74 to 2: each free term takes a third of the change.
  const PointTariffRow mid = a.row(1);
  const double third = (2e6 - RowIncome(mid)) / 3;
  ASSERT_TRUE(a.type(0, 3, "2,00")) << "either decimal mark";
  EXPECT_NEAR(a.row(1).Number * (a.row(1).ConstantTerm - mid.ConstantTerm), third, 1e-6);
  EXPECT_NEAR(a.row(1).Energy * (a.row(1).EnergyTerm - mid.EnergyTerm), third, 1e-6);
  EXPECT_NEAR(a.row(1).PeakPower * (a.row(1).PowerTerm - mid.PowerTerm), third, 1e-6);
  EXPECT_NEAR(RowIncome(a.row(1)), 2e6, 1e-6);
  EXPECT_NEAR(a.w->TotalIncome(), total + 3 * third, 1e-6);
  EXPECT_EQ(a.cell(0, 3), "2.");
  EXPECT_TRUE(a.w->Label1->text().endsWith("estimated to: 3.8 million NOK"));
  EXPECT_EQ(a.row(2).ConstantTerm, 80) << "the other rows stay";
}

// The same peaks at 30 and 15 minutes: the window shows the hourly case's incomes and rates per kW,
// a power term typed per kW moves the same money, and the report reads as the hourly one.
TEST(AdjustTariffWindow, RatesPerKwAndTheirEditsAtEveryIntervalLength) {
  QString hourlyReport;
  double hourlyConstant = 0;
  for (const int perDay : {24, 48, 96}) {
    SCOPED_TRACE(perDay);
    Adjusting a([perDay](EstimationResult& r) { r = test::TariffCase(perDay); });
    const QStringList power = {"7886.29", "9847.23", "2003.48"};
    for (int g = 0; g < 3; ++g) {
      EXPECT_EQ(a.cell(g, 6).toStdString(), power[g].toStdString()) << g;
      EXPECT_EQ(a.cell(g, 3), (QStringList{"1.74", "1.08", ".67"}[g])) << g;
    }
    EXPECT_NEAR(a.w->TotalIncome(), 3495521.7171, 1e-3);

    // 8 000 per kW on 200 kW: 22 741.48 more income, taken back half by the constant term.
    const PointTariffRow before = a.row(1);
    ASSERT_TRUE(a.type(0, 6, "8000"));
    EXPECT_EQ(a.cell(0, 6), "8000.");
    EXPECT_NEAR(a.row(1).PeakPower * a.row(1).PowerTerm, 8000.0 * 200, 1e-6);
    EXPECT_NEAR(RowIncome(a.row(1)), RowIncome(before), 1e-6);
    a.w->Command2->click();
    const QString report = QApplication::clipboard()->text();
    if (perDay == 24) {
      hourlyReport = report;
      hourlyConstant = a.row(1).ConstantTerm;
      EXPECT_NEAR(hourlyConstant, 50 - (8000.0 * 200 - 1577258.52) / 2 / 100, 1e-3);
    } else {
      EXPECT_NEAR(a.row(1).ConstantTerm, hourlyConstant, 1e-6);
      EXPECT_EQ(report.toStdString(), hourlyReport.toStdString());
    }
    EXPECT_TRUE(report.contains("Power term [NOK/kW]:\t  8000.000\t    200.00\t1600000.00\r\n"));
  }
}

TEST(AdjustTariffWindow, ArrowsLockCellsAndLocksDecideWhereAChangeGoes) {
  Adjusting a;
  FrmAdjustTariff& w = *a.w;
  // The total free, the terms locked: a new constant term changes the total by its whole change of
  // income and nothing else.
  a.clickArrow(0, 3);
  for (int c = 4; c <= 6; ++c) a.clickArrow(0, c);
  EXPECT_FALSE(w.CellLocked(0, 3));
  EXPECT_TRUE(w.CellLocked(0, 5));
  EXPECT_EQ(w.CellStyle(0, 6), QColor(255, 255, 0));
  EXPECT_FALSE(w.CellStyle(0, 3).isValid());
  EXPECT_TRUE(w.CellLocked(1, 3)) << "another row keeps its locks";
  EXPECT_EQ(w.TDBGrid1->Text(0, 3), "1.74") << "a click on the arrow edits nothing";
  const PointTariffRow before = a.row(1);
  const double total = w.TotalIncome();
  ASSERT_TRUE(a.type(0, 4, "70"));
  EXPECT_EQ(a.row(1).EnergyTerm, before.EnergyTerm);
  EXPECT_EQ(a.row(1).PowerTerm, before.PowerTerm);
  EXPECT_NEAR(w.TotalIncome(), total + 20 * 100, 1e-6);
  EXPECT_TRUE(a.env.prompter.log.empty());

  // The total itself has nothing left to spread over.
  EXPECT_FALSE(a.type(0, 3, "5"));
  EXPECT_EQ(a.env.prompter.messages(), QStringList{"No degrees of freedom"});
  EXPECT_EQ(a.cell(0, 3), "1.74");

  // Everything locked: no edit of an income or a term is taken.
  a.clickArrow(0, 3);
  for (int c = 3; c <= 6; ++c) {
    a.env.prompter.clearLog();
    const QString shown = a.cell(0, c);
    EXPECT_FALSE(a.type(0, c, "1")) << c;
    EXPECT_EQ(a.env.prompter.messages(), QStringList{"No degrees of freedom"}) << c;
    EXPECT_EQ(a.cell(0, c), shown);
  }
  EXPECT_EQ(a.row(1).ConstantTerm, 70);
}

TEST(AdjustTariffWindow, RefusesLettersSilentlyAndTermsWithoutAQuantityTakeNoShare) {
  Adjusting a([](EstimationResult& r) { r.CustomerAllocation[3].Energy = 0; });
  const QString shown = a.cell(2, 5);
  EXPECT_FALSE(a.type(2, 5, "abc"));
  EXPECT_TRUE(a.env.prompter.log.empty());
  EXPECT_EQ(a.cell(2, 5), shown);

  // Line 3 has no energy: a new constant term is balanced by the power term alone.
  const PointTariffRow before = a.row(3);
  ASSERT_TRUE(a.type(2, 4, "1100"));
  EXPECT_EQ(a.row(3).EnergyTerm, before.EnergyTerm);
  EXPECT_NEAR(a.row(3).PeakPower * (a.row(3).PowerTerm - before.PowerTerm), -200, 1e-6);
  EXPECT_NEAR(RowIncome(a.row(3)), RowIncome(before), 1e-6);
  for (const double v : {a.row(3).ConstantTerm, a.row(3).EnergyTerm, a.row(3).PowerTerm}) EXPECT_TRUE(std::isfinite(v));
}

// "1,500" where "," separates thousands was taken as 1.5 NOK a customer.
TEST(AdjustTariffWindow, AGroupedTermIsRefusedSayingHowToWriteIt) {
  Adjusting a;
  const PointTariffRow before = a.row(1);
  const QString shown = a.cell(0, 4);
  EXPECT_FALSE(a.type(0, 4, "1,500"));
  EXPECT_EQ(a.env.prompter.messages(),
            QStringList{"The number '1,500' is ambiguous here, where ',' separates thousands: "
                        "write 1500 for the whole number or 1.5 for the decimal one."});
  EXPECT_EQ(a.row(1).ConstantTerm, before.ConstantTerm);
  EXPECT_EQ(a.cell(0, 4), shown);
}

TEST(AdjustTariffWindow, NewEstimationMergesRowsNamedAlikeAndResetsTheGrid) {
  Adjusting a;
  FrmAdjustTariff& w = *a.w;
  ASSERT_TRUE(a.type(0, 4, "60"));
  a.clickArrow(2, 6);
  ASSERT_TRUE(a.type(0, 0, "HOMES"));
  ASSERT_TRUE(a.type(1, 0, "HOMES"));
  EXPECT_EQ(a.cell(1, 0), "HOMES") << "a typed name stays until it is read";

  // Without "Merge tariffs" the names are not read: the rows are estimated anew under their tariffs.
  w.Command3->click();
  ASSERT_EQ(w.TDBGrid1->RowCount(), 3);
  EXPECT_EQ(a.cell(0, 0), "H1");
  EXPECT_EQ(a.row(1).ConstantTerm, 50) << "the manual change is gone";
  EXPECT_FALSE(w.CellLocked(2, 6)) << "the locks are as at first";

  ASSERT_TRUE(a.type(0, 0, "HOMES"));
  ASSERT_TRUE(a.type(1, 0, "HOMES"));
  w.Check1->setChecked(true);
  w.Command3->click();
  ASSERT_EQ(w.TDBGrid1->RowCount(), 2);
  EXPECT_EQ(a.cell(0, 0), "HOMES");
  EXPECT_EQ(a.cell(0, 1), "Homes/Cabins");
  EXPECT_EQ(a.cell(0, 4), "60.") << "(100 × 50 + 50 × 80) / 150";
  EXPECT_EQ(a.cell(1, 0), "I1");
  EXPECT_NEAR(w.TotalIncome(), 3495521.7171, 1e-3) << "merging moves no income";

  // Again: each grid row's name goes to the lines it holds, so the merged lines stay together and
  // the industry line keeps its own name.
  w.Command3->click();
  ASSERT_EQ(w.TDBGrid1->RowCount(), 2);
  EXPECT_EQ(a.cell(0, 1), "Homes/Cabins");
  EXPECT_EQ(a.cell(1, 0), "I1");
  EXPECT_EQ(a.cell(1, 1), "Industry");
  EXPECT_TRUE(a.env.prompter.log.empty());
}

TEST(AdjustTariffWindow, ShowReportCopyAndExit) {
  Adjusting a;
  FrmAdjustTariff& w = *a.w;
  ASSERT_TRUE(a.type(0, 4, "60"));
  a.env.session.Graph.GraphTitle = "An earlier graph";
  w.Command2->click();
  const QString report = QApplication::clipboard()->text();
  kw::session::ReportText alone;
  kw::reports::PrintPointTariff(alone, *a.r, "NOK");
  EXPECT_EQ(report, alone.Text()) << "the point-tariff text alone, without the head of the estimated case";
  EXPECT_TRUE(
      report.contains("Estimated tariff for customer : H1\r\nName of tariff:   H1\r\nTerm\tPrice\tUnits\tTotal\r\n"
                      "Constant term [NOK/customer]:\t     60.00\t    100.00\t   6000.00\r\n"))
      << "the manual change shows";
  EXPECT_TRUE(a.env.session.Graph.GraphTitle.isEmpty());
  auto* sheet = gui::common::SpreadsheetHost::Of(a.frame).Window();
  ASSERT_NE(sheet, nullptr);
  EXPECT_FALSE(sheet->isHidden());

  // A second report replaces the first window and its table.
  ASSERT_TRUE(a.type(0, 4, "65"));
  w.Command2->click();
  QApplication::processEvents();
  ASSERT_NE(gui::common::SpreadsheetHost::Of(a.frame).Window(), nullptr);
  const kw::session::CellArray& table = gui::common::SpreadsheetHost::Of(a.frame).SpreadsheetArray();
  QStringList constants;
  for (int i = 0; i < table.RowCount(); ++i)
    if (table.Cell(i, 0).startsWith("Constant term")) constants << table.Cell(i, 1).trimmed();
  EXPECT_EQ(constants, (QStringList{"65.00", "80.00", "1000.00"}));

  w.MnuCopy->trigger();
  const QStringList lines = QApplication::clipboard()->text().split("\r\n");
  ASSERT_GE(lines.size(), 4);
  EXPECT_EQ(lines[0],
            "Tariff\tCustomer\tVoltage level\tTotal  income [mill.NOK]\tConstant- term [NOK/customer]\tEnergy- term "
            "[NOK/kWh]\tPower- term [NOK/kW/Year]");
  EXPECT_EQ(lines[3], "I1\tIndustry\t1\t.67\t1000.\t.1674\t2003.48");

  QPointer<FrmAdjustTariff> open(&w);
  w.Command1->click();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(open.isNull());
}

TEST(AdjustTariffWindow, TheMainWindowsHiddenCommandOpensItOnTheCurrentCase) {
  TestEnv env;
  FrmStartup frame{env.session};
  const QString path = env.path("kwentra_demo.db");
  session::CreateDemoDatabase(path);
  ASSERT_TRUE(frame.Load(path));
  gui::mainwindow::frmMain& main = *frame.mainWindow();
  EXPECT_FALSE(main.MnuEstimatePointTariff->isVisible());
  main.MnuEstimatePointTariff->trigger();
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
  EXPECT_EQ(env.session.DbStatus, 0);
  FrmAdjustTariff* w = main.AdjustTariff();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->isHidden());
  const estimation::PointTariffTable& t = w->Estimation().PointTariffs;
  ASSERT_EQ(t.NoOfPointTariffs(), 8);
  EXPECT_TRUE(t.CentralNetworkPriced);
  const QStringList tariffs = {"H1", "H1", "H1", "C1", "C1", "L1", "C2", "I1"};
  double income = 0;
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(t[k].MergeKey, tariffs[k - 1]);
    EXPECT_EQ(w->TDBGrid1->Text(k - 1, 0), tariffs[k - 1]);
    income += t[k].Income();
  }
  EXPECT_GT(income, 0);
  EXPECT_DOUBLE_EQ(w->TotalIncome(), income);
  // The estimation is the reports' too; the tariff's adjustments stay on the window's own copy.
  const auto& reported = gui::reports::ReportHost::Of(frame).State().LastEstimation;
  ASSERT_NE(reported, nullptr);
  EXPECT_NE(reported.get(), &w->Estimation());
  EXPECT_EQ(reported->PointTariffs.NoOfPointTariffs(), 0);

  // Run again while the window is open: the same window shows the new estimate afresh.
  w->CellButtonClick(0, 4);
  ASSERT_TRUE(w->TDBGrid1->SetText(0, 0, "NEW"));
  const EstimationResult* first = &w->Estimation();
  main.MnuEstimatePointTariff->trigger();
  EXPECT_EQ(main.AdjustTariff(), w);
  EXPECT_NE(&w->Estimation(), first);
  EXPECT_FALSE(w->CellLocked(0, 4));
  EXPECT_EQ(w->TDBGrid1->Text(0, 0), "H1");
}
