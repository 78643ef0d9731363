// The drop-down lists of the grid windows on the demo database, opened on a cell as a click opens
// them: which entries they offer, with the columns that describe each id, and what a pick stores.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTableView>
#include <memory>
#include <vector>

#include "gui/session/data_grid.h"
#include "window_list.h"

namespace kw::test {
namespace {

using gui::session::DataGrid;

// A window of the program list opened on the demo database, after the statement `prepare` (when
// given) changed the database, and one of its grids.
struct OpenGrid {
  OpenGrid(const char* window, const char* grid, const char* prepare = nullptr) : o(DefaultScreenFontSize()) {
    if (!o.started) return;
    if (prepare) o.session.MainConnection.exec(QString::fromLatin1(prepare));
    for (const ProgramWindow& w : ProgramWindows()) {
      if (w.name == QLatin1String(window)) g = w.open(o)->findChild<DataGrid*>(QLatin1String(grid));
    }
  }
  int Column(const char* field) const { return g ? g->ColumnIndex(QLatin1String(field)) : -1; }
  // The cell's drop-down editor, opened as a click on the cell opens it (row RowCount(): the
  // new-row line); nullptr when the cell has no list.
  QComboBox* Open(int row, int column) const {
    QTableView* view = g->view();
    const QModelIndex cell = view->model()->index(row, column);
    view->setCurrentIndex(cell);
    view->edit(cell);
    return view->findChild<QComboBox*>();
  }

