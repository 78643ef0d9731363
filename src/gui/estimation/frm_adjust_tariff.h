#pragma once
// The manual adjustment of the point tariff: one grid line per tariff row with its income and its
// three terms. An edited term keeps the row's income in balance — the change of income is spread
// evenly over the row's other terms that are not locked (the income itself counts as one, locked
// at first) — and the label totals the income of all rows. A click on a cell's arrow locks or
// unlocks it. "New estimation" estimates the tariff anew from the same load estimation, merging
// the rows whose "Tariff" cells hold the same name when "Merge tariffs" is ticked; "Show report"
// shows the point-tariff report.

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "estimation/estimation_result.h"
#include "gui/layer_names.h"
#include "gui/session/data_grid.h"
#include "session/cell_array.h"
#include "session/current_case.h"
#include "session/session.h"

namespace kw::gui::session {
class FrmStartup;
}

namespace kw::gui::estimation {

class FrmAdjustTariff : public QWidget {
  Q_OBJECT
 public:
  // The grid's columns.
  static constexpr int kTariff = 0;
  static constexpr int kCustomer = 1;
  static constexpr int kLevel = 2;
  static constexpr int kIncome = 3;
  static constexpr int kConstant = 4;
  static constexpr int kEnergy = 5;
  static constexpr int kPower = 6;
  static constexpr int kColumns = 7;

  // On an estimation whose point tariff has been estimated and its rows named.
  FrmAdjustTariff(session::Session& session, session::FrmStartup& frame, std::shared_ptr<EstimationResult> estimation,
                  QWidget* parent = nullptr);

  // The window's load: scaling, the label's font, the grid set up and filled.
  void Load();
  // Takes a new estimation of the current case of the open database (the main window's command run
  // again) and shows it afresh.
  void SetEstimation(std::shared_ptr<EstimationResult> estimation);
  const EstimationResult& Estimation() const { return *estimation_; }

  // The grid sized to the tariff rows, the locks as at first: the income locked, the terms free.
  void InitTariffGrid();
  // Every cell and the label from the tariff rows.
  void ShowTariff();
  // Applies a term or an income (in millions) typed into grid row `row` (tariff row row + 1),
  // column 3 to 6. False when the entry is refused: not a number (silently), or no other column
  // free to take the change ("No degrees of freedom"). A term whose quantity is 0 (no customers,
  // energy or peak) cannot take a share.
  bool AdjustTariffTerm(int column, int row, const QString& newText);

  // Commands.
  void ShowReport();     // "Show report"
  void NewEstimation();  // "New estimation"
  void Copy();           // Edit > Copy
  // A cell's arrow was clicked: its lock is turned over.
  void CellButtonClick(int row, int column);

  bool CellLocked(int row, int column) const;
  // The mark of a locked cell (yellow); an invalid colour for any other.
  QColor CellStyle(int row, int column) const;
  // The income of all rows as last shown.
  double TotalIncome() const { return totalIncome_; }

  QMenuBar* menuBar;
  QMenu* MnuFile;
  QAction* MnuPageSetup;
  QAction* MnuPrintPreview;
  QAction* MnuPrint;
  QAction* MnuExit;
  QMenu* MnuEdit;
  QAction* MnuCopy;
  QMenu* MnuWindow;
  QMenu* MnuHelp;
  QAction* MnuContents;

  QPushButton* Command1;  // Exit
  QPushButton* Command2;  // Show report
  QPushButton* Command3;  // New estimation
  QCheckBox* Check1;      // Merge tariffs
  QGroupBox* Frame1;
  QLabel* Label1;
  session::DataGrid* TDBGrid1;

 private:
  void BuildMenus();
  void BuildControls();
  void Connect();
  void UpdateCommands();
  // The grid's judgement of a typed cell.
  kw::session::CellVerdict JudgeCell(const kw::session::CellEdit& edit);
  PointTariffTable& Tariffs() { return estimation_->PointTariffs; }
  // Once no long work runs, after another case became current in the window's database: the
  // tariff of that case's estimation, or, when none can be made, the window closes.
  void FollowCurrentCase();

  session::Session& session_;
  session::FrmStartup& frame_;
  std::shared_ptr<EstimationResult> estimation_;
  // The current case the estimation is of, on the database it was made on.
  kw::session::ShownCase shown_;
  bool following_ = false;  // another case is current: its tariff is to be shown
  // The currency of the database the estimation was made on.
  QString currency_;
  kw::session::CellArray TariffArray;
  // Per grid row, columns 0 … 6: the cell takes no part in the balancing.
  std::vector<std::array<bool, kColumns>> locked_;
  double totalIncome_ = 0;
};

}  // namespace kw::gui::estimation
