#include "metered/register_updates.h"

#include <gtest/gtest.h>

#include <QFile>

#include "held_database.h"
#include "metered_fixture.h"
#include "session/text_file.h"

using namespace kw::metered;
using kw::session::Button;
using kw::test::MeteredFixture;
using kw::test::RegisterValue;

namespace {

const QString kHousehold = QString::fromUtf8("HUSHOLDNING");
const QString kBusiness = QString::fromUtf8("NÆRING");

// An MVS line whose non-empty fields 19 … 41 are given; the fields before are filled.
QString MvsText(const QString& ean, const QString& tariff, const QString& endDate = "2006-12-31",
                const QString& name = "Nordmann, Ola") {
  QStringList f;
  for (int i = 1; i <= 18; ++i) f << QString("f%1").arg(i);
  f << ean << name << "Storgata"
    << "12" << tariff;
  for (int i = 24; i <= 30; ++i) f << QString("x%1").arg(i);
  f << "K-1"
    << "x32"
    << "kraft"
    << "9000"
    << "Nordby";
  for (int i = 36; i <= 40; ++i) f << QString("x%1").arg(i);
  f << endDate;
  return f.join(';');
}

struct Register : MeteredFixture {
  Register() {
    addCustomer("A", 1, {{"EAN", "707057500000000011"}, {"NAME", "Old A"}, {"Kraft", "K"}, {"KUNDENR", "1"}});
    addCustomer("B", 2, {{"EAN", "707057500000000022"}, {"NAME", "Old B"}, {"Kraft", "K"}, {"KUNDENR", "2"}});
  }
  QString file(const QString& name, const QStringList& lines) {
    const QString path = model.env.path(name);
    kw::session::WriteTextFile(path, lines.join("\r\n") + "\r\n");
    return path;
  }
  QStringList snapshot() {
    QStringList rows;
    QSqlQuery q = db().query("SELECT * FROM SINGLECUSTINFO ORDER BY SINGLECUSTID");
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < 20; ++i) cells << q.value(i).toString();
      rows << cells.join('|');
    }
    return rows;
  }
};

}  // namespace

TEST(CisRegisterEntry, TariffCustomerTypeAndBlanksByTheRegisterTableRules) {
  struct Case {
    QVariantMap row;
    QString nettariff, styring, kundetype, name;
  };
  const Case cases[] = {
      {{{"RESEPTID", " OHSMS "}, {"OHTEU", 1}, {"AVRPULJENR", 15}, {"ETTERNAMN", "Berg"}, {"FORNAMN", "Ola"}},
       "OHTEU",
       "SKUS",
       kHousehold,
       "Berg Ola"},
      {{{"RESEPTID", "OHSMS"}, {"OHTEM", "1"}, {"OHTEU", 0}, {"AVRPULJENR", "3"}}, "OHTEM", "SKMS", kBusiness, " "},
      {{{"RESEPTID", "OHSMS"}}, "OHSMS", "SKMS", "", " "},
      {{{"RESEPTID", "X"}, {"AVRPULJENR", 18.0}}, "OH", "SKUS", kHousehold, " "},
  };
  for (const Case& c : cases) {
    const kw::session::SingleCustRegisterEntry e = CisRegisterEntry(c.row);
    EXPECT_EQ(e.Nettariff, c.nettariff);
    EXPECT_EQ(e.Styring, c.styring);
    EXPECT_EQ(e.Kundetype, c.kundetype);
    EXPECT_EQ(e.Name, c.name);
    EXPECT_EQ(e.Kraft, " ");
    EXPECT_EQ(e.Adress, " ");
    EXPECT_EQ(e.SluttDato, QDate(2006, 1, 1));
  }
}

TEST(ReadCisData, UpdatesCustomersFoundByTheirMeteringPointAndKeepsTheOthers) {
  Register r;
  r.db().exec(
      "CREATE TABLE \"Respons ZKW  ny 2005\" (MAALEPUNKTID VARCHAR(20), KUNDENR VARCHAR(20), ETTERNAMN VARCHAR(50), "
      "FORNAMN VARCHAR(50), ADRESSE VARCHAR(50), KHUSNR VARCHAR(10), POSTNR VARCHAR(10), POSTSTAD VARCHAR(50), "
      "RESEPTID VARCHAR(10), OHTEM INTEGER, OHTEU INTEGER, AVRPULJENR VARCHAR(5))");
  kw::test::AddRow(r.db(), "Respons ZKW  ny 2005",
                   {{"MAALEPUNKTID", "00000011"},
                    {"KUNDENR", "900"},
                    {"ETTERNAMN", "Berg"},
                    {"FORNAMN", "Kari"},
                    {"ADRESSE", "Fjellveien"},
                    {"RESEPTID", "OHSMS"},
                    {"AVRPULJENR", "4"}});
  EXPECT_TRUE(ReadCisData(r.s, r.db()));
  EXPECT_EQ(RegisterValue(r.db(), "A", "NAME"), "Berg Kari");
  EXPECT_EQ(RegisterValue(r.db(), "A", "Nettariff"), "OHSMS");
  EXPECT_EQ(RegisterValue(r.db(), "A", "Kundetype"), kHousehold);
  EXPECT_EQ(RegisterValue(r.db(), "A", "KUNDENR"), "900");
  EXPECT_EQ(RegisterValue(r.db(), "A", "SluttDato"), "2006-01-01");
  EXPECT_EQ(RegisterValue(r.db(), "B", "NAME"), "Old B") << "no register row for its metering point";
  EXPECT_EQ(r.s.Selection.SelectedSingleCustId, "B");
  EXPECT_TRUE(r.prompter().log.empty());
}

