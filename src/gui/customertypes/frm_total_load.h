#pragma once
// The profile editor: the stored day curves of a customer type (TOTALLOADDATA rows of the current
// country) in a grid of cells, one row per curve and one column per interval of the case's day.
// An edited row is stored when the cursor leaves it; a deleted row is removed from the database.
// The window filters its rows through the filter bar, imports, pastes and exports profile text,
// adds the key rows its profiles refer to, and hands its rows to the clipboard, the spreadsheet
// window, a graph window or the printer. It works on the customer type it was opened for, and on
// the country and intervals a day of the case current then, whichever type or case is made
// current afterwards.

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>
#include <vector>

#include "customertypes/profile_rows.h"
#include "gui/customertypes/profile_grid.h"
#include "gui/layer_names.h"
#include "gui/session/data_grid.h"
#include "session/opened_database.h"
#include "session/session.h"

namespace kw::gui::customertypes {

class CustomerTypeHost;

class frmTotalLoad : public QWidget {
  Q_OBJECT
 public:
  frmTotalLoad(session::Session& session, CustomerTypeHost& host, QWidget* parent = nullptr);

  // The number picture of the interval columns; it takes effect when the grid is next filled.
  QString Numberformat = QStringLiteral("#####0.000");

  // The window's load: the grid filled with the rows of the selected customer type and tariff.
  void Load();

  // Fills the grid with the rows of the window's country that `filter` selects. False, with a beep
  // and the grid as it was, when no row matches; false, said why, when the window's database is no
  // longer the open one.
  bool Query(const session::Where& filter);

  // Commands.
  void Graph();            // "Graph" button: the rows as a graph
  void GraphMenu();        // Graph menu: the rows, transposed, in the spreadsheet window
  void Copy();             // Edit > Copy
  void ShowSpreadsheet();  // Spreadsheet
  void Paste();            // Edit > Paste
  void Import();           // File > Import
  void Export();           // File > Export
  void Update();           // Update
  void ShowSql();          // SQL > ShowSQL (hidden)

  // The key values a pasted text lacks: those of the row last shown, stored or exported.
  const kw::customertypes::ProfileKeys& EditorKeys() const { return editorKeys_; }

  QMenuBar* menuBar;
  QMenu* MnuFile;
  QAction* MnuPageSetup;
  QAction* MnuPrintPreview;
  QAction* MnuPrint;
  QAction* MnuExport;
  QAction* MnuImport;
  QAction* MnuEnd;
  QMenu* MnuEdit;
  QAction* MnuCopy;
  QAction* MnuPaste;
  QAction* MnuUpdate;
  QAction* MnuShowSpreadsheet;
  QAction* MnuGraph;
  QMenu* MnuSql;
  QAction* MnuShowSQL;
  QMenu* MnuWindow;
  QAction* mnuHelp;

  QPushButton* Command2;  // Exit
  QPushButton* Command1;  // Graph
  QGroupBox* Totalloaddata;
  QLabel* Label1;
  session::DataGrid* TDBGrid1;

 private:
  void BuildMenus();
  void BuildControls();
  void Connect();
  int Intervals() const { return rows_->Intervals(); }
  void FilterChanged();
  // Profile text from a file or the clipboard, then the key rows and the grid anew.
  void ImportText(bool fromClipboard);
  void AddKeyRows(const QStringList& countries);
  // False, said why, when the window's file is no longer open.
  bool SetGraphTexts();
  void UpdateCommands();

  session::Session& session_;
  CustomerTypeHost& host_;
  ProfileGrid* rows_ = nullptr;
  kw::customertypes::ProfileKeys editorKeys_;
  QString customerId_;  // the customer type and tariff the window was opened for
  QString tariffId_;
  // The main database the window was opened on: its commands write there or nowhere.
  kw::session::OpenedDatabase openedOn_;
};

}  // namespace kw::gui::customertypes
