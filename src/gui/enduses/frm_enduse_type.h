#pragma once
// The window of the end uses of a customer type: its CUSTENDUSE rows (units and annual energy of
// each end use per customer) in an editable grid with the name and class of each end use, three
// buttons on every row (profile chart, metered-data analysis, profile editor), and the commands
// that calibrate the end uses, copy them to another customer type, show their total graph, check
// their profiles, delete, copy, paste, print, import and export. The names and classes are those
// of the current case's country: made current, a case of another country brings its own, before
// any command runs.

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>
#include <optional>

#include "enduses/custenduse.h"
#include "gui/layer_names.h"
#include "gui/session/data_grid.h"
#include "gui/session/listed_case.h"
#include "session/opened_database.h"
#include "session/session.h"

namespace kw::gui::enduses {

class EndUseHost;

class FrmEnduseType : public QWidget {
  Q_OBJECT
 public:
  FrmEnduseType(session::Session& session, EndUseHost& host, QWidget* parent = nullptr);

  // The window's load: the customer type, tariff and multiple of the selection, and the grid of
  // the customer type's end uses.
  void Load();

  // The grid positions of the name, the class and the row buttons.
  static constexpr int kName = 4;
  static constexpr int kClass = 5;
  static constexpr int kChart = 6;
  static constexpr int kAnalyse = 7;
  static constexpr int kEdit = 8;

  // Calibration of every end use of the customer type: its MULTIPLE from its ENERGY
  // (`calibrateMultiple`) or its ENERGY from its MULTIPLE; the result table in the spreadsheet
  // window.
  void Calibrate(bool calibrateMultiple);

  // Commands.
  void CalibrateEnergy();            // "Calibrate energy"
  void CalibrateMultiple();          // "Calibrate multiple"
  void ShowTotalGraph();             // "Total Graph"
  void CopyProfiles();               // "Copy profiles"
  void DeleteCurrentRow();           // "Delete current row" (hidden)
  void ShowProfiles();               // "Show Profiles" (hidden)
  void CheckProfiles();              // "Check Profiles" (hidden)
  void Copy();                       // Edit > Copy
  void Paste();                      // Edit > Paste: end-use names and classes
  void Export();                     // File > Export (hidden)
  void Import();                     // File > Import (hidden)
  void AnalyseMeteredLoad(int row);  // "Analyse" of a row; Analyse > Analyse Metered load (hidden)
  void ButtonClick(int column, int row);
  // The profile graph of a row's end use.
  void ShowEndUseProfileGraph(int row);

  // The customer type, tariff and profile multiple the window was opened for.
  const QString& CustomerId() const { return customerId_; }
  const QString& TariffId() const { return tariffId_; }

  QMenuBar* menuBar;
  QMenu* MnuFile;
  QAction* MnuExport;
  QAction* MnuImport;
  QAction* MnuPageSetup;
  QAction* MnuPrintPreview;
  QAction* MnuPrint;
  QAction* MnuExit;
  QMenu* MnuEdit;
  QAction* MnuCopy;
  QAction* MnuPaste;
  QMenu* MnuWindow;
  QMenu* MnuAnalyse;
  QAction* MnuAnalyseMeteredLoad;
  QAction* MnuHelp;

  QPushButton* Command1;        // Exit
  QPushButton* Command5;        // Calibrate energy
  QPushButton* Command7;        // Calibrate multiple
  QPushButton* Command8;        // Total Graph
  QPushButton* Command4;        // Copy profiles
  QPushButton* DeleteProfiles;  // Delete current row (hidden)
  QPushButton* Command2;        // Show Profiles (hidden)
  QPushButton* Command3;        // Check Profiles (hidden)
  QPushButton* Command6;        // Clone end-use (hidden)
  QGroupBox* Frame1;
  QLabel* Label1;
  QGroupBox* Frame3;
  session::DataGrid* TDBGrid1;

 private:
  void BuildMenus();
  void BuildControls();
  void Connect();
  void SetUpColumns();
  // The drop-down lists of the end uses and classes of the country listed.
  void AttachLists();
  // The grid's rows and the names read again.
  void Requery();
  void ReadNames();
  // The end use and customer type of a grid row.
  QString EndUseOfRow(int row) const;
  QString CustomerOfRow(int row) const;
  // A row's end use and customer type made the selection's, for a command of the row; false for no
  // row, and (said why) when the window's database is no longer the open one.
  bool SelectRow(int row);
  // Writes the name or class typed into a row's cell.
  bool StoreName(int row, const QString& name, const QString& classId);
  void UpdateCommands();

  session::Session& session_;
  EndUseHost& host_;
  kw::enduses::EndUseNames names_;
  // The name and class of the row on the new-row line, between the row hook and the insert.
  std::optional<model::EnduseName> newRowName_;
  QString customerId_;
  QString tariffId_;
  double multiple_ = 1;
  // The main database the window was opened on: its commands write there or nowhere.
  kw::session::OpenedDatabase openedOn_;
  // The case whose country's names and classes the grid shows.
  session::ListedCase listed_{session_};
};

}  // namespace kw::gui::enduses
