#pragma once
// The metered-customer analysis window: the customer register of one metered database in a grid
// whose filter bar selects the customers, the recipe of the profile being built (stored on the
// customer type's or the end use's name row), and the commands that analyse the selection into
// profile planes. In customer mode it builds a customer type and tariff, in end-use mode an end
// use of a customer type. Hidden commands sum the selected load over a period and compare it
// before and after a date.
//
// While the window is open the current calendar is the analysis calendar; every way of closing
// the window gives back the one current before. The window works on a metered database of its
// own: opening, changing or closing it leaves the metered-data window's database alone.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "analysis/analyse_dialog.h"
#include "analysis/analysis_window.h"
#include "gui/layer_names.h"
#include "gui/session/data_grid.h"
#include "session/model_writers.h"
#include "session/opened_database.h"
#include "session/session.h"

namespace kw::gui::analysis {

class AnalysisHost;

class FrmAnalyseSCust : public QWidget {
  Q_OBJECT
 public:
  FrmAnalyseSCust(session::Session& session, AnalysisHost& host, QWidget* parent = nullptr);
  ~FrmAnalyseSCust() override;

  // Set by the opener before the window loads: customer mode (else end-use mode), and the
  // metered database (a file or a pattern; it becomes the file opened).
  bool AnalyseCustomerData = true;
  QString LdbMeteredLoad;

  // The customer type and tariff, or end use, that the window was opened for: the selection and
  // the mode when it loaded. It analyses them and stores their recipe, whichever type another
  // window makes current meanwhile.
  const kw::analysis::AnalysedProfile& Profile() const { return profile_; }

  // The window's load: the metered database, the grid, the recipe and its selection. A load that
  // stops early (no database, too short day curves) leaves the window without data, and neither
  // analyses nor stores a recipe.
  void Load();
  bool Loaded() const { return loaded_; }
  // The metered database the window shows and analyses.
  const session::MeteredDatabase& Database() const { return metered_; }

  // Commands.
  void Analysis();            // "Analysis"
  void ExitWindow();          // "Exit": stores the recipe, then closes
  void MenuExit();            // File > Exit: closes without storing
  void ChangeDatabase();      // File > Change Database
  void Copy();                // Edit > Copy
  void Print();               // File > Print
  void FindTotalDemand();     // hidden "Find Total Demand"
  void AnalyseDifferences();  // hidden "Analyse Differences"
  void Select();              // hidden "Select"
  void SingleCustomers();     // hidden "Single customers": the metered-data window
  // The before/after comparison; `showData` is cleared (it never lists days).
  void MakeModelDiff(bool& showData, bool removeEstimated);

  // The recipe as the window holds it.
  const session::StoredAnalysisSettings& Settings() const { return settings_; }
  // Puts a stored selection into the filter bar and applies it.
  void ApplySavedFilter(const QString& stored);

  // How the window asks for the analysis parameters (tests answer it themselves).
  std::function<void(kw::analysis::AnalyseDialogValues&)> AskParameters;

  QMenuBar* menuBar;
  QMenu* MnuFile;
  QAction* MnuPrint;
  QAction* MnuChangeDatabase;
  QAction* MnuExit;
  QMenu* MnuEdit;
  QAction* MnuCopy;
  QMenu* MnuWindow;
  QAction* MnuHelp;
  QPushButton* Command1;
  QPushButton* Command5;
  QPushButton* Command7;
  QPushButton* CmdDifferanseAnalyse;
  QPushButton* Command2;
  QPushButton* Command4;
  QPushButton* Command3;
  QPushButton* Command6;
  QGroupBox* Frame1;
  QLabel* Label1;
  QGroupBox* Frame2;
  QCheckBox* Check1;
  QLabel* Label2;
  QComboBox* Combo1;
  QLabel* Label3;
  QComboBox* Combo2;
  session::DataGrid* TDBGrid2;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FilterChange();
  void ShowTexts();
  bool BindGrid();
  void FillLists();
  // Before a command stores the recipe or an analysis: whether the profile the window was opened
  // for is still stored. Gone (said, with `notDone`) when it was deleted or renamed since, or a
  // customer type was never stored in the country the window analyses: a recipe is written over a
  // stored type only. Unread (said) when the main database could not be read.
  enum class ProfileCheck { Stored, Gone, Unread };
  ProfileCheck ProfileStillStored(const QString& notDone);
  // Stores the recipe; false when this window's database is no longer open or the database refuses
  // the change (said).
  bool SaveSettings();
  // Exit's store: the recipe as the window holds it, where it is not stored so already. False when
  // the stored recipe could not be read or the store was refused (said).
  bool StoreChangedSettings();
  // The recipe's DATABASE for the metered database the window has open.
  QString DatabaseText() const;
  void RestoreCalendar();
  // The dialog's values filled from the recipe, as Analysis and Find Total Demand show them.
  kw::analysis::AnalyseDialogValues& PrepareDialog();
  void UpdateCommands();

  session::Session& session_;
  AnalysisHost& host_;
  session::MeteredDatabase metered_{QStringLiteral("analysis")};
  kw::analysis::AnalysedProfile profile_;
  session::StoredAnalysisSettings settings_;
  bool loaded_ = false;
  bool storedAtLoad_ = false;  // the profile's row was there when the window loaded
  bool calendarTaken_ = false;
  QString savedCalendarId_;
  // The current case when the window took the analysis calendar: Exit gives its calendar back to
  // that case only, not to another case made current meanwhile.
  session::CurrentCase caseAtLoad_;
  QString showSeasonId_;
  QString showDaytypeId_;
  // The filter cells whose selection the grid shows and the recipe holds, column by column: a
  // filter whose customers cannot be read goes back to them.
  QStringList shownFilter_;
  // The main database the window was opened on: its commands write there or nowhere.
  kw::session::OpenedDatabase openedOn_;
};

}  // namespace kw::gui::analysis
