#pragma once
// The calibration window: the metered load of the current case, one row per day with one column
// per interval, edited, imported and exported as text, copied and graphed; and the commands that
// write a test profile from the estimate and start the calibrated segmentations. Opening it
// estimates the case, so that the segmentations have results to work on.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <optional>
#include <vector>

#include "casesetup/calibrated_segmentation.h"
#include "casesetup/metered_load_days.h"
#include "gui/layer_names.h"
#include "gui/session/data_grid.h"
#include "session/cell_array.h"
#include "session/current_case.h"
#include "session/opened_database.h"
#include "session/session.h"

namespace kw::gui::session {
class FrmStartup;
}

namespace kw::gui::casesetup {

class FrmCalibrate : public QWidget {
  Q_OBJECT
 public:
  FrmCalibrate(session::Session& session, session::FrmStartup& frame, QWidget* parent = nullptr);

  // The window's load: texts, the interval columns, the grid of the case's days, the estimation.
  void Load();

  // Reads the case's days into the grid again.
  void OpenMeteredLoadGrid();
  // The case's days as METEREDLOAD.TXT, on the clipboard; the text.
  QString ExportMeteredLoad();

  // Commands.
  void MakeTestProfile();             // "Make test profile"
  void CustomerSegmentation();        // "Customer Segmentation"
  void EnduseSegmentation();          // "End-use Segmentation"
  void EnduseSegmentationDuration();  // the hidden "End-use Segmentation Duration"
  void ExportToFile();                // File > Export to file
  void ImportFromFile();              // File > Import from file
  void Paste();                       // Edit > Paste
  void Copy();                        // Edit > Copy
  void ShowGraph();                   // Graph > ShowGraph
  void ShowSpreadsheet();             // Spreadsheet

  QPushButton* Command1;
  QPushButton* Command3;
  QPushButton* Command4;
  QPushButton* Command2;
  QPushButton* Command5;
  QPlainTextEdit* Text5;
  QLabel* GridCaption;
  session::DataGrid* TDBGrid1;
  QLabel* Label2;

  QMenuBar* menuBar;
  QMenu* MnuFile;
  QAction* MnuExport;
  QAction* MnuImport;
  QAction* MnuPageSetup;
  QAction* MnuPrintPreview;
  QAction* MnuPrint;
  QAction* MnuExit;
  QMenu* MnuEdit;
  QAction* MnuCopy;
  QAction* MnuPaste;
  QAction* MnuShowSpreadsheet;
  QMenu* MnuMG;
  QAction* MnuShowGraph;
  QMenu* MnuWindow;
  QMenu* MnuHelp;
  QAction* MnuContents;

 private:
  // Runs a segmentation through the reports' hook; the outcome when it ran.
  std::optional<kw::reports::ReportOutcome> Segment(const kw::casesetup::SegmentationRequest& request);
  void SegmentToSpreadsheet(int mode);
  bool StoreRow(session::GridRow& row);
  bool DeleteDay(int row);
  void ReloadLater();
  void UpdateCommands();
  // Shows the current case of the window's database when it shows another one; false while it
  // still does.
  bool FollowCurrentCase();

  session::Session& session_;
  session::FrmStartup& frame_;
  kw::session::CellArray cells_;
  std::vector<kw::casesetup::MeteredDayKey> days_;  // the stored day each grid row shows
  std::vector<QStringList> storedTexts_;            // each row's cells as its day is stored
  std::vector<int> deleting_;                       // rows whose days were deleted, until the grid drops them
  // The case whose days the window shows, of the main database it was opened on.
  kw::session::ShownCase shown_;
  // The main database the window was opened on: its commands write there or nowhere.
  const kw::session::OpenedDatabase& openedOn_;
};

}  // namespace kw::gui::casesetup
