#pragma once
// The metered-data window: the open metered single-customer database's customer register in a
// grid with each customer's number of metered days, coverage and last day; the database switch
// and its list of recent files; deleting and copying customers' days, the load graph of a
// customer, the day editor, the monthly demand table and the register updates. The imports and
// the inspection commands run on it through its MeteredWindow interface. The window holds the
// metered database it names: what another window does to its own leaves this one alone.

#include <QAction>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>

#include "analysis/analyse_dialog.h"
#include "gui/layer_names.h"
#include "gui/metered/status_text.h"
#include "gui/session/data_grid.h"
#include "gui/session/recent_files.h"
#include "metered/customer_days.h"
#include "metered/import_commands.h"
#include "metered/metered_window.h"
#include "session/session.h"

class QPrinter;

namespace kw::gui::session {
class FrmStartup;
}

namespace kw::gui::metered {

class FrmSingleCust : public QWidget, public kw::metered::MeteredWindow {
  Q_OBJECT
 public:
  // `frame` holds the graph, spreadsheet and day-editor windows the commands open (none in a
  // window of its own).
  FrmSingleCust(session::Session& session, session::FrmStartup* frame, QWidget* parent = nullptr);
  ~FrmSingleCust() override;

  // The window's load: recent files, the metered database opened and checked, caption, help
  // text, the customer grid.
  void Load();
  // Whether the grid shows the register of an open database.
  bool IsBound() const { return bound_; }

  // ---- MeteredWindow ----
  session::Session& MeteredSession() override { return session_; }
  session::MeteredDatabase& Database() override { return metered_; }
  QList<int> SelectedRows() const override;
  int CurrentRow() const override;
  int RowCount() const override;
  void SelectRows(const QList<int>& rows) override;
  QVariant RowValue(int row, const QString& column) const override;
  void Requery() override;
  void SetText1(const QString& text) override;
  void HideText1() override;
  void SetText2(const QString& text) override;
  void HideText2() override;
  void WriteText2(const QString& text) override;
  kw::metered::TimeSeriesParameters& TimeSeries() override { return timeSeries_; }
  int AskTimeSeries(kw::metered::TimeSeriesParameters& p) override;
  void OpenGraph(const kw::common::GraphRequest& request) override;
  void ShowSpreadsheet(const QString& text) override;

  // ---- The database and the recent list ----
  // Switches to `DatabaseFilnavn` (the user picks one when it is empty), after asking `Prompt`
  // when it is not empty; on success the grid shows the new register under the filter typed.
  // True when the database was switched.
  bool OpenMeteredDBFile(const QString& DatabaseFilnavn, const QString& Prompt);
  void GetRecentFiles();
  void WriteRecentFiles(const QString& path);
  bool OnRecentFilesList(const QString& path) const;
  void UpdateFileMenu(const QString& path);

  // ---- Grid ----
  // Applies the filter bar to the register's rows again, with the customers' days read anew.
  void UpdateGrid();
  // The columns the grid is grouped by (a sort order); an empty list keeps the sort order.
  void SetGrouping(const QStringList& fields);
  QStringList Grouping() const { return TDBGrid1->Grouping(); }
  // The days of the customer of a grid row, as the computed columns show them.
  kw::metered::CustomerDays DaysOfRow(int row) const;
  // How many times the customers' days were read from the database.
  int DayReads() const { return days_.Reads(); }

  // ---- Commands ----
  void ChangeDatabase();           // File > "Open single customer database"
  void OpenRecentFile(int index);  // File > recent file 1 … 4
  void UpdateAll();                // Edit > "Update" (F5)
  void ShowMeteredLoad();          // "Show metered load"
  void DeleteSelectedData();       // "Delete selected data"
  void Copy();                     // Edit > "Copy"
  void CopyData();                 // Edit > "Copy data"
  void Print();                    // File > "Print"
  bool PrintTo(QPrinter& printer);
  void CalculateCount();    // "Calculate count"
  void ShowRowText();       // right mouse button on the grid
  void ShowCurrentGraph();  // double click on the grid
  // The imports of the File menu: the command runs on this window unless long work holds the
  // session.
  void RunImport(void (*command)(kw::metered::MeteredWindow&));
  void ReadCisData();  // Quality > "ReadCisData" (hidden)
  void UpdateMvs();    // Quality > "Update from MVS file" (hidden)

