#pragma once
// The temperature-band window: the temperature bands of the current country and of the calendar
// in use when the window opened, with their seasons chosen from the calendar's seasons; copied
// to and pasted from the clipboard as table text, printed as a table.

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>

#include "gui/layer_names.h"
#include "gui/session/data_grid.h"
#include "gui/session/listed_case.h"
#include "session/session.h"

namespace kw::gui::reference {

class FrmTempBand : public QWidget {
  Q_OBJECT
 public:
  explicit FrmTempBand(session::Session& session, QWidget* parent = nullptr);

  // The window's load: scaling, the label, the bands and the season list read.
  void Load();

  // Commands.
  void Copy();   // Edit > Copy: the selected rows (all when none) with their field names
  void Paste();  // Edit > Paste: the clipboard's table imported into TEMPBAND, then read again
  void Print();  // File > Print

  QMenuBar* menuBar;
  QMenu* MnuFile;
  QAction* MnuPrint;
  QAction* MnuExit;
  QMenu* MnuEdit;
  QAction* MnuCopy;
  QAction* MnuPaste;
  QMenu* MnuWindow;
  QAction* MnuHelp;

  QPushButton* Command1;  // "Exit"
  QGroupBox* Frame2;
  QLabel* Label1;
  QGroupBox* Frame1;  // "TemperatureBand"
  session::DataGrid* TDBGrid1;

 private:
  void UpdateCommands();

  session::Session& session_;
  // The case whose country's and calendar's bands the grid shows: new rows go there, whatever case
  // is made current, until the window is opened again.
  session::ListedCase listed_{session_};
};

}  // namespace kw::gui::reference
