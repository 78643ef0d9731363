#include "gui/reference/frm_temp_band.h"

#include <QApplication>
#include <QClipboard>
#include <QSqlQuery>

#include "gui/reference/frm_classification.h"
#include "gui/reference/frm_climate_coeff.h"
#include "reference_fixture.h"
#include "session/cell_validation.h"

using kw::gui::reference::FrmTempBand;
using kw::test::AddRow;
using kw::test::Button;

namespace {

class ClassWindows : public kw::test::ReferenceWindowTest {
 protected:
  ClassWindows() {
    f.addSeason("WINTER", true);
    f.addSeason("SUMMER");
    f.addTempBand("COLD", "WINTER", -50, 0, -5);
    f.addTempBand("ALL", "*", -100, 100, 0);
    f.addTempBand("WARM", "SUMMER", 10, 40, 20);
    f.addTempBand("OTHERCAL", "SUMMER", 10, 40, 20, "OTHER");
  }
  QStringList Bands() {
    QStringList rows;
    QSqlQuery q = f.db().query(
        "SELECT COUNTRYID, SEASONID, TEMPBANDID, TLOW, THIGH, TYPICALTEMP, CALID FROM TEMPBAND "
        "ORDER BY TEMPBANDID");
    while (q.next()) {
      QStringList v;
      for (int i = 0; i < 7; ++i) v << q.value(i).toString();
      rows << v.join('|');
    }
    return rows;
  }
};

}  // namespace

TEST_F(ClassWindows, TemperatureBandsOfTheCalendarInUseWithTheirDefaults) {
  FrmTempBand* w = windows().ShowTempBand(f.s);
  EXPECT_EQ(w->windowTitle(), "FrmTempBand");
  // Named seasons before "*"; the bands of another calendar stay out.
  EXPECT_EQ(Column(*w->TDBGrid1, "TEMPBANDID"), QStringList({"COLD", "WARM", "ALL"}));
  EXPECT_EQ(w->TDBGrid1->Caption(w->TDBGrid1->ColumnIndex("TLOW")),
            "TLOW\nLow temperature\nin temp. band\nCentigrades");
  EXPECT_EQ(ListValues(*w->TDBGrid1, "SEASONID"), QStringList({"SUMMER", "WINTER"}));
  // The calendar in force at opening stays the window's.
  f.s.Case.CurrentCalendarId = "OTHER";
  ASSERT_TRUE(TypeNewRow(*w->TDBGrid1, {"TEMPBANDID", "TLOW", "THIGH", "TYPICALTEMP"}, {"HOT", "20", "40", "30"}));
  EXPECT_TRUE(Bands().contains("NO|*|HOT|20|40|30|CAL"));
}

TEST_F(ClassWindows, TemperaturesAreCheckedOneByOneWithinTheirBounds) {
  FrmTempBand* w = windows().ShowTempBand(f.s);
  struct Case {
    const char* column;
    const char* text;
    bool taken;
  };
  const Case cases[] = {{"TLOW", "150", true},     {"THIGH", "-100", true},  {"TYPICALTEMP", "150.5", false},
                        {"TLOW", "-100.5", false}, {"THIGH", "warm", false}, {"TEMPBANDID", "*", true}};
  for (const Case& c : cases) {
    prompter().clearLog();
    EXPECT_EQ(w->TDBGrid1->SetText(0, w->TDBGrid1->ColumnIndex(c.column), c.text), c.taken) << c.column << c.text;
    EXPECT_EQ(prompter().messages().isEmpty(), c.taken) << c.column << c.text;
  }
  // TLOW above THIGH is stored as entered.
  EXPECT_TRUE(Bands().contains("NO|WINTER|*|150|-100|-5|CAL"));
}

TEST_F(ClassWindows, CopyThenPasteWritesTheSameValuesBackAfterYes) {
  FrmTempBand* w = windows().ShowTempBand(f.s);
  const QStringList before = Bands();
  w->MnuCopy->trigger();
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.startsWith("COUNTRYID\tSEASONID\tTEMPBANDID\tTLOW\tTHIGH\tTYPICALTEMP\tCALID\r\n"));
  EXPECT_EQ(copied.count("\r\n"), 4);
  prompter().answer(Button::Yes).answer(Button::No);
  w->MnuPaste->trigger();
  w->MnuPaste->trigger();
  EXPECT_EQ(prompter().messages(),
            QStringList({"3 records are updated in TEMPBAND", "No records are updated in TEMPBAND"}));
  EXPECT_EQ(Bands(), before);
  EXPECT_EQ(w->TDBGrid1->RowCount(), 3);
}

