// The two days a year on which summer time moves the clock, as meters keeping local time measure
// them (the day it begins has 23 hours, the day it ends goes through 02:00–03:00 twice), through
// the metered-data window's imports as the user runs them: every reader stores them as the 24 hours
// that a GS2 series in normal time lays onto them, the skipped hour 0 and the repeated one holding
// both passes.

#include <gtest/gtest.h>

#include <QMap>
#include <QSqlQuery>
#include <cmath>

#include "excel_files.h"
#include "metered_program.h"
#include "session/dates.h"
#include "session/hvector.h"

using kw::gui::metered::FrmSingleCust;
using kw::session::Button;
using kw::test::MeteredProgram;

namespace {

using Days = QMap<QPair<QString, QDate>, std::vector<float>>;

// Every stored day of a database keyed by ALIAS, by customer and date, as decoded; rounded to
// `decimals` when given (packing leaves a small step).
Days StoredDays(MeteredProgram& p, int decimals = -1) {
  Days days;
  QSqlQuery q = p.meteredDb().query(
      "SELECT SINGLECUSTINFO.SINGLECUSTID, DATO, HMAX, HMIN, HVECTOR, INTERVALS FROM METEREDDATA "
      "JOIN SINGLECUSTINFO USING (ALIAS)");
  while (q.next()) {
    std::vector<float> v = *kw::session::DecodeHVector(q.value(2).toFloat(), q.value(3).toFloat(),
                                                       q.value(4).toByteArray(), q.value(5).toInt());
    if (decimals >= 0) {
      const float scale = std::pow(10.0f, static_cast<float>(decimals));
      for (float& x : v) x = std::round(x * scale) / scale;
    }
    days.insert({q.value(0).toString(), QDate::fromString(q.value(1).toString().left(10), Qt::ISODate)}, v);
  }
  return days;
}

std::vector<float> StoredDay(MeteredProgram& p, const QString& id, const QDate& day, int decimals = 1) {
  return StoredDays(p, decimals).value({id, day});
}

const QDate kSpring(2025, 3, 30);   // summer time begins at 02:00
const QDate kAutumn(2025, 10, 26);  // and ends at 03:00, going back to 02:00

// The hours of 2025 as meters on local time go through them: the hour that begins n hours after
// 1 January 00:00 normal time is an hour later in local time within summer time (from 02:00 normal
// time on 30 March to 02:00 normal time on 26 October).
struct LocalHour {
  int n;  // normal hours from the start of the year
  QDate day;
  int hour;  // 0 … 23 of local time
};
std::vector<LocalHour> LocalHours() {
  const QDateTime year = kw::session::WallClock(QDate(2025, 1, 1));
  const QDateTime summer = kw::session::WallClock(kSpring, QTime(2, 0));
  const QDateTime winter = kw::session::WallClock(kAutumn, QTime(2, 0));
  std::vector<LocalHour> hours;
  for (int n = 0; n < 365 * 24; ++n) {
    const QDateTime normal = year.addSecs(n * 3600);
    const QDateTime local = normal >= summer && normal < winter ? normal.addSecs(3600) : normal;
    hours.push_back({n, local.date(), local.time().hour()});
  }
  return hours;
}

// The five customers: the first three are the channels of the logger 4711, named as its import
// names them.
const QStringList kCustomers{"4711-1/2025-01-1", "4711-2/2025-01-1", "4711-3/2025-01-1", "M4", "M5"};

// Customer c's hour n in 23 kWh/h: a logger measures it as 100 A.
int Units(int c, int n) { return 1 + (7 * c + n) % 11; }
QString Value(int c, int n) { return QString::number(23 * Units(c, n)); }

// The days every file should leave: each hour of local time in its place, the skipped hour 0 and
// the repeated one both passes.
Days ExpectedDays(const std::vector<LocalHour>& hours) {
  Days days;
  for (int c = 0; c < kCustomers.size(); ++c) {
    for (const LocalHour& h : hours) {
      std::vector<float>& day = days[{kCustomers[c], h.day}];
      day.resize(24);
      day[static_cast<size_t>(h.hour)] += static_cast<float>(23 * Units(c, h.n));
    }
  }
  return days;
}

// Each hour's values of the local days, in the order measured.
QMap<QDate, std::vector<int>> ByLocalDay(const std::vector<LocalHour>& hours) {
  QMap<QDate, std::vector<int>> days;
  for (const LocalHour& h : hours) days[h.day].push_back(h.n);
  return days;
}

struct YearFile {
  QString name;
  QStringList customers;  // those it holds
  std::function<void(MeteredProgram&, FrmSingleCust&, bool daysStored)> import;
};

std::vector<YearFile> YearFiles(MeteredProgram& p) {
  const std::vector<LocalHour> hours = LocalHours();
  const QMap<QDate, std::vector<int>> days = ByLocalDay(hours);
  std::vector<YearFile> files;

  // Twelve monthly GS2 files in normal time, as meters deliver them: a summer month's last value
  // is the first hour of the next month's first day.
  QStringList months;
  for (int m = 1; m <= 12; ++m) {
    const QDate first(2025, m, 1);
    const int from = static_cast<int>(QDate(2025, 1, 1).daysTo(first)) * 24;
    const int to = static_cast<int>(QDate(2025, 1, 1).daysTo(first.addMonths(1))) * 24;
    QStringList lines{"##START-MESSAGE"};
    for (int c = 0; c < kCustomers.size(); ++c) {
      QStringList values;
      for (int n = from; n < to; ++n) values << Value(c, n);
      lines << "##TIME-SERIES"
            << "#REFERENCE=" + kCustomers[c] << "#UNIT=kWh"
            << "#START=" + first.toString("yyyy-MM-dd") + ".00:00:00"
            << "#STOP=" + first.addMonths(1).toString("yyyy-MM-dd") + ".00:00:00"
            << "#STEP=0000-00-00.01:00:00"
            << "#VALUE=<" + values.join(' ') + ">";
    }
    lines << "##END-MESSAGE";
    months << p.write(QString("month%1.gs2").arg(m), lines);
  }
  files.push_back({"GS2 months", kCustomers, [months](MeteredProgram& p, FrmSingleCust& w, bool) {
                     p.prompter.answerFiles(months);
                     MeteredProgram::ChooseInDialog();
                     w.MnuImportGS2TS->trigger();
                   }});

  // An hour file: each line stamped at the end of its hour of local time, 03:00 twice in autumn.
  QStringList hourLines{"DATE\t" + kCustomers.join('\t')};
  for (const LocalHour& h : hours) {
    QStringList line{h.day.toString("yyyy-MM-dd") + QString(" %1:00").arg(h.hour + 1, 2, 10, QChar('0'))};
    for (int c = 0; c < kCustomers.size(); ++c) line << Value(c, h.n);
    hourLines << line.join('\t');
  }
  const QString hourFile = p.write("hours.txt", hourLines);
  files.push_back({"hour file", kCustomers, [hourFile](MeteredProgram& p, FrmSingleCust& w, bool) {
                     p.prompter.answerFiles({hourFile}).answer(Button::Yes);
                     MeteredProgram::ChooseInDialog();
                     w.MnuImportTimeFile->trigger();
                   }});

  // Day-format files of hours and of quarter hours (each hour's mean its value): a line per
  // customer and day, 23 and 25 hours on the days the clock changes.
  for (const int perHour : {1, 4}) {
    QStringList labels{"SINGLECUSTID", "DATE", "INTERVALS"};
    for (int i = 1; i <= 25 * perHour; ++i) labels << QString::number(i);
    QStringList lines{labels.join('\t')};
    for (int c = 0; c < kCustomers.size(); ++c) {
      for (auto d = days.cbegin(); d != days.cend(); ++d) {
        QStringList line{kCustomers[c], d.key().toString(Qt::ISODate),
                         QString::number(static_cast<int>(d.value().size()) * perHour)};
        for (const int n : d.value()) {
          for (int q = 0; q < perHour; ++q)
            line << (perHour == 1 ? Value(c, n) : QString::number(23 * Units(c, n) + q - 1.5));
        }
        lines << line.join('\t');
      }
    }
    const QString path = p.write(QString("day%1.txt").arg(perHour), lines);
    files.push_back({perHour == 1 ? "day format of hours" : "day format of quarter hours", kCustomers,
                     [path](MeteredProgram& p, FrmSingleCust& w, bool) {
                       p.prompter.answerFiles({path});
                       MeteredProgram::ChooseInDialog();
                       w.MnuImport->trigger();
                     }});
  }

  // A week-day file with a column for the 25th hour: empty but on the day summer time ends; the
  // day it begins leaves the last two empty.
  {
    QStringList labels{"SINGLECUSTID", "YEAR", "WEEKNO", "DAYINWEEK"};
    for (int i = 1; i <= 25; ++i) labels << QString::number(i);
    QStringList lines{labels.join('\t')};
    for (int c = 0; c < kCustomers.size(); ++c) {
      for (auto d = days.cbegin(); d != days.cend(); ++d) {
        int isoYear = 0;
        const int week = d.key().weekNumber(&isoYear);
        QStringList line{kCustomers[c], QString::number(isoYear), QString::number(week),
                         QString::number(d.key().dayOfWeek())};
        for (const int n : d.value()) line << Value(c, n);
        while (line.size() < labels.size()) line << "";
        lines << line.join('\t');
      }
    }
    const QString path = p.write("week.csv", lines);
    files.push_back({"week-day file", kCustomers, [path](MeteredProgram& p, FrmSingleCust& w, bool) {
                       p.prompter.answerDefault().answerFiles({path});
                       emit w.MnuImportTresan->triggered();
                     }});
  }

  // Day-format files without INTERVALS whose columns run to a 25th hour (each line fills the hours
  // its day has), and one of quarter hours under hour labels H-hh/k to H-25/4 with an INTERVALS cell.
  for (const bool hourLabels : {false, true}) {
    const int perHour = hourLabels ? 4 : 1;
    QStringList labels{"SINGLECUSTID", "DATE"};
    if (hourLabels) labels << "INTERVALS";
    for (int h = 1; h <= 25; ++h) {
      for (int k = 1; k <= perHour; ++k)
        labels << (hourLabels ? QString("H-%1/%2").arg(h, 2, 10, QChar('0')).arg(k) : QString::number(h));
    }
    QStringList lines{labels.join('\t')};
    for (int c = 0; c < kCustomers.size(); ++c) {
      for (auto d = days.cbegin(); d != days.cend(); ++d) {
        QStringList line{kCustomers[c], d.key().toString(Qt::ISODate)};
        if (hourLabels) line << QString::number(static_cast<int>(d.value().size()) * perHour);
        for (const int n : d.value()) {
          for (int q = 0; q < perHour; ++q)
            line << (perHour == 1 ? Value(c, n) : QString::number(23 * Units(c, n) + q - 1.5));
        }
        if (!hourLabels) {
          while (line.size() < labels.size()) line << "";
        }
        lines << line.join('\t');
      }
    }
    const QString path = p.write(hourLabels ? "dayhours.txt" : "day25.txt", lines);
    files.push_back({hourLabels ? "day format of H-hh/k labels" : "day format of 25 columns", kCustomers,
                     [path](MeteredProgram& p, FrmSingleCust& w, bool) {
                       p.prompter.answerFiles({path});
                       MeteredProgram::ChooseInDialog();
                       w.MnuImport->trigger();
                     }});
  }

  // Star records at the clock's hours: none of 02:00 on the day summer time begins, two on the day
  // it ends.
  {
    QStringList records;
    for (int c = 0; c < kCustomers.size(); ++c) {
      for (const LocalHour& h : hours)
        records
            << QString("%1*%2*%3*%4*").arg(kCustomers[c], h.day.toString("dd.MM.yy")).arg(h.hour).arg(Value(c, h.n));
    }
    const QString path = p.write("star.txt", records);
    files.push_back({"star records", kCustomers, [path](MeteredProgram& p, FrmSingleCust& w, bool) {
                       p.prompter.answerDefault().answerFiles({path});
                       emit w.MnuImportFjarnossFile->triggered();
                     }});
  }

  // ABB files, one a day named by it, a line of 7-character cells a customer: 23 on the day summer
  // time begins, 25 on the day it ends.
  {
    QStringList abbFiles;
    for (auto d = days.cbegin(); d != days.cend(); ++d) {
      QStringList lines{"ABB export"};
      for (int c = 0; c < kCustomers.size(); ++c) {
        QString line = kCustomers[c].leftJustified(20, ' ') + "kWh  ";
        for (const int n : d.value()) line += Value(c, n).rightJustified(7, ' ');
        lines << line;
      }
      abbFiles << p.write(d.key().toString("ddMMyy") + ".txt", lines);
    }
    files.push_back({"ABB files", kCustomers, [abbFiles](MeteredProgram& p, FrmSingleCust& w, bool) {
                       p.prompter.answerFiles(abbFiles);
                       emit w.MnuImportABB->triggered();
                     }});
  }

  // PVE lines (an empty DUMMY cell, so that the short id M4 stays as it is): 23 values on the day
  // summer time begins, 25 on the day it ends.
  {
    QStringList lines;
    for (int c = 0; c < kCustomers.size(); ++c) {
      for (auto d = days.cbegin(); d != days.cend(); ++d) {
        int isoYear = 0;
        const int week = d.key().weekNumber(&isoYear);
        QStringList line{"", kCustomers[c], QString::number(isoYear), QString::number(week),
                         QString::number(d.key().dayOfWeek())};
        for (const int n : d.value()) line << Value(c, n);
        lines << line.join(',');
      }
    }
    const QString path = p.write("year.pve", lines);
    files.push_back({"PVE file", kCustomers, [path](MeteredProgram& p, FrmSingleCust& w, bool) {
                       p.prompter.answerDefault().answerFiles({path});
                       emit w.MnuImportPVE->triggered();
                     }});
  }

  // A Nord Pool PO file of M4 in MWh/h without totals: the spring hour's field empty, 25 hours in
  // autumn.
  {
    QStringList lines{"HD;PO;2025;"};
    for (auto d = days.cbegin(); d != days.cend(); ++d) {
      int isoYear = 0;
      const int week = d.key().weekNumber(&isoYear);
      QStringList fields{
          "FB", "PO", QString::number(isoYear), QString::number(week), QString::number(d.key().dayOfWeek()),
          "NO", "NOK"};
      const bool spring = d.value().size() == 23;
      for (std::size_t h = 0; h < d.value().size(); ++h) {
        if (spring && h == 2) fields << "";
        fields << QString::number(23 * Units(3, d.value()[h]) / 1000.0, 'f', 3);
      }
      lines << fields.join(';');
    }
    const QString path = p.write("m4.sdv", lines);
    files.push_back({"Nord Pool file", {"M4"}, [path](MeteredProgram& p, FrmSingleCust& w, bool) {
                       p.prompter.answerText("M4,1870,H4").answerFiles({path});
                       emit w.MnuImportNordpool->triggered();
                     }});
  }

  // The logger 4711, whose clock keeps local time: a record at the start of each hour, 02:00 twice
  // in autumn, three currents.
  {
    QStringList lines{"SmartReader export", "Time;I1;I2;I3"};
    for (const LocalHour& h : hours) {
      QStringList line{kw::session::WallClock(h.day, QTime(h.hour, 0)).toString("yyyy-MM-dd HH:mm")};
      for (int c = 0; c < 3; ++c) line << QString::number(100 * Units(c, h.n));
      lines << line.join(';');
    }
    const QString path = p.write("4711.asc", lines);
    files.push_back({"logger", kCustomers.mid(0, 3), [path](MeteredProgram& p, FrmSingleCust& w, bool stored) {
                       p.prompter.answerFiles({path});
                       // Asked for each channel whose customer has days already.
                       if (stored) p.prompter.answer(Button::Yes).answer(Button::Yes).answer(Button::Yes);
                       MeteredProgram::ChooseInDialog();
                       w.MnuImportSmartreader->trigger();
                     }});
  }
  return files;
}

}  // namespace

