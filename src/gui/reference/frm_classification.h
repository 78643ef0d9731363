#pragma once
// The class-name window: the names of the current country's classes of customer types and of
// its end-use classes (in the order of their numbers), both printed row by row.

#include <QAction>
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
#include "session/session.h"

class QPrinter;

namespace kw::gui::reference {

class FrmClassification : public QWidget {
  Q_OBJECT
 public:
  explicit FrmClassification(session::Session& session, QWidget* parent = nullptr);
  ~FrmClassification() override;

  // The window's load: scaling, the label, the two grids and their country lists.
  void Load();

  // File > Print: every row of both grids, each under its frame's caption, on the default printer.
  void Print();
  bool PrintTo(QPrinter& printer);

  QMenuBar* menuBar;
  QMenu* MnuFile;
  QAction* MnuPrint;
  QAction* MnuExit;
  QMenu* MnuWindow;
  QAction* MnuHelp;

  QPushButton* Command1;  // "Exit"
  QGroupBox* Frame3;
  QLabel* Label1;
  QGroupBox* Frame1;            // "Total load classification"
  session::DataGrid* TDBGrid1;  // TOTALLOADCLASS
  QGroupBox* Frame2;            // "End use classification"
  session::DataGrid* TDBGrid2;  // ENDUSECLASS

 private:
  void BindClassGrid(session::DataGrid* grid, const QString& table, const QStringList& columns,
                     const QStringList& headings, std::vector<session::SortKey> order);

  session::Session& session_;
  std::unique_ptr<QPrinter> printer_;
  // The case whose country's rows the grid shows: new rows go there whatever case is made current.
  session::ListedCase listed_{session_};
};

}  // namespace kw::gui::reference
