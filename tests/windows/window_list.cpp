#include "window_list.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QMdiSubWindow>
#include <cmath>

#include "analysis/analysis_window.h"
#include "estimation/estimation_driver.h"
#include "gui/analysis/analysis_host.h"
#include "gui/analysis/frm_analyse_dialog.h"
#include "gui/analysis/frm_analyse_scust.h"
#include "gui/casesetup/case_setup_windows.h"
#include "gui/casesetup/frm_calibrate.h"
#include "gui/casesetup/frm_casedef.h"
#include "gui/casesetup/frm_central_network.h"
#include "gui/casesetup/frm_customer_connection.h"
#include "gui/casesetup/frm_voltage_level.h"
#include "gui/common/frm_graph.h"
#include "gui/common/frm_spreadsheet.h"
#include "gui/customertypes/customer_type_host.h"
#include "gui/customertypes/frm_customer_type.h"
#include "gui/customertypes/frm_total_load.h"
#include "gui/enduses/enduse_host.h"
#include "gui/enduses/frm_calib_enduse.h"
#include "gui/enduses/frm_enduse.h"
#include "gui/enduses/frm_enduse_type.h"
#include "gui/estimation/frm_adjust_tariff.h"
#include "gui/mainwindow/frm_main.h"
#include "gui/mainwindow/frm_owner.h"
#include "gui/metered/frm_scust_metered_load.h"
#include "gui/metered/frm_single_cust.h"
#include "gui/metered/frm_time_series_dialog.h"
#include "gui/metered/metered_host.h"
#include "gui/reference/frm_calendar.h"
#include "gui/reference/frm_classification.h"
#include "gui/reference/frm_climate.h"
#include "gui/reference/frm_climate_coeff.h"
#include "gui/reference/frm_temp_band.h"
#include "gui/reference/reference_windows.h"
#include "gui/reports/frm_segmentation_dialog.h"
#include "gui/reports/frm_select_report.h"
#include "gui/reports/report_host.h"
#include "gui/session/ab_splash.h"
#include "gui/session/frm_pick_date.h"
#include "gui/session/frm_progress_bar.h"
#include "reports/report_list.h"
#include "session/demo_database.h"