  static QString HelpText();

  QMenuBar* menuBar;
  QMenu* MnuFile;
  QAction* MnuPrint;
  QAction* MnuChangeDatabase;
  QAction* MnuExport;
  QAction* MnuExportMD;
  QAction* MnuExportPVE;
  QAction* MnuExportXML;
  QAction* MnuImport;
  QAction* MnuImportTEE;
  QAction* MnuImportABB;
  QAction* MnuImportTimeFile;
  QAction* MnuImportExcel;
  QAction* MnuImportPVE;
  QAction* MnuImportTresan;
  QAction* MnuImportFjarnossFile;
  QAction* MnuImportHytte;
  QAction* MnuImportNordpool;
  QAction* MnuImporteShapes;
  QAction* MnuImportGS2TS;
  QAction* MnuImportMSCONS;
  QAction* MnuImportSmartreader;
  QAction* MnuImportHobo;
  QAction* MnuExit;
  session::RecentFileItems mnuRecentFile{};
  QMenu* MnuEdit;
  QAction* MnuUpdate;
  QAction* MnuCopy;
  QAction* MnuCopyData;
  QAction* MnuShiftHours;
  QAction* MnuFindEstimatedDays;
  QAction* MnuRemoveEstimatedValues;
  QMenu* MnuGraph;
  QAction* MnuAnnualGraph;
  QAction* MnuGraphPerInterval;
  QAction* MnuDuration;
  QAction* MnuTempPowerGraph;
  QAction* MnuGraphET;
  QAction* MnuDistribution;
  QAction* MnuSumCurve;
  QAction* MnuIntensityGraph;
  QMenu* MnuStatistics;
  QAction* MnuPeakDays;
  QAction* MnuTempSens;
  QAction* MnuAverageProfiles;
  QAction* MnuWeeklyAverageProfiles;
  QMenu* MnuQuality;
  QAction* MnuQualityPerCustomer;
  QAction* MnuQualMeteredEnergy;
  QAction* MnuWeekCount;
  QAction* MnuSjekkStyring;
  QAction* MnuLesVestruneKIS;
  QAction* MnuUpdateMVS;
  QMenu* MnuWindows;

  QPushButton* Command1;
  QPushButton* Command2;
  QPushButton* Command11;
  QPushButton* Command3;
  QPushButton* Command7;
  QPushButton* Command6;
  QPushButton* Command10;
  QPushButton* Command4;
  QPushButton* Command5;
  QGroupBox* Frame1;
  QLabel* Label1;
  QPlainTextEdit* Text2;
  QLineEdit* Text1;
  // The texts written into Text1 and Text2, which go into the boxes when they are painted.
  StatusText* Status1;
  StatusText* Status2;
  QGroupBox* Frame2;
  QLabel* Label2;
  QDateEdit* DTPicker1;
  QPushButton* Command9;
  QLabel* GroupingArea;  // the grid's grouping bar
  session::DataGrid* TDBGrid1;

  // Shows the analysis parameter dialog on the values for "Sum Curve" (the frame's dialog; a test
  // answers in its place). Empty in a window of its own, which has no dialog to show.
  std::function<void(kw::analysis::AnalyseDialogValues&)> AskAnalyseParameters;

  // The column index of "Count"; "Quality" and "EndDate" follow it.
  int CountColumnIndex = -1;
  QDate CountStartDate;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildMenus();
  void BuildControls();
  void Connect();
  // Long work disables the commands that delete, import, switch the database or close the window.
  void UpdateCommands();
  // Binds the grid to the open database's register (sorted by the grouping, else by ALIAS or
  // SINGLECUSTID), with the climate list, the computed columns and the filter texts kept.
  void BindCustomers();
  void ReadDays();
  void ShowCaption();
  // Shows a status box and paints it (the one throttle of both boxes).
  void ShowStatusBox(QWidget* box);

  session::Session& session_;
  session::FrmStartup* frame_;
  session::MeteredDatabase metered_{QStringLiteral("metered")};
  kw::metered::CustomerDayTable days_;
  kw::metered::TimeSeriesParameters timeSeries_;
  bool bound_ = false;
  int aliasColumn_ = -1;
  int idColumn_ = -1;
  QList<QAction*> busyCommands_;
  QElapsedTimer statusPainted_;
};

}  // namespace kw::gui::metered
