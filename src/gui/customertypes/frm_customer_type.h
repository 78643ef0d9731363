#pragma once
// The customer-type window: the customer types of the current country (TOTALLOADNAME) in an
// editable grid, four buttons on every row (end uses, profile chart, metered-data analysis and the
// profile editor), and the commands that delete, import, paste, export, copy and print them. Made
// current, a case of another country brings that country's types, before any command runs.

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>
#include <optional>

#include "customertypes/name_text.h"
#include "customertypes/profile_chart.h"
#include "gui/layer_names.h"
#include "gui/session/data_grid.h"
#include "gui/session/listed_case.h"
#include "session/opened_database.h"
#include "session/session.h"

namespace kw::gui::customertypes {

class CustomerTypeHost;

class FrmCustomerType : public QWidget {
  Q_OBJECT
 public:
  FrmCustomerType(session::Session& session, CustomerTypeHost& host, QWidget* parent = nullptr);

  // The window's load: scaling, the grid bound to the current country's customer types, its
  // captions, class list, row buttons and filter bar.
  void Load();

  // The grid positions of the row buttons.
  static constexpr int kEndUses = 7;
  static constexpr int kChart = 8;
  static constexpr int kAnalyse = 9;
  static constexpr int kEdit = 10;

  // Commands.
  void DeleteSelected();  // "Delete selected profiles"
  void Import();          // File > Import
  void Paste();           // Edit > Paste
  void Export();          // File > Export
  void ExportTotalloadName();
  void Copy();             // Edit > Copy
  void ImportLorpaData();  // File > Import Lorpa data (hidden)
  void ShowProfiles();     // the hidden "Show profiles": the editor of the current row's type
  void ShowEndUses();      // the hidden "Show" of "Connected End use": the current row's end uses
  void ButtonClick(int column, int row);
  void Calibrate();                       // "Calibrate": MULTIPLE of the current row's type from its ENERGY
  void CopyType();                        // the hidden "Copy customer type"
  void AskGraph();                        // "Show graph" and the hidden "Graph": the chart question, then ShowGraph
  // The chart of the current row's type for the question's answer.
  void ShowGraph(const kw::customertypes::ChartQuestion& question);
  void CheckProfiles();                   // the hidden "Check profiles"
  void TemperatureSensitivity();          // Analyse > Temperature sensitivity (hidden)
  void OpenAnalysis();                    // the row's "Analyse" and Analyse > MeteredData ... (hidden)
  void AnalyseSelected();                 // Analyse > Selected customer types (hidden)

  QMenuBar* menuBar;
  QMenu* MnuFile;
  QAction* MnuPageSetup;
  QAction* MnuPrintPreview;
  QAction* MnuPrint;
  QAction* MnuExport;
  QAction* MnuImport;
  QAction* MnuImportLorpaData;
  QAction* MnuExit;
  QMenu* MnuEdit;
  QAction* MnuCopy;
  QAction* MnuPaste;
  QMenu* MnuGraph;
  QAction* MnuShowGraph;
  QMenu* MnuWindow;
  QMenu* MnuTest;
  QAction* MnuMeteredData;
  QAction* MnuAnalyseSelectedCT;
  QAction* MnuTempSens;
  QAction* MnuHelp;

  QPushButton* Command1;   // Exit
  QPushButton* Command7;   // Calibrate
  QPushButton* Command3;   // Delete selected profiles
  QPushButton* Command2;   // Show profiles (hidden)
  QPushButton* Command4;   // Check profiles (hidden)
  QPushButton* Command5;   // Update table (hidden)
  QPushButton* Command6;   // Graph (hidden)
  QPushButton* Command8;   // Copy customer type (hidden)
  QPushButton* Command10;  // Extract Residual (hidden)
  QGroupBox* Frame2;       // "Connected End use" (hidden)
  QPushButton* Command9;   // Show
  QPushButton* Command11;  // Copy
  QGroupBox* Frame1;
  QLabel* Label1;
  QLineEdit* Text1;  // status of a re-analysis
  session::DataGrid* TDBGrid1;

 private:
  void BuildMenus();
  void BuildControls();
  void Connect();
  // Binds the grid to the types of the country listed, with its columns.
  void ListTypes();
  void SetUpColumns();
  // The customer type of a grid row, and of the selected rows in the order of the selection.
  kw::customertypes::CustomerTypeKey TypeOfRow(int row) const;
  std::vector<kw::customertypes::CustomerTypeKey> SelectedTypes() const;
  void SelectRow(int row);
  void OpenEditor();
  // The current row's type made current; false when the grid has no current row.
  bool SelectCurrentRow(kw::customertypes::CustomerTypeKey& type);
  void ShowGraphOf(int row, const kw::customertypes::ChartQuestion& question);
  void OpenAnalysisOf(int row);
  // The report of the current row's type, shown as a table; false when there is none.
  using RowReport = std::optional<QString> (*)(kw::session::Session&, const kw::customertypes::CustomerTypeKey&);
  bool ShowRowReport(RowReport report);
  // Long work elsewhere holds the database: the commands wait until it is done.
  void UpdateCommands();

  session::Session& session_;
  CustomerTypeHost& host_;
  // The main database the window was opened on: its commands write there or nowhere.
  kw::session::OpenedDatabase openedOn_;
  // The case whose country's types the grid lists.
  session::ListedCase listed_{session_};
};

}  // namespace kw::gui::customertypes
