#pragma once
// The reference-data windows opened in a frame on a small model database (country NO, calendar
// CAL), with helpers that read and type grid cells as the user would.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "gui/reference/reference_windows.h"
#include "gui/session/data_grid.h"
#include "gui/session/frm_startup.h"
#include "model_fixture.h"
#include "window_steps.h"

namespace kw::test {

class ReferenceWindowTest : public ::testing::Test {
 protected:
  ReferenceWindowTest() { AddRow(f.db(), "COUNTRY", {{"COUNTRYID", "NO"}, {"NAME", "Norway"}}); }

  gui::reference::ReferenceWindows& windows() { return gui::reference::ReferenceWindows::Of(frame); }
  ScriptedPrompter& prompter() { return f.prompter(); }

  // The values a column's drop-down list offers.
  static QStringList ListValues(gui::session::DataGrid& grid, const QString& field) {
    return DropDownValues(grid, field);
  }
  // The texts of a column, row by row.
  static QStringList Column(const gui::session::DataGrid& grid, const QString& field) {
    QStringList texts;
    for (int r = 0; r < grid.RowCount(); ++r) texts << grid.Text(r, grid.ColumnIndex(field));
    return texts;
  }
  // Types a new row cell by cell on the new-row line and stores it.
  static bool TypeNewRow(gui::session::DataGrid& grid, const QStringList& fields, const QStringList& texts) {
    for (qsizetype i = 0; i < fields.size(); ++i)
      if (!grid.SetText(grid.RowCount(), grid.ColumnIndex(fields[i]), texts[i])) return false;
    return grid.CommitPendingRow();
  }
  // Types a filter text into a column's filter cell.
  static void TypeFilter(gui::session::DataGrid& grid, const QString& field, const QString& text) {
    auto* edit = grid.findChild<QLineEdit*>(QStringLiteral("FilterCell%1").arg(grid.ColumnIndex(field)));
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    emit edit->textEdited(text);
  }

  ModelFixture f;
  gui::session::FrmStartup frame{f.s};
};

}  // namespace kw::test
