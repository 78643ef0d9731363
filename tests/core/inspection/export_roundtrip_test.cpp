// The day text and the week-day text this program writes are files its own imports read: a
// customer's days exported and imported into an emptied metered database come back on the same
// dates with the same values, New Year days in a week of the previous year included.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include "import_fixture.h"
#include "inspection/export_days.h"
#include "metered/day_file_readers.h"

using namespace kw::inspection;
using kw::metered::DayWriter;
using kw::metered::FileOutcome;
using kw::metered::ImportProgress;
using kw::metered::TextSource;
using kw::test::ImportFixture;

namespace {

// A customer to export: its id and alias, and a run of consecutive days starting at first.
struct Stored {
  QString id;
  int alias;
  QDate first;
  int days;
};

// Half steps from 0, so that the week-day text's one decimal writes them exactly and zero comes
// out as the picture's lone decimal mark.
std::vector<float> HalfSteps(int n) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = 0.5f * static_cast<float>(i);
  return v;
}

// Rounds to one decimal, which absorbs the packing's small error so values compare exactly with
// the half steps; 0.4999 becomes 0.5.
std::vector<float> Rounded(std::vector<float> v) {
  for (float& x : v) x = std::round(x * 10.0f) / 10.0f;
  return v;
}

}  // namespace

