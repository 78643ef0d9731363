#pragma once
// The spreadsheet window: the program's one general table viewer. A caller puts a table on the
// clipboard as tab-separated text and shows the window, which loads it into the shared cell
// array as an editable grid; from there the table can be trimmed, searched and replaced, copied,
// saved, printed and drawn as a graph. The replace dialog works on the window's grid.

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>

#include "gui/layer_names.h"
#include "gui/session/data_grid.h"
#include "session/cell_array.h"
#include "session/session.h"

namespace kw::gui::session {
class FrmStartup;
}

namespace kw::gui::common {

class FrmSpreadsheet;
class FrmReplace;

// What a frame holds for its spreadsheet window: the shared cell array (which the profile
// editors bind their grids to as well), the one window and its replace dialog, and the hooks
// through which the window asks for a graph of its table.
class SpreadsheetHost : public QObject {
  Q_OBJECT
 public:
  // The frame's host, made on first use; it lives as long as the frame.
  static SpreadsheetHost& Of(session::FrmStartup& frame);

  session::CellArray& SpreadsheetArray() { return array_; }
  // The open spreadsheet window, or null.
  FrmSpreadsheet* Window() const { return window_; }
  // Shows the one spreadsheet window: a new window loads the clipboard's table; an open one only
  // comes forward with the table it holds.
  FrmSpreadsheet* Show(session::Session& session);
  // Shows a table of tab-separated text: the clipboard takes it, and an open window is closed
  // first (asking what it asks) so that the window shows this table. Null when the open window
  // stays open.
  FrmSpreadsheet* ShowTable(session::Session& session, const QString& text);
  // The grid windows' "Spreadsheet" command: asks "Copy text before opening spreadsheet?"; Yes runs
  // `copy` and shows the window with the copy (an open one is closed first, as ShowTable does), No
  // shows it with the clipboard as it is (an open one comes forward), Cancel does nothing.
  void ShowAskingToCopy(session::Session& session, const std::function<void()>& copy);
  // Shows the one replace dialog, modeless.
  FrmReplace* ShowReplace();
  FrmReplace* ReplaceDialog() const { return replace_; }
  session::FrmStartup& Frame() const { return frame_; }

 private:
  explicit SpreadsheetHost(session::FrmStartup& frame);
  session::FrmStartup& frame_;
  session::CellArray array_;
  QPointer<FrmSpreadsheet> window_;
  QPointer<FrmReplace> replace_;
};

class FrmSpreadsheet : public QWidget {
  Q_OBJECT
 public:
  FrmSpreadsheet(session::Session& session, SpreadsheetHost& host, QWidget* parent = nullptr);

  // The window's load: scaling, the clipboard's table into the grid, column widths.
  void Load();

  // Commands.
  std::optional<QString> CopyTable();  // Edit > Copy; the text copied
  void Save();                         // File > Save
  void Paste();                        // Edit > Paste
  void Graph();                        // Graph
  void SelectPrinter();                // File > Select Printer
  void DeleteColumns();                // "Delete column"
  void DeleteRow();                    // "Delete row"
  void ShowReplace();                  // Edit > Replace
  // The replace dialog's Ok: in the selected rows (all rows when none is selected, which then
  // stay selected), every cell equal to `from` becomes `to`.
  void Replace(const QString& from, const QString& to);

  bool TextAltered() const { return textAltered_; }

  QMenuBar* menuBar;
  QMenu* MnuFile;
  QAction* MnuSelectPrinter;
  QAction* MnuPageSetup;
  QAction* MnuPrintPreview;
  QAction* MnuPrint;
  QAction* MnuSaveFile;
  QAction* Exit;
  QMenu* MnuEdit;
  QAction* MnuCopy;
  QAction* MnuPaste;
  QAction* MnuReplace;
  QAction* MnuGraph;
  QMenu* MnuWindow;
  QAction* MnuHelp;

  QPushButton* Command1;
  QPushButton* Command2;
  QPushButton* Command3;
  QPushButton* Command4;
  QPushButton* Command5;
  session::DataGrid* Grid1;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FillWindowMenu();
  session::Session& session_;
  SpreadsheetHost& host_;
  bool textAltered_ = false;
};

class FrmReplace : public QDialog {
  Q_OBJECT
 public:
  FrmReplace(SpreadsheetHost& host, QWidget* parent = nullptr);

  // "Ok": replaces in the spreadsheet window's grid; the dialog stays open.
  void Ok();

  QLabel* Label1;
  QLineEdit* ReplaceFrom;
  QLabel* Label2;
  QLineEdit* ReplaceTo;
  QPushButton* Command1;
  QPushButton* Command2;

 private:
  SpreadsheetHost& host_;
};

}  // namespace kw::gui::common