// A year of five customers in every file shape, in local time: whatever file comes first, and after
// each file, every stored day is the 24 hours the meter measured; the days are the same value for
// value in the end.
TEST(ChangeDaysThroughTheWindow, AYearInLocalTimeLeavesTheSameDaysWhicheverFileComesFirst) {
  const Days expected = ExpectedDays(LocalHours());
  std::vector<Days> finals;
  for (const bool gs2First : {true, false}) {
    SCOPED_TRACE(gs2First ? "GS2 first" : "GS2 last");
    MeteredProgram p;
    FrmSingleCust& w = p.open();
    std::vector<YearFile> files = YearFiles(p);
    if (!gs2First) std::reverse(files.begin(), files.end());
    QSet<QString> covered;
    for (const YearFile& f : files) {
      SCOPED_TRACE(f.name.toStdString());
      f.import(p, w, !covered.isEmpty());
      for (const QString& id : f.customers) covered.insert(id);
      for (const QString& m : p.prompter.messages()) {
        EXPECT_TRUE(m.endsWith("records are updated in SINGLECUSTOMER") || m.startsWith("Data read from date:") ||
                    m.startsWith("The database currently in use is not holding end use metered load"))
            << m.toStdString();
      }
      p.prompter.clearLog();
      ASSERT_TRUE(p.prompter.allAnswered());
      const Days stored = StoredDays(p, 1);
      EXPECT_EQ(stored.size(), covered.size() * 365);
      int wrong = 0;
      for (auto d = stored.cbegin(); d != stored.cend(); ++d) {
        if (d.value() == expected.value(d.key())) continue;
        if (++wrong <= 3) {
          ADD_FAILURE() << d.key().first.toStdString() << " " << d.key().second.toString(Qt::ISODate).toStdString()
                        << " " << testing::PrintToString(d.value()) << " expected "
                        << testing::PrintToString(expected.value(d.key()));
        }
      }
      EXPECT_EQ(wrong, 0);
    }
    finals.push_back(StoredDays(p));
  }
  EXPECT_TRUE(finals[0] == finals[1]);
}