TEST(ReadCisData, MissingRegisterTableIsSaidOnceAndChangesNothing) {
  Register r;
  const QStringList before = r.snapshot();
  EXPECT_FALSE(ReadCisData(r.s, r.db()));
  EXPECT_EQ(r.prompter().messages(), QStringList{"The single customer database has no table Respons ZKW  ny 2005."});
  EXPECT_EQ(r.snapshot(), before);
}

TEST(UpdateFromMvsFile, BlanksTheRegisterThenWritesEachLineByItsEan) {
  Register r;
  const QString path = r.file("kis.mvs", {"header;line;without;customers", MvsText("707057500000000011", "ohteu"),
                                          MvsText("707057500000000099", "OH")});
  r.prompter().answer(Button::Ok);
  EXPECT_TRUE(UpdateFromMvsFile(r.s, r.db(), path));
  EXPECT_EQ(r.prompter().questions(), QStringList{"3 records read."});
  EXPECT_EQ(RegisterValue(r.db(), "A", "Nettariff"), "OHTEU");
  EXPECT_EQ(RegisterValue(r.db(), "A", "Kundetype"), kHousehold);
  EXPECT_EQ(RegisterValue(r.db(), "A", "Styring"), "SKUS");
  EXPECT_EQ(RegisterValue(r.db(), "A", "Kraft"), "KRAFT");
  EXPECT_EQ(RegisterValue(r.db(), "A", "SluttDato"), "2006-12-31");
  // B's EAN is in no line: its register columns are blank, NAME kept.
  EXPECT_EQ(RegisterValue(r.db(), "B", "Kraft"), " ");
  EXPECT_EQ(RegisterValue(r.db(), "B", "KUNDENR"), " ");
  EXPECT_EQ(RegisterValue(r.db(), "B", "NAME"), "Old B");

  // A second run of the file leaves the register as the first one did.
  const QStringList once = r.snapshot();
  r.prompter().answer(Button::Ok);
  EXPECT_TRUE(UpdateFromMvsFile(r.s, r.db(), path));
  EXPECT_EQ(r.snapshot(), once);
}

TEST(UpdateFromMvsFile, FieldRulesOfALine) {
  // Any code off the household list is business under metered control.
  const MvsLine business = ReadMvsLine(MvsText("707057500000000011", "XY"));
  EXPECT_EQ(business.Entry.Kundetype, kBusiness);
  EXPECT_EQ(business.Entry.Styring, "SKMS");
  EXPECT_EQ(business.Entry.SingleCustId, "00000011");
  // An empty field counts: one among the first 18, or an empty name, moves nothing after it.
  QString emptyFields = MvsText("707057500000000011", "ohtem", "2006-12-31", "");
  emptyFields.replace("f3;", ";");
  const MvsLine kept = ReadMvsLine(emptyFields);
  EXPECT_EQ(kept.Ean, "707057500000000011");
  EXPECT_EQ(kept.Entry.Name, " ");
  EXPECT_EQ(kept.Entry.Adress, "Storgata");
  EXPECT_EQ(kept.Entry.GateNr, "12");
  EXPECT_EQ(kept.Entry.Nettariff, "OHTEM");
  EXPECT_EQ(kept.Entry.KundeNr, "K-1");
  EXPECT_EQ(kept.Entry.PostSted, "Nordby");
  EXPECT_EQ(kept.Entry.SluttDato, QDate(2006, 12, 31));
  // An end date that is no date stays empty, whatever the line before held.
  EXPECT_FALSE(ReadMvsLine(MvsText("707057500000000011", "OH", "soon")).Entry.SluttDato.isValid());
}