TEST_F(ClassWindows, ClassNamesBelongToTheCurrentCountryAndEndUsesFollowTheirNumbers) {
  AddRow(f.db(), "ENDUSECLASS", {{"COUNTRYID", "NO"}, {"No", 3}, {"ENDUSECLASSID", "AAA"}, {"NAME", "A"}});
  AddRow(f.db(), "ENDUSECLASS", {{"COUNTRYID", "NO"}, {"No", 1}, {"ENDUSECLASSID", "ZZZ"}, {"NAME", "Z"}});
  AddRow(f.db(), "ENDUSECLASS", {{"COUNTRYID", "NO"}, {"No", 2}, {"ENDUSECLASSID", "MMM"}, {"NAME", "M"}});
  auto* w = windows().ShowClassification(f.s);
  EXPECT_EQ(w->windowTitle(), "Classification");
  EXPECT_EQ(Column(*w->TDBGrid2, "ENDUSECLASSID"), QStringList({"ZZZ", "MMM", "AAA"}));
  EXPECT_EQ(w->TDBGrid1->Caption(1), "TOTAL LOAD CLASS ID");
  EXPECT_EQ(ListValues(*w->TDBGrid1, "COUNTRYID"), QStringList{"NO"});
  ASSERT_TRUE(TypeNewRow(*w->TDBGrid1, {"TOTALLOADCLASSID", "NAME"}, {"NEW", "New class"}));
  ASSERT_TRUE(TypeNewRow(*w->TDBGrid2, {"No", "ENDUSECLASSID", "FIXED"}, {"4", "EC", "yes"}));
  EXPECT_EQ(f.db().scalar("SELECT COUNTRYID FROM TOTALLOADCLASS WHERE TOTALLOADCLASSID = 'NEW'").toString(), "NO");
  EXPECT_EQ(f.db().scalar("SELECT COUNTRYID FROM ENDUSECLASS WHERE ENDUSECLASSID = 'EC'").toString(), "NO");
  // No has no rule of its own: it takes the whole numbers its column holds.
  prompter().clearLog();
  EXPECT_TRUE(w->TDBGrid2->SetText(0, w->TDBGrid2->ColumnIndex("No"), "7"));
  EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join("\n").toStdString();
  EXPECT_FALSE(w->TDBGrid2->SetText(0, w->TDBGrid2->ColumnIndex("No"), "7.5"));
  EXPECT_EQ(prompter().messages(), QStringList{kw::session::kInvalidCellMessage});
  EXPECT_FALSE(w->TDBGrid2->SetText(0, w->TDBGrid2->ColumnIndex("FIXED"), "maybe"));
}

TEST_F(ClassWindows, ClimateCoefficientsAreWeightsFromZeroToOne) {
  f.setClimateCoeff(1, 0, 0);
  AddRow(f.db(), "COUNTRY", {{"COUNTRYID", "SE"}, {"NAME", "Sweden"}});
  auto* w = windows().ShowClimateCoeff(f.s);
  EXPECT_EQ(w->windowTitle(), "Form1");
  const struct {
    const char* text;
    bool taken;
  } cases[] = {{"0", true}, {"1", true}, {"1.5", false}, {"-0.1", false}};
  for (const auto& c : cases)
    EXPECT_EQ(w->TDBGrid1->SetText(0, w->TDBGrid1->ColumnIndex("YESTERDAY"), c.text), c.taken) << c.text;
  // A row typed for another country is stored for it and not shown here again.
  ASSERT_TRUE(TypeNewRow(*w->TDBGrid1, {"COUNTRYID", "TODAY"}, {"SE", "0.5"}));
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(windows().ShowClimateCoeff(f.s)->TDBGrid1->RowCount(), 1);
  EXPECT_EQ(f.db().scalar("SELECT TODAY FROM CLIMATECOEFF WHERE COUNTRYID = 'SE'").toDouble(), 0.5);
}