// A Nord Pool PO line of the day summer time begins leaves its third hour empty; one of the day it
// ends gives 25 hours before the day's total. Both are stored as their 24 hours; an ordinary line
// with its total stays as it was.
TEST(ChangeDaysThroughTheWindow, NordPoolLinesOfBothChangeDaysKeepTheirHoursInPlace) {
  MeteredProgram p;
  FrmSingleCust& w = p.open();
  const auto line = [](int week, const QStringList& hours) {
    double total = 0;
    for (const QString& h : hours) total += h.toDouble();
    return QString("FB;PO;2025;%1;7;NO;NOK;").arg(week) + hours.join(';') + ";" + QString::number(total);
  };
  QStringList ordinary, spring, autumn;
  for (int h = 1; h <= 24; ++h) ordinary << QString::number(h);
  for (int h = 1; h <= 24; ++h) spring << (h == 3 ? QString() : QString::number(h));
  for (int h = 1; h <= 25; ++h) autumn << QString::number(h);
  // 23 March, 30 March and 26 October 2025 are the Sundays of weeks 12, 13 and 43.
  const QString file = p.write("po.sdv", {"HD;PO;2025;", line(12, ordinary), line(13, spring), line(43, autumn)});
  p.prompter.answerText("NORD,1870,H4").answerFiles({file});
  emit w.MnuImportNordpool->triggered();
  EXPECT_TRUE(p.prompter.messages().isEmpty()) << p.prompter.messages().join('\n').toStdString();
  std::vector<float> hours;
  for (int h = 1; h <= 24; ++h) hours.push_back(1000.0f * static_cast<float>(h));
  EXPECT_EQ(StoredDay(p, "NORD", QDate(2025, 3, 23), 0), hours);
  hours[2] = 0;
  EXPECT_EQ(StoredDay(p, "NORD", kSpring, 0), hours);
  hours[2] = 7000;  // 3 + 4
  for (int h = 3; h < 24; ++h) hours[static_cast<size_t>(h)] = 1000.0f * static_cast<float>(h + 2);
  EXPECT_EQ(StoredDay(p, "NORD", kAutumn, 0), hours);
}

