#include "gui/metered/frm_single_cust.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QTextDocument>
#include <QVBoxLayout>

#include "gui/common/frm_graph.h"
#include "gui/common/frm_spreadsheet.h"
#include "gui/inspection/export_repair_commands.h"
#include "gui/inspection/inspection_commands.h"
#include "gui/metered/frm_scust_metered_load.h"
#include "gui/metered/frm_time_series_dialog.h"
#include "gui/metered/metered_host.h"
#include "gui/session/form_helpers.h"
#include "gui/session/frm_startup.h"
#include "gui/session/guarded.h"
#include "gui/session/modal.h"
#include "metered/customer_commands.h"
#include "metered/metered_database.h"
#include "metered/register_updates.h"
#include "session/format.h"
#include "session/schema_upkeep.h"

namespace kw::gui::metered {

namespace {

const QString kRecentSection = QStringLiteral("Recent MeterFiles");
const QString kRegister = QStringLiteral("SINGLECUSTINFO");
const QString kCaptionPrefix = QStringLiteral("Single customer database: ");

// The window's design size, in twips.
constexpr double kDesignWidth = 18270;
constexpr double kDesignHeight = 10755;

}  // namespace

FrmSingleCust::FrmSingleCust(session::Session& session, session::FrmStartup* frame, QWidget* parent)
    : QWidget(parent), session_(session), frame_(frame) {
  setObjectName(QStringLiteral("FrmSingleCust"));
  setWindowTitle(QStringLiteral("Form1"));
  BuildMenus();
  BuildControls();
  Connect();
  UpdateCommands();
}

FrmSingleCust::~FrmSingleCust() = default;

void FrmSingleCust::BuildMenus() {
  using session::MakeAction;
  menuBar = new QMenuBar(this);
  menuBar->setObjectName(QStringLiteral("menuBar"));
  MnuFile = session::MakeMenu(menuBar, "MnuFile", QStringLiteral("File"));
  MnuPrint = MakeAction(MnuFile, "MnuPrint", QStringLiteral("Print"));
  MnuChangeDatabase = MakeAction(MnuFile, "MnuChangeDatabase", QStringLiteral("Open single customer database"));
  MnuExport = MakeAction(MnuFile, "MnuExport", QStringLiteral("Export"));
  MnuExportMD = MakeAction(MnuFile, "MnuExportMD", QStringLiteral("Export MeteredData"));
  MnuExportPVE = MakeAction(MnuFile, "MnuExportPVE", QStringLiteral("Export in PVE format"));
  MnuExportXML = MakeAction(MnuFile, "MnuExportXML", QStringLiteral("Export in XML format"));
  MnuImport = MakeAction(MnuFile, "MnuImport", QStringLiteral("Import"));
  MnuImportTEE = MakeAction(MnuFile, "MnuImportTEE", QStringLiteral("Import Tee files"));
  MnuImportABB = MakeAction(MnuFile, "MnuImportABB", QStringLiteral("Import ABB files"));
  MnuImportTimeFile = MakeAction(MnuFile, "MnuImportTimeFile", QStringLiteral("Import Hour file"));
  MnuImportExcel = MakeAction(MnuFile, "MnuImportExcel", QStringLiteral("Import from Excel"));
  MnuImportPVE = MakeAction(MnuFile, "MnuImportPVE", QStringLiteral("Import PVE file"));
  MnuImportTresan = MakeAction(MnuFile, "MnuImportTresan", QStringLiteral("Import Tresan file"));
  MnuImportFjarnossFile = MakeAction(MnuFile, "MnuImportFjarnossFile", QStringLiteral("Import Fjarnoss file"));
  MnuImportHytte = MakeAction(MnuFile, "MnuImportHytte", QStringLiteral("Import Hyttedata"));
  MnuImportNordpool = MakeAction(MnuFile, "MnuImportNordpool", QStringLiteral("Import Nordpool PO.. files"));
  MnuImporteShapes = MakeAction(MnuFile, "MnuImporteShapes", QStringLiteral("Import eShapes"));
  MnuImportGS2TS = MakeAction(MnuFile, "MnuImportGS2TS", QStringLiteral("Import GS2 TimeSeries"));
  MnuImportMSCONS = MakeAction(MnuFile, "MnuImportMSCONS", QStringLiteral("Import MSCONS"));
  MnuImportSmartreader = MakeAction(MnuFile, "MnuImportSmartreader", QStringLiteral("Import Smartreader"));
  MnuImportHobo = MakeAction(MnuFile, "MnuImportHobo", QStringLiteral("Import HOBO"));
  MnuExit = MakeAction(MnuFile, "MnuExit", QStringLiteral("Exit"));
  mnuRecentFile[0] = MnuFile->addSeparator();
  for (int i = 1; i <= 4; ++i) mnuRecentFile[i] = MnuFile->addAction(QStringLiteral("RecentFile%1").arg(i));
  for (int i = 0; i <= 4; ++i) {
    mnuRecentFile[i]->setObjectName(QStringLiteral("mnuRecentFile(%1)").arg(i));
    mnuRecentFile[i]->setVisible(false);
  }

  MnuEdit = session::MakeMenu(menuBar, "MnuEdit", QStringLiteral("Edit"));
  MnuUpdate = MakeAction(MnuEdit, "MnuUpdate", QStringLiteral("Update"));
  MnuUpdate->setShortcut(QKeySequence(Qt::Key_F5));
  MnuCopy = MakeAction(MnuEdit, "MnuCopy", QStringLiteral("Copy"));
  MnuCopy->setCheckable(true);
  MnuCopy->setChecked(true);
  MnuCopyData = MakeAction(MnuEdit, "MnuCopyData", QStringLiteral("Copy data"));
  MnuShiftHours = MakeAction(MnuEdit, "MnuShiftHours", QStringLiteral("ShiftHours"));
  MnuFindEstimatedDays = MakeAction(MnuEdit, "MnuFindEstimatedDays", QStringLiteral("Mark estimated Days"));
  MnuRemoveEstimatedValues = MakeAction(MnuEdit, "MnuRemoveEstimatedValues", QStringLiteral("RemoveEstimatedValues"));

  MnuGraph = session::MakeMenu(menuBar, "MnuGraph", QStringLiteral("Graph"));
  MnuAnnualGraph = MakeAction(MnuGraph, "MnuAnnualGraph", QStringLiteral("Energy demand per day"));
  MnuGraphPerInterval = MakeAction(MnuGraph, "MnuGraphPerInterval", QStringLiteral("Energy demand per interval"));
  MnuDuration = MakeAction(MnuGraph, "MnuDuration", QStringLiteral("Energy Duration"));
  MnuTempPowerGraph = MakeAction(MnuGraph, "MnuTempPowerGraph", QStringLiteral("Power/temperature"));
  MnuGraphET = MakeAction(MnuGraph, "MnuGraphET", QStringLiteral("Energy/temperature"));
  MnuDistribution = MakeAction(MnuGraph, "MnuDistribution", QStringLiteral("Distribution"));
  MnuSumCurve = MakeAction(MnuGraph, "MnuSumCurve", QStringLiteral("Sum Curve"));
  MnuIntensityGraph = MakeAction(MnuGraph, "MnuIntensityGraph", QStringLiteral("IntensityGraph"));

  MnuStatistics = session::MakeMenu(menuBar, "MnuStatistics", QStringLiteral("Statistics"));
  MnuPeakDays = MakeAction(MnuStatistics, "MnuPeakDays", QStringLiteral("Peak days"));
  MnuTempSens = MakeAction(MnuStatistics, "MnuTempSens", QStringLiteral("Temperature sensitivity"));
  MnuAverageProfiles = MakeAction(MnuStatistics, "MnuAverageProfiles", QStringLiteral("Average profiles"));
  MnuWeeklyAverageProfiles =
      MakeAction(MnuStatistics, "MnuWeeklyAverageProfiles", QStringLiteral("Weekly average profiles"));

  MnuQuality = session::MakeMenu(menuBar, "MnuQuality", QStringLiteral("Quality"));
  MnuQualityPerCustomer = MakeAction(MnuQuality, "MnuQualityPerCustomer", QStringLiteral("Quality per week"));
  MnuQualMeteredEnergy = MakeAction(MnuQuality, "MnuQualMeteredEnergy", QStringLiteral("Quality of Metered energy"));
  MnuWeekCount = MakeAction(MnuQuality, "MnuWeekCount", QStringLiteral("Quality (week count)"));
  MnuSjekkStyring = MakeAction(MnuQuality, "MnuSjekkStyring", QStringLiteral("SjekkStyring"));
  MnuLesVestruneKIS = MakeAction(MnuQuality, "MnuLesVestruneKIS", QStringLiteral("ReadCisData"));
  MnuUpdateMVS = MakeAction(MnuQuality, "MnuUpdateMVS", QStringLiteral("Update from MVS file"));

  MnuWindows = session::MakeMenu(menuBar, "MnuWindows", QStringLiteral("Windows"));

  for (QAction* hidden :
       {MnuExportPVE, MnuExportXML, MnuImportTEE, MnuImportABB, MnuImportExcel, MnuImportPVE, MnuImportTresan,
        MnuImportFjarnossFile, MnuImportHytte, MnuImportNordpool, MnuImporteShapes, MnuShiftHours,
        MnuRemoveEstimatedValues, MnuIntensityGraph, MnuWeekCount, MnuSjekkStyring, MnuLesVestruneKIS, MnuUpdateMVS})
    hidden->setVisible(false);
  busyCommands_ = {
      MnuChangeDatabase, mnuRecentFile[1], mnuRecentFile[2],      mnuRecentFile[3], mnuRecentFile[4],  MnuExit,
      MnuCopyData,       MnuImport,        MnuImportTEE,          MnuImportABB,     MnuImportTimeFile, MnuImportExcel,
      MnuImportPVE,      MnuImportTresan,  MnuImportFjarnossFile, MnuImportHytte,   MnuImportNordpool, MnuImporteShapes,
      MnuImportGS2TS,    MnuImportMSCONS,  MnuImportSmartreader,  MnuImportHobo};
}

void FrmSingleCust::BuildControls() {
  using session::MakeButton;
  Command1 = MakeButton(this, "Command1", QStringLiteral("Exit"));
  Command2 = MakeButton(this, "Command2", QStringLiteral("Show metered load"));
  Command11 = MakeButton(this, "Command11", QStringLiteral("Update"));
  Command3 = MakeButton(this, "Command3", QStringLiteral("Delete selected data"));
  Command7 = MakeButton(this, "Command7", QStringLiteral("M\u00e5nedsforbruk"));
  Command6 = MakeButton(this, "Command6", QStringLiteral("Form view"));
  Command10 = MakeButton(this, "Command10", QStringLiteral("\u00c5rskostnad"));
  Command4 = MakeButton(this, "Command4", QStringLiteral("Tariff definition"));
  Command5 = MakeButton(this, "Command5", QStringLiteral("Annual cost"));
  for (QPushButton* hidden : {Command7, Command6, Command10, Command4, Command5}) hidden->setVisible(false);

  Frame1 = session::MakeFrame(this, "Frame1", QString());
  Label1 = new QLabel(Frame1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 12));
  (new QVBoxLayout(Frame1))->addWidget(Label1);

