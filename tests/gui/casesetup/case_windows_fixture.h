#pragma once
// The program started on a main database (the demo database, or a new one with the cases ONE and
// TWO), with the case set-up windows opened as the main window opens them.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

#include "fixtures.h"
#include "gui/casesetup/case_setup_windows.h"
#include "gui/mainwindow/frm_main.h"
#include "gui/reports/report_host.h"
#include "gui/session/data_grid.h"
#include "gui/session/form_helpers.h"
#include "gui/session/frm_startup.h"
#include "session/demo_database.h"

namespace kw::test {

class CaseWindowsTest : public ::testing::Test {
 protected:
  void Start(bool demo = false) {
    if (demo) {
      path = env.path("kwentra_demo.db");
      session::CreateDemoDatabase(path);
    } else {
      path = env.newMainDatabase("main.db", {"ONE", "TWO"});
    }
    frame.show();
    ASSERT_TRUE(frame.Load(path));
    env.prompter.clearLog();
  }
  session::Connection& db() { return env.session.MainConnection; }
  gui::casesetup::CaseSetupWindows& windows() { return gui::casesetup::CaseSetupWindows::Of(frame); }
  gui::reports::ReportHost& reports() { return gui::reports::ReportHost::Of(frame); }
  gui::mainwindow::frmMain& main() { return *frame.mainWindow(); }
  QString caption(const QString& caseId) const { return "Current Case: " + caseId + " Database: " + path; }

  // A customer line of a case, for households of tariff H1 at level 1.
  void AddLine(const QString& caseId, int lineNo, const QString& description, double energy, double tcorr = 0) {
    AddRow(db(), "CUSTOMERALLOCATION",
           {{"COUNTRYID", "NO"},
            {"CASEID", caseId},
            {"LINENO", lineNo},
            {"YEAR", "2004"},
            {"CUSTOMERID", "HOUSE"},
            {"DESCRIPTION", description},
            {"TARIFFID", "H1"},
            {"LEVELID", 1},
            {"ENERGY", energy},
            {"ENERGYTCORR", tcorr},
            {"NUMBER", 0.0}});
  }
  // Types a text into a cell as the user would; the new-row line is row RowCount().
  static bool Type(gui::session::DataGrid& grid, int row, const QString& field, const QString& text) {
    QAbstractItemModel* model = grid.view()->model();
    return model->setData(model->index(row, grid.ColumnIndex(field)), text);
  }
  // Closes a window as its close box does and lets it go.
  static void Close(QWidget* window) {
    EXPECT_TRUE(gui::session::CloseDocumentWindow(window));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static void TypeFilter(gui::session::DataGrid& grid, const QString& field, const QString& text) {
    auto* edit = grid.findChild<QLineEdit*>(QStringLiteral("FilterCell%1").arg(grid.ColumnIndex(field)));
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    emit edit->textEdited(text);
  }
  QStringList Rows(const QString& sql) {
    QStringList out;
    QSqlQuery q = db().query(sql);
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
      out << cells.join('|');
    }
    return out;
  }

  TestEnv env;
  QString path;
  gui::session::FrmStartup frame{env.session};
};

}  // namespace kw::test
