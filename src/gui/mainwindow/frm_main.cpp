/*
 * Builds and runs the main window: its menus, the buttons for case, model and metered load, the
 * explanatory text, the organisation name and a hidden status frame. The constructor builds the
 * menus and controls, shares the form font, connects every command through ConnectGuarded and sets
 * the enabled state. Load is a separate call; it fills the texts, reads the current case and
 * scales the window. Commands open their windows through hosts looked up from the startup frame,
 * which is held by reference in frame_. While the session is busy, the commands that start long
 * work or close the program are disabled, and closeEvent refuses to close.
 */
#include "gui/mainwindow/frm_main.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "estimation/estimation_driver.h"
#include "gui/casesetup/case_setup_windows.h"
#include "gui/common/frm_spreadsheet.h"
#include "gui/customertypes/customer_type_host.h"
#include "gui/enduses/enduse_host.h"
#include "gui/estimation/frm_adjust_tariff.h"
#include "gui/mainwindow/calculate_case.h"
#include "gui/mainwindow/frm_owner.h"
#include "gui/metered/metered_host.h"
#include "gui/reference/reference_windows.h"
#include "gui/reports/report_host.h"
#include "gui/session/ab_splash.h"
#include "gui/session/form_helpers.h"
#include "gui/session/frm_startup.h"
#include "gui/session/guarded.h"
#include "gui/session/recent_files.h"
#include "session/current_case.h"
#include "session/database_switch.h"
#include "session/schema_upkeep.h"

namespace kw::gui::mainwindow {

namespace {

// This is the settings section under which recent database paths are read and written. All four
// recent-file helpers pass it.
const QString kRecentSection = QStringLiteral("Recent Files");

// The label is owned by parent, which deletes it. The object name lets it be found with findChild
// like the other controls.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text = {}) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

// A separator is an action too. Naming it lets the Edit menu's group separators be kept as named
// fields.
QAction* MakeSeparator(QMenu* menu, const char* name) {
  QAction* separator = menu->addSeparator();
  separator->setObjectName(QString::fromLatin1(name));
  return separator;
}

// An item or menu that the design hides and that stays hidden.
void Hide(QAction* action) { action->setVisible(false); }

}  // namespace

// The order matters. Controls must exist before the font is shared and before Connect wires them,
// and UpdateCommands needs every action and button already created.
frmMain::frmMain(session::Session& session, session::FrmStartup& frame)
    : QWidget(nullptr), session_(session), frame_(frame) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Main form"));
  setStyleSheet(QStringLiteral("#frmMain { background-color: #C0C0C0; }"));
  setAttribute(Qt::WA_StyledBackground);
  setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 8.25, true));
  BuildMenus();
  BuildControls();
  session::ShareFormFont(this);
  Connect();
  UpdateCommands();
  // This is only the starting size. FitToFrame later sizes the subwindow to the frame's area.
  resize(990, 710);
}