  Opened o;
  DataGrid* g = nullptr;
};

// The entries of an open list as the user reads them: the shown columns of each, joined by "|".
QStringList Entries(const QComboBox* combo) {
  const auto* list = qobject_cast<const QTableView*>(combo->view());
  QStringList out;
  for (int r = 0; r < combo->model()->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < combo->model()->columnCount(); ++c) {
      if (!list->isColumnHidden(c)) cells << combo->model()->index(r, c).data().toString();
    }
    out << cells.join(QLatin1Char('|'));
  }
  return out;
}

// Each list offers the rows of its table with the columns that describe the id; an id with
// several rows (a customer type with two tariffs, a band in two seasons, an end use of two
// customer types) is an entry per row.
TEST(DropDownLists, OfferTheRowsWithTheirDescribingColumns) {
  const QStringList planes{"A|Temperature gradient", "B|Value at the typical temperature", "S|Standard deviation"};
  const struct {
    const char* window;
    const char* grid;
    const char* column;
    QStringList entries;
    const char* prepare = nullptr;
  } cases[] = {
      {"profile-editor", "TDBGrid1", "TYPE", planes},
      {"profile-editor",
       "TDBGrid1",
       "TEMPBANDID",
       {"COLD|-50|0|-3", "COLD|-10|0|-5", "COOL|-50|12|9", "COOL|0|10|5", "MILD|0|50|3", "MILD|10|50|13",
        "VERYCOLD|-50|-10|-14", "WARM|12|50|16"}},
      {"enduse-profiles", "TDBGRID6", "TYPE", planes},
      {"enduse-profiles", "TDBGRID6", "TEMPBANDID", {"COLD", "COOL", "MILD", "VERYCOLD", "WARM"}},
      {"customer-connection",
       "TDBGrid1",
       "CUSTOMERID",
       {"101|H4|Flat in a block (statistics group)", "102|H4|Detached house (statistics group)",
        "103|H4|Terraced house (statistics group)", "CABIN|H1|Cabin or holiday home",
        "HOUSE_EH|H1|Household, electric heating", "HOUSE_NH|H1|Household, district or wood heating",
        "HytteUV|H4|Cabin (statistics group)", "INDUSTRY|I1|Industry, two shifts", "OFFICE|C1|Office building",
        "OFFICE_HV|C2|Large office building", "SHOP|C1|Shop", "STREETLIGHT|L1|Street lighting, one luminaire"}},
      {"case-definition",
       "TDBGrid1",
       "CLIMATEID",
       {"1870|Demo coastal station (household statistics)|M", "6910|Demo inland station|M"},
       "UPDATE CLIMATE SET TYPE = 'M'"},
      {"enduse-types",
       "TDBGrid1",
       "ENDUSEID",
       {"APPLIANCES|Appliances and cooking", "HOTWATER|Hot water tank", "LIGHTING|Lighting", "SPACEHEAT|Heat pump",
        "SPACEHEAT|Panel heaters"},
       // Another customer type names one of the end uses otherwise.
       "INSERT INTO ENDUSENAME (COUNTRYID, CUSTOMERID, ENDUSEID, NAME) VALUES ('NO', 'HOUSE_NH', 'SPACEHEAT', "
       "'Heat pump')"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " " + c.column);
    OpenGrid w(c.window, c.grid, c.prepare);
    ASSERT_NE(w.g, nullptr);
    const QComboBox* combo = w.Open(0, w.Column(c.column));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(Entries(combo).join(QLatin1Char('\n')).toStdString(), c.entries.join(QLatin1Char('\n')).toStdString());
  }
}

// A picked entry puts its id into the cell, and the row is stored with it: a plane on a profile
// editor's new-row line, a customer type by the entry of its second tariff.
TEST(DropDownLists, APickedEntryStoresItsId) {
  const struct {
    const char* window;
    const char* grid;
    const char* column;
    bool newRow;  // the new-row line, else the first row
    const char* entry;
    const char* stored;  // counts the rows that hold the pick
  } cases[] = {
      {"profile-editor", "TDBGrid1", "TYPE", true, "S|Standard deviation",
       "SELECT COUNT(*) FROM TOTALLOADDATA WHERE TYPE = 'S' AND DAYTYPEID = '*' AND SEASONID = '*'"},
      {"enduse-profiles", "TDBGRID6", "TYPE", true, "S|Standard deviation",
       "SELECT COUNT(*) FROM ENDUSEDATA WHERE TYPE = 'S' AND DAYTYPEID = '*' AND SEASONID = '*'"},
      {"customer-connection", "TDBGrid1", "CUSTOMERID", false, "OFFICE|C1|Office building",
       "SELECT COUNT(*) FROM CUSTOMERALLOCATION WHERE LINENO = 1 AND CUSTOMERID = 'OFFICE'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " " + c.column);
    OpenGrid w(c.window, c.grid);
    ASSERT_NE(w.g, nullptr);
    const session::Connection& db = w.o.session.MainConnection;
    ASSERT_EQ(db.scalar(QString::fromLatin1(c.stored)).toInt(), 0);
    QComboBox* combo = w.Open(c.newRow ? w.g->RowCount() : 0, w.Column(c.column));
    ASSERT_NE(combo, nullptr);
    const auto entry = Entries(combo).indexOf(QLatin1String(c.entry));
    ASSERT_GE(entry, 0);
    combo->setCurrentIndex(static_cast<int>(entry));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(combo, &enter);
    QApplication::processEvents();
    EXPECT_TRUE(w.g->CommitPendingRow());
    EXPECT_TRUE(w.o.env.prompter.messages().isEmpty()) << w.o.env.prompter.messages().join("\n").toStdString();
    EXPECT_EQ(db.scalar(QString::fromLatin1(c.stored)).toInt(), 1);
  }
}

// On a database without the table of one list, the end-use editor's load tells the failure once
// in its own words and goes on, so the other key columns still offer their lists; the
// customer-type editor tells it in its own words too.
TEST(DropDownLists, AListWithoutItsTableIsToldOnceAndTheOthersStay) {
  const struct {
    const char* window;
    const char* grid;
    const char* message;
    std::vector<const char*> listed;  // key columns that still offer a list
  } cases[] = {
      {"enduse-profiles",
       "TDBGRID6",
       "Error in form load: The table DATATYPE does not exist.",
       {"ENDUSEID", "DAYTYPEID", "SEASONID", "TEMPBANDID"}},
      {"profile-editor",
       "TDBGrid1",
       "An error occurred: The table DATATYPE does not exist.",
       {"DAYTYPEID", "SEASONID"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    OpenGrid w(c.window, c.grid, "DROP TABLE DATATYPE");
    ASSERT_NE(w.g, nullptr);
    EXPECT_EQ(w.o.env.prompter.messages().join(QLatin1Char('\n')).toStdString(), c.message);
    QAbstractItemDelegate* delegate = w.g->view()->itemDelegate();
    for (const char* column : c.listed) {
      SCOPED_TRACE(column);
      const QModelIndex cell = w.g->view()->model()->index(0, w.Column(column));
      const std::unique_ptr<QWidget> editor(
          delegate->createEditor(w.g->view()->viewport(), QStyleOptionViewItem(), cell));
      const auto* combo = qobject_cast<const QComboBox*>(editor.get());
      ASSERT_NE(combo, nullptr);
      EXPECT_FALSE(Entries(combo).isEmpty());
    }
  }
}

}  // namespace
}  // namespace kw::test
