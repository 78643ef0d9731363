#pragma once
// The customer connection editor: the customer lines of the current case (customer type, tariff,
// voltage level, climate, year, annual energy and/or number of customers), with their energy
// totals in the footer, and the commands that calculate the case and freeze its lines. It also
// carries the buttons of the yearly-energy tools.

#include <QAction>
#include <QPushButton>
#include <QVariantMap>
#include <vector>

#include "gui/casesetup/case_table_window.h"

namespace kw::gui::casesetup {

class FrmCustomerConnection : public CaseTableWindow {
  Q_OBJECT
 public:
  FrmCustomerConnection(session::Session& session, session::FrmStartup& frame, QWidget* parent = nullptr);

  // The window's load: the current case read, the grid of its lines with captions, formats,
  // lists, footers and the filter bar.
  void Load();

  // Commands.
  void ExitWindow();   // "Exit": the lines read again, then the window closes
  void Calculate();    // "Calculate"
  void DeleteLines();  // "Delete"
  void Freeze();       // the hidden "Freeze"
  void Copy();         // Edit > Copy
  void Paste();        // Edit > Paste
  void PrintTable();   // File > Print table
  void ShowGraph();    // Graph > Show Graph
  // The yearly-energy tools.
  void ImportYearlyEnergies();  // "Generer Quelmo"
  void MakePrognosis();         // "Prognosis"
  void HouseholdLines();        // "Auto"
  void OtherCarriers();         // the hidden "Auto andre"
  void CorrectTemperatures();   // the hidden "Temperature correction"

  // Recomputes the footer totals of ENERGY and ENERGYTCORR over the lines the grid shows.
  void UpdateAllocationTotals();

  QPushButton* Command1;
  QPushButton* Command3;
  QPushButton* Delete;
  QPushButton* Command2;
  QPushButton* Prognosis;
  QPushButton* Generer;
  QPushButton* AutoStatistikk;
  QPushButton* AutoAndre;
  QPushButton* cTempCorr;
  QLabel* Label2;

  QMenu* MnuFile;
  QAction* MnuPrintTable;
  QAction* MnuEnd;
  QMenu* MnuRediger;
  QAction* MnuCopy;
  QAction* mnuPaste;
  QMenu* MnuGraph;
  QAction* MnuShowGraph;
  QMenu* MnuWindow;
  QAction* MnuHelp;

 private:
  void UpdateCommands();
  // What the window shows of the case it shows: the energy and number columns its input mode
  // calls for, the explanatory text, and its lines with their lists and totals.
  void ShowCase();
  // What the settings of the case shown decide: the energy and number columns its input mode calls
  // for and the explanatory text. The lines and the line being typed stay as they are.
  void ShowSettings();
  // The lines after a tool wrote them: the grid reads them again.
  void Requery();
  // The values of the selected rows, by field name; every row is selected first when none is.
  std::vector<QVariantMap> SelectedLines();
};

}  // namespace kw::gui::casesetup
