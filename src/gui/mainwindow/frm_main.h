#pragma once
// The main window: the hub of the program. Its caption names the current case and database; its
// buttons and menus open the model editors, run the estimation of the current case (Calculate)
// and open the report selection window, switch the main database and keep the list of the four
// databases selected last.

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <array>

#include "gui/layer_names.h"
#include "session/session.h"

namespace kw::gui::session {
class FrmStartup;
}
namespace kw::gui::estimation {
class FrmAdjustTariff;
}

namespace kw::gui::mainwindow {

class frmMain : public QWidget {
  Q_OBJECT
 public:
  frmMain(session::Session& session, session::FrmStartup& frame);

  // The window's load: recent files, explanatory text, the current case, caption and scaling.
  void Load();

  // "Current Case: <case> Database: <path>".
  QString CaptionText() const;
  // Sizes the window to the frame: its full width less a margin, down to the frame's bottom.
  void FitToFrame();
  void RebuildCaption();
  // The status label into which an estimation run as this window's writes its step texts: its
  // "Status" frame is shown from now on.
  QLabel* ShowStatus();

  // The recent-database list of the File menu.
  void GetRecentFiles();
  void WriteRecentFiles(const QString& path);
  void UpdateFileMenu(const QString& path);
  bool OnRecentFilesList(const QString& path) const;

  // Commands.
  void Calculate();  // "Calculate" and Calculate > Calculate...
  // Calculate > Estimate Network Tariff (hidden): the estimation of the current case, its point
  // tariff with every row named by its tariff, in the tariff adjustment window.
  void EstimateNetworkTariff();
  estimation::FrmAdjustTariff* AdjustTariff() const;
  void SelectDatabase();           // File > Select Database...
  void OpenRecentFile(int index);  // File > recent entry 1..4
  void SetOwner();                 // File > Set Owner...
  void ShowSpreadsheet();          // Spreadsheet > Show Spreadsheet
  void ChangeScreenSize();         // Settings > Change screen size...
  void ShowUsedDatabase();         // Help > Show used database
  void ShowAbout();                // Help > About...

  static QString ExplanatoryText();

  QMenuBar* menuBar;
  QMenu* MnuFile;
  QAction* Mnu_velgdb;
  QAction* MnuSetOwner;
  QAction* MnuExit;
  QAction* mnuSeparator;
  std::array<QAction*, 5> MnuRecentFile{};
  QMenu* MnuRediger;
  QAction* MnuMaindata;
  QAction* MnuKunder;
  QAction* MnuNivaa;  // objectName "MnuNivå"
  QAction* MnuTariff;
  QAction* MnuClimate;
  QAction* MnuCentralNetwork;
  QAction* MnuProfiles;
  QAction* MnuCustomerType;
  QAction* MnuEndUseType;
  QAction* MnuMeteredData;
  QAction* MnuSingleCustomers;
  QAction* MnuSingleEndUse;
  QMenu* MnuBeregn;
  QAction* MnuCalc2;
  QAction* MnuCalibrate;
  QAction* MnuEstimatePointTariff;
  QMenu* MnuSpreadsheet;
  QAction* MnuShowSpreadsheet;
  QMenu* MnuOptions;
  QAction* MnuFontJust;
  QAction* MnuCalendar;
  QAction* MnuClassification;
  QAction* MnuTempBand;
  QMenu* MnuWindow;
  QMenu* MnuHelp;
  QAction* MnuHelpContents;
  QAction* MnuDB;
  QAction* MnuAbout;
  QMenu* MnuRisk;
  QAction* MnuShowRiskForm;
  QMenu* Mnutest;
  QAction* MnuEffektkalkulator;
  QAction* MnuLoadStore;
  QAction* MnuEndUseTreeView;

  QGroupBox* Frame3;
  QPushButton* Exit;
  QPushButton* Command12;
  QPushButton* Command13;
  QPushButton* Command11;
  QPushButton* Command10;
  QPushButton* Command4;
  QGroupBox* Frame2;
  QPushButton* Command2;
  QGroupBox* Frame4;
  QPushButton* Command3;
  QLabel* Label7;
  QGroupBox* Frame1;
  QLabel* Label1;
  QGroupBox* Frame6;
  QLabel* Picture2;
  QLabel* Dorvo_logo;
  QLabel* Pilma_logo;
  QGroupBox* StatusFrame;
  QLabel* Label2;
  QLabel* Image1;  // objectName "Image1(5)"

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildControls();
  void Connect();
  // Long work disables the commands that start more of it, switch the database or end the program.
  void UpdateCommands();

  session::Session& session_;
  session::FrmStartup& frame_;
  bool closing_ = false;
  QPointer<estimation::FrmAdjustTariff> adjustTariff_;
};

}  // namespace kw::gui::mainwindow
