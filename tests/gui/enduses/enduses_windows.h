#pragma once
// The end-use windows offscreen on a small model: customer type C1 (tariff T1) with the end uses
// HEAT (class HEAT, 1 unit) and LAMP (class LIGT, 2 units); C2 with LAMP and FAN; HEAT's day
// curves of C1 for the working day in winter (planes A, B and S, hourly) and LAMP's of C1 at quarter
// hours. The calendar: the day type WORK on every weekday, the season WINTER with the band COLD.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiSubWindow>

#include "../../core/enduses/enduses_fixture.h"
#include "gui/common/frm_graph.h"
#include "gui/common/frm_spreadsheet.h"
#include "gui/enduses/enduse_host.h"
#include "gui/enduses/frm_enduse.h"
#include "gui/enduses/frm_enduse_type.h"
#include "gui/session/frm_startup.h"

namespace kw::test {

class EndUseWindows : public EndUsesFixture {
 protected:
  explicit EndUseWindows(const QVariantMap& caseValues = {}) : EndUsesFixture(caseValues) {
    for (const auto& [cls, name] : {std::pair{"HEAT", "Space heating"}, std::pair{"LIGT", "Lighting"}})
      AddRow(db(), "ENDUSECLASS", {{"COUNTRYID", "NO"}, {"ENDUSECLASSID", cls}, {"NAME", name}});
    for (const auto& [customer, use, name, cls, units] :
         {std::tuple{"C1", "HEAT", "Heaters", "HEAT", 1.0}, std::tuple{"C1", "LAMP", "Lamps", "LIGT", 2.0},
          std::tuple{"C2", "LAMP", "Lamps", "LIGT", 3.0}, std::tuple{"C2", "FAN", "Fans", "APPL", 1.0}}) {
      AddRow(db(), "ENDUSENAME",
             {{"COUNTRYID", "NO"},
              {"CUSTOMERID", customer},
              {"ENDUSEID", use},
              {"NAME", name},
              {"ENDUSECLASSID", cls},
              {"NoOfCustomers", 12}});
      AddRow(db(), "CUSTENDUSE", {{"CUSTOMERID", customer}, {"ENDUSEID", use}, {"MULTIPLE", units}, {"ENERGY", 100}});
    }
    f.addDaytype("WORK", true);
    for (int day = 1; day <= 7; ++day) f.addWeekday(day, "WORK");
    f.addSeason("WINTER", true);
    f.addTempBand("COLD", "WINTER", -50, 0, -5);
    f.addEnduseProfile("HEAT", "C1", "WORK", "WINTER", "*", "B", Ramp(24, 100, 10));
    f.addEnduseProfile("HEAT", "C1", "WORK", "WINTER", "*", "A", Ramp(24, -10, 0));
    f.addEnduseProfile("HEAT", "C1", "WORK", "WINTER", "*", "S", Ramp(24, 20, 0));
    f.addEnduseProfile("LAMP", "C1", "WORK", "WINTER", "*", "B", Ramp(96, 0, 4));
    s().Selection.CurrentTariffId = "T1";
    s().Selection.CurrentMultiple = 1;
  }

  gui::enduses::EndUseHost& host() { return gui::enduses::EndUseHost::Of(frame); }
  gui::enduses::FrmEnduseType* OpenEndUses(const QString& customer) {
    s().Selection.CurrentCustomerId = customer;
    return host().ShowEndUseTypes(s());
  }
  // The editor of an end use and customer type, as the "Edit" button opens it.
  gui::enduses::frmEndUse* OpenEditor(const QString& enduse, const QString& customer) {
    s().Selection.CurrentEndUseId = enduse;
    s().Selection.CurrentCustomerId = customer;
    return host().ShowProfileEditor(s());
  }

  static int Column(gui::session::DataGrid* g, const QString& name) {
    const int c = g->ColumnIndex(name);
    EXPECT_GE(c, 0) << name.toStdString();
    return c;
  }
  static QStringList ColumnTexts(gui::session::DataGrid* g, const QString& name) {
    QStringList out;
    for (int r = 0; r < g->RowCount(); ++r) out << g->Text(r, Column(g, name));
    return out;
  }
  // Types a filter text into a column's filter cell, as the user would.
  static void TypeFilter(gui::session::DataGrid* g, int column, const QString& text) {
    auto* edit = g->findChild<QLineEdit*>(QStringLiteral("FilterCell%1").arg(column));
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    emit edit->textEdited(text);
  }
  // The graph windows of the frame, newest last.
  QList<gui::common::FrmGraph*> Graphs() {
    QList<gui::common::FrmGraph*> out;
    for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList())
      if (auto* g = qobject_cast<gui::common::FrmGraph*>(sub->widget()); g && !g->isHidden()) out << g;
    return out;
  }

  gui::session::FrmStartup frame{f.env.session};
};

}  // namespace kw::test