void frmMain::BuildMenus() {
  menuBar = new QMenuBar(this);
  MnuFile = session::MakeMenu(menuBar, "MnuFile", QStringLiteral("File"));
  Mnu_velgdb = session::MakeAction(MnuFile, "Mnu_velgdb", QStringLiteral("Select Database..."));
  MnuSetOwner = session::MakeAction(MnuFile, "MnuSetOwner", QStringLiteral("Set Owner..."));
  MnuExit = session::MakeAction(MnuFile, "MnuExit", QStringLiteral("Exit"));
  mnuSeparator = MakeSeparator(MnuFile, "mnuSeparator");
  // Index 0 is the separator above the list; indexes 1 to 4 hold the recent paths. For that
  // reason, the loops over paths start at 1.
  MnuRecentFile[0] = MnuFile->addSeparator();
  for (int i = 1; i <= 4; ++i) MnuRecentFile[i] = MnuFile->addAction(QStringLiteral("RecentFile%1").arg(i));
  // All five entries start hidden, the separator included. Load calls GetRecentFiles after
  // construction.
  for (int i = 0; i <= 4; ++i) {
    MnuRecentFile[i]->setObjectName(QStringLiteral("MnuRecentFile(%1)").arg(i));
    Hide(MnuRecentFile[i]);
  }

  MnuRediger = session::MakeMenu(menuBar, "MnuRediger", QStringLiteral("Edit"));
  MnuMaindata = session::MakeAction(MnuRediger, "MnuMaindata", QStringLiteral("Case description..."));
  MnuKunder = session::MakeAction(MnuRediger, "MnuKunder", QStringLiteral("Customer connection..."));
  MnuNivaa = MnuRediger->addAction(QStringLiteral("Voltage Level..."));
  // This action is made and named directly rather than through MakeAction, because its object name
  // contains a non-ASCII letter written as a Unicode escape.
  MnuNivaa->setObjectName(QStringLiteral("MnuNiv\u00e5"));
  MnuTariff = session::MakeAction(MnuRediger, "MnuTariff", QStringLiteral("Tariff..."));
  MnuClimate = session::MakeAction(MnuRediger, "MnuClimate", QStringLiteral("Climate..."));
  MnuCentralNetwork = session::MakeAction(MnuRediger, "MnuCentralNetwork", QStringLiteral("Central Network..."));
  // MnuProfiles and MnuMeteredData are separators that mark groups in the Edit menu. They are not
  // items with commands.
  MnuProfiles = MakeSeparator(MnuRediger, "MnuProfiles");
  MnuCustomerType = session::MakeAction(MnuRediger, "MnuCustomerType", QStringLiteral("Customer profiles..."));
  MnuEndUseType = session::MakeAction(MnuRediger, "MnuEndUseType", QStringLiteral("End-Use profiles..."));
  MnuMeteredData = MakeSeparator(MnuRediger, "MnuMeteredData");
  MnuSingleCustomers = session::MakeAction(MnuRediger, "MnuSingleCustomers", QStringLiteral("Metered load..."));
  MnuSingleEndUse = session::MakeAction(MnuRediger, "MnuSingleEndUse", QStringLiteral("End-use metered load..."));

  MnuBeregn = session::MakeMenu(menuBar, "MnuBeregn", QStringLiteral("Calculate"));
  MnuCalc2 = session::MakeAction(MnuBeregn, "MnuCalc2", QStringLiteral("Calculate..."));
  MnuCalibrate = session::MakeAction(MnuBeregn, "MnuCalibrate", QStringLiteral("Calibrate..."));
  MnuEstimatePointTariff =
      session::MakeAction(MnuBeregn, "MnuEstimatePointTariff", QStringLiteral("Estimate Network Tariff"));

  MnuSpreadsheet = session::MakeMenu(menuBar, "MnuSpreadsheet", QStringLiteral("Spreadsheet"));
  MnuShowSpreadsheet = session::MakeAction(MnuSpreadsheet, "MnuShowSpreadsheet", QStringLiteral("Show Spreadsheet"));

  MnuOptions = session::MakeMenu(menuBar, "MnuOptions", QStringLiteral("Settings"));
  MnuFontJust = session::MakeAction(MnuOptions, "MnuFontJust", QStringLiteral("Change screen size..."));
  MnuCalendar = session::MakeAction(MnuOptions, "MnuCalendar", QStringLiteral("Calendar..."));
  MnuClassification = session::MakeAction(MnuOptions, "MnuClassification", QStringLiteral("Classification..."));
  MnuTempBand = session::MakeAction(MnuOptions, "MnuTempBand", QStringLiteral("Temperature bands..."));

  MnuWindow = session::MakeMenu(menuBar, "MnuWindow", QStringLiteral("Window"));

  MnuHelp = session::MakeMenu(menuBar, "MnuHelp", QStringLiteral("Help"));
  MnuHelpContents = session::MakeAction(MnuHelp, "MnuHelpContents", QStringLiteral("Contents..."));
  // F1 stays bound to this item, but the item is disabled further down. A disabled QAction does
  // not trigger, so the shortcut has no effect.
  MnuHelpContents->setShortcut(QKeySequence(Qt::Key_F1));
  MnuDB = session::MakeAction(MnuHelp, "MnuDB", QStringLiteral("Show used database"));
  MnuAbout = session::MakeAction(MnuHelp, "MnuAbout", QStringLiteral("About..."));

  MnuRisk = session::MakeMenu(menuBar, "MnuRisk", QStringLiteral("Risk"));
  MnuShowRiskForm = session::MakeAction(MnuRisk, "MnuShowRiskForm", QStringLiteral("Risk handling..."));
  Mnutest = session::MakeMenu(menuBar, "Mnutest", QStringLiteral("testing"));
  MnuEffektkalkulator = session::MakeAction(Mnutest, "MnuEffektkalkulator", QStringLiteral("Effektkalkulator"));
  MnuLoadStore = session::MakeAction(Mnutest, "MnuLoadStore", QStringLiteral("LoadStore"));
  MnuEndUseTreeView = session::MakeAction(Mnutest, "MnuEndUseTreeView", QStringLiteral("Endusetreeview"));

  // Hiding the menuAction of the Risk and testing menus removes each of them from the menu bar
  // together with all of its items.
  for (QAction* hidden : {MnuTariff, MnuCentralNetwork, MnuEndUseType, MnuSingleEndUse, MnuEstimatePointTariff,
                          MnuRisk->menuAction(), Mnutest->menuAction(), MnuLoadStore})
    Hide(hidden);
  // The windows behind these items come with their own subsystems; until then the items stay in
  // place, disabled. No help file exists on this platform.
  for (QAction* later : {MnuTariff, MnuHelpContents}) later->setEnabled(false);
}

