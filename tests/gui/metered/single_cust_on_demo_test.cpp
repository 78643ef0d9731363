// The metered-data window on the demo's metered database (six customers, every day of 2025, keyed
// by ALIAS): what its long commands show while they run.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStyle>
#include <QTableView>

#include "excel_files.h"
#include "gui/metered/frm_single_cust.h"
#include "gui/metered/metered_host.h"
#include "inspection/inspection_common.h"
#include "session/format.h"
#include "session/settings.h"
#include "window_list.h"

namespace kw::test {
namespace {

using gui::metered::FrmSingleCust;

class SingleCustOnDemo : public ::testing::Test {
 protected:
  SingleCustOnDemo() : o(DefaultScreenFontSize()) {}

  ScriptedPrompter& prompter() { return o.env.prompter; }
  FrmSingleCust* Open() {
    FrmSingleCust* w = gui::metered::MeteredHost::Of(o.frame).ShowSingleCust(o.session);
    prompter().clearLog();
    return w;
  }
  // A date as typed into an input box, and as the user's short date.
  static QString Typed(const QDate& d) { return session::Format(d, "Short Date"); }
  QString Short(const QDate& d) const { return inspection::ShortDate(o.session, d); }

  Opened o;
};

// The texts that tell the customers apart stand whole at the window's design size, the place where
// a meter stands among them ("Transformer station 132/22 kV").
TEST_F(SingleCustOnDemo, TheColumnsThatTellCustomersApartStandWhole) {
  ASSERT_TRUE(o.started);
  FrmSingleCust* w = Open();
  gui::session::DataGrid& g = *w->TDBGrid1;
  QTableView* view = g.view();
  const QFontMetrics fm(view->font());
  const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
  for (const QString column : {"SINGLECUSTID", "NAME", "ADRESS"}) {
    const int c = g.ColumnIndex(column);
    ASSERT_GE(c, 0) << column.toStdString();
    for (int row = 0; row < g.RowCount(); ++row) {
      const QString text = view->model()->index(row, c).data(Qt::DisplayRole).toString();
      EXPECT_LE(fm.horizontalAdvance(text), view->columnWidth(c) - margins) << text.toStdString();
    }
  }
}

// Every day row examined shows its customer and date in Text1, which is hidden again before the
// count is told; the period's bounds are not examined.
TEST_F(SingleCustOnDemo, MarkEstimatedDaysShowsEachDayRowItPassesInText1) {
  ASSERT_TRUE(o.started);
  FrmSingleCust* w = Open();
  gui::session::DataGrid& g = *w->TDBGrid1;
  ASSERT_GE(g.RowCount(), 2);
  g.SelectRows({0, 1});
  QStringList shown;
  QObject::connect(w->Status1, &gui::metered::StatusText::Written, [&shown](const QString& text) { shown << text; });
  bool hiddenAtMessage = false;
  prompter().onMessage = [&](const QString&) { hiddenAtMessage = w->Text1->isHidden(); };

  const QDate start(2025, 3, 1);
  const QDate end(2025, 3, 6);
  prompter().answerText(Typed(start) + "," + Typed(end));
  w->MnuFindEstimatedDays->trigger();

  QStringList expected;
  for (const int row : {0, 1}) {
    const QString id = g.Value(row, "SINGLECUSTID").toString();
    for (QDate d = start.addDays(1); d < end; d = d.addDays(1)) expected << id + " " + Short(d);
  }
  EXPECT_EQ(shown.join("\n"), expected.join("\n"));
  EXPECT_TRUE(hiddenAtMessage) << "Text1 is hidden when the count is told";
  ASSERT_EQ(prompter().messages().size(), 1);
  EXPECT_TRUE(prompter().messages()[0].startsWith("Number of identified estimated days: "))
      << prompter().messages()[0].toStdString();
}

// The hidden Excel import shows the customer it reads and how much of a year of days it stored.
TEST_F(SingleCustOnDemo, ImportFromExcelShowsTheCustomerAndItsDaysOfAYear) {
  ASSERT_TRUE(o.started);
  FrmSingleCust* w = Open();
  // Three days of 1 January 2025 on (serial 45658), each closed by its midnight row.
  const QString book = o.env.path("XL42.xlsx");
  std::vector<std::pair<double, double>> hours;
  for (int h = 1; h <= 3 * 24; ++h) hours.emplace_back(45658 + h / 24.0, 1 + h % 24);
  ASSERT_TRUE(WriteTwoColumnWorkbook(book, hours, 10));
  prompter().answerFiles({book});
  emit w->MnuImportExcel->triggered();
  EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join("\n").toStdString();

  std::vector<double> values;
  for (const PromptRecord& r : prompter().progressLog()) {
    EXPECT_EQ(r.title, "Import single customer demand");
    EXPECT_EQ(r.text, "Single customer id: XL42");
    values.push_back(r.value);
  }
  // Day by day, and full when the workbook is read.
  ASSERT_EQ(values.size(), 4u);
  for (int day = 1; day <= 3; ++day) EXPECT_DOUBLE_EQ(values[static_cast<size_t>(day - 1)], day / 365.0) << day;
  EXPECT_DOUBLE_EQ(values.back(), 1);
  EXPECT_EQ(w->Database()
                .scalar("SELECT COUNT(*) FROM METEREDDATA m JOIN SINGLECUSTINFO i ON i.ALIAS = m.ALIAS "
                        "WHERE i.SINGLECUSTID = 'XL42'")
                .toInt(),
            3);
}

// Quality per week proposes the year of the demo's metered days, 2025, whatever today is, and the
// proposal accepted measures those weeks without a word.
TEST_F(SingleCustOnDemo, QualityPerWeekProposesTheYearItsDatabaseHoldsAndMeasuresItAsProposed) {
  ASSERT_TRUE(o.started);
  FrmSingleCust* w = Open();
  ASSERT_GE(w->TDBGrid1->RowCount(), 1);
  w->TDBGrid1->SelectRows({0});
  ASSERT_GT(QDate::currentDate(), QDate(2025, 12, 31)) << "a clock after the demo's year";
  // The user's short date as the program's locale writes and reads it.
  o.session.ShortDateFormat = session::ShortDatePicture(QLocale());
  prompter().answerDefault();
  w->MnuQualityPerCustomer->trigger();
  QString proposed = "(not asked)";
  for (const PromptRecord& r : prompter().log) {
    if (r.title == "Status of database imports") proposed = r.defaultText;
  }
  EXPECT_EQ(proposed, Short(QDate(2025, 1, 1)) + "," + Short(QDate(2025, 12, 31)) + ",Y");
  EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join("\n").toStdString();
}

}  // namespace
}  // namespace kw::test
