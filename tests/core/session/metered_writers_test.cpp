#include "session/metered_writers.h"

#include <gtest/gtest.h>

#include "session/schema.h"
#include "session_fixture.h"

using namespace kw::session;
using kw::test::TestEnv;

namespace {

// A session with a new metered database open.
struct Fixture {
  TestEnv env;
  Session& s = env.session;
  kw::session::MeteredDatabase db;

  explicit Fixture(bool withAlias = true) {
    const QString path = env.path("single.db");
    if (withAlias) {
      CreateDatabaseFile(path, DatabaseKind::Metered);
      db.open(path);
    } else {
      // An older register: no ALIAS, no BuildingType.
      db.create(path);
      db.exec(
          "CREATE TABLE SINGLECUSTINFO (SINGLECUSTID VARCHAR(50) NOT NULL PRIMARY KEY, NAME VARCHAR(50), "
          "CLIMATEID VARCHAR(8), TARIFFID VARCHAR(20), ADRESS VARCHAR(50), ENDUSEID VARCHAR(4))");
      db.exec(
          "CREATE TABLE SINGLECUSTCLASS (CUSTOMERID VARCHAR(20), TARIFFID VARCHAR(20), SINGLECUSTID VARCHAR(50), "
          "ENDUSEID VARCHAR(20) DEFAULT '', NAME VARCHAR(50))");
    }
    db.UsesAlias = withAlias;
  }

  QStringList rows(const QString& table, const QString& columns) const {
    return kw::test::RowTexts(db, "SELECT " + columns + " FROM " + table + " ORDER BY 1");
  }

  bool info(const QString& id, int& added, int alias, QString name = {}, const QString& endUse = {},
            QString address = {}, const QString& building = {}) {
    return updatesinglecustinfo(s, db, id, added, "18700", "T", alias, name, endUse, address, building);
  }
};

const char* kInfoColumns = "SINGLECUSTID, ALIAS, NAME, CLIMATEID, TARIFFID, ADRESS, ENDUSEID, BuildingType";

}  // namespace

TEST(MeteredWriters, NewCustomersGetDefaultsKnownOnesOnlyTheirAliasAndExtras) {
  Fixture f;
  int added = 0;
  QString name, address;
  ASSERT_TRUE(updatesinglecustinfo(f.s, f.db, " C1 ", added, "18700", "T", 4, name, "", address, ""));
  EXPECT_EQ(name, "C1");
  EXPECT_EQ(address, "?");
  const QString longName(60, 'n');
  ASSERT_TRUE(f.info("C2", added, 5, longName, "", "Street 1"));
  EXPECT_EQ(added, 2);

  // A known customer keeps name, climate, tariff and address; ALIAS, end use and building type change.
  ASSERT_TRUE(updatesinglecustinfo(f.s, f.db, "C1", added, "X", "Y", 9, name = "Other", "LIGHTING-AND-MORE-THAN-20",
                                   address = "Road 2", "Villa"));
  EXPECT_EQ(added, 2);
  EXPECT_EQ(f.rows("SINGLECUSTINFO", kInfoColumns),
            (QStringList{"C1|9|C1|18700|T|?|LIGHTING-AND-MORE-TH|Villa",
                         "C2|5|" + QString(50, 'n') + "|18700|T|Street 1|<null>|<null>"}));
  EXPECT_TRUE(f.env.prompter.log.empty());
}

TEST(MeteredWriters, ARegisterWithoutAliasGetsNone) {
  Fixture f(false);
  int added = 0;
  ASSERT_TRUE(f.info("C1", added, 7, "", "HEATING"));
  ASSERT_TRUE(f.info("C1", added, 8));
  AddSingleCustClass(f.db, "HH", "T", "C1", 7, "Name", "");
  EXPECT_EQ(f.rows("SINGLECUSTINFO", "SINGLECUSTID, ENDUSEID"), QStringList{"C1|HEAT"});
  EXPECT_EQ(f.rows("SINGLECUSTCLASS", "CUSTOMERID, SINGLECUSTID"), QStringList{"HH|C1"});
  EXPECT_TRUE(f.env.prompter.log.empty());
}

