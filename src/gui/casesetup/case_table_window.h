#pragma once
// What the case set-up editors share: an explanatory text in a frame above a data grid of one
// model table, a menu bar, the model's cell rules, pasting a table text, and printing the grid
// under a heading. Each editor lays out its own buttons and menus around them.

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "gui/layer_names.h"
#include "gui/session/data_grid.h"
#include "session/current_case.h"
#include "session/opened_database.h"
#include "session/session.h"

namespace kw::gui::session {
class FrmStartup;
}

namespace kw::gui::casesetup {

class CaseTableWindow : public QWidget {
  Q_OBJECT
 public:
  QMenuBar* menuBar;
  QGroupBox* Frame2;
  QLabel* Label1;
  session::DataGrid* TDBGrid1;

 protected:
  CaseTableWindow(session::Session& session, session::FrmStartup& frame, const char* name, const QString& title,
                  QWidget* parent = nullptr);

  // Binds the grid to `source` with the model's cell rules and pasting into the table, and gives
  // it the shared keyboard defaults. Throws DbError.
  void BindGrid(const session::GridSource& source);
  // Prints the grid under an empty line, "Output from Kwentra at: " with `stamp`, the title and an
  // empty line; a landscape page when asked, or when the grid is wider than the page.
  void PrintGrid(const QString& title, const QString& stamp, bool landscape);
  // Copies the selected rows (all when none is) with a heading of field names or captions.
  void CopyRows(bool fieldNames);
  // Pastes the clipboard's table into the grid's table, unless long work runs.
  void PasteRows();
  // A "Help" item, disabled: no help file exists on this platform.
  QAction* AddHelpItem();
  // Fills a Window menu when it opens.
  void ConnectWindowMenu(QMenu* menu);
  // The caption of the windows that name the current case and the database.
  QString CaseCaption() const;
  // For a window of the current case: `show` shows the rows of the case the window shows, whenever
  // a read of its database makes another case current; `retake`, when given, shows the settings of
  // the case shown read anew, over the rows as they are (FollowCurrentCase).
  void FollowCases(std::function<void()> show, std::function<void()> retake = {});
  // Shows the current case of the window's database when it shows another one; false while it
  // still does. Commands that work on the current case call it first.
  bool FollowCurrentCase();
  // Runs `update` now and whenever long work begins or ends.
  void FollowBusy(const std::function<void()>& update);

  session::Session& session_;
  session::FrmStartup& frame_;
  // The case the window shows, of the main database it was opened on.
  kw::session::ShownCase shown_;
  // The main database the window was opened on: its commands write there or nowhere.
  const kw::session::OpenedDatabase& openedOn_;

 private:
  std::function<void()> showCase_;
  std::function<void()> retakeCase_;
};

}  // namespace kw::gui::casesetup
