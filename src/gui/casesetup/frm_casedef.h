#pragma once
// The case editor: every case of the main database in one grid. From it a case is made the
// current one, and calculated, after which the report selection window opens.

#include <QAction>
#include <QPushButton>

#include "gui/casesetup/case_table_window.h"

namespace kw::gui::casesetup {

class FrmCasedef : public CaseTableWindow {
  Q_OBJECT
 public:
  FrmCasedef(session::Session& session, session::FrmStartup& frame, QWidget* parent = nullptr);

  // The window's load: the grid of cases, its lists and tips, the current case's row made current.
  void Load();

  // Commands.
  void SetAsCurrentCase();  // "Set as current case", Edit > "Set ac current case", a double-click
  void Calculate();         // "Calculate"
  void ExitWindow();        // "Exit", File > Exit
  void Copy();              // Edit > Copy
  void Paste();             // Edit > Paste
  void Print();             // File > Print
  void ToggleFormView();    // the hidden "Form View"

  QMenu* MnuFile;
  QAction* MnuPrint;
  QAction* MnuEnd;
  QMenu* MnuEdit;
  QAction* MnuCopy;
  QAction* MnuPaste;
  QAction* MnuSetAsCurrentCase;
  QMenu* MnuWindow;
  QAction* MnuHelp;
  QPushButton* Command4;
  QPushButton* Command6;
  QPushButton* Command2;
  QPushButton* Command1;
  QGroupBox* StatusFrame;
  QLabel* Label2;

 private:
  // Makes the grid's current row the current case; false when the grid has no current row.
  bool MakeCurrentRowCurrent();
  // The caption and the explanatory text name the current case.
  void ShowCurrentCase();
  void UpdateCommands();
  bool formView_ = false;
};

}  // namespace kw::gui::casesetup