namespace kw::test {

using gui::common::FrmGraph;
using gui::common::GraphRequest;
using gui::common::SpreadsheetHost;

namespace {

constexpr int kYearHours = 8760;
constexpr int kYearQuarters = 4 * kYearHours;

// A load of some 300 kW with a day rhythm and a winter peak, hour by hour from 1 January.
double Load(int hour) {
  const double day = std::sin((hour % 24 - 6) * M_PI / 12);
  const double season = std::cos(hour * 2 * M_PI / kYearHours);
  return 300 + 80 * day + 120 * season;
}

QStringList HourLabels(int hours) {
  QStringList labels;
  const QDateTime start(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
  for (int h = 0; h < hours; ++h) labels << start.addSecs(3600LL * h).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return labels;
}

// An hourly load graph over `hours` hours: the load and, for a second series, the losses.
GraphRequest LoadGraph(int kind, int hours) {
  GraphRequest r;
  r.GraphTitle = hours > 48 ? QStringLiteral("Load of the year") : QStringLiteral("Load of a day");
  r.GraphXTitle = QStringLiteral("Time");
  r.GraphYTitle = QStringLiteral("kW");
  r.GraphType = kind;
  r.GraphSeriesNames = {QStringLiteral("Load"), QStringLiteral("Losses")};
  r.GraphXLabels = HourLabels(hours);
  r.GraphValues = gui::common::GraphValueArray(hours, 2);
  for (int h = 0; h < hours; ++h) {
    r.GraphValues(h + 1, 1) = Load(h);
    r.GraphValues(h + 1, 2) = 0.05 * Load(h);
  }
  return r;
}

GraphRequest PieGraph() {
  GraphRequest r;
  r.GraphTitle = QStringLiteral("Energy by customer type");
  r.GraphType = gui::common::kGraphPie;
  r.GraphSeriesNames = {QStringLiteral("Households"), QStringLiteral("Offices"), QStringLiteral("Shops"),
                        QStringLiteral("Industry")};
  r.GraphValues = gui::common::GraphValueArray(1, 4);
  const double shares[] = {45, 25, 12, 18};
  for (int i = 1; i <= 4; ++i) r.GraphValues(1, i) = shares[i - 1];
  return r;
}

// A day's load of 30 customer types: a legend of many series.
GraphRequest ManySeriesGraph() {
  GraphRequest r = LoadGraph(3, 24);
  r.GraphTitle = QStringLiteral("Load of thirty customer types");
  constexpr int kSeries = 30;
  r.GraphSeriesNames.clear();
  r.GraphValues = gui::common::GraphValueArray(24, kSeries);
  for (int i = 1; i <= kSeries; ++i) {
    r.GraphSeriesNames << QStringLiteral("Customer type %1, tariff H%2").arg(i).arg(i % 3 + 1);
    for (int h = 0; h < 24; ++h) r.GraphValues(h + 1, i) = Load(h) * (1 + 0.05 * i);
  }
  return r;
}

// A report as the reports put it on the clipboard: a year of quarter hours.
QString ReportTable() {
  QString text = QStringLiteral("Date\tTime\tLoad kW\tLosses kW\tTemperature\tCustomers\r\n");
  text.reserve(kYearQuarters * 48);
  const QDateTime start(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
  for (int q = 0; q < kYearQuarters; ++q) {
    const QDateTime t = start.addSecs(900LL * q);
    const double load = Load(q / 4);
    text += t.toString(QStringLiteral("M/d/yyyy\th:mm AP\t")) + QString::number(load, 'f', 1) + QLatin1Char('\t') +
            QString::number(0.05 * load, 'f', 2) + QLatin1Char('\t') +
            QString::number(-5 + 10 * std::sin(q * 2 * M_PI / kYearQuarters), 'f', 1) + QStringLiteral("\t1250\r\n");
  }
  return text;
}

// The demo's metered database, opened by the analysis window of a customer type.
QWidget* ShowAnalysis(Opened& o) {
  o.session.Selection.CurrentCustomerId = QStringLiteral("HOUSE_EH");
  o.session.Selection.CurrentTariffId = QStringLiteral("H1");
  return gui::analysis::AnalysisHost::Of(o.frame).ShowAnalysis(o.session, true,
                                                               session::DemoMeteredDatabasePath(o.session.MainDbPath));
}

QWidget* ShowGraph(Opened& o, GraphRequest request) { return FrmGraph::Show(o.session, std::move(request), &o.frame); }

// Graph `graph` of report `report` (its index in the report list) on the estimated demo case, in
// its own kind or in `kind`; with `bands`, its confidence bands shown; with `days`, on the demo case
// of that many days.
QWidget* ShowReportGraph(Opened& o, int report, size_t graph, int kind = -1, bool bands = false, int days = 0) {
  if (days > 0) o.session.MainConnection.exec("UPDATE CASEDATA SET NOOFDAYS = ? WHERE CASEID = 'TWO'", {days});
  estimation::EstimationOutcome estimated = estimation::EstimateCaseLoad(o.session, false, QStringLiteral("Case"));
  if (!estimated.Estimation) return nullptr;
  reports::ReportState state;
  state.LastEstimation = std::make_shared<const estimation::EstimationResult>(std::move(*estimated.Estimation));
  reports::ReportOutcome out = reports::RunReport(o.session, state, reports::ReportList()[static_cast<size_t>(report)],
                                                  [](reports::ReportPeriod& p) { p.Status = reports::kPeriodOk; });
  if (graph >= out.Graphs.size()) return nullptr;
  GraphRequest request = out.Graphs[graph];
  if (kind >= 0) request.GraphType = kind;
  auto* window = FrmGraph::Show(o.session, std::move(request), &o.frame);
  if (bands) window->ToggleConfidenceIntervals();
  return window;
}

gui::reference::ReferenceWindows& Reference(Opened& o) { return gui::reference::ReferenceWindows::Of(o.frame); }
gui::casesetup::CaseSetupWindows& Cases(Opened& o) { return gui::casesetup::CaseSetupWindows::Of(o.frame); }

QWidget* ShowDialog(QWidget* dialog) {
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
  return dialog;
}

// The parameter dialog as the analysis window shows it for a recipe with a peak-value check.
QWidget* ShowAnalyseParameters(Opened& o) {
  auto& v = gui::analysis::AnalysisHost::Of(o.frame).DialogValues();
  session::StoredAnalysisSettings recipe;
  recipe.Date = QDate(2025, 1, 14);
  recipe.ABA = 1;
  recipe.NoOfDays = 365;
  recipe.QualityCheck = 250;
  analysis::FillDialogFromRecipe(recipe, v);
  return ShowDialog(new gui::analysis::FrmAnalyseDialog(o.session, v, QDate(2025, 1, 14), &o.frame));
}

gui::metered::FrmSingleCust* ShowSingleCust(Opened& o) {
  return gui::metered::MeteredHost::Of(o.frame).ShowSingleCust(o.session);
}

// The day editor on the first customer of the metered-data window.
QWidget* ShowMeteredLoad(Opened& o) {
  gui::metered::FrmSingleCust* customers = ShowSingleCust(o);
  customers->TDBGrid1->SetCurrentCell(0, 0);
  customers->ShowMeteredLoad();
  return gui::metered::MeteredHost::Of(o.frame).MeteredLoad();
}

// The time-series dialog as a logger import shows it: every row.
QWidget* ShowTimeSeriesDialog(Opened& o) {
  static metered::TimeSeriesParameters p;
  p = {};
  p.title = QStringLiteral("Select files with day format containing metered data.");
  p.Filter = QStringLiteral("Txt files (*.txt)");
  p.Filename = {QStringLiteral("*.txt")};
  p.showEnduseId = p.ShowCoupling = p.ShowMultiplicationFactor = true;
  p.MultiplicationFactor = 1.0;
  p.TypeOfCoupling = 2;
  gui::metered::FrmSingleCust* customers = ShowSingleCust(o);
  return ShowDialog(new gui::metered::FrmTimeSeriesDialog(o.session, customers->Database(), p, &o.frame));
}

// The end uses of the household with electric heating, as its row of the customer-type window
// opens them.
gui::enduses::FrmEnduseType* ShowEndUses(Opened& o) {
  o.session.Selection.CurrentCustomerId = QStringLiteral("HOUSE_EH");
  o.session.Selection.CurrentTariffId = QStringLiteral("H1");
  o.session.Selection.CurrentMultiple = 1;
  return gui::enduses::EndUseHost::Of(o.frame).ShowEndUseTypes(o.session);
}

// The report period dialog with every box shown, asking with `prompt`.
QWidget* ShowPeriodDialog(Opened& o, const QString& prompt) {
  static reports::ReportPeriod period;
  period = {};
  period.SetStartDate(QDate(2025, 1, 1));
  period.EndDate = QDate(2026, 1, 1);
  period.MsgText = prompt;
  period.ShowNumberOfDays = true;
  period.NumberOfDays = 7;
  period.ShowIntervals = true;
  period.ShowLosses = true;
  period.ShowResidual = true;
  period.ShowSingleCustdata = true;
  return ShowDialog(new gui::reports::FrmSegmentationDialog(o.env.prompter, period, QDate(2025, 1, 14), &o.frame));
}

}  // namespace

Opened::Opened(double screenFontSize) {
  const QString path = env.path(QStringLiteral("kwentra_demo.db"));
  session::CreateDemoDatabase(path);
  // The start-up reads the screen font size from the settings file.
  session.ScreenFontSize = screenFontSize;
  session.MainDbPath = path;
  session.SaveDefaults();
  frame.resize(1024, 720);
  frame.show();
  started = frame.Load(path);
  QApplication::processEvents();
}

const std::vector<ProgramWindow>& ProgramWindows() {
  using namespace gui::common;
  static const std::vector<ProgramWindow> windows = {
      {"main", [](Opened& o) -> QWidget* { return o.frame.mainWindow(); }},
      {"spreadsheet",
       [](Opened& o) -> QWidget* {
         QApplication::clipboard()->setText(ReportTable());
         return SpreadsheetHost::Of(o.frame).Show(o.session);
       }},
      {"replace", [](Opened& o) -> QWidget* { return SpreadsheetHost::Of(o.frame).ShowReplace(); }},
      {"graph-line-day", [](Opened& o) { return ShowGraph(o, LoadGraph(3, 24)); }},
      {"graph-bar-day", [](Opened& o) { return ShowGraph(o, LoadGraph(1, 24)); }},
      {"graph-area-day", [](Opened& o) { return ShowGraph(o, LoadGraph(5, 24)); }},
      {"graph-xy-day", [](Opened& o) { return ShowGraph(o, LoadGraph(kGraphXY, 24)); }},
      {"graph-line-year", [](Opened& o) { return ShowGraph(o, LoadGraph(3, kYearHours)); }},
      {"graph-bar-year", [](Opened& o) { return ShowGraph(o, LoadGraph(1, kYearHours)); }},
      {"graph-xy-year", [](Opened& o) { return ShowGraph(o, LoadGraph(kGraphXY, kYearHours)); }},
      {"graph-pie", [](Opened& o) { return ShowGraph(o, PieGraph()); }},
      {"graph-many-series", [](Opened& o) { return ShowGraph(o, ManySeriesGraph()); }},
      {"graph-report-weeks", [](Opened& o) { return ShowReportGraph(o, 3, 0); }},
      {"graph-report-weeks-bar", [](Opened& o) { return ShowReportGraph(o, 4, 0, 1); }},
      {"graph-report-weeks-bands", [](Opened& o) { return ShowReportGraph(o, 5, 0, -1, true); }},
      {"graph-report-day-bar", [](Opened& o) { return ShowReportGraph(o, 7, 0, 1); }},
      {"graph-report-pie", [](Opened& o) { return ShowReportGraph(o, 16, 0); }},
      {"graph-report-segmentation", [](Opened& o) { return ShowReportGraph(o, 14, 0); }},
      {"graph-report-end-uses-by-customer", [](Opened& o) { return ShowReportGraph(o, 12, 0); }},
      {"graph-report-customers-by-end-use", [](Opened& o) { return ShowReportGraph(o, 13, 0); }},
      {"graph-report-one-week", [](Opened& o) { return ShowReportGraph(o, 4, 0, -1, false, 7); }},
      {"pick-date",
       [](Opened& o) -> QWidget* {
         auto* d = new gui::session::FrmPickDate(o.env.prompter, QDate(2025, 1, 14), &o.frame);
         d->SetStartDate(QDate(2025, 1, 1));
         d->EndDate = QDate(2025, 12, 31);
         d->MsgText = QStringLiteral("Start date of tariff period:");
         d->ShowNumberOfDays = true;
         d->NumberOfDays = 31;
         return ShowDialog(d);
       }},
      {"about",
       [](Opened& o) -> QWidget* {
         auto* box = new gui::session::AbSplash(o.env.prompter, session::ProgramVersion(), &o.frame);
         box->Prepare(&o.frame, o.session.UserOrganisation, QString());
         return ShowDialog(box);
       }},
      {"main-calculated",
       [](Opened& o) -> QWidget* {
         o.frame.mainWindow()->Command10->click();
         return o.frame.mainWindow();
       }},
      {"report-selection",
       [](Opened& o) -> QWidget* {
         o.frame.mainWindow()->Command10->click();
         return gui::reports::ReportHost::Of(o.frame).Window();
       }},
      {"report-period", [](Opened& o) { return ShowPeriodDialog(o, QStringLiteral("First day of the period :")); }},
      {"report-period-long-prompt", [](Opened& o) { return ShowPeriodDialog(o, reports::kExpectedLoadPeriodPrompt); }},
      {"analysis", ShowAnalysis},
      {"analyse-parameters", ShowAnalyseParameters},
      {"owner",
       [](Opened& o) -> QWidget* {
         return ShowDialog(new gui::mainwindow::frmOWNER(o.session, o.frame.mainWindow()->Label7, &o.frame));
       }},
      {"calendar", [](Opened& o) -> QWidget* { return Reference(o).ShowCalendar(o.session); }},
      {"temperature-bands", [](Opened& o) -> QWidget* { return Reference(o).ShowTempBand(o.session); }},
      {"classification", [](Opened& o) -> QWidget* { return Reference(o).ShowClassification(o.session); }},
      {"climate", [](Opened& o) -> QWidget* { return Reference(o).ShowClimate(o.session); }},
      {"climate-coefficients", [](Opened& o) -> QWidget* { return Reference(o).ShowClimateCoeff(o.session); }},
      {"customer-types",
       [](Opened& o) -> QWidget* {
         o.frame.mainWindow()->Command2->click();
         return gui::customertypes::CustomerTypeHost::Of(o.frame).CustomerTypes();
       }},
      {"profile-editor",
       [](Opened& o) -> QWidget* {
         auto& host = gui::customertypes::CustomerTypeHost::Of(o.frame);
         host.ShowCustomerTypes(o.session)->ButtonClick(gui::customertypes::FrmCustomerType::kEdit, 0);
         return host.ProfileEditor();
       }},
      {"case-definition", [](Opened& o) -> QWidget* { return Cases(o).ShowCasedef(o.session); }},
      {"customer-connection", [](Opened& o) -> QWidget* { return Cases(o).ShowCustomerConnection(o.session); }},
      {"voltage-level", [](Opened& o) -> QWidget* { return Cases(o).ShowVoltageLevel(o.session); }},
      {"central-network", [](Opened& o) -> QWidget* { return Cases(o).ShowCentralNetwork(o.session); }},
      {"calibrate", [](Opened& o) -> QWidget* { return Cases(o).ShowCalibrate(o.session); }},
      {"progress",
       [](Opened& o) -> QWidget* {
         auto* w = new gui::session::frmProgressBar(o.env.prompter, {});
         w->ShowProgress(QStringLiteral("Estimating"), QStringLiteral("Reading climate"), 0.4);
         return ShowDialog(w);
       }},
      {"single-customers", [](Opened& o) -> QWidget* { return ShowSingleCust(o); }},
      {"metered-load", ShowMeteredLoad},
      {"time-series-dialog", ShowTimeSeriesDialog},
      {"enduse-types", [](Opened& o) -> QWidget* { return ShowEndUses(o); }},
      {"enduse-profiles",
       [](Opened& o) -> QWidget* {
         ShowEndUses(o)->ButtonClick(gui::enduses::FrmEnduseType::kEdit, 0);
         return gui::enduses::EndUseHost::Of(o.frame).ProfileEditor();
       }},
      {"enduse-total-graph",
       [](Opened& o) -> QWidget* {
         ShowEndUses(o)->Command8->click();
         return gui::enduses::EndUseHost::Of(o.frame).TotalGraph();
       }},
      {"adjust-tariff",
       [](Opened& o) -> QWidget* {
         o.frame.mainWindow()->MnuEstimatePointTariff->trigger();
         return o.frame.mainWindow()->AdjustTariff();
       }},
  };
  return windows;
}

QWidget* OpenProgramWindow(Opened& o, const QString& name) {
  for (const ProgramWindow& w : ProgramWindows()) {
    if (w.name == name) return w.open(o);
  }
  return nullptr;
}

double DefaultScreenFontSize() {
  TestEnv env;
  return env.session.ScreenFontSize;
}

double LargestDialogFontSize() { return QFontDatabase::standardSizes().last(); }

QWidget* PictureOf(QWidget* window) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
  return window;
}

gui::analysis::FrmAnalyseSCust* ShowHouseholdAnalysis(Opened& o) {
  o.session.Selection.CurrentCustomerId = QStringLiteral("HOUSE_EH");
  o.session.Selection.CurrentTariffId = QStringLiteral("H1");
  gui::analysis::FrmAnalyseSCust* w = gui::analysis::AnalysisHost::Of(o.frame).ShowAnalysis(
      o.session, true, session::DemoMeteredDatabasePath(o.session.MainDbPath));
  if (!w) return nullptr;
  w->AskParameters = [](analysis::AnalyseDialogValues& v) {
    v.Status = analysis::kDialogOk;
    v.All = false;
    v.PeriodBefore = false;
    v.SelectedDate = QDate(2025, 1, 6);
    v.NumberOfDays = 14;
    v.QualityCheck = 1;
    v.ClimateCorr = true;
    v.Normalise = false;
    v.Calendar = QStringLiteral("STANDARD");
  };
  return w;
}

}  // namespace kw::test