  Text2 = new QPlainTextEdit(this);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text2->setReadOnly(true);
  Text2->setVisible(false);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setReadOnly(true);
  Text1->setVisible(false);
  Status1 = new StatusText(
      Text1, [this] { return Text1->text(); }, [this](const QString& text) { Text1->setText(text); });
  Status2 = new StatusText(
      Text2->viewport(), [this] { return Text2->toPlainText(); },
      [this](const QString& text) { Text2->setPlainText(text); });

  Frame2 = session::MakeFrame(this, "Frame2", QStringLiteral("Count settings"));
  Label2 = new QLabel(QStringLiteral("Starting date for Count:"), Frame2);
  Label2->setObjectName(QStringLiteral("Label2"));
  DTPicker1 = new QDateEdit(Frame2);
  DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
  DTPicker1->setCalendarPopup(true);
  Command9 = MakeButton(Frame2, "Command9", QStringLiteral("Calculate count"));
  auto* count = new QHBoxLayout(Frame2);
  count->addWidget(Label2);
  count->addWidget(DTPicker1);
  count->addWidget(Command9);
  Frame2->setVisible(false);

  TDBGrid1 = new session::DataGrid(session_.prompter(), this);
  TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
  TDBGrid1->SetFilterBarVisible(true);
  TDBGrid1->SetFilterRule(session::FilterRule::WildcardsOrExact);
  TDBGrid1->SetCopyCommand([this] { Copy(); });
  // The tips over the customers (their metered days) show after the pointer has rested 100 ms.
  TDBGrid1->SetCellTipDelay(100);
  // A double click draws the customer's load; typing or F2 edits a register cell.
  TDBGrid1->view()->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  TDBGrid1->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  TDBGrid1->SetGroupView(true, QStringLiteral("customers"));
  GroupingArea = TDBGrid1->GroupingBar();

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Command1, Command2, Command11, Command3, Command7, Command6, Command10, Command4, Command5})
    buttons->addWidget(b);
  buttons->addStretch(1);
  auto* status = new QVBoxLayout;
  status->addWidget(Text2);
  status->addWidget(Text1);
  status->addWidget(Frame2);
  status->addStretch(1);
  auto* middle = new QHBoxLayout;
  middle->addWidget(Frame1, 10);
  middle->addLayout(status, 7);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addLayout(buttons);
  layout->addLayout(middle);
  layout->addWidget(TDBGrid1, 1);
  session::SetDesignSize(this, kDesignWidth, kDesignHeight);
  // It ends 1000 twips above the frame's bottom.
  session::FitToFrameOnActivation(this, 1000);
}

