#pragma once
// The voltage level editor: the levels of the current case's grid (stored under the case id as
// grid id), with their losses, transformers and costs. A case without levels gets a copy of the
// template levels when the window opens.

#include <QAction>
#include <QPushButton>

#include "gui/casesetup/case_table_window.h"

namespace kw::gui::casesetup {

class frmVoltageLevel : public CaseTableWindow {
  Q_OBJECT
 public:
  frmVoltageLevel(session::Session& session, session::FrmStartup& frame, QWidget* parent = nullptr);

  // The window's load: the case's grid id, its levels (seeded once from the template when it has
  // none) with their headings and lists.
  void Load();

  void Copy();   // Edit > Copy
  void Paste();  // Edit > Paste
  void Print();  // File > Print

  QPushButton* Command1;
  QGroupBox* Frame1;
  QMenu* MnuFile;
  QAction* MnuExport;
  QAction* MnuImport;
  QAction* MnuPrint;
  QAction* MnuEnd;
  QMenu* MnuEdit;
  QAction* MnuCopy;
  QAction* MnuPaste;
  QMenu* MnuWindow;
  QAction* MnuHelp;

 private:
  // The levels of the current case, with their headings and lists (the load's steps for the case).
  void ShowCase();
  void BindLevels();
  void LoadLevels(int requiredLevels);
};

}  // namespace kw::gui::casesetup