// A customer workbook of local time: on the day summer time ends two rows end the third hour, on
// the day it begins none does.
TEST(ChangeDaysThroughTheWindow, AWorkbookInLocalTimeStoresBothChangeDaysWhole) {
  MeteredProgram p;
  FrmSingleCust& w = p.open();
  const auto serial = [](const QDate& day, int hour) {
    return static_cast<double>(QDate(1899, 12, 30).daysTo(day)) + hour / 24.0;
  };
  std::vector<std::pair<double, double>> rows;
  for (const QDate& day : {kSpring, kAutumn}) {
    const int hours = day == kSpring ? 23 : 25;
    for (int i = 1; i <= hours; ++i) {
      // Rows end their hour: 01:00, 02:00, then 04:00 in spring; 03:00 twice in autumn.
      const int end = day == kSpring ? (i <= 2 ? i : i + 1) : (i <= 3 ? i : i - 1);
      rows.emplace_back(end == 24 ? serial(day.addDays(1), 0) : serial(day, end), i);
    }
  }
  const QString book = p.env.path("LOCAL.xlsx");
  ASSERT_TRUE(kw::test::WriteTwoColumnWorkbook(book, rows, 10));
  p.prompter.answerFiles({book});
  emit w.MnuImportExcel->triggered();
  EXPECT_TRUE(p.prompter.messages().isEmpty()) << p.prompter.messages().join('\n').toStdString();
  std::vector<float> spring{1, 2, 0};
  for (int v = 3; v <= 23; ++v) spring.push_back(static_cast<float>(v));
  EXPECT_EQ(StoredDay(p, "LOCAL", kSpring), spring);
  std::vector<float> autumn{1, 2, 3 + 4};
  for (int v = 5; v <= 25; ++v) autumn.push_back(static_cast<float>(v));
  EXPECT_EQ(StoredDay(p, "LOCAL", kAutumn), autumn);
}