void FrmSingleCust::Connect() {
  auto on = [this](auto* sender, auto signal, auto handler) {
    session::ConnectGuarded(sender, signal, this, session_, handler);
  };
  on(Command1, &QPushButton::clicked, [this] { session::CloseDocumentWindow(this); });
  on(MnuExit, &QAction::triggered, [this] { session::CloseDocumentWindow(this); });
  on(MnuChangeDatabase, &QAction::triggered, [this] { ChangeDatabase(); });
  for (int i = 1; i <= 4; ++i) on(mnuRecentFile[i], &QAction::triggered, [this, i] { OpenRecentFile(i); });
  on(Command11, &QPushButton::clicked, [this] { UpdateGrid(); });
  on(MnuUpdate, &QAction::triggered, [this] { UpdateAll(); });
  on(Command2, &QPushButton::clicked, [this] { ShowMeteredLoad(); });
  on(Command3, &QPushButton::clicked, [this] { DeleteSelectedData(); });
  on(MnuCopy, &QAction::triggered, [this] {
    // The item keeps its check mark.
    MnuCopy->setChecked(true);
    Copy();
  });
  on(MnuCopyData, &QAction::triggered, [this] { CopyData(); });
  on(MnuPrint, &QAction::triggered, [this] { Print(); });
  on(Command7, &QPushButton::clicked, [this] { kw::metered::CalcMonthDemand(*this); });
  on(Command9, &QPushButton::clicked, [this] { CalculateCount(); });
  const std::pair<QAction*, void (*)(kw::metered::MeteredWindow&)> imports[] = {
      {MnuImport, kw::metered::ImportDayFormatFiles},
      {MnuImportTimeFile, kw::metered::ImportHourFiles},
      {MnuImportFjarnossFile, kw::metered::ImportStarRecordFiles},
      {MnuImportNordpool, kw::metered::ImportNordPoolFiles},
      {MnuImportHytte, kw::metered::ImportCabinFiles},
      {MnuImportGS2TS, kw::metered::ImportGs2Files},
      {MnuImportMSCONS, kw::metered::ImportMsconsFiles},
      {MnuImporteShapes, kw::metered::ImportEShapesDatabase},
      {MnuImportHobo, kw::metered::ImportHoboFiles},
      {MnuImportSmartreader, kw::metered::ImportSmartReaderFiles},
      {MnuImportABB, kw::metered::ImportAbbFiles},
      {MnuImportTresan, [](kw::metered::MeteredWindow& w) { kw::metered::ImportWeekDayFiles(w, false); }},
      {MnuImportPVE, [](kw::metered::MeteredWindow& w) { kw::metered::ImportWeekDayFiles(w, true); }},
      {MnuImportExcel, kw::metered::ImportExcelFiles},
      {MnuImportTEE, kw::metered::ImportTeeFiles},
  };
  for (const auto& [action, command] : imports)
    on(action, &QAction::triggered, [this, command] { RunImport(command); });
  on(MnuLesVestruneKIS, &QAction::triggered, [this] { ReadCisData(); });
  on(MnuUpdateMVS, &QAction::triggered, [this] { UpdateMvs(); });
  on(TDBGrid1->view(), &QAbstractItemView::doubleClicked, [this] { ShowCurrentGraph(); });
  on(TDBGrid1->view(), &QWidget::customContextMenuRequested, [this] { ShowRowText(); });
  connect(MnuWindows, &QMenu::aboutToShow, this, [this] { session::FillWindowMenu(MnuWindows, this); });
  connect(&session_.Busy, &session::BusyState::BusyChanged, this, &FrmSingleCust::UpdateCommands);
  inspection::ConnectInspectionCommands(*this, session_, frame_);
  new inspection::ExportRepairCommands(*this, session_, frame_);
}

