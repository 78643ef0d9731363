// The readable description of the demo model: how it is read, how its compact customer-type
// description becomes profile planes, and what a faulty description or an existing file does.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "demo/demo_builder.h"
#include "demo/demo_climate.h"
#include "demo/demo_model.h"
#include "demo/demo_profiles.h"
#include "demo/description_file.h"
#include "session/database.h"

using namespace kw::demo;

namespace {

// A copy of the built-in description in a folder of its own, with one file's text replaced.
QString CopyDescription(const QTemporaryDir& dir, const QString& file = {}, const QString& from = {},
                        const QString& to = {}) {
  // Copies every file of the built-in description into dir/description, reading each as UTF-8 and
  // writing it back. With no file named, no name matches, so the result is a plain copy.
  const QString folder = dir.filePath("description");
  QDir().mkpath(folder);
  for (const QString& name : QDir(BuiltInDemoDescription()).entryList(QDir::Files)) {
    QFile in(BuiltInDemoDescription() + "/" + name);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(in.readAll());
    if (name == file) {
      // The text to replace must be present. Otherwise the fault case would silently build the
      // unchanged description and pass for the wrong reason.
      EXPECT_TRUE(text.contains(from)) << from.toStdString();
      // QString::replace changes every occurrence in the file, not only the first.
      text.replace(from, to);
    }
    QFile out(folder + "/" + name);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
  }
  return folder;
}

// A fault put into the built-in description: in `file`, `from` replaced by `to`, and the message
// that refuses it.
struct Fault {
  const char* file;
  const char* from;
  const char* to;
  const char* message;
};

// Returns an empty array when the file cannot be opened.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Shows the parser's rules together. Section kinds are lowercased and keys are matched regardless
// of case and spacing. A trailing "# …" is cut from a value, and CRLF line ends are accepted.
TEST(DemoDescription, ParsesSectionsKeysAndComments) {
  const DescriptionFile f = ParseDescription("x.txt",
                                             "# heading\n"
                                             "[Customer  HOUSE_EH]\n"
                                             "name = Household   # a comment\n"
                                             "shape   WORKDAY = 1 2\n"
                                             "\n"
                                             "[holidays]\r\n"
                                             "fixed = 01-01 SUNDAY New Year's Day\r\n");
  // The "# heading" line is a comment and forms no section, so only two sections are read.
  ASSERT_EQ(f.sections.size(), 2u);
  const DescriptionSection& c = f.sections[0];
  EXPECT_EQ(c.kind, "customer");
  EXPECT_EQ(c.id, "HOUSE_EH");
  EXPECT_EQ(c.text("NAME"), "Household");
  ASSERT_NE(c.find("shape workday"), nullptr);
  EXPECT_EQ(c.find("shape workday")->line, 4);
  EXPECT_EQ(f.single("holidays").entries.front().value, "01-01 SUNDAY New Year's Day");
}

TEST(DemoDescription, FaultsNameTheirFileAndLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"name = x\n", "x.txt line 1: a line before the first section"},
      {"[a\n", "x.txt line 1: a section header ends with \"]\""},
      {"[a]\nno equals sign\n", "x.txt line 2: \"key = value\" expected"},
  };
  // Each text must throw a DemoError whose message gives the file name, the line and the fault.
  for (const auto& c : cases) {
    try {
      ParseDescription("x.txt", c.text);
      // Reaching this line means the faulty text was accepted.
      ADD_FAILURE() << c.text;
    } catch (const DemoError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(DemoDescription, AFaultyDescriptionStopsTheBuildAndLeavesNoFile) {
  const Fault cases[] = {
      {"customer_types.txt", "shape SUNDAY   = 0.68 0.58", "shape SUNDAY   = 0.58",
       "shape SUNDAY: 24 numbers expected, found 23"},
      {"calendar.txt", "weekdays = Saturday", "weekdays = Caturday", "unknown weekday \"Caturday\""},
      {"calendar.txt", "band   = WARM    12   50   16", "band   = WARM    11   50   16", "overlaps the band COOL"},
      {"case.txt", "HOUSE_NH     H1", "HOUSE_NH     C1", "the type has no profiles for C1"},
      {"end_uses.txt", "class         = HEAT", "class         = HOT", "unknown end-use class HOT"},
      {"end_uses.txt", "weights       = 0.50 0.40", "# 0.50 0.40", "\"weights\" is missing"},
      {"end_uses.txt", "no    = 2", "# no 2", "\"no\" is missing"},
      {"climate.txt", "warmest day  = 200", "# 200", "\"warmest day\" is missing"},
      {"case.txt", "days              = 365", "days = 365.5", "a whole number expected, not \"365.5\""},
      {"customer_types.txt", "sample         = 60", "sample = 60.5", "a whole number expected, not \"60.5\""},
      {"case.txt", "year              = 2025", "year = 6e23", "a whole number expected, not \"6e23\""},
      {"climate.txt", "mean         = 5.5", "mean = nan", "a number expected, not \"nan\""},
      {"climate.txt", "amplitude    = 10.5", "amplitude = -inf", "a number expected, not \"-inf\""},
      {"case.txt", "[owner 0]", "[owner zero]", "the owner id is a whole number"},
      {"calendar.txt", "easter = 50     SUNDAY    Whit Monday",
       "easter = 50 EVE Whit Monday\n[daytype EVE]\nname = Eve", "a holiday takes the day type of a weekday"},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    const QString folder = CopyDescription(dir, c.file, c.from, c.to);
    const QString db = dir.filePath("demo.db");
    try {
      // Each fault is copied into a fresh folder and built through BuildDemoDatabase. The error
      // must begin with the faulty file's name followed by " line ".
      BuildDemoDatabase(db, folder);
      ADD_FAILURE() << c.message;
    } catch (const DemoError& e) {
      EXPECT_TRUE(QString(e.what()).startsWith(QString(c.file) + " line ")) << e.what();
      EXPECT_TRUE(QString(e.what()).contains(c.message)) << e.what();
    }
    // A refused description must leave no database file behind, not even a partial one.
    EXPECT_FALSE(QFile::exists(db)) << c.message;
  }
}

// A grid with levels of its own ("[level GRID N]") holds the levels of its case's lines; a case
// whose grid has none takes those of the grids "[grids] ids" names, as the estimation does.
TEST(DemoDescription, AGridOfItsOwnHoldsTheLevelsOfItsCasesLines) {
  // In the built-in model, YEARS has five levels of its own, while TWO and NEW have three each.
  const DemoModel m = ReadDemoModel(BuiltInDemoDescription());
  EXPECT_EQ(m.levelsOf("YEARS").size(), 5u);
  EXPECT_EQ(m.levelsOf("TWO").size(), 3u);
  EXPECT_EQ(m.levelsOf("NEW").size(), 3u);
  const Fault cases[] = {
      {"case.txt", "line = 2  INDUSTRY", "line = 5  INDUSTRY", "case.txt line 44: line: no level of the case's grid"},
      {"grid.txt", "[level YEARS 5]", "[level YEARS 6]", "grid.txt: levels must run 1, 2, 3 … without gaps"},
      {"grid.txt", "ids = STANDARD TWO", "ids = STANDARD TWO YEARS",
       "grid.txt line 41: [level YEARS 1]: the grid YEARS takes the levels [level N]"},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    try {
      // Only the model is read here, so these faults are caught before any database is built. The
      // messages must match exactly, line numbers included.
      ReadDemoModel(CopyDescription(dir, c.file, c.from, c.to));
      ADD_FAILURE() << c.message;
    } catch (const DemoError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// Building from a copy and from the built-in description must give byte-identical files. Building
// again onto the existing file must throw a DbError and leave that file unchanged.
TEST(DemoDescription, SameDescriptionSameDatabaseAndAnExistingFileIsKept) {
  QTemporaryDir dir;
  const QString folder = CopyDescription(dir);
  const QString a = dir.filePath("a.db"), b = dir.filePath("b.db");
  BuildDemoDatabase(a, folder);
  BuildDemoDatabase(b, BuiltInDemoDescription());
  EXPECT_EQ(Bytes(a), Bytes(b));
  EXPECT_THROW(BuildDemoDatabase(a, folder), kw::session::DbError);
  EXPECT_EQ(Bytes(a), Bytes(b));
}

TEST(DemoDescription, PlanesFollowTheLoadCurveAroundTheTypicalTemperature) {
  DemoCustomerType t;
  t.id = "T";
  t.base = {{"WINTER", 1.0}};
  t.baseByDay = {{"SUNDAY", 2.0}};
  t.heating = 0.1;
  t.heatingBelow = 16;
  t.spread = 0.5;
  DayCurve shape{};
  shape.fill(1.0);
  shape[7] = 3.0;  // mean 13/12 before scaling
  t.shapes["*|*"] = shape;
  t.heatingShape.fill(2.0);
  t.coolingShape.fill(1.0);
  // The shape sums to 26 (23 ones and one 3), so its mean is 26/24. Normalising it gives 3/(26/24)
  // ≈ 2.77 at hour 7 and 1/(26/24) ≈ 0.92 at hour 0.
  const double h7 = 3.0 / (26.0 / 24.0), h0 = 1.0 / (26.0 / 24.0);

  // A band below the balance temperature: the full slope, B at the typical temperature.
  const DemoPlanes cold = CustomerTypePlanes(t, "WORKDAY", "WINTER", {"COLD", -10, 0, -5});
  // The COLD band's typical temperature is -5, so heating adds 0.1 × (16 − (−5)) = 2.1 to the
  // normalised shape.
  EXPECT_NEAR(cold.b[7], h7 + 0.1 * 21, 1e-9);
  EXPECT_NEAR(cold.b[0], h0 + 0.1 * 21, 1e-9);
  EXPECT_NEAR(cold.a[0], -0.1, 1e-9);
  // The third plane is the spread, 0.5, times B.
  EXPECT_NEAR(cold.s[7], 0.5 * cold.b[7], 1e-9);
  // The day type's factor scales the base part only.
  EXPECT_NEAR(CustomerTypePlanes(t, "SUNDAY", "WINTER", {"COLD", -10, 0, -5}).b[0], 2 * h0 + 2.1, 1e-9);
  // Across the balance temperature: the mean slope from 10 °C (the band's edge) to 18 °C.
  const DemoPlanes mild = CustomerTypePlanes(t, "WORKDAY", "WINTER", {"MILD", 10, 50, 13});
  // Of the 8 degrees from 10 to 18, only the 6 below 16 carry heating, so the slope is −0.1 × 6 /
  // 8 = −0.075.
  EXPECT_NEAR(mild.a[0], -0.1 * 6 / 8, 1e-9);
  // At the typical 13 °C, heating adds 0.1 × (16 − 13) = 0.3.
  EXPECT_NEAR(mild.b[0], h0 + 0.3, 1e-9);
  // No heating, no slope; a peak-scaled shape gives the base at its highest hour.
  t.heating = 0;
  t.peakScaled = true;
  const DemoPlanes flat = CustomerTypePlanes(t, "WORKDAY", "WINTER", DemoCalendar::AnyBand());
  EXPECT_EQ(flat.a[7], 0.0);
  // A peak-scaled shape is divided by its highest value, 3. Hour 7 therefore carries the whole
  // base of 1.0 and hour 0 carries a third of it.
  EXPECT_NEAR(flat.b[7], 1.0, 1e-12);
  EXPECT_NEAR(flat.b[0], 1.0 / 3, 1e-12);
}

TEST(DemoDescription, GeneratedTemperaturesFollowTheSeasons) {
  DemoClimate c;
  c.firstDay = QDate(2024, 1, 1);
  c.lastDay = QDate(2024, 12, 31);
  c.mean = 5;
  c.amplitude = 10;
  c.warmestDay = 200;
  c.winterNoise = 4;
  c.summerNoise = 2;
  c.persistence = 0.8;
  c.seed = 1;
  const std::vector<double> t = DemoTemperatures(c);
  // 2024 is a leap year, so the climate from 1 January to 31 December has 366 days.
  ASSERT_EQ(t.size(), 366u);
  double january = 0, july = 0;
  // Index 182 is 1 July 2024: 31 + 29 + 31 + 30 + 31 + 30 days come before it.
  for (int d = 0; d < 31; ++d) january += t[d] / 31, july += t[182 + d] / 31;
  EXPECT_LT(january, 0.0);
  EXPECT_GT(july, 10.0);
  // Every generated temperature is rounded to one decimal.
  for (double v : t) EXPECT_EQ(v, std::round(v * 10) / 10);
  c.seed = 2;
  // Changing only the seed must change the series.
  EXPECT_NE(DemoTemperatures(c), t);
}
