#pragma once
// Steps a user takes in the windows, shared by the window tests: making a case current in the case
// window, and reading what a grid column's drop-down list offers.

#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <memory>

#include "gui/casesetup/case_setup_windows.h"
#include "gui/casesetup/frm_casedef.h"
#include "gui/session/data_grid.h"
#include "gui/session/frm_startup.h"
#include "session/text.h"

namespace kw::test {

// Makes a case current as the user does: its row chosen in the case window, "Set as current case".
inline void SetAsCurrentCase(gui::session::FrmStartup& frame, session::Session& s, const QString& caseId) {
  gui::casesetup::FrmCasedef* cases = gui::casesetup::CaseSetupWindows::Of(frame).ShowCasedef(s);
  gui::session::DataGrid& g = *cases->TDBGrid1;
  for (int r = 0; r < g.RowCount(); ++r) {
    if (session::TextOf(g.Value(r, "CASEID")) == caseId) g.SetCurrentCell(r, 0);
  }
  cases->Command6->click();
  ASSERT_EQ(s.Case.CurrentCaseId, caseId);
}

// The values a column's drop-down list offers on the new-row line.
inline QStringList DropDownValues(gui::session::DataGrid& grid, const QString& field) {
  QStyleOptionViewItem option;
  const QModelIndex cell = grid.view()->model()->index(grid.RowCount(), grid.ColumnIndex(field));
  std::unique_ptr<QWidget> editor(grid.view()->itemDelegate()->createEditor(grid.view()->viewport(), option, cell));
  QStringList values;
  if (auto* combo = qobject_cast<QComboBox*>(editor.get()))
    for (int i = 0; i < combo->count(); ++i) values << combo->itemData(i).toString();
  return values;
}

}  // namespace kw::test