void FrmSingleCust::UpdateCommands() {
  const bool free = !session_.Busy.IsBusy();
  for (QAction* a : busyCommands_) a->setEnabled(free);
  Command1->setEnabled(free);
  Command3->setEnabled(free);
}

QString FrmSingleCust::HelpText() {
  return QStringLiteral(
      "SINGLE CUSTOMER FORM\n"
      "Edit and display data for single customer.\n"
      "Edit actual profile by pressing the button 'Show metered load'.\n"
      "Delete profile by pressing the button 'Delete selected data'. \n"
      "Estimate annual cost under a defined tariff by pressing 'Annual cost' button. \n");
}

void FrmSingleCust::Load() {
  session::ScaleForm(this, session_.ScreenFontSize);
  // The multi-line box holds three lines beside the help text, as drawn: showing the status boxes
  // moves nothing below them.
  // (The box counts a pixel beyond its margins as part of the room its lines need.)
  Text2->setFixedHeight(3 * Text2->fontMetrics().lineSpacing() +
                        2 * (Text2->frameWidth() + qRound(Text2->document()->documentMargin())) + 1);
  GetRecentFiles();
  session_.Graph.GraphType = 3;
  CountStartDate = QDate(2004, 12, 27);
  DTPicker1->setDate(CountStartDate);
  if (frame_) {
    connect(frame_->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
      if (sub && sub == parentWidget()) Text1->setVisible(false);
    });
  }
  const kw::metered::MeteredOpening opened = kw::metered::OpenMeteredDatabase(session_, metered_);
  if (opened == kw::metered::MeteredOpening::NotOpened || opened == kw::metered::MeteredOpening::Failed) return;
  ShowCaption();
  if (opened == kw::metered::MeteredOpening::TooSmall) return;
  Label1->setText(HelpText());
  try {
    BindCustomers();
  } catch (const session::DbError& e) {
    session_.prompter().message(
        kw::session::FailureText(e, QStringLiteral("Feil i form load!") + session::NumberAndDescription(e)));
    return;
  }
  session_.RemoveEstimatedDays = true;
}