// A HOBO logger through the day summer time ends: one whose clock keeps normal time and that starts
// within summer time (its records belong an hour later until the change), and one whose clock keeps
// local time and records each quarter hour (going back from 03:00 to 02:00). Only the first record
// of each pass through an hour counts; the repeated hour holds both passes, and every later reading
// keeps its hour.
TEST(ChangeDaysThroughTheWindow, HoboLoggersKeepEveryHourThroughTheDaySummerTimeEnds) {
  const QDateTime change = kw::session::WallClock(kAutumn, QTime(2, 0));  // normal time
  for (const bool localClock : {false, true}) {
    SCOPED_TRACE(localClock ? "local time, quarter hours" : "normal time, hours");
    MeteredProgram p;
    FrmSingleCust& w = p.open();
    // From 24 to 28 October in normal time; the first record of each hour of local time reads its
    // number of hours from the start, the others 99.
    QStringList lines{"Date Time\tCurrent"};
    QMap<QPair<QDate, int>, float> hours;
    const QDateTime start = kw::session::WallClock(QDate(2025, 10, 24));
    for (QDateTime t = start; t < kw::session::WallClock(QDate(2025, 10, 28)); t = t.addSecs(localClock ? 900 : 3600)) {
      const QDateTime local = t < change ? t.addSecs(3600) : t;
      const int current = local.time().minute() == 0 ? static_cast<int>(start.secsTo(t) / 3600) % 17 + 1 : 99;
      lines << (localClock ? local : t).toString("MM/dd/yy HH:mm") + "\t" + QString::number(current);
      if (current != 99) hours[{local.date(), local.time().hour()}] += 0.23f * static_cast<float>(current);
    }
    p.prompter.answerFiles({p.write("hobo.txt", lines)});
    MeteredProgram::ChooseInDialog();
    w.MnuImportHobo->trigger();
    const QString id = "HOBO-1/2025-10-24";
    for (const QDate& day : {QDate(2025, 10, 25), kAutumn, QDate(2025, 10, 27)}) {
      std::vector<float> expected;
      for (int h = 0; h < 24; ++h) expected.push_back(std::round(hours.value({day, h}) * 100) / 100);
      EXPECT_EQ(StoredDay(p, id, day, 2), expected) << day.toString(Qt::ISODate).toStdString();
    }
  }
}
