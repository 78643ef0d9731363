#pragma once
// The climate-coefficient window: the weights with which the temperatures of a day and of the two
// days before it are blended, for the current country.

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

class FrmClimateCoeff : public QWidget {
  Q_OBJECT
 public:
  explicit FrmClimateCoeff(session::Session& session, QWidget* parent = nullptr);

  // The window's load: scaling, the label and the country's coefficients.
  void Load();

  QMenuBar* menuBar;
  QMenu* MnuFile;
  QAction* MnuExit;
  QAction* MnuHelp;

  QPushButton* Command1;  // "Exit"
  QGroupBox* Frame1;
  QLabel* Label1;
  session::DataGrid* TDBGrid1;

 private:
  session::Session& session_;
  // The case whose country's rows the grid shows: new rows go there whatever case is made current.
  session::ListedCase listed_{session_};
};

}  // namespace kw::gui::reference