// An end date that is no date, on the line of a customer, keeps that customer's stored end date
// while the line's other fields and the file's other lines are stored; the line is named after the
// update. A heading, or a line of a metering point no customer has, is passed over unnamed.
TEST(UpdateFromMvsFile, AnEndDateThatIsNoDateKeepsTheStoredOneAndNamesItsLine) {
  for (const QString date : {"2006-02-30", "31.12.06x", "soon"}) {
    SCOPED_TRACE(date.toStdString());
    Register r;
    r.db().exec("UPDATE SINGLECUSTINFO SET SluttDato = '2005-06-30'");
    const QString heading = MvsText("EAN", "TARIFF", "SLUTTDATO");
    const QString other = MvsText("707057500000000099", "OH", "2006-02-30");
    const QString line = MvsText("707057500000000011", "OHSMS", date, "Berg, Kari");
    const QString path = r.file("kis.mvs", {heading, other, line, MvsText("707057500000000022", "OH", "2007-01-31")});
    r.prompter().answer(Button::Ok);
    EXPECT_TRUE(UpdateFromMvsFile(r.s, r.db(), path));
    EXPECT_EQ(r.prompter().messages(),
              QStringList{"In file: " + path + "\nThe end date " + date + " is no date\n Lineno :3 Line: " + line +
                          "\nThese customers keep the end date they had."});
    EXPECT_EQ(r.prompter().questions(), QStringList{"4 records read."});
    EXPECT_EQ(RegisterValue(r.db(), "A", "SluttDato"), "2005-06-30");
    EXPECT_EQ(RegisterValue(r.db(), "A", "NAME"), "Berg, Kari");
    EXPECT_EQ(RegisterValue(r.db(), "A", "Nettariff"), "OHSMS");
    EXPECT_EQ(RegisterValue(r.db(), "A", "KUNDENR"), "K-1");
    EXPECT_EQ(RegisterValue(r.db(), "B", "SluttDato"), "2007-01-31");
  }
}

TEST(UpdateFromMvsFile, UnreadableLineOrMissingColumnChangesNothing) {
  Register r;
  const QStringList before = r.snapshot();
  QString damaged = MvsText("707057500000000011", "OH");
  damaged[5] = QChar(0);
  EXPECT_FALSE(UpdateFromMvsFile(r.s, r.db(), r.file("bad.mvs", {MvsText("707057500000000022", "OH"), damaged})));
  ASSERT_EQ(r.prompter().messages().size(), 1);
  EXPECT_TRUE(r.prompter().messages().front().contains("holds bytes that no text file holds (line 2)"))
      << r.prompter().messages().front().toStdString();
  EXPECT_EQ(r.snapshot(), before);

  MeteredFixture old(false);  // a register without the register columns
  old.addCustomer("A", -1);
  EXPECT_FALSE(UpdateFromMvsFile(old.s, old.db(), r.file("ok.mvs", {MvsText("707057500000000011", "OH")})));
  ASSERT_EQ(old.prompter().messages().size(), 1);
  EXPECT_TRUE(
      old.prompter().messages().front().startsWith("The table SINGLECUSTINFO of the single customer "
                                                   "database has no column EAN, GATENR"));
}

// A sound MVS file while another program holds the metered database (for writing, or whole) is
// told by the one in-use message, naming no line, and changes nothing; once the database is free
// it is stored.
TEST(UpdateFromMvsFile, ADatabaseAnotherProgramHoldsIsToldOnceAndChangesNothing) {
  using Hold = kw::test::OtherProgram::Hold;
  for (const Hold hold : {Hold::Reserved, Hold::Exclusive}) {
    SCOPED_TRACE(hold == Hold::Exclusive ? "held whole" : "held for writing");
    Register r;
    const QStringList before = r.snapshot();
    const QString path = r.file("kis.mvs", {MvsText("707057500000000011", "OH")});
    {
      kw::test::OtherProgram other(r.db(), 20, hold);
      EXPECT_FALSE(UpdateFromMvsFile(r.s, r.db(), path));
    }
    EXPECT_EQ(r.prompter().texts(), QStringList{kw::test::kInUse + "\nNothing of the file is stored."});
    EXPECT_EQ(r.snapshot(), before);
    r.prompter().answer(Button::Ok);
    EXPECT_TRUE(UpdateFromMvsFile(r.s, r.db(), path));
    EXPECT_NE(r.snapshot(), before);
  }
}

// End dates written day first, read here (month first): a day above 12 in any line tells the
// order of all of them; without one the user is asked.
TEST(UpdateFromMvsFile, TheFileTellsTheOrderOfItsEndDates) {
  {
    Register r;
    const QString path = r.file("kis.mvs", {MvsText("707057500000000011", "OH", "01.02.2007"),
                                            MvsText("707057500000000099", "OH", "13.02.2007")});
    r.prompter().answer(Button::Ok);
    EXPECT_TRUE(UpdateFromMvsFile(r.s, r.db(), path));
    EXPECT_EQ(r.prompter().questions(), QStringList{"2 records read."});
    EXPECT_EQ(RegisterValue(r.db(), "A", "SluttDato"), "2007-02-01");
  }
  Register r;
  const QString path = r.file("kis.mvs", {MvsText("707057500000000011", "OH", "01.02.2007")});
  r.prompter().answer(Button::Yes).answer(Button::Ok);
  EXPECT_TRUE(UpdateFromMvsFile(r.s, r.db(), path));
  ASSERT_EQ(r.prompter().questions().size(), 2);
  EXPECT_TRUE(r.prompter().questions()[0].contains("01.02.2007"));
  EXPECT_EQ(RegisterValue(r.db(), "A", "SluttDato"), "2007-02-01");
}