void FrmSingleCust::ShowCaption() { setWindowTitle(kCaptionPrefix + metered_.Path); }

void FrmSingleCust::BindCustomers() {
  bound_ = false;
  // The filter texts stay with their columns across the new binding.
  QList<std::pair<QString, QString>> filters;
  for (int c = 0; c < TDBGrid1->ColumnCount(); ++c) {
    if (!TDBGrid1->FilterText(c).isEmpty()) filters.append({TDBGrid1->Caption(c), TDBGrid1->FilterText(c)});
  }
  // A database keyed by SINGLECUSTID has no ALIAS to sort by; the grid's grouping comes first.
  const QString order = metered_.UsesAlias ? QStringLiteral("ALIAS") : QStringLiteral("SINGLECUSTID");
  TDBGrid1->Bind(metered_, session::GridSource{kRegister, {}, {}, {{order}}});

  const int climate = TDBGrid1->ColumnIndex(QStringLiteral("CLIMATEID"));
  if (climate >= 0) {
    try {
      TDBGrid1->SetColumnList(climate, session::LookupList(session_.MainConnection, QStringLiteral("CLIMATE"),
                                                           {QStringLiteral("CLIMATEID"), QStringLiteral("NAME")}));
    } catch (const session::DbError& e) {
      if (kw::session::InUseByAnotherProgram(e)) throw;
      // Without the main database's stations the column is edited as text.
    }
  }
  idColumn_ = TDBGrid1->ColumnIndex(QStringLiteral("SINGLECUSTID"));
  aliasColumn_ = metered_.UsesAlias ? TDBGrid1->ColumnIndex(QStringLiteral("ALIAS")) : -1;
  const int end = TDBGrid1->ColumnCount();
  CountColumnIndex = TDBGrid1->InsertComputedColumn(end, QStringLiteral("Count"),
                                                    [this](int row) { return QVariant(DaysOfRow(row).Count); });
  TDBGrid1->InsertComputedColumn(end + 1, QStringLiteral("Quality"),
                                 [this](int row) { return QVariant(kw::metered::QualityText(DaysOfRow(row))); });
  TDBGrid1->InsertComputedColumn(end + 2, QStringLiteral("EndDate"),
                                 [this](int row) { return QVariant(kw::metered::EndDateText(DaysOfRow(row))); });
  TDBGrid1->SetCellTips([this](int row, int) {
    return kw::metered::CustomerDaysText(session::TextOf(TDBGrid1->Value(row, idColumn_)), DaysOfRow(row));
  });
  // The columns that tell the customers apart show whole: several meters may share a name and
  // differ only by where they stand.
  TDBGrid1->SetWholeTextColumns({QStringLiteral("SINGLECUSTID"), QStringLiteral("ALIAS"), QStringLiteral("NAME"),
                                 QStringLiteral("EAN"), QStringLiteral("KUNDENR"), QStringLiteral("ADRESS")});
  session::SetGridDefaults(this);
  ReadDays();
  bound_ = true;
  for (const auto& [caption, text] : filters) {
    const int c = TDBGrid1->ColumnIndex(caption);
    if (c >= 0) TDBGrid1->SetFilterText(c, text);
  }
  if (!filters.isEmpty()) UpdateGrid();
}

