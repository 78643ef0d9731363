// The demo's profiles remade from its metered customers with their recipes: planes A, B and S stay
// the documented ones, within what a profile of three customers' days can hold.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <cmath>
#include <map>
#include <vector>

#include "customertypes/reanalysis.h"
#include "fixtures.h"
#include "session/current_case.h"
#include "session/hvector.h"

using namespace kw;
using kw::test::TestEnv;

namespace {

// A profile's planes of the winter load types with a band of their own, by
// "day type/season/band" and plane letter; the winter model is straight within its bands, so
// its planes are what an analysis of the customers' days gives back.
using Planes = std::map<QString, std::map<QString, std::vector<float>>>;

Planes WinterPlanes(session::Connection& db, const QString& customer, const QString& tariff) {
  Planes out;
  QSqlQuery q = db.query(
      "SELECT DAYTYPEID, SEASONID, TEMPBANDID, TYPE, HMAX, HMIN, HVECTOR, INTERVALS FROM TOTALLOADDATA "
      "WHERE CUSTOMERID = ? AND TARIFFID = ? AND SEASONID = 'WINTER' AND TEMPBANDID <> '*'",
      {customer, tariff});
  while (q.next()) {
    out[q.value(0).toString() + "/" + q.value(1).toString() + "/" + q.value(2).toString()][q.value(3).toString()] =
        *session::DecodeHVector(q.value(4).toFloat(), q.value(5).toFloat(), q.value(6).toByteArray(),
                                q.value(7).toInt());
  }
  return out;
}

double Sum(const std::vector<float>& v) {
  double s = 0;
  for (const float x : v) s += x;
  return s;
}

}  // namespace

// Each type's recipe names the demo's metered database, so the run asks for no file. Planes A and B
// come back as documented: the three customers carry their type's load exactly in every hour.
// Plane S is their spread, estimated from the days of each load type: an hour of a load type of k
// days gets 3 (k − 2) degrees of freedom from three customers, so a band of 20 days holds each
// hour's S to about ±10 % and the sum over its 24 hours to ±2 %; over a winter's load types
// together (some 400 degrees of freedom an hour) to ±1 %. Besides that sampling, S pools the
// band's days, colder or milder than the band's typical temperature at which the documented S
// stands, which moves it by a few percent. So S is held to 10 % over each type's winter and to
// 12 % on the working days of the very cold band; a band of three days (Sunday, very cold) is not
// held, its 3 degrees of freedom an hour leave it ±25 %.
TEST(DemoProfilesRemade, KeepTheirPlanesABAndSAsDocumented) {
  TestEnv env;
  env.openDemoDatabase();
  session::Session& s = env.session;
  ASSERT_NE(session::ReadCurrentCase(s), session::kCaseFailed);
  struct Type {
    const char* id;
    const char* tariff;
  };
  const Type types[] = {{"HOUSE_EH", "H1"}, {"HOUSE_NH", "H1"}, {"CABIN", "H1"}, {"OFFICE", "C1"}, {"SHOP", "C1"}};
  std::map<QString, Planes> documented;
  std::vector<customertypes::CustomerTypeKey> keys;
  for (const Type& t : types) {
    documented[t.id] = WinterPlanes(s.MainConnection, t.id, t.tariff);
    keys.push_back({t.id, t.tariff});
  }
  customertypes::ReanalyseCustomerTypes(s, keys, [](const QString&) {});
  EXPECT_TRUE(env.prompter.fileRequests.empty()) << "no file to look for";
  EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
  for (const Type& t : types) {
    SCOPED_TRACE(t.id);
    const Planes remade = WinterPlanes(s.MainConnection, t.id, t.tariff);
    ASSERT_EQ(remade.size(), 9u) << "three day types in three bands";
    ASSERT_EQ(remade.size(), documented[t.id].size());
    double spread = 0, documentedSpread = 0;
    for (const auto& [loadType, planes] : remade) {
      SCOPED_TRACE(loadType.toStdString());
      const auto& doc = documented[t.id][loadType];
      for (const char* plane : {"A", "B"}) {
        EXPECT_NEAR(Sum(planes.at(plane)) / Sum(doc.at(plane)), 1.0, 0.05) << plane;
      }
      const double sRatio = Sum(planes.at("S")) / Sum(doc.at("S"));
      if (loadType == "WORKDAY/WINTER/VERYCOLD") {
        EXPECT_NEAR(sRatio, 1.0, 0.12);
      }
      spread += Sum(planes.at("S"));
      documentedSpread += Sum(doc.at("S"));
    }
    EXPECT_NEAR(spread / documentedSpread, 1.0, 0.10) << "S over the winter";
  }
}
