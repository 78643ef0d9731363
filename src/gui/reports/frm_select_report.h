#pragma once
// The report selection window: the partial reports of a calculated case as buttons in five
// groups. A button runs its report through the report frame (reports/report_frame.h) and shows
// what comes back: a graph window per graph request and, for the text reports, the text in the
// spreadsheet window. Invisible by design are a check box per report, "Make Report" and its
// instruction, which run several reports in one text.

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>
#include <vector>

#include "gui/layer_names.h"
#include "reports/report_frame.h"
#include "reports/report_list.h"
#include "session/session.h"

namespace kw::gui::reports {

class ReportHost;

class FrmSelectReport : public QWidget {
  Q_OBJECT
 public:
  FrmSelectReport(session::Session& session, ReportHost& host,
                  std::vector<ReportDefinition> reports = kw::reports::ReportList(), QWidget* parent = nullptr);

  // The window's load: caption, the report rows under their group labels.
  void Load();

  // A report button: closes the spreadsheet and graph windows, runs the report, shows its result.
  void RunReport(int index);
  // "Make Report": every ticked report in one text.
  void MakeReport();
  // The reports ticked, in one run of the frame.
  ReportOutcome e_MakeReport();
  // "Exit" and File > Exit: the spreadsheet and graph windows close, then this window.
  void ExitWindow();
  // The caption names the case and the database of the estimation the reports read: another case
  // made current names itself here only once it is estimated.
  void NameCase();

  QMenuBar* menuBar;
  QMenu* MnuFile;
  QAction* MnuExit;
  QMenu* MnuWindow;
  QPushButton* Command1;
  QPushButton* Command2;
  QLabel* Label1;
  QGroupBox* Frame2;
  std::vector<QLabel*> Label2;        // 0: the batch instruction; 1 … 4: the group labels
  std::vector<QCheckBox*> check1;     // one per report
  std::vector<QPushButton*> Command;  // one per report

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CloseResultWindows();
  void Show(ReportOutcome& outcome);
  void UpdateCommands();
  PeriodDialog AskPeriod();
  // Whether the reports may read the open database: the estimation was made on it (or where is not
  // known); otherwise the user is told.
  bool EstimationsDatabaseOpen();

  session::Session& session_;
  ReportHost& host_;
  std::vector<ReportDefinition> reports_;
};

}  // namespace kw::gui::reports
