#pragma once
// The climate window: the climate stations in one grid (with a filter bar and, over each station,
// a tip naming its stored period and its gaps) and the daily temperatures of one station in a
// second grid, for the whole series or the period in the two period boxes. Its commands delete
// and copy stations' days, add missing station rows, derive degree days, average years and
// monthly means, draw and hand on the temperatures, export them and import them from text,
// hourly text, the clipboard, XML, Excel, another database and monthly rows.

#include <QAction>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>

#include "gui/layer_names.h"
#include "gui/session/data_grid.h"
#include "reference/climate_days.h"
#include "reference/climate_graphs.h"
#include "reference/climate_imports.h"
#include "session/opened_database.h"
#include "session/session.h"

namespace kw::gui::reference {

class ReferenceWindows;

class FrmClimate : public QWidget {
  Q_OBJECT
 public:
  FrmClimate(session::Session& session, ReferenceWindows& windows, QWidget* parent = nullptr);

  // The window's load: scaling, the stations, the days of the current climate station, and the
  // station grid on that station.
  void Load();

  // The station grid's current station id and name; empty when no station row is current.
  QString CurrentStationId() const;
  QString CurrentStationName() const;
  // The station whose days the day grid shows.
  QString DayStation() const { return dayStation_; }

  // Commands.
  void ShowClimatePeriod(const QString& climateId);  // "Present temperature data", a click on a station
  void ShowSelectedPeriod();                         // "Present temperature data for selected period"
  void DeleteStation();                              // "Delete temperature data"
  void DeleteDates();                                // "Delete temperature for dates"
  void Graph();                                      // "Graph": the day temperatures drawn
  void GraphFromStation();                           // a double-click on a station
  void GraphMenu();                                  // Graph menu: the day rows to the spreadsheet
  void Export();                                     // File > Export
  void Copy();                                       // Edit > Copy
  void CopyStation();                                // Edit > Copy from one station to an other
  void Spreadsheet();                                // Spreadsheet
  void Update();                                     // Update
  void Print();                                      // File > Print
  void DegreeDays();                                 // Estimate > Degree days
  void Average();                                    // Estimate > Average
  void MonthAverage();                               // Estimate > Month average
  void EditCoefficients();                           // Coefficients > Edit Climate Coefficients
  void Import();                                     // File > Import
  void ImportHour();                                 // File > Import and convert from hour data
  void ImportXml();                                  // File > Import XML file
  void ImportExcel();                                // File > Import from Excel
  void ImportGelmor();                               // File > Import from Gelmor
  void ImportSpecial(MonthlyLayout layout);          // the hidden Import special 1 and 2
  void Paste();                                      // Edit > Paste

  // The tip over a station row.
  QString StationTip(int row);

  QMenuBar* menuBar;
  QMenu* MnuFile;
  QAction* MnuExport;
  QAction* MnuImport;
  QAction* MnuImportXMLFile;
  QAction* MnuImportHour;
  QAction* MnuImportSpec1;
  QAction* MnuImportSpec2;
  QAction* MnuImpExcel;
  QAction* MnuImportGelmor;
  QAction* MnuPrint;
  QAction* MnuEnd;
  QMenu* MnuEdit;
  QAction* MnuCopy;
  QAction* MnuPaste;
  QAction* MnuCopyStationData;
  QMenu* MnuClimateCoeff;
  QAction* MnuEditCoefficients;
  QAction* MnuSpreadsheet;
  QAction* MnuUpdate;
  QMenu* MnuEstimate;
  QAction* MnuEstimateAverage;
  QAction* MnuDegreeDays;
  QAction* MnuMonthAverage;
  QAction* MnuGraph;
  QMenu* MnuWindow;
  QAction* mnuHelp;

  QPushButton* Command1;  // "Exit"
  QPushButton* Command3;  // "Graph"
  QGroupBox* Frame3;
  QLabel* Label2;
  QGroupBox* Frame1;  // "Climate"
  session::DataGrid* TDBGrid1;
  QPushButton* CmdShowTempData;
  QPushButton* Command2;
  QGroupBox* Frame2;  // "Select time period"
  QLabel* Label3;     // "Start date"
  QLineEdit* Text1_0;
  QLabel* Label4;  // "End date"
  QLineEdit* Text1_1;
  QPushButton* Command8;
  QPushButton* Command4;
  session::DataGrid* TDBGrid2;

 private:
  void BuildMenus();
  void BuildControls();
  void Connect();
  void UpdateCommands();
  // Shows the station's days of the period in the day grid; false (said) when they could not be
  // read, the grid then keeping what it showed.
  bool ShowDays(const QString& climateId, const DayPeriod& period);
  void ShowPeriodInBoxes(const DayPeriod& period);
  // Makes the station's row current; without a row for it, the grid stands after its rows.
  void GoToStation(const QString& climateId);
  // Reads the station rows again, the station that was current staying current.
  void RebindStations();
  // A station's name as stored.
  QString StationName(const QString& climateId) const;
  // Draws a graph of the current station over the boxes' period; the days drawn, or nullopt when
  // nothing was drawn.
  using GraphCommand = std::optional<ClimateGraph> (*)(session::Session&, const QString&, const QString&,
                                                       const QString&, const QString&);
  std::optional<DayPeriod> DrawStationGraph(GraphCommand make);
  // Puts a table on the clipboard and shows it in the spreadsheet window, which loads it anew.
  void ShowInSpreadsheet(const QString& text);
  // The station's days changed: their tips are read again when next asked for.
  void DaysChanged() { tips_.Clear(); }
  // After an import stored days: the grids show the tables as they now are.
  void Imported();

  session::Session& session_;
  ReferenceWindows& windows_;
  QString dayStation_;
  // The first and last day of what was last shown or derived.
  QDate periodStart_;
  QDate periodEnd_;
  ClimateTipCache tips_;
  // The main database the window was opened on: its commands write there or nowhere.
  kw::session::OpenedDatabase openedOn_;
};

}  // namespace kw::gui::reference
