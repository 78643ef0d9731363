#pragma once
// The total graph of end uses: one customer of a customer type simulated over days of the case
// year the user chooses, for a day type and a season or all of them, its load split into end uses
// (detailed, or grouped by end-use class) and drawn as the average day of each end use or as each
// end use's share of the period's energy. A hidden button copies the customer type's own profiles
// into the end use "TOTAL".

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include "enduses/one_customer.h"
#include "enduses/total_graph.h"
#include "gui/layer_names.h"
#include "gui/session/listed_case.h"
#include "session/opened_database.h"
#include "session/session.h"

namespace kw::gui::enduses {

class EndUseHost;

class FrmCalibEndUse : public QWidget {
  Q_OBJECT
 public:
  FrmCalibEndUse(session::Session& session, EndUseHost& host, QWidget* parent = nullptr);

  // The window's load: the customer type, tariff and multiple of the selection, the heading, the
  // lists of day types and seasons and the case year as the period. A case made current later
  // brings its own heading, lists and period, before any command runs.
  void Load();
  // Takes the customer type, tariff and multiple of the selection: the heading names that type, and
  // the graphs and the copy that follow are its own. Also for a window that is open already; not
  // for one whose database is no longer the open one (said why).
  void ShowCustomerType();

  // Commands.
  void AverageDayProfile();   // "Average day profile"
  void EnergyDistribution();  // "Energy distribution"
  void CopyToEndUse();        // "Customer->end-use" (hidden)

  QMenuBar* menuBar;
  QMenu* MnuFile;
  QAction* MnuExit;
  QMenu* MnuWindow;
  QAction* MnuHelp;

  QGroupBox* Frame1;
  QLabel* Label1;
  QLabel* Label2;  // "Select daytype"
  QComboBox* Combo1;
  QLabel* Label3;  // "Select Season"
  QComboBox* Combo2;
  QLabel* Label4;  // "Starting date"
  QLineEdit* Text1;
  QLabel* Label5;  // "Number of days"
  QLineEdit* Text2;
  QRadioButton* Option1;  // "Show detailed end uses"
  QRadioButton* Option2;  // "Show groups of end uses"
  QPushButton* Command1;  // Exit
  QPushButton* Command3;  // Average day profile
  QPushButton* Command4;  // Energy distribution
  QPushButton* Command5;  // Customer->end-use (hidden)
  QLabel* Label6;         // "Estimate residual" (hidden)
  QCheckBox* Check1;      // (hidden)
  QLabel* Label7;         // "Select tariff" (hidden)
  QComboBox* Combo3;      // (hidden)

 private:
  void BuildMenus();
  void BuildControls();
  void Connect();
  void ShowGraph(int mode);
  void UpdateCommands();
  // The heading of the customer type shown, named as the case's country names it.
  void ShowHeading();
  // The day types and seasons of the case's calendar, and its year as the period; a list or period
  // that offers what it offered before keeps what the user chose in it.
  void FillChoices(const kw::enduses::TotalGraphStart& start);

  session::Session& session_;
  EndUseHost& host_;
  kw::enduses::OneCustomer customer_;  // the customer type the window was last shown for
  kw::enduses::TotalGraphStart offered_;  // the lists and period last offered
  // The main database the window was opened on: its commands write there or nowhere.
  kw::session::OpenedDatabase openedOn_;
  // The case whose country, calendar and year the window shows.
  session::ListedCase listed_{session_};
};

}  // namespace kw::gui::enduses
