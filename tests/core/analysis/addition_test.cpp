// The statistical addition of the customers' regressions into the planes of one load type,
// worked by hand on results held in memory (one interval a day).

#include <gtest/gtest.h>

#include "analysis/statistical_addition.h"

using namespace kw::analysis;
using Kind = LoadTypePlanes::Kind;

namespace {

// One customer's result for load type 2 (band MILD, typical 5 degrees); days 0 gives none.
struct Customer {
  float gradient;
  float value;
  float sd;
  int days;
  bool result = true;
};

CustomerResults Results(const std::vector<Customer>& customers) {
  CustomerResults r;
  r.Intervals = 1;
  r.NumLoadTypes = 2;
  for (const Customer& c : customers) {
    CustomerResult one(QString::number(r.Count() + 1), 1, 2);
    one.Days[1] = c.days;
    if (c.result) {
      one.Gradient[one.Cell(2, 0)] = c.gradient;
      one.ValueAt0[one.Cell(2, 0)] = c.value;
      one.ResidualSd[one.Cell(2, 0)] = c.sd;
    }
    r.Customers.push_back(one);
  }
  return r;
}

struct Calendar {
  kw::model::CalendarDefinition d;
  kw::model::TempBandTable bands;
  explicit Calendar(const QString& band = QStringLiteral("MILD")) {
    d.MaxLoadType = 2;
    d.LoadTypeSeasonId = {"", "WINTER", "WINTER"};
    d.LoadTypeDaytypeId = {"", "WD", "WD"};
    d.LoadTypeTempBandId = {"", "*", band};
    d.LoadTypeBandNo = {0, 1, 2};
    bands.bands.push_back({"*", -50, 50, 0, "*"});
    bands.bands.push_back({band, 0, 50, 5, "WINTER"});
  }
};

struct Case {
  const char* name;
  std::vector<Customer> customers;
  int n;
  Kind outcome;
  double m;
  int mR;
  float a, b, s, h;
};

const Customer kNone{0, 0, 0, 2, false};

}  // namespace

TEST(AddUpLoadType, PlanesOfHandWorkedCases) {
  const std::vector<Customer> three{{0.3f, 1, 0.1f, 3}, {0.6f, 2, 0.2f, 4}, {0.9f, 3, 0.2f, 5}};
  std::vector<Customer> fourOneWithout = three;
  fourOneWithout.push_back(kNone);
  const Case cases[] = {
      // Every customer contributes: A and B are means per customer (B at 5 degrees), S the root of
      // the mean residual variance; t(2) = 4.3027.
      {"all contribute", three, 3, Kind::Profile, 3, 3, 0.6f, 5.0f, 0.173205f, 0.430266f},
      // One in four without a result: m = N × n / NC = 3, the same planes.
      {"one without result", fourOneWithout, 4, Kind::Profile, 3, 3, 0.6f, 5.0f, 0.173205f, 0.430266f},
      // Another number of customers given at the prompt: m = 6, t(5) = 2.5706.
      {"six customers", three, 6, Kind::Profile, 6, 6, 0.3f, 2.5f, 0.122474f, 0.128529f},
      // Single days only: S from the spread of the values about B, √(2 / 1) / √1.
      {"single days", {{0, 1, 0, 1}, {0, 3, 0, 1}}, 2, Kind::Profile, 2, 2, 0, 2, 1.414214f, 12.70615f},
      // m = 1.2 rounds to one effective customer: the planes stand without a band.
      {"one effective customer",
       {{0, 1, 0.1f, 1}, {0, 3, 0.1f, 1}, kNone, kNone, kNone},
       3,
       Kind::Profile,
       1.2,
       1,
       0,
       3.333333f,
       0.129099f,
       0},
      {"m of 1", {{0.3f, 1, 0.1f, 3}, kNone}, 2, Kind::TooSmall, 0, 0, 0, 0, 0, 0},
      // Days metered, but no customer with a result.
      {"no result at all", {kNone, kNone}, 2, Kind::TooSmall, 0, 0, 0, 0, 0, 0},
  };
  const Calendar cal;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadTypePlanes p = AddUpLoadType(Results(c.customers), cal.d, cal.bands, 2, c.n);
    ASSERT_EQ(p.Outcome, c.outcome);
    if (c.outcome != Kind::Profile) continue;
    EXPECT_NEAR(p.m, c.m, 1e-9);
    EXPECT_EQ(p.mR, c.mR);
    EXPECT_NEAR(p.A[0], c.a, 1e-4);
    EXPECT_NEAR(p.B[0], c.b, 1e-4);
    EXPECT_NEAR(p.S[0], c.s, 1e-4);
    EXPECT_NEAR(p.H[0], c.h, 1e-4);
  }
}

TEST(AddUpLoadType, CountsObservationsAndTheInterval) {
  const Calendar cal;
  const LoadTypePlanes p = AddUpLoadType(Results({{0.3f, 1, 0.1f, 3}, kNone}), cal.d, cal.bands, 2, 4);
  EXPECT_EQ(p.Observations, 5);
  EXPECT_EQ(p.MaxInterval, 1);
  const LoadTypePlanes small = AddUpLoadType(Results({{0.3f, 1, 0.1f, 3}, kNone, kNone}), cal.d, cal.bands, 2, 3);
  EXPECT_EQ(small.Outcome, Kind::TooSmall);
  EXPECT_EQ(small.Contributing, 1);
}

TEST(AddUpLoadType, ALoadTypeWithoutDaysIsReportedUnlessItsBandIsTheWildcard) {
  const CustomerResults none = Results({{0, 0, 0, 0, false}});
  EXPECT_EQ(AddUpLoadType(none, Calendar().d, Calendar().bands, 2, 2).Outcome, Kind::NoData);
  const Calendar wildcard(QStringLiteral("*"));
  EXPECT_EQ(AddUpLoadType(none, wildcard.d, wildcard.bands, 2, 2).Outcome, Kind::Unreported);
}
