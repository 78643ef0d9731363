#pragma once
// The program started on a main database with the case TWO and, named in the settings, a metered
// database of either key scheme; the metered-data window opened from the main window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTimer>

#include "fixtures.h"
#include "gui/mainwindow/frm_main.h"
#include "gui/metered/frm_scust_metered_load.h"
#include "gui/metered/frm_single_cust.h"
#include "gui/metered/frm_time_series_dialog.h"
#include "gui/metered/metered_host.h"
#include "gui/session/frm_startup.h"
#include "metered_fixture.h"
#include "session/schema.h"

namespace kw::test {

struct MeteredProgram {
  // `fill` writes the metered database's rows before the program starts.
  explicit MeteredProgram(bool byAlias = true, int intervalMinutes = 60,
                          const std::function<void(session::Connection&)>& fill = {})
      : byAlias(byAlias) {
    QSettings().remove("Recent MeterFiles");
    main = env.path("main.db");
    session::CreateDatabaseFile(main, session::DatabaseKind::Main);
    {
      session::Connection db;
      db.open(main);
      TestEnv::addCase(db, "TWO", {{"INTEGRATIONPERIOD", intervalMinutes}});
    }
    metered = NewMeteredDatabase(env, "single.db", byAlias);
    if (fill) {
      session::Connection db;
      db.open(metered);
      fill(db);
    }
    session::Session& s = env.session;
    s.MainDbPath = main;
    s.MeteredLoadDbPath = metered;
    s.Case.CurrentCaseId = "TWO";
    s.SaveDefaults();
    EXPECT_TRUE(frame.Load(main));
  }

  // "Edit metered load" on the main window.
  gui::metered::FrmSingleCust& open() {
    frame.mainWindow()->Command3->click();
    return *host().SingleCust();
  }
  gui::metered::MeteredHost& host() { return gui::metered::MeteredHost::Of(frame); }
  // The metered database of the open metered-data window.
  session::MeteredDatabase& meteredDb() { return host().SingleCust()->Database(); }
  int key(int alias) const { return byAlias ? alias : -1; }

  // Types a filter text into a grid column's filter cell, as the user would.
  static void TypeFilter(gui::session::DataGrid& grid, int column, const QString& text) {
    auto* edit = grid.findChild<QLineEdit*>(QStringLiteral("FilterCell%1").arg(column));
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    emit edit->textEdited(text);
  }

  // Writes a file of the test's folder, lines ended by CR LF; its path.
  QString write(const QString& name, const QStringList& lines) {
    const QString path = env.path(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write((lines.join("\r\n") + "\r\n").toUtf8());
    return path;
  }

  // Presses Select file and Ok in the time-series dialog that the next command shows; the
  // scripted prompter answers the file dialog with what the test queued.
  static void ChooseInDialog() {
    QTimer::singleShot(0, [] {
      auto* d = qobject_cast<gui::metered::FrmTimeSeriesDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr) << "no time-series dialog";
      d->Command3->click();
      d->Command1->click();
    });
  }

  // The grid's texts of a column, row by row.
  static QStringList ColumnTexts(const gui::session::DataGrid& grid, int column) {
    QStringList out;
    for (int r = 0; r < grid.RowCount(); ++r) out << grid.Text(r, column);
    return out;
  }

  bool byAlias;
  TestEnv env;
  ScriptedPrompter& prompter = env.prompter;
  QString main;
  QString metered;
  gui::session::FrmStartup frame{env.session};
};

}  // namespace kw::test