void FrmSingleCust::ReadDays() {
  kw::metered::CustomerDayTable read = days_;
  try {
    read.Read(session_, metered_);
    days_ = std::move(read);
  } catch (const session::DbError& e) {
    // The computed cells of a database whose days cannot be read stay at no days; those of one
    // another program holds for now keep the days last read, which it keeps from being read again.
    if (!kw::session::InUseByAnotherProgram(e)) days_.Clear();
  }
  TDBGrid1->view()->viewport()->update();
}

kw::metered::CustomerDays FrmSingleCust::DaysOfRow(int row) const {
  const QVariant alias = aliasColumn_ >= 0 ? TDBGrid1->Value(row, aliasColumn_) : QVariant();
  return days_.Of(alias, idColumn_ >= 0 ? session::TextOf(TDBGrid1->Value(row, idColumn_)) : QString());
}

void FrmSingleCust::UpdateGrid() {
  if (!bound_) return;
  ReadDays();
  // The customers are read once, through the filter as typed.
  try {
    TDBGrid1->RebindThrough(session::BuildGridFilter(TDBGrid1->FilterCells(), session::FilterRule::WildcardsOrExact));
  } catch (const session::DbError& e) {
    session_.prompter().message(
        kw::session::FailureText(e, session::kProgramTitle + QStringLiteral(":\n") + e.description()));
    TDBGrid1->ClearGridFilter();
  }
}

void FrmSingleCust::UpdateAll() { UpdateGrid(); }

void FrmSingleCust::Requery() {
  if (!bound_) return;
  ReadDays();
  TDBGrid1->Rebind();
}

void FrmSingleCust::SetGrouping(const QStringList& fields) { TDBGrid1->SetGrouping(fields); }