TEST(MeteredWriters, AnEndUseIdIsCutOnlyToASizeTheRegisterDeclares) {
  // Registers made by other programs may declare ENDUSEID without a size.
  const struct {
    const char* declared;
    QString stored;
  } cases[] = {{"VARCHAR(4)", "HEAT"}, {"TEXT", "HEATING-FLOOR"}, {"", "HEATING-FLOOR"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.declared);
    Fixture f(false);
    f.db.exec("ALTER TABLE SINGLECUSTINFO DROP COLUMN ENDUSEID");
    f.db.exec(QString("ALTER TABLE SINGLECUSTINFO ADD COLUMN ENDUSEID %1").arg(c.declared));
    int added = 0;
    ASSERT_TRUE(f.info("C1", added, 0, "", "HEATING-FLOOR"));
    ASSERT_TRUE(f.info("C2", added, 0));
    ASSERT_TRUE(f.info("C2", added, 0, "", "HEATING-FLOOR"));
    EXPECT_EQ(f.rows("SINGLECUSTINFO", "SINGLECUSTID, ENDUSEID"), (QStringList{"C1|" + c.stored, "C2|" + c.stored}));
    EXPECT_TRUE(f.env.prompter.log.empty());
  }
}

TEST(MeteredWriters, AColumnTheRegisterLacksFailsOnItsOwnAndTheRowIsStillWritten) {
  // An older register: no BuildingType, no register fields, and here no ENDUSEID either.
  Fixture f(false);
  f.db.exec("ALTER TABLE SINGLECUSTINFO DROP COLUMN ENDUSEID");
  const auto missing = [](const QString& column) {
    return "Error in updatesinglecustinfo: The table SINGLECUSTINFO has no column " + column + ".";
  };
  int added = 0;
  EXPECT_TRUE(f.info("C1", added, 0, "", "HEAT", "", "Villa"));
  EXPECT_EQ(added, 1);
  EXPECT_EQ(f.rows("SINGLECUSTINFO", "SINGLECUSTID, NAME, CLIMATEID, TARIFFID, ADRESS"),
            QStringList{"C1|C1|18700|T|?"});
  EXPECT_EQ(f.env.prompter.messages(), (QStringList{missing("ENDUSEID"), missing("BuildingType")}));

  // By EAN (here by id): each field the register lacks is its own failing step; NAME and ADRESS
  // are written.
  f.env.prompter.log.clear();
  SingleCustRegisterEntry e;
  e.SingleCustId = "C1";
  e.Name = "Owner";
  e.Adress = "Street 1";
  EXPECT_TRUE(UpdateSingleCustRegisterByEan(f.s, f.db, e, false, ""));
  EXPECT_EQ(f.rows("SINGLECUSTINFO", "SINGLECUSTID, NAME, ADRESS"), QStringList{"C1|Owner|Street 1"});
  QStringList fields;
  for (const char* c :
       {"GATENR", "POSTNR", "POSTSTED", "Styring", "Kundetype", "Kraft", "Nettariff", "KUNDENR", "SluttDato"})
    fields << missing(c);
  EXPECT_EQ(f.env.prompter.messages(), fields);

  // UpdateSingleCustRegister stops at the first, storing nothing.
  f.env.prompter.log.clear();
  e.SingleCustId = "C2";
  EXPECT_FALSE(UpdateSingleCustRegister(f.s, f.db, e));
  EXPECT_EQ(f.rows("SINGLECUSTINFO", "SINGLECUSTID"), QStringList{"C1"});
  EXPECT_EQ(f.env.prompter.messages(), QStringList{missing("ADRESSE_1")});
}