// Builds the frames, buttons and labels, giving each one the object name of its field, and then
// arranges them in one vertical layout.
void frmMain::BuildControls() {
  Frame3 = session::MakeFrame(this, "Frame3", QStringLiteral("Case"));
  Exit = session::MakeButton(Frame3, "Exit", QStringLiteral("Exit"));
  Command12 = session::MakeButton(Frame3, "Command12", QStringLiteral("Case"));
  Command13 = session::MakeButton(Frame3, "Command13", QStringLiteral("Customers"));
  Command11 = session::MakeButton(Frame3, "Command11", QStringLiteral("Voltage level"));
  Command10 = session::MakeButton(Frame3, "Command10", QStringLiteral("Calculate"));
  Command4 = session::MakeButton(Frame3, "Command4", QStringLiteral("Calibrate"));
  auto* caseRow = new QHBoxLayout(Frame3);
  for (QPushButton* b : {Exit, Command12, Command13, Command11, Command10, Command4}) caseRow->addWidget(b);
  Frame2 = session::MakeFrame(this, "Frame2", QStringLiteral("Statistical Model"));
  Command2 = session::MakeButton(Frame2, "Command2", QStringLiteral("Edit load profiles"));
  (new QHBoxLayout(Frame2))->addWidget(Command2);
  Frame4 = session::MakeFrame(this, "Frame4", QStringLiteral("Metered load"));
  Command3 = session::MakeButton(Frame4, "Command3", QStringLiteral("Edit metered load"));
  (new QHBoxLayout(Frame4))->addWidget(Command3);

  Label7 = MakeLabel(this, QStringLiteral("Label7"), QStringLiteral("Name of user organisation"));
  Label7->setFont(session::DesignFont(QStringLiteral("Arial"), 24, true));
  Label7->setStyleSheet(QStringLiteral("color: #0000FF;"));
  Label7->setAlignment(Qt::AlignCenter);

  // Frame1 holds the explanatory text in Label1, which Load fills.
  Frame1 = session::MakeFrame(this, "Frame1", QString());
  Label1 = MakeLabel(Frame1, QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setStyleSheet(QStringLiteral("background-color: #E0E0E0;"));
  (new QVBoxLayout(Frame1))->addWidget(Label1);

  // The pictures are our own; the logo boxes stay empty and hidden.
  Frame6 = session::MakeFrame(this, "Frame6", QString());
  Frame6->setStyleSheet(QStringLiteral("#Frame6 { background-color: #FFFFFF; }"));
  // The two logo labels never get a picture, and Load hides them.
  Dorvo_logo = MakeLabel(Frame6, QStringLiteral("Dorvo_logo"));
  Pilma_logo = MakeLabel(Frame6, QStringLiteral("Pilma_logo"));
  Picture2 = MakeLabel(Frame6, QStringLiteral("Picture2"));
  auto* pictures = new QHBoxLayout(Frame6);
  pictures->addWidget(Dorvo_logo);
  pictures->addWidget(Pilma_logo);
  pictures->addStretch(1);
  pictures->addWidget(Picture2);

  // StatusFrame stays hidden until ShowStatus makes it visible. Label2 inside it receives the step
  // texts of an estimation.
  StatusFrame = session::MakeFrame(this, "StatusFrame", QStringLiteral("Status"));
  Label2 = MakeLabel(StatusFrame, QStringLiteral("Label2"));
  (new QVBoxLayout(StatusFrame))->addWidget(Label2);
  StatusFrame->setVisible(false);

  Image1 = MakeLabel(this, QStringLiteral("Image1(5)"));
  // The image box has a fixed size of 480 by 345 twips, converted to pixels with this window's
  // metrics.
  Image1->setFixedSize(session::TwipsToPixels(480, this), session::TwipsToPixels(345, this));

  // The stretch factors 4, 1 and 1 split spare width in that ratio. For example, 600 spare pixels
  // give Frame3 400, and Frame2 and Frame4 100 each.
  auto* top = new QHBoxLayout;
  top->addWidget(Frame3, 4);
  top->addWidget(Frame2, 1);
  top->addWidget(Frame4, 1);
  auto* organisation = new QHBoxLayout;
  organisation->addWidget(Image1, 0, Qt::AlignTop);
  organisation->addWidget(Label7, 1);
  // Frame1 is the only item with stretch, so it takes all spare height. setMenuBar places the menu
  // bar above the layout's contents.
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addLayout(top);
  layout->addLayout(organisation);
  layout->addWidget(Frame1, 1);
  layout->addWidget(Frame6);
  layout->addWidget(StatusFrame);
}

void frmMain::Connect() {
  // Every handler of this window goes through ConnectGuarded, with this window as context and the
  // shared session.
  auto on = [this](auto* sender, auto signal, auto handler) {
    session::ConnectGuarded(sender, signal, this, session_, handler);
  };
  on(Mnu_velgdb, &QAction::triggered, [this] { SelectDatabase(); });
  on(MnuSetOwner, &QAction::triggered, [this] { SetOwner(); });
  on(MnuExit, &QAction::triggered, [this] { close(); });
  on(Exit, &QPushButton::clicked, [this] { close(); });
  // i is captured by value, so each item opens its own entry. Entry 0 is the separator and gets no
  // handler.
  for (int i = 1; i <= 4; ++i) on(MnuRecentFile[i], &QAction::triggered, [this, i] { OpenRecentFile(i); });
  on(Command10, &QPushButton::clicked, [this] { Calculate(); });
  on(MnuCalc2, &QAction::triggered, [this] { Calculate(); });
  on(MnuEstimatePointTariff, &QAction::triggered, [this] { EstimateNetworkTariff(); });
  on(MnuShowSpreadsheet, &QAction::triggered, [this] { ShowSpreadsheet(); });
  // The button and the Metered load item open the same window through the frame's metered host.
  on(Command3, &QPushButton::clicked, [this] { metered::MeteredHost::Of(frame_).ShowSingleCust(session_); });
  on(MnuSingleCustomers, &QAction::triggered, [this] { metered::MeteredHost::Of(frame_).ShowSingleCust(session_); });
  const auto customerTypes = [this] { customertypes::CustomerTypeHost::Of(frame_).ShowCustomerTypes(session_); };
  on(Command2, &QPushButton::clicked, customerTypes);
  on(MnuCustomerType, &QAction::triggered, customerTypes);
  on(MnuEndUseType, &QAction::triggered, [this] {
    // The end uses stored for every customer type.
    session_.Selection.CurrentCustomerId = QStringLiteral("*");
    enduses::EndUseHost::Of(frame_).ShowEndUseTypes(session_);
  });
  on(MnuFontJust, &QAction::triggered, [this] { ChangeScreenSize(); });
  // The hosts are looked up once. The lambdas capture the objects they refer to, not the lookup.
  reference::ReferenceWindows& windows = reference::ReferenceWindows::Of(frame_);
  on(MnuClimate, &QAction::triggered, [this, &windows] { windows.ShowClimate(session_); });
  on(MnuCalendar, &QAction::triggered, [this, &windows] { windows.ShowCalendar(session_); });
  on(MnuClassification, &QAction::triggered, [this, &windows] { windows.ShowClassification(session_); });
  on(MnuTempBand, &QAction::triggered, [this, &windows] { windows.ShowTempBand(session_); });
  casesetup::CaseSetupWindows& cases = casesetup::CaseSetupWindows::Of(frame_);
  on(Command12, &QPushButton::clicked, [this, &cases] {
    cases.ShowCasedef(session_);
    // The current case may have changed since the caption was built (its row deleted, another
    // read in its place).
    RebuildCaption();
  });
  // Unlike the Case button, the Case description item does not call RebuildCaption itself.
  on(MnuMaindata, &QAction::triggered, [this, &cases] { cases.ShowCasedef(session_); });
  on(Command13, &QPushButton::clicked, [this, &cases] { cases.ShowCustomerConnection(session_); });
  on(MnuKunder, &QAction::triggered, [this, &cases] { cases.ShowCustomerConnection(session_); });
  on(Command11, &QPushButton::clicked, [this, &cases] { cases.ShowVoltageLevel(session_); });
  on(MnuNivaa, &QAction::triggered, [this, &cases] { cases.ShowVoltageLevel(session_); });
  on(Command4, &QPushButton::clicked, [this, &cases] { cases.ShowCalibrate(session_); });
  on(MnuCalibrate, &QAction::triggered, [this, &cases] { cases.ShowCalibrate(session_); });
  on(MnuCentralNetwork, &QAction::triggered, [this, &cases] { cases.ShowCentralNetwork(session_); });
  on(MnuDB, &QAction::triggered, [this] { ShowUsedDatabase(); });
  on(MnuAbout, &QAction::triggered, [this] { ShowAbout(); });
  // The Window menu is refilled each time it is about to open, so it lists the windows open at
  // that moment.
  connect(MnuWindow, &QMenu::aboutToShow, this, [this] { session::FillWindowMenu(MnuWindow, this); });
  // Enabled states follow every change of the busy flag; the constructor sets the first state.
  connect(&session_.Busy, &session::BusyState::BusyChanged, this, &frmMain::UpdateCommands);
  // Whatever command reads the case again may find another case current (its row deleted): the
  // caption names the case read.
  connect(&session_.CaseEvents, &session::CurrentCaseEvents::CaseRead, this, &frmMain::RebuildCaption);
}

// Only the commands that open another database, calculate, calibrate or exit are toggled here. The
// other items keep their enabled state while busy.
void frmMain::UpdateCommands() {
  const bool free = !session_.Busy.IsBusy();
  for (QAction* a :
       {Mnu_velgdb, MnuExit, MnuCalc2, MnuRecentFile[1], MnuRecentFile[2], MnuRecentFile[3], MnuRecentFile[4]})
    a->setEnabled(free);
  MnuCalibrate->setEnabled(free);
  // Opening the calibration window estimates the case.
  for (QPushButton* b : {Exit, Command10, Command4}) b->setEnabled(free);
}

// The three paragraphs are joined by an empty line in CR-LF form.
QString frmMain::ExplanatoryText() {
  const QString para = QStringLiteral("\r\n\r\n");
  return QStringLiteral(
             "Kwentra is a disaggregated load model for estimating customer load profiles "
             "segmented into end-uses as well as levels of typical customer, customer "
             "class, network level or for settlement where load profiling represent the "
             "methods for coming up with load profiles/demand obligations for customers "
             "that are not hourly metered.") +
         para +
         QStringLiteral(
             "When typical load profiles for customer classes are established, the total "
             "load for market segment/network level/group of customers is calculated based "
             "on known annual energy demand from different customer types and given day "
             "types and season types (dependency of climate) during the period under "
             "investigation. Economical calculations regarding tariffs and contracts are "
             "presented as examples.") +
         para +
         QStringLiteral(
             "For a quick demonstration of Kwentra, press the command button marked "
             "'Calculate'. Kwentra will then make a  calculation based on the most recent "
             "used model data. "
             "After calculation, select wanted reports by crossing out in boxes left to "
             "the description. ");
}

// The constructor does not call this; it fills the window from the session's state. The recent
// files are read first, so the File menu is complete before the caption and organisation are set.
void frmMain::Load() {
  GetRecentFiles();
  session_.Graph.GraphType = 3;
  Dorvo_logo->setVisible(false);
  Pilma_logo->setVisible(false);
  Label1->setText(ExplanatoryText());
  // Names the case read in the caption.
  session::ReadCurrentCase(session_);
  // The window is scaled to the session's stored screen font size.
  session::ScaleForm(this, session_.ScreenFontSize);
  // The organisation shows from the start, not only after a database switch.
  if (session_.UserOrganisation.isEmpty()) {
    // The struct starts with the current case and the local currency. The organisation is taken
    // only when readOwner reports success; otherwise it stays empty.
    session::OwnerInfo owner{QString(), session_.Case.CurrentCaseId, session_.LocalCurrency};
    if (session::readOwner(session_.MainConnection, session_.prompter(), session_.CurrentOwnerId, owner))
      session_.UserOrganisation = owner.UserOrganisation;
  }
  Label7->setText(session_.UserOrganisation);
}

QString frmMain::CaptionText() const { return session::CurrentCaseCaption(session_); }

// Sizes this window's subwindow to the frame's viewport, less a margin. For example, take a
// viewport of 1000 by 700 pixels with the subwindow at y = 20, where 300 twips come to 20 pixels
// and 250 twips to 17 pixels. The subwindow then becomes 980 by 663 in a normal frame, or 980 by
// 680 in a maximized one.
void frmMain::FitToFrame() {
  QWidget* sub = parentWidget();
  // A minimized or maximized subwindow keeps its size, as does a window shown without a parent.
  if (!sub || sub->isMinimized() || sub->isMaximized()) return;
  // The margin at the bottom is left only while the frame is in its normal state.
  const bool normal = !frame_.isMinimized() && !frame_.isMaximized();
  const QSize area = frame_.mdiArea()->viewport()->size();
  const int width = area.width() - session::TwipsToPixels(300, this);
  const int height = area.height() - sub->y() - (normal ? session::TwipsToPixels(250, this) : 0);
  // The floors of 200 by 150 pixels keep the window usable when the area is smaller than the
  // margins.
  sub->resize(std::max(200, width), std::max(150, height));
}

void frmMain::RebuildCaption() { setWindowTitle(CaptionText()); }

// The four recent-file helpers pass the same section, and the menu's five entries, to the session
// functions.
void frmMain::GetRecentFiles() { session::GetRecentFiles(kRecentSection, MnuRecentFile); }

void frmMain::WriteRecentFiles(const QString& path) { session::WriteRecentFiles(kRecentSection, path); }

bool frmMain::OnRecentFilesList(const QString& path) const { return session::OnRecentFilesList(MnuRecentFile, path); }

void frmMain::UpdateFileMenu(const QString& path) { session::UpdateFileMenu(kRecentSection, MnuRecentFile, path); }

// Shows the status frame and repaints at once, then returns the label that receives the step
// texts.
QLabel* frmMain::ShowStatus() {
  StatusFrame->setVisible(true);
  repaint();
  return Label2;
}

void frmMain::Calculate() {
  // The busy test comes before ShowStatus, so the status frame is not shown for a run that
  // EstimateCurrentCase would refuse.
  if (session_.Busy.IsBusy()) return;
  CalculateCase(session_, frame_, ShowStatus());
}

void frmMain::EstimateNetworkTariff() {
  // A failed estimation or tariff estimate has told why; there is nothing to adjust.
  if (EstimateCurrentCase(session_, frame_, Label2) != estimation::kEstimationDone) return;
  // The estimation is the reports' now, as any of the case; the tariff is estimated and adjusted on
  // a copy of its own.
  const std::shared_ptr<estimation::EstimationResult> r = EstimateTariffOfLastEstimation(session_, frame_);
  if (!r) return;
  // An open window shows the new estimate afresh and comes forward.
  if (session::FrmStartup::IsOpen(adjustTariff_)) adjustTariff_->SetEstimation(r);
  frame_.ShowOnce(adjustTariff_, [&] { return new estimation::FrmAdjustTariff(session_, frame_, r); });
}

estimation::FrmAdjustTariff* frmMain::AdjustTariff() const { return adjustTariff_; }

void frmMain::SelectDatabase() {
  // A cancelled or failed switch leaves the list, the caption and the schema as they were.
  if (!session::SelectMainDatabase(session_, QString(), QStringLiteral("Select main database."))) return;
  // The switch made the new database's case current, which renewed the caption.
  UpdateFileMenu(session_.MainDbPath);
  Label7->setText(session_.UserOrganisation);
  // The schema upkeep runs on the newly opened connection, after the list and the organisation
  // name are updated.
  session::UpdateDatabaseStructure(session_.MainConnection, session_.prompter());
}

void frmMain::OpenRecentFile(int index) {
  // Only entries 1 to 4 hold paths; entry 0 is the separator.
  if (index < 1 || index > 4) return;
  if (!session::SelectMainDatabase(session_, MnuRecentFile[index]->text(), QString())) return;
  Label7->setText(session_.UserOrganisation);
  // The list is read again from the settings rather than updated with the path, unlike
  // SelectDatabase.
  GetRecentFiles();
  // A database of the list may be as old as any other: its schema is brought up to date too.
  session::UpdateDatabaseStructure(session_.MainConnection, session_.prompter());
}

void frmMain::SetOwner() {
  // exec blocks until the dialog closes. The dialog is handed Label7 and the frame.
  frmOWNER dialog(session_, Label7, &frame_);
  dialog.exec();
}

void frmMain::ShowSpreadsheet() { common::SpreadsheetHost::Of(frame_).Show(session_); }

void frmMain::ChangeScreenSize() {
  // First the window is brought to the stored screen font size, where Cancel leaves it; the
  // dialog opens on the window's font at that size.
  if (session::GetFormFontSize(this) != static_cast<float>(session_.ScreenFontSize))
    session::ScaleForm(this, session_.ScreenFontSize);
  const QFont shown = font();
  session::FontChoice current{shown.family(),
                              session_.ScreenFontSize,
                              shown.bold(),
                              shown.italic(),
                              shown.underline(),
                              shown.strikeOut(),
                              palette().color(QPalette::WindowText).rgb() & 0xFFFFFFu};
  const auto chosen = session_.prompter().chooseFont(current);
  // Cancel returns no choice and leaves the window as it was scaled above.
  if (!chosen) return;
  // The window takes the face, style, effects and colour; the size becomes the screen font size,
  // to which the window is scaled.
  QFont face = shown;
  face.setFamily(chosen->family);
  face.setBold(chosen->bold);
  face.setItalic(chosen->italic);
  face.setUnderline(chosen->underline);
  face.setStrikeOut(chosen->strikeOut);
  // The chosen point size is not put on the face. ScaleForm applies it through ScreenFontSize
  // below.
  setFont(face);
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, QColor::fromRgb(chosen->colour));
  setPalette(colours);
  session_.ScreenFontSize = chosen->pointSize;
  // The new size is saved with the defaults before the window is scaled to it.
  session_.SaveDefaults();
  session::ScaleForm(this, session_.ScreenFontSize);
  update();
}

