#include "gui/reference/frm_temp_band.h"

#include <QVBoxLayout>

#include "gui/reference/reference_forms.h"
#include "gui/session/form_helpers.h"
#include "gui/session/guarded.h"
#include "session/table_text.h"
#include "session/text.h"

namespace kw::gui::reference {

using session::DataGrid;
using session::GridRow;

namespace {

const QString kTable = QStringLiteral("TEMPBAND");

// Each heading shows its four lines.
const std::pair<const char*, const char*> kHeadings[] = {
    {"TLOW", "TLOW\nLow temperature\nin temp. band\nCentigrades"},
    {"THIGH", "THIGH\nHigh temperature\nin temp. band\nCentigrades"},
    {"TYPICALTEMP", "TYPICALTEMP\nTypical temp.\nin temp. band\nCentigrades"}};

QString LabelText() {
  const QStringList lines = {QStringLiteral("TEMPBAND"),
                             QStringLiteral("Enter data that describes temperature bands. A temperature band "),
                             QStringLiteral("defines a temperature interval where a linear relationship exist "),
                             QStringLiteral("from temperature to customer load."),
                             QStringLiteral("The typical temperature for each interval is used as a base for the "),
                             QStringLiteral("linear relationship in each interval.")};
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

FrmTempBand::FrmTempBand(session::Session& session, QWidget* parent) : QWidget(parent), session_(session) {
  setObjectName(QStringLiteral("FrmTempBand"));
  setWindowTitle(QStringLiteral("FrmTempBand"));

  menuBar = MakeMenuBar(this);
  MnuFile = session::MakeMenu(menuBar, "MnuFile", QStringLiteral("File"));
  MnuPrint = session::MakeAction(MnuFile, "MnuPrint", QStringLiteral("Print"));
  MnuExit = session::MakeAction(MnuFile, "MnuExit", QStringLiteral("Exit"));
  MnuEdit = session::MakeMenu(menuBar, "MnuEdit", QStringLiteral("Edit"));
  MnuCopy = session::MakeAction(MnuEdit, "MnuCopy", QStringLiteral("Copy"));
  MnuPaste = session::MakeAction(MnuEdit, "MnuPaste", QStringLiteral("Paste"));
  MnuWindow = AddWindowMenu(menuBar, this);
  MnuHelp = AddHelpItem(menuBar, "MnuHelp");

  Command1 = MakeExitButton(session_, this, MnuExit);
  Frame2 = MakeLabelFrame(this, "Frame2", "Label1", QString(), Label1);
  Frame1 = MakeGridFrame(session_, this, "Frame1", QStringLiteral("TemperatureBand"), "TDBGrid1", TDBGrid1);
  TDBGrid1->SetCopyCommand([this] { session::Guarded(session_, [this] { Copy(); }); });
  TDBGrid1->SetPasteImporter([this](const QString& table, const QString& text) {
    return kw::session::ImportToTable(session_, table, true, text, listed_.Country()).committed;
  });
  TDBGrid1->PrintSettings().landscapeWhenWider = true;

  QVBoxLayout* layout = LayOutUnderExit(this, menuBar, Command1);
  layout->addWidget(Frame2);
  layout->addWidget(Frame1, 1);
  session::SetDesignSize(this, 12000, 8400);

  const auto on = [this](auto* sender, auto signal, auto handler) {
    session::ConnectGuarded(sender, signal, this, session_, handler);
  };
  on(MnuCopy, &QAction::triggered, &FrmTempBand::Copy);
  on(MnuPaste, &QAction::triggered, &FrmTempBand::Paste);
  session::PasteOnCtrlV(this, MnuPaste);
  on(MnuPrint, &QAction::triggered, &FrmTempBand::Print);
  connect(&session_.Busy, &kw::session::BusyState::BusyChanged, this, &FrmTempBand::UpdateCommands);
}

void FrmTempBand::Load() {
  session::BusyCursor busy;
  session::ScaleForm(this, session_.ScreenFontSize);
  session::SetGridDefaults(this);
  Label1->setText(LabelText());
  const QString country = listed_.Country();
  const QString calendar = listed_.Calendar();
  session::Where rows = CountryRows(country);
  rows.eq(QStringLiteral("CALID"), kw::session::TrimBlanks(calendar));
  TDBGrid1->Bind(session_.MainConnection,
                 session::GridSource{kTable,
                                     {"COUNTRYID", "SEASONID", "TEMPBANDID", "TLOW", "THIGH", "TYPICALTEMP", "CALID"},
                                     rows,
                                     {{"SEASONID", true}, {"TEMPBANDID", false}}});
  TDBGrid1->SetColumnVisible(TDBGrid1->ColumnIndex(QStringLiteral("COUNTRYID")), false);
  for (const auto& [field, heading] : kHeadings)
    TDBGrid1->SetCaption(TDBGrid1->ColumnIndex(QString::fromLatin1(field)), QString::fromLatin1(heading));
  FitColumnsToCaptions(TDBGrid1);
  TDBGrid1->SetRowHook([country, calendar](GridRow& row) {
    FillEmpty(row, QStringLiteral("COUNTRYID"), country);
    FillEmpty(row, QStringLiteral("SEASONID"), QStringLiteral("*"));
    FillEmpty(row, QStringLiteral("CALID"), calendar);
    return true;
  });
  session::Where seasons = CountryRows(country);
  seasons.eq(QStringLiteral("CALID"), kw::session::TrimBlanks(calendar));
  TDBGrid1->SetColumnList(TDBGrid1->ColumnIndex(QStringLiteral("SEASONID")),
                          session::LookupList(session_.MainConnection, QStringLiteral("SEASONDEF"),
                                              {QStringLiteral("SEASONID"), QStringLiteral("NAME")}, seasons));
  UpdateCommands();
}

void FrmTempBand::Copy() {
  session::BusyCursor busy;
  session::CopyGridToClipboard(*TDBGrid1, false, false, true, true);
}

void FrmTempBand::Paste() { TDBGrid1->Paste(); }

void FrmTempBand::Print() {
  TDBGrid1->PrintSettings().headerLines = GridPrintHeading(QStringLiteral("Temperature bands"));
  TDBGrid1->Print();
}

void FrmTempBand::UpdateCommands() { MnuPaste->setEnabled(!session_.Busy.IsBusy()); }

}  // namespace kw::gui::reference