TEST(MeteredWriters, ClassMembersWithAndWithoutEndUse) {
  Fixture f;
  AddSingleCustClass(f.db, "HH ", "T", "C1", 3, QString(60, 'x'), "LIGHT");
  AddSingleCustClass(f.db, "HH", "T", "C1", 3, "again", "");        // a member with any end use exists
  AddSingleCustClass(f.db, "HH", "T", " C1", 3, "heat", "HEAT");    // another end use is another member
  AddSingleCustClass(f.db, "HH", "T", "C1", 3, "again", "LIGHT ");  // exists
  EXPECT_EQ(f.rows("SINGLECUSTCLASS", "ENDUSEID, CUSTOMERID, SINGLECUSTID, ALIAS, NAME"),
            (QStringList{"HEAT|HH|C1|3|heat", "LIGHT|HH|C1|3|" + QString(50, 'x')}));
  f.db.exec("DROP TABLE SINGLECUSTCLASS");
  EXPECT_THROW(AddSingleCustClass(f.db, "HH", "T", "C2", 1, "", ""), DbError);
}

TEST(MeteredWriters, RegisterFieldsAreOverwrittenByIdOrByMeteringPoint) {
  Fixture f;
  SingleCustRegisterEntry e;
  e.SingleCustId = "C1 ";
  e.Name = QString(55, 'a');
  e.Adress = "Street 1";
  e.Adresse1 = "c/o";
  e.PostNr = "0150";
  e.PostSted = "Oslo";
  e.Styring = "S";
  e.Kundetype = "K";
  e.Kraft = "P";
  e.Nettariff = "N1";
  e.GateNr = "12";
  e.KundeNr = "99";
  e.SluttDato = QDate(2010, 5, 1);
  const char* columns =
      "SINGLECUSTID, EAN, NAME, ADRESS, ADRESSE_1, GATENR, POSTNR, POSTSTED, Styring, Kundetype, "
      "Kraft, Nettariff, KUNDENR, SluttDato";

  ASSERT_TRUE(UpdateSingleCustRegister(f.s, f.db, e));
  EXPECT_EQ(f.rows("SINGLECUSTINFO", columns),
            QStringList{"C1|<null>|" + QString(50, 'a') + "|Street 1|c/o|<null>|0150|Oslo|S|K|P|N1|<null>|<null>"});

  // Without an EAN the customer is found by id; every field is overwritten, also with empty text.
  SingleCustRegisterEntry empty;
  empty.SingleCustId = "C1";
  ASSERT_TRUE(UpdateSingleCustRegisterByEan(f.s, f.db, empty, false, ""));
  EXPECT_EQ(f.rows("SINGLECUSTINFO", columns), QStringList{"C1|<null>|||c/o|||||||||<null>"});

  // A metering point no customer has: nothing happens unless adding is asked for; an added row
  // keeps its EAN and is found by it next time.
  e.SingleCustId = "00001234";
  ASSERT_TRUE(UpdateSingleCustRegisterByEan(f.s, f.db, e, false, "707000000000001234"));
  EXPECT_EQ(f.rows("SINGLECUSTINFO", "SINGLECUSTID").size(), 1);
  ASSERT_TRUE(UpdateSingleCustRegisterByEan(f.s, f.db, e, true, " 707000000000001234 "));
  e.Kraft = "Q";
  ASSERT_TRUE(UpdateSingleCustRegisterByEan(f.s, f.db, e, true, "707000000000001234"));
  EXPECT_EQ(f.rows("SINGLECUSTINFO", "SINGLECUSTID, EAN, ADRESSE_1, GATENR, Kraft, KUNDENR, SluttDato"),
            (QStringList{"00001234|707000000000001234|<null>|12|Q|99|2010-05-01", "C1|<null>|c/o||||<null>"}));
  EXPECT_TRUE(f.env.prompter.log.empty());

  f.db.exec("DROP TABLE SINGLECUSTINFO");
  EXPECT_FALSE(UpdateSingleCustRegister(f.s, f.db, e));
  EXPECT_FALSE(UpdateSingleCustRegisterByEan(f.s, f.db, e, true, ""));
  EXPECT_EQ(f.env.prompter.messages().size(), 2);
}
