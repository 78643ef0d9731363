#pragma once
// The calendar window: the calendar tables of the current country in eight grids — the seasons
// and the month (or week) seasons of the calendar chosen in its list, and the day types, their
// weekdays and the four kinds of holidays. It chooses the calendar in use, makes new calendars by
// copying the one shown, and writes and reads the calendar file.

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>
#include <memory>

#include "gui/layer_names.h"
#include "gui/session/data_grid.h"
#include "gui/session/listed_case.h"
#include "session/opened_database.h"
#include "session/session.h"

class QPrinter;

namespace kw::gui::reference {

class FrmCalendar : public QWidget {
  Q_OBJECT
 public:
  explicit FrmCalendar(session::Session& session, QWidget* parent = nullptr);
  ~FrmCalendar() override;

  // The window's load: scaling, the grids bound to the current country, the calendar list filled
  // and the current calendar (or the first listed) shown. A case made current later, of another
  // country or calendar, is shown so before any command runs; the rows being typed are stored
  // under the country and calendar they were typed for.
  void Load();

  // Commands.
  void SelectCalendar(int index);  // the calendar list
  void NewCalendar();              // "New calendar"
  void Export();                   // File > Export
  void Import();                   // File > Import
  void Print();                    // File > Print: every row of the grids on the default printer
  bool PrintTo(QPrinter& printer);

  QMenuBar* menuBar;
  QMenu* MnuFile;
  QAction* MnuExport;
  QAction* MnuImport;
  QAction* MnuPrint;
  QAction* MnuExit;
  QMenu* MnuWindow;
  QAction* MnuHelp;

  QPushButton* Command1;  // "Exit"
  QLabel* Label2;         // "Select calendar"
  QComboBox* Combo1;
  QPushButton* Command2;  // "New calendar"
  QGroupBox* Frame1;
  QLabel* Label1;

  session::DataGrid* TDBGrid5;  // SEASONDEF
  session::DataGrid* TDBGrid1;  // SEASON
  session::DataGrid* TDBGRID6;  // DAYTYPEDEF
  session::DataGrid* TDBGrid2;  // DAYTYPE
  session::DataGrid* TDBGrid3;  // FHOLIDAY
  session::DataGrid* TDBGrid4;  // DHOLIDAY
  session::DataGrid* TDBGrid7;  // SHOLIDAY
  session::DataGrid* TDBGrid8;  // XHOLIDAY

 private:
  void BuildLayout();
  // The grids bound to the country listed, the calendar list filled and the case's calendar shown.
  // Only at `load` does a calendar without seasons make the first one listed the calendar in use;
  // following a case leaves the case's calendar in use, as the case names it.
  void ListCalendars(bool load);
  // Shows the seasons of the listed calendar at `index`; the calendar in use stays.
  void ShowCalendar(int index);
  // Binds a grid to the listed country's rows of its table (and of the calendar shown).
  void BindGrid(session::DataGrid* grid, const QString& table, const QStringList& columns,
                std::vector<session::SortKey> order, bool calendar);
  void BindSeasonGrids();
  void BindCountryGrids();
  // The drop-down lists follow the seasons and day types as they are stored now.
  void ReadSeasonList();
  void ReadDaytypeList();
  void UpdateCommands();

  session::Session& session_;
  std::unique_ptr<QPrinter> printer_;
  // The entry of the calendar list whose seasons the grids show, and its id.
  int calendarShown_ = -1;
  QString calendar_;
  // The main database the window was opened on: its commands write there or nowhere.
  kw::session::OpenedDatabase openedOn_;
  // The case whose country the grids show.
  session::ListedCase listed_{session_};
};

}  // namespace kw::gui::reference