// ---- MeteredWindow

QList<int> FrmSingleCust::SelectedRows() const { return bound_ ? TDBGrid1->SelBookmarks() : QList<int>(); }

int FrmSingleCust::CurrentRow() const {
  const int row = TDBGrid1->CurrentRow();
  return bound_ && row >= 0 && row < TDBGrid1->RowCount() ? row : -1;
}

int FrmSingleCust::RowCount() const { return bound_ ? TDBGrid1->RowCount() : 0; }

void FrmSingleCust::SelectRows(const QList<int>& rows) {
  if (bound_) TDBGrid1->SelectRows(rows);
}

QVariant FrmSingleCust::RowValue(int row, const QString& column) const {
  if (!bound_ || row < 0 || row >= TDBGrid1->RowCount()) return {};
  return TDBGrid1->Value(row, column);
}

void FrmSingleCust::SetText1(const QString& text) {
  Status1->Write(text);
  ShowStatusBox(Text1);
}

void FrmSingleCust::HideText1() { Text1->setVisible(false); }

void FrmSingleCust::SetText2(const QString& text) {
  WriteText2(text);
  ShowStatusBox(Text2);
}

void FrmSingleCust::HideText2() { Text2->setVisible(false); }

void FrmSingleCust::WriteText2(const QString& text) {
  // Kept as the box will hold it: its lines are paragraphs, whatever line ends the text brings.
  Status2->Write(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

void FrmSingleCust::ShowStatusBox(QWidget* box) {
  if (box->isHidden()) {
    box->setVisible(true);
    // Placed at once: long work that shows its steps here lets no events in meanwhile.
    layout()->activate();
  }
  // Painted now, at most every 50 ms for both boxes, so that they keep up with such work without
  // slowing it; a box takes its newest text when painted, so a text written meanwhile goes into
  // it with the next paint, or when events come in.
  if (!statusPainted_.isValid() || statusPainted_.hasExpired(50)) {
    box->repaint();
    statusPainted_.start();
  }
}

int FrmSingleCust::AskTimeSeries(kw::metered::TimeSeriesParameters& p) {
  FrmTimeSeriesDialog dialog(session_, metered_, p, this);
  if (!dialog.Prepared()) return p.Status = 1;
  session::RunModal(dialog);
  return p.Status;
}

void FrmSingleCust::OpenGraph(const kw::common::GraphRequest& request) {
  common::FrmGraph::Show(session_, request, frame_);
}

void FrmSingleCust::ShowSpreadsheet(const QString& text) {
  if (frame_) common::SpreadsheetHost::Of(*frame_).ShowTable(session_, text);
}

// ---- The database and the recent list

bool FrmSingleCust::OpenMeteredDBFile(const QString& DatabaseFilnavn, const QString& Prompt) {
  if (!kw::metered::SwitchMeteredDatabase(session_, metered_, DatabaseFilnavn, Prompt)) return false;
  ShowCaption();
  session::FrmStartup::Maximize(this);
  try {
    Label1->setText(HelpText());
    BindCustomers();
  } catch (const session::DbError& e) {
    session_.prompter().message(kw::session::FailureText(e, e.description()));
  }
  return true;
}

void FrmSingleCust::GetRecentFiles() { session::GetRecentFiles(kRecentSection, mnuRecentFile); }

void FrmSingleCust::WriteRecentFiles(const QString& path) { session::WriteRecentFiles(kRecentSection, path); }

bool FrmSingleCust::OnRecentFilesList(const QString& path) const {
  return session::OnRecentFilesList(mnuRecentFile, path);
}

void FrmSingleCust::UpdateFileMenu(const QString& path) {
  session::UpdateFileMenu(kRecentSection, mnuRecentFile, path);
}

void FrmSingleCust::ChangeDatabase() {
  const bool switched = OpenMeteredDBFile(QString(), QStringLiteral(" Name of current database file is:"));
  session::UpdateDatabaseStructure(session_.MainConnection, session_.prompter());
  // Only a database that was opened enters the list: never a pattern, nor a cancelled choice.
  if (switched) UpdateFileMenu(metered_.Path);
  GetRecentFiles();
}

void FrmSingleCust::OpenRecentFile(int index) {
  if (index < 1 || index > 4) return;
  OpenMeteredDBFile(mnuRecentFile[index]->text(), QString());
  GetRecentFiles();
}

// ---- Commands

void FrmSingleCust::ShowMeteredLoad() {
  const int row = CurrentRow();
  if (row < 0) return;
  if (metered_.UsesAlias) {
    const QVariant alias = RowValue(row, QStringLiteral("ALIAS"));
    bool whole = false;
    const int a = alias.toInt(&whole);
    // A register row without an ALIAS has no days to show.
    if (session::IsNull(alias) || !whole) return;
    session_.Selection.SelectedAlias = a;
  }
  session_.Selection.SelectedSingleCustId = session::TextOf(RowValue(row, QStringLiteral("SINGLECUSTID")));
  if (frame_) MeteredHost::Of(*frame_).ShowMeteredLoad(session_, metered_);
}

void FrmSingleCust::DeleteSelectedData() {
  if (!bound_) return;
  if (kw::metered::DeleteCustomerDays(*this) >= 0) UpdateGrid();
}

void FrmSingleCust::Copy() {
  const session::BusyCursor busy;
  session::CopyGridToClipboard(*TDBGrid1, false, false, true, true);
}

void FrmSingleCust::CopyData() {
  if (bound_) kw::metered::CopyCustomerData(*this);
}

void FrmSingleCust::Print() {
  QPrinter& printer = TDBGrid1->Printer();
  if (!PrintTo(printer)) session_.prompter().message(QStringLiteral("The printer could not be started."));
}

bool FrmSingleCust::PrintTo(QPrinter& printer) {
  TDBGrid1->PrintSettings().headerLines = {
      QString(), QStringLiteral("Output from Kwentra at: ") + session::GeneralDate(QDate::currentDate()),
      QStringLiteral("Case definition"), QString()};
  TDBGrid1->PrintSettings().landscapeWhenWider = true;
  return TDBGrid1->PrintTo(printer);
}

void FrmSingleCust::CalculateCount() {
  CountStartDate = DTPicker1->date();
  TDBGrid1->view()->viewport()->update();
}

void FrmSingleCust::ShowRowText() {
  const int row = CurrentRow();
  if (row < 0) return;
  session_.prompter().message(
      kw::metered::CustomerDaysText(session::TextOf(RowValue(row, QStringLiteral("SINGLECUSTID"))), DaysOfRow(row)));
}

void FrmSingleCust::ShowCurrentGraph() {
  if (CurrentRow() < 0) return;
  session::CloseGraphWindows(session_.prompter());
  QString id;
  kw::metered::ShowGraph(*this, QStringLiteral("6"), true, id);
}

void FrmSingleCust::RunImport(void (*command)(kw::metered::MeteredWindow&)) {
  // A hidden item is never disabled, so the state is asked here too; an import needs a register.
  if (session_.Busy.IsBusy() || !bound_) return;
  const session::BusyCursor busy;
  command(*this);
}

void FrmSingleCust::ReadCisData() {
  // A hidden command has no item to disable while long work runs.
  if (!session_.Busy.IsBusy() && kw::metered::ReadCisData(session_, metered_)) Requery();
}

void FrmSingleCust::UpdateMvs() {
  if (!session_.Busy.IsBusy() && kw::metered::UpdateFromMvs(session_, metered_)) Requery();
}

// ---- Events

void FrmSingleCust::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Text1->setVisible(false);
}

void FrmSingleCust::closeEvent(QCloseEvent* event) {
  // Long work of this window runs inside one of its commands: it ends first.
  if (session_.Busy.IsBusy()) {
    event->ignore();
    return;
  }
  // The day editor lists days of the database that closes with this window.
  if (frame_) {
    if (FrmSCustMeteredLoad* editor = MeteredHost::Of(*frame_).MeteredLoad();
        editor && !session::CloseDocumentWindow(editor)) {
      event->ignore();
      return;
    }
  }
  metered_.close();
  event->accept();
}

}  // namespace kw::gui::metered
