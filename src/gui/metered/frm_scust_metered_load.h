#pragma once
// The day editor: every metered day of one customer, one row per day with a column per interval
// of the case. Edited values are stored day by day; days can be deleted, filtered, copied, printed
// and shown in the spreadsheet window; two hidden commands give the day-by-day and duration
// tables of the customer. It works on the metered database of the metered-data window that opened
// it, and only while that holds the file it was opened on: after the window's switch to another
// file, it neither reads nor writes until the window holds its file again.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>

#include "gui/layer_names.h"
#include "gui/session/data_grid.h"
#include "metered/day_curves.h"
#include "session/opened_database.h"
#include "session/session.h"

namespace kw::gui::session {
class FrmStartup;
}

namespace kw::gui::metered {

class FrmSCustMeteredLoad : public QWidget {
  Q_OBJECT
 public:
  FrmSCustMeteredLoad(session::Session& session, session::MeteredDatabase& db, session::FrmStartup* frame,
                      QWidget* parent = nullptr);

  // The window's load: the customer selected in the session becomes the one it lists. Days that
  // cannot be read are told (ReadFailed), never shown as none.
  void Load();
  bool ReadFailed() const { return readFailed_; }
  const kw::metered::ShownCustomer& Shown() const { return shown_; }
  // The grid column of interval c (from 0).
  int IntervalColumn(int c) const { return firstInterval_ + c; }

  // Commands.
  void UpdateGrid();         // "Update": reads the days again
  void DeleteRows();         // "Delete rows"
  void ApplyNumberFormat();  // "Apply number format"
  void Copy();               // Edit > "Copy"
  void Spreadsheet();        // "Spreadsheet"
  void AnnualProfile();      // Graph > "Annual profile" (hidden)
  void Duration();           // Graph > "Duration" (hidden)

  QMenuBar* menuBar;
  QMenu* MnuFile;
  QAction* MnuPageSetup;
  QAction* MnuPrintPreview;
  QAction* MnuPrint;
  QAction* MnuExit;
  QMenu* MnuEdit;
  QAction* MnuCopy;
  QAction* MnuSpreadsheet;
  QMenu* MnuGraph;
  QAction* MnuAnnualProfile;
  QAction* MnuDuration;

  QLabel* Label1;
  QPushButton* Command1;
  QPushButton* Command3;
  QPushButton* Command4;
  QPushButton* Command2;
  QLabel* Label2;
  QLineEdit* Text1;
  session::DataGrid* TDBGrid1;

 private:
  // True when the metered database still holds the file whose days the window lists; otherwise
  // says so, as the grid refuses an edit then.
  bool ListsOwnDatabase();
  QVariant IntervalValue(int row, int c) const;
  bool StoreInterval(int row, int c, const QString& text);
  QDate DayOfRow(int row) const;
  void ShowInSpreadsheet(const QString& text);

  session::Session& session_;
  session::MeteredDatabase& db_;
  session::FrmStartup* frame_;
  kw::metered::ShownCustomer shown_;
  kw::metered::CustomerDayCurves curves_;
  session::OpenedDatabase opened_;  // the file the window lists the days of
  QString numberFormat_ = QStringLiteral("#####0.0");
  int intervals_ = 0;
  int firstInterval_ = 2;
  int dateColumn_ = 1;
  bool readFailed_ = false;
};

}  // namespace kw::gui::metered