void frmMain::ShowUsedDatabase() {
  session_.prompter().message(QStringLiteral("Name of databasefile is:") + session_.MainDbPath);
}

void frmMain::ShowAbout() {
  session::AbSplash box(session_.prompter(), session::ProgramVersion(), &frame_);
  box.About(&frame_, session_.UserOrganisation, QString());
}

void frmMain::closeEvent(QCloseEvent* event) {
  // closing_ is set only after every other subwindow has closed. Any later close event is accepted
  // at once, without checking again.
  if (closing_) {
    event->accept();
    return;
  }
  // Long work runs inside a handler of one of the windows: it ends first ("Stop!" ends it early).
  if (session_.Busy.IsBusy()) {
    event->ignore();
    return;
  }
  // Every other window closes through its own close handling first, so it can ask its questions.
  const auto windows = frame_.mdiArea()->subWindowList();
  for (QMdiSubWindow* sub : windows) {
    // This window's own subwindow is skipped.
    if (sub->widget() == this) continue;
    // The first subwindow that refuses stops the loop and the program's close. Subwindows already
    // closed stay closed.
    if (!sub->close()) {
      event->ignore();
      return;
    }
  }
  // The flag is set before EndProgram, so any further close event of this window is accepted
  // without another round.
  closing_ = true;
  event->accept();
  session_.EndProgram();
}

}  // namespace kw::gui::mainwindow
