// The demo's metered database, written beside the demo main database.
#include "demo/demo_metered.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "fixtures.h"
#include "metered/metered_database.h"
#include "model/metered_data.h"
#include "session/demo_database.h"

using namespace kw::session;

// Creates the demo main database and checks that its metered database is written beside it. It
// then opens that database through the metered-data window with a path pattern that names no file,
// and expects the window to take the demo file's path and use aliases. The data holds one row per
// customer per day, 365 each, all with the same interval count and some days marked estimated.
// After one customer's rows are deleted and the connection closed, a second demo set-up in the
// same folder must leave the file as it is, (customers − 1) × 365 rows, with nothing asked of the
// user.
TEST(DemoMeteredDatabase, AYearOfHourlyDaysOfAFewCustomersOpenedByTheMeteredWindow) {
  kw::test::TestEnv env;
  const QString main = env.path("kwentra_demo.db");
  CreateDemoDatabase(main);
  const QString metered = DemoMeteredDatabasePath(main);
  ASSERT_TRUE(QFile::exists(metered));

  Session& s = env.session;
  s.MainConnection.open(main);
  s.MeteredLoadDbPath = "single*.db";  // the settings name no file
  s.Case.IntervalsPerDay = 24;
  kw::session::MeteredDatabase db;
  ASSERT_EQ(kw::metered::OpenMeteredDatabase(s, db), kw::metered::MeteredOpening::Opened);
  EXPECT_EQ(s.MeteredLoadDbPath, metered);
  EXPECT_TRUE(db.UsesAlias);
  const int customers = db.scalar("SELECT COUNT(*) FROM SINGLECUSTINFO").toInt();
  EXPECT_GE(customers, 3);
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM METEREDDATA").toInt(), customers * 365);
  EXPECT_EQ(db.scalar("SELECT COUNT(DISTINCT INTERVALS) FROM METEREDDATA").toInt(), 1);
  EXPECT_GT(db.scalar("SELECT COUNT(*) FROM METEREDDATA WHERE ESTIMATED = 1").toInt(), 0);
  // A household with electric heating uses more in January than in July.
  const kw::model::SingleCustInfo house = kw::model::ReadSingleCustInfo(db, "H1001", false);
  ASSERT_TRUE(house.Found);
  std::vector<float> january(31 * 24), july(31 * 24);
  const float winter = kw::model::ReadMeteredData(s, db, january, "H1001", house.Alias, QDate(2025, 1, 1),
                                                  QDate(2025, 1, 31), 0, 0, false, kw::model::DayRead::Energy)
                           .Energy;
  const float summer = kw::model::ReadMeteredData(s, db, july, "H1001", house.Alias, QDate(2025, 7, 1),
                                                  QDate(2025, 7, 31), 0, 0, false, kw::model::DayRead::Energy)
                           .Energy;
  EXPECT_GT(winter, 2 * summer);
  EXPECT_GT(summer, 0);

  // A second demo set-up in the folder keeps the metered database the user may have changed.
  db.exec("DELETE FROM METEREDDATA WHERE ALIAS = 1");
  db.close();
  CreateDemoDatabase(env.path("kwentra_demo2.db"));
  Connection again;
  again.open(metered);
  EXPECT_EQ(again.scalar("SELECT COUNT(*) FROM METEREDDATA").toInt(), (customers - 1) * 365);
  EXPECT_TRUE(env.prompter.log.empty());
}
