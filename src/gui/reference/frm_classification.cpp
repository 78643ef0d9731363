/*
 * Shows the listed country's total-load and end-use classes in two DataGrids. The constructor
 * builds the menu, exit button and frames. Load binds each grid to its table filtered by
 * listed_.Country(), gives it captions, and offers the COUNTRY rows as a drop-down in the
 * COUNTRYID column. Print reuses one QPrinter and tells the user when printing could not start.
 */
#include "gui/reference/frm_classification.h"

#include <QPrinter>
#include <QVBoxLayout>

#include "gui/reference/reference_forms.h"
#include "gui/session/form_helpers.h"
#include "gui/session/guarded.h"

namespace kw::gui::reference {

using session::DataGrid;
using session::GridRow;

FrmClassification::FrmClassification(session::Session& session, QWidget* parent) : QWidget(parent), session_(session) {
  setObjectName(QStringLiteral("FrmClassification"));
  setWindowTitle(QStringLiteral("Classification"));

  menuBar = MakeMenuBar(this);
  MnuFile = session::MakeMenu(menuBar, "MnuFile", QStringLiteral("File"));
  MnuPrint = session::MakeAction(MnuFile, "MnuPrint", QStringLiteral("Print"));
  MnuExit = session::MakeAction(MnuFile, "MnuExit", QStringLiteral("Exit"));
  MnuWindow = AddWindowMenu(menuBar, this);
  MnuHelp = AddHelpItem(menuBar, "MnuHelp");

  Command1 = MakeExitButton(session_, this, MnuExit);
  Frame3 = MakeLabelFrame(this, "Frame3", "Label1", QString(), Label1);
  Frame1 = MakeGridFrame(session_, this, "Frame1", QStringLiteral("Total load classification"), "TDBGrid1", TDBGrid1);
  Frame2 = MakeGridFrame(session_, this, "Frame2", QStringLiteral("End use classification"), "TDBGrid2", TDBGrid2);

  QVBoxLayout* layout = LayOutUnderExit(this, menuBar, Command1);
  layout->addWidget(Frame3);
  layout->addWidget(Frame1, 1);
  layout->addWidget(Frame2, 1);
  session::SetDesignSize(this, 10800, 7800);

  session::ConnectGuarded(MnuPrint, &QAction::triggered, this, session_, &FrmClassification::Print);
}

FrmClassification::~FrmClassification() = default;

void FrmClassification::Load() {
  session::BusyCursor busy;
  session::ScaleForm(this, session_.ScreenFontSize);
  session::SetGridDefaults(this);
  Label1->setText(
      QStringLiteral("CLASSIFICATION\nThis window is used to define names of total- and end use- load patterns."));
  // Total-load classes keep the table's order, while end-use classes are sorted by No.
  BindClassGrid(TDBGrid1, QStringLiteral("TOTALLOADCLASS"), {"COUNTRYID", "TOTALLOADCLASSID", "NAME", "ENDUSE"},
                {"COUNTRY ID", "TOTAL LOAD CLASS ID", "NAME", "ENDUSE DATA AVAILABLE"}, {});
  BindClassGrid(TDBGrid2, QStringLiteral("ENDUSECLASS"), {"COUNTRYID", "No", "ENDUSECLASSID", "NAME", "FIXED"},
                {"COUNTRY ID", "No", "END USE CLASS ID", "NAME", "FIXED"}, {{"No"}});
}

void FrmClassification::BindClassGrid(DataGrid* grid, const QString& table, const QStringList& columns,
                                      const QStringList& headings, std::vector<session::SortKey> order) {
  grid->Bind(session_.MainConnection,
             session::GridSource{table, columns, CountryRows(listed_.Country()), std::move(order)});
  // Headings pair with columns by position, so headings must be at least as long as columns.
  for (qsizetype i = 0; i < columns.size(); ++i) grid->SetCaption(grid->ColumnIndex(columns[i]), headings[i]);
  FitColumnsToCaptions(grid);
  // Keeps the columns whose names contain "CLASSID" and adds NAME; for TOTALLOADCLASS this gives
  // {"TOTALLOADCLASSID", "NAME"}.
  grid->SetWholeTextColumns(columns.filter(QStringLiteral("CLASSID")) << QStringLiteral("NAME"));
  // Captured at bind time, so new rows get the country the grid was bound for.
  const QString country = listed_.Country();
  grid->SetRowHook([country](GridRow& row) {
    FillEmpty(row, QStringLiteral("COUNTRYID"), country);
    return true;
  });
  // The country list is read unfiltered, so every country is offered, not only the listed one.
  grid->SetColumnList(grid->ColumnIndex(QStringLiteral("COUNTRYID")),
                      session::LookupList(session_.MainConnection, QStringLiteral("COUNTRY"),
                                          {QStringLiteral("COUNTRYID"), QStringLiteral("NAME")}));
}

void FrmClassification::Print() {
  // The printer is made once and reused, so its settings carry over between prints.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // PrintTo returns false when the printer could not be started.
  if (!PrintTo(*printer_)) session_.prompter().message(QStringLiteral("The printer could not be started."));
}

bool FrmClassification::PrintTo(QPrinter& printer) { return PrintFramedGrids(printer, {TDBGrid1, TDBGrid2}); }

}  // namespace kw::gui::reference
