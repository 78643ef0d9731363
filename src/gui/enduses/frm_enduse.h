#pragma once
// The end-use profile editor: the stored day curves of end uses (ENDUSEDATA rows of the current
// country, W per unit) in a grid of cells, one row per curve and one column per interval of the
// case's day. It opens on the end use and customer type that the session's selection names; the
// filter bar chooses other rows. An edited row is stored when the cursor leaves it, a deleted row
// is removed from the database. The window imports, pastes and exports ENDUSEDATA.TXT, adds the
// key rows its profiles refer to, and hands its rows to the clipboard, the spreadsheet window or
// the printer. The country and the intervals a day are those of the case current when it opened:
// its commands keep to them when another case is made current.

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>

#include "gui/layer_names.h"
#include "gui/session/data_grid.h"
#include "session/opened_database.h"
#include "session/session.h"

namespace kw::gui::customertypes {
class ProfileGrid;
}

namespace kw::gui::enduses {

class EndUseHost;

class frmEndUse : public QWidget {
  Q_OBJECT
 public:
  frmEndUse(session::Session& session, EndUseHost& host, QWidget* parent = nullptr);

  // The window's load: the grid filled with the rows of the selected end use and customer type.
  void Load();

  // Fills the grid with the rows of the window's country that `filter` selects. False, with a beep
  // and the grid as it was, when no row matches.
  bool Query(const session::Where& filter);

  // Commands.
  void Delete();           // Edit > Delete: the current row, after a question
  void Update();           // Update: the key rows the current country's profiles refer to
  void Copy();             // Edit > Copy
  void Graph();            // Graph: the rows in the spreadsheet window, with graph titles
  void ShowSpreadsheet();  // Spreadsheet
  void Import();           // File > Import
  void Paste();            // Edit > Paste
  void Export();           // File > Export
  void ImportSpecial();    // File > Import Special (hidden): a table text of stored rows
  void ShowSql();          // SQL > Show Sql

  // The statement "Show Sql" shows.
  const QString& LastStatement() const { return lastStatement_; }

  QMenuBar* menuBar;
  QMenu* MnuFile;
  QAction* MnuPrintPreview;
  QAction* MnuPageSetup;
  QAction* MnuPrint;
  QAction* MnuSaveAs;
  QAction* MnuExport;
  QAction* MnuImport;
  QAction* MnuImportSpecial;
  QAction* MnuEnd;
  QMenu* MnuEdit;
  QAction* MnuCopy;
  QAction* MnuPaste;
  QAction* MnuDelete;
  QAction* MnuUpdate;
  QAction* MnuShowSpreadsheet;
  QAction* MnuGraph;
  QMenu* MnuSQL;
  QAction* MnuShowSql;
  QMenu* MnuWindow;
  QAction* mnuHelp;

  QPushButton* Command2;  // Exit
  QGroupBox* Totalloaddata;
  QLabel* Label1;
  session::DataGrid* TDBGRID6;

 protected:
  // The Delete key in the rows runs Edit > Delete.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void BuildControls();
  void Connect();
  void FilterChanged();
  // ENDUSEDATA.TXT from a file or the clipboard, then the key rows and the rows anew.
  void ImportText(bool fromClipboard);
  // After its question, the key rows that the profiles of `countries` refer to.
  void AddKeyRows(const QStringList& countries);
  void UpdateCommands();

  session::Session& session_;
  EndUseHost& host_;
  customertypes::ProfileGrid* rows_ = nullptr;
  QString enduseId_;  // the end use and customer type the window was opened for
  QString customerId_;
  QString lastStatement_;
  // The main database the window was opened on: its commands write there or nowhere.
  kw::session::OpenedDatabase openedOn_;
};

}  // namespace kw::gui::enduses