TEST(ExportRoundTrip, DayAndWeekDayTextImportBackOntoTheirDates) {
  // Both runs cross a New Year; the id "A 1" holds a space, which must survive as one cell.
  const std::vector<Stored> stored{{"A 1", 1, QDate(2004, 12, 30), 6}, {"B", 2, QDate(2008, 12, 27), 6}};
  const struct {
    DayExportFormat format;
    std::function<void(TextSource&, DayWriter&, ImportProgress&)> read;
  } formats[] = {
      {DayExportFormat::DayText,
       [](TextSource& s, DayWriter& w, ImportProgress& p) { kw::metered::ReadDayFile(s, 1, w, p); }},
      {DayExportFormat::WeekDayText,
       [](TextSource& s, DayWriter& w, ImportProgress& p) { kw::metered::ReadWeekDayFile(s, false, 1, w, p); }},
  };
  for (const auto& format : formats) {
    SCOPED_TRACE(static_cast<int>(format.format));
    ImportFixture f;
    std::vector<ExportCustomer> customers;
    for (const Stored& c : stored) {
      f.addCustomer(c.id, c.alias);
      f.addDays(c.id, c.alias, c.first, c.days, HalfSteps(24));
      customers.push_back({c.id, c.alias});
    }
    QFile file(f.model.env.path("days.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Six days for each of the two customers.
    EXPECT_EQ(WriteCustomerDays(f.s, f.db(), customers, format.format, ExportIdSource::GridRow, file).DaysWritten, 12);
    file.close();

    // Both tables are emptied, so the import must recreate the customers as well as their days.
    f.db().exec("DELETE FROM METEREDDATA");
    f.db().exec("DELETE FROM SINGLECUSTINFO");
    ASSERT_EQ(f.import(file.fileName(), format.read), FileOutcome::Stored) << f.messages().join('\n').toStdString();
    // Twelve rows show the import adds no days and drops none.
    EXPECT_EQ(f.rows(), 12);
    for (const Stored& c : stored) {
      for (int d = 0; d < c.days; ++d) {
        const QDate date = c.first.addDays(d);
        EXPECT_EQ(Rounded(f.day(c.id, date).values), HalfSteps(24))
            << c.id.toStdString() << " " << date.toString(Qt::ISODate).toStdString();
      }
    }
  }
}

TEST(ExportRoundTrip, QuarterHoursComeBackAsHourlyMeans) {
  // A quarter-hour case whose 96 stored values are 0, 0.5, …, 47.5.
  ImportFixture f(true, 15);
  f.addCustomer("Q", 3);
  f.addDays("Q", 3, QDate(2005, 1, 1), 1, HalfSteps(96));
  QFile file(f.model.env.path("quarters.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  WriteCustomerDays(f.s, f.db(), {{"Q", 3}}, DayExportFormat::DayText, ExportIdSource::DayRow, file);
  file.close();

  f.db().exec("DELETE FROM METEREDDATA");
  f.db().exec("DELETE FROM SINGLECUSTINFO");
  ASSERT_EQ(f.import(file.fileName(),
                     [](TextSource& s, DayWriter& w, ImportProgress& p) { kw::metered::ReadDayFile(s, 1, w, p); }),
            FileOutcome::Stored)
      << f.messages().join('\n').toStdString();
  std::vector<float> means(24);
  // Hour h comes back as the mean of 0.5·4h, …, 0.5·(4h+3), which is 0.5·(4h+1.5); for hour 0 that
  // is 0.75.
  for (int h = 0; h < 24; ++h) means[static_cast<size_t>(h)] = 0.5f * (4.0f * static_cast<float>(h) + 1.5f);
  const std::vector<float> back = f.day("Q", QDate(2005, 1, 1)).values;
  ASSERT_EQ(back.size(), 24u);
  for (int h = 0; h < 24; ++h) EXPECT_NEAR(back[static_cast<size_t>(h)], means[static_cast<size_t>(h)], 1e-2) << h;
}

TEST(ExportRoundTrip, AnHourWithAMissingQuarterIsWrittenMissingAndImportsBackSo) {
  // An hourly case; a quarter-hour day whose tenth hour lacks one quarter.
  const QDate day(2005, 3, 1);
  std::vector<float> quarters(96, 8.0f);
  // Quarter 37 lies in hour 37 / 4 = 9, the tenth hour; in the hourly case that hour is expected
  // as -100 and the others as 8.
  quarters[37] = -100;
  std::vector<float> hours(24, 8.0f);
  hours[9] = -100;
  const struct {
    DayExportFormat format;
    // The tenth hour as each format writes it: the day text's general number, the week-day text's
    // one-decimal picture and XML's two decimals.
    QString hourCell;                                                    // the tenth hour as the format writes it
    std::function<void(TextSource&, DayWriter&, ImportProgress&)> read;  // none: no import reads the format
  } formats[] = {
      {DayExportFormat::DayText, "-100",
       [](TextSource& s, DayWriter& w, ImportProgress& p) { kw::metered::ReadDayFile(s, 1, w, p); }},
      {DayExportFormat::WeekDayText, "-100.",
       [](TextSource& s, DayWriter& w, ImportProgress& p) { kw::metered::ReadWeekDayFile(s, false, 1, w, p); }},
      {DayExportFormat::Xml, "-100.00", {}},
  };
  for (const auto& format : formats) {
    SCOPED_TRACE(static_cast<int>(format.format));
    ImportFixture f(true, 60);
    f.addCustomer("Q", 3);
    f.addDays("Q", 3, day, 1, quarters);
    QFile file(f.model.env.path("missing.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    WriteCustomerDays(f.s, f.db(), {{"Q", 3}}, format.format, ExportIdSource::DayRow, file,
                      QLocale(QLocale::English, QLocale::UnitedStates));
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    const QChar separator = format.format == DayExportFormat::Xml ? ' ' : '\t';
    // The cell is matched with a separator on each side, so only a whole cell counts.
    EXPECT_TRUE(text.contains(separator + format.hourCell + separator)) << text.toStdString();
    // XML has no reader, so its check ends with the text.
    if (!format.read) continue;

    f.db().exec("DELETE FROM METEREDDATA");
    ASSERT_EQ(f.import(file.fileName(), format.read), FileOutcome::Stored) << f.messages().join('\n').toStdString();
    const std::vector<float> back = f.day("Q", day).values;
    ASSERT_EQ(back.size(), 24u);
    for (int h = 0; h < 24; ++h) EXPECT_NEAR(back[static_cast<size_t>(h)], hours[static_cast<size_t>(h)], 1e-2) << h;
  }
}
