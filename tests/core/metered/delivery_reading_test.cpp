// A field of a metered line is an hour only where the delivery proves it: a total, a status or a
// flag is never stored as an hour, a line an hour short is refused whatever its neighbours carry, a
// total that differs from its hours costs them nothing, and a line that admits two readings with
// nothing in the delivery to prove one is refused naming both, alike in every reader. The files of
// one meter or logger in one import are read together: the days after a change, in the same file or
// in another file of the import, tell the meter's clock.

#include <gtest/gtest.h>

#include <functional>

#include "day_line_files.h"
#include "fake_metered_window.h"
#include "import_fixture.h"
#include "metered/day_file_readers.h"
#include "metered/import_commands.h"
#include "metered/local_days.h"
#include "metered/logger_readers.h"
#include "metered/record_readers.h"
#include "session/dates.h"
#include "session/format.h"

using namespace kw::metered;
using kw::session::GeneralDate;
using kw::test::AsStored;
using kw::test::ImportFixture;
using kw::test::IsoWeekDay;
using kw::test::Mwh;
using kw::test::PoDay;
using kw::test::PoLine;
using kw::test::PveDay;
using kw::test::Rising;

namespace {

const QDate kSpring(2025, 3, 30);
const QDate kAutumn(2025, 10, 26);
const QDate kMay7(2025, 5, 7);

using Read = std::function<void(TextSource&, DayWriter&, ImportProgress&)>;
const Read kPo = [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadPoFile(s, "M", w, p); };
const Read kPve = [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadWeekDayFile(s, true, 1, w, p); };
const Read kAbb = [](TextSource& s, DayWriter& w, ImportProgress& p) {
  ReadAbbFile(s, *AbbFileDate(s.Path()), w, p, AbbImportLayout({s.Path()}));
};

struct Expect {
  QDate day;
  std::vector<float> values;
  int mark = 0;  // LOCALHOURS: 25, 23 or none
};

void ExpectStored(ImportFixture& f, const std::vector<Expect>& days) {
  for (const Expect& e : days) {
    SCOPED_TRACE(e.day.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(f.values("M", e.day), e.values);
    EXPECT_EQ(f.day("M", e.day).localHours, e.mark);
  }
}

// A refusal of the whole file whose message holds `what` and names the line `line`.
void ExpectRefused(ImportFixture& f, FileOutcome outcome, const QString& what, int line) {
  EXPECT_EQ(outcome, FileOutcome::Failed);
  ASSERT_EQ(f.messages().size(), 1);
  EXPECT_TRUE(f.messages()[0].contains(what)) << f.messages()[0].toStdString();
  EXPECT_TRUE(f.messages()[0].contains(QString("\n Lineno :%1 Line: ").arg(line))) << f.messages()[0].toStdString();
  EXPECT_EQ(f.rows(), 0);
}

QString Sum(const std::vector<float>& hours, double scale = 1) {
  double sum = 0;
  for (const float v : hours) sum += v;
  return QString::number(sum * scale, 'f', scale < 1 ? 3 : 0);
}

// The line of a meter's day in ABB's layout: `after` follows the hours.
QString AbbDay(const std::vector<float>& hours, const QStringList& after = {}) {
  QString line = QString("M").leftJustified(20, ' ') + "kWh  ";
  for (const float v : hours) line += QString::number(v).rightJustified(7, ' ');
  for (const QString& a : after) line += a.rightJustified(7, ' ');
  return line;
}

QStringList Numbers(const std::vector<float>& values) {
  QStringList t;
  for (const float v : values) t << QString::number(v);
  return t;
}

// The time-series dialog answered with `files`, a factor of 1 and single loads.
std::function<void(TimeSeriesParameters&)> ChooseFiles(const QStringList& files) {
  return [files](TimeSeriesParameters& p) {
    p.Filename = files;
    p.MultiplicationFactor = 1;
    p.TypeOfCoupling = 1;
    p.Status = 0;
  };
}

// A file of `lines` in the layout of `po` (else PVE): the lines a PO file numbers from 2.
QByteArray DayLines(bool po, const QStringList& lines) {
  return ImportFixture::lines(po ? QStringList{"HD;PO;2025;"} + lines : lines);
}

}  // namespace

// A line an hour short, its total where its last hour should stand, is refused naming it, whether
// the meter's other lines give their total every day or on some days only, and whether the reader
// reads such a line's fields or only counts them; a line without its total among lines that give
// it on some days keeps its hours.
TEST(DeliveryReading, ALineAnHourShortIsRefusedWhateverItsNeighboursCarry) {
  const std::vector<float> shortDay = Rising(23);
  for (const bool po : {true, false}) {
    for (const bool everyDay : {true, false}) {
      SCOPED_TRACE(
          QString("%1, totals %2").arg(po ? "PO" : "PVE", everyDay ? "every day" : "on some days").toStdString());
      ImportFixture f;
      QStringList lines;
      for (int n = 0; n < 14; ++n) {
        const QDate d = kMay7.addDays(n);
        const bool isShort = n == 5 || n == 9;
        const std::vector<float> h = isShort ? shortDay : Rising(24);
        QStringList after;
        if (isShort || everyDay || n % 4 == 0) after << Sum(h, po ? 0.001 : 1);
        lines << (po ? PoDay(d, h, after) : PveDay("M", d, h, after));
      }
      ExpectRefused(f, f.import(f.file("m.txt", DayLines(po, lines)), po ? kPo : kPve), "the line is an hour short",
                    po ? 7 : 6);
    }
  }
  {
    SCOPED_TRACE("an ABB import of a file a day, two of them an hour short");
    ImportFixture f;
    kw::test::FakeMeteredWindow w(f.s, f.db());
    QStringList files;
    for (int n = 0; n < 14; ++n) {
      const QDate d = kMay7.addDays(n);
      const std::vector<float> h = n == 5 || n == 9 ? shortDay : Rising(24);
      files << f.file(d.toString("ddMMyy") + ".txt", ImportFixture::lines({"ABB", AbbDay(h, {Sum(h)})}));
    }
    f.prompter().answerFiles(files);
    ImportAbbFiles(w);
    const QStringList told = f.messages();
    ASSERT_GE(told.size(), 2);
    for (const int n : {5, 9}) {
      EXPECT_TRUE(told.filter(kMay7.addDays(n).toString("ddMMyy") + ".txt").join('\n').contains("an hour short"))
          << told.join('\n').toStdString();
      EXPECT_FALSE(f.day("M", kMay7.addDays(n)).found);
    }
    EXPECT_EQ(f.values("M", kMay7.addDays(4)), Rising(24));
  }
}

// Change lines that fit either clock, with nothing in the delivery to tell which, are refused naming
// what each clock makes of them: a lone autumn line of 24 hours and a status or flag (never stored
// as a 25th hour), a flag file's autumn line of 25 values, a spring line of 23 hours and a blank
// 24th with no later day.
TEST(DeliveryReading, AChangeLineThatFitsEitherClockWithNothingToTellIsRefusedNamingBoth) {
  const QString autumnEither = "The 25 values given for " + GeneralDate(kAutumn) +
                               ", the day summer time ends, fit either clock: in normal time they are 24 hours and 1 "
                               "more after them, in local time 25 hours";
  const QString springEither =
      "The 24 values given for " + GeneralDate(kSpring) + ", the day summer time begins, fit either clock";
  QStringList hours24;
  for (int h = 1; h <= 24; ++h) hours24 << QString::number(h);
  std::vector<float> tenths = Rising(24);
  for (float& v : tenths) v += 0.1f;
  // A week of a meter on local time that writes a flag after its hours, up to 26 October.
  QStringList flagWeek;
  for (QDate d = kAutumn.addDays(-6); d < kAutumn; d = d.addDays(1))
    flagWeek << PveDay("M", d, Rising(24), {d.dayOfWeek() == 3 ? "1" : "0"});
  const struct {
    const char* what;
    QString name;
    QByteArray text;
    Read read;
    QString refusal;
    int line;
  } cases[] = {
      {"PO, 26 October alone: 24 hours and the status 1", "m.sdv", DayLines(true, {PoDay(kAutumn, Rising(24), {"1"})}),
       kPo, autumnEither, 2},
      {"PO, the same with the status 9", "m.sdv", DayLines(true, {PoDay(kAutumn, Rising(24), {"9"})}), kPo,
       autumnEither, 2},
      {"PVE, hours of a tenth, the status 1", "m.pve", DayLines(false, {PveDay("M", kAutumn, tenths, {"1"})}), kPve,
       autumnEither, 1},
      {"PVE, hours of whole kWh, the status 99", "m.pve", DayLines(false, {PveDay("M", kAutumn, Rising(24), {"99"})}),
       kPve, autumnEither, 1},
      {"ABB, hours of a tenth, the status 1", "261025.txt", ImportFixture::lines({"ABB", AbbDay(tenths, {"1"})}), kAbb,
       autumnEither, 2},
      {"PVE, a week of flags and 26 October of 25 hours", "m.pve",
       DayLines(false, flagWeek + QStringList{PveDay("M", kAutumn, Rising(25))}), kPve, autumnEither, 7},
      {"PVE, 30 March alone: 23 hours and a blank 24th", "m.pve",
       DayLines(false, {PveDay("M", kSpring, Rising(23), {""})}), kPve, springEither, 1},
      {"day format, labels of 24, 30 March alone: 23 hours and a blank 24th", "m.txt",
       ImportFixture::lines(
           {"SINGLECUSTID\tDATE\t" + hours24.join('\t'), "M\t2025-03-30\t" + Numbers(Rising(23)).join('\t') + "\t"}),
       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadDayFile(s, 1, w, p); }, springEither, 2},
      {"week-day file, labels of 24, the same", "m.txt",
       ImportFixture::lines({"SINGLECUSTID\tYEAR\tWEEKNO\tDAYINWEEK\t" + hours24.join('\t'),
                             "M\t" + IsoWeekDay(kSpring, "\t") + "\t" + Numbers(Rising(23)).join('\t') + "\t"}),
       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadWeekDayFile(s, false, 1, w, p); }, springEither, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ImportFixture f;
    ExpectRefused(f, f.import(f.file(c.name, c.text), c.read), c.refusal, c.line);
  }
}

// A total that differs from its hours, and a flag raised on the day the clock changes, cost a meter
// of normal time no hour: its days after the change, in the same file, tell its clock; on the day
// summer time begins the flag's column holds no hour.
TEST(DeliveryReading, ATotalOrFlagOnAChangeDayIsNeverStoredAsAnHour) {
  // What follows the hours of a day (`po`: in MWh).
  using After = std::function<QStringList(const QDate&, bool)>;
  const auto total = [](const QDate& d, bool po, const QString& onChange) {
    return QStringList{ClockChangeOn(d) != ClockChange::None ? onChange : Sum(Rising(24), po ? 0.001 : 1)};
  };
  const struct {
    const char* what;
    QDate change;
    After after;
  } layouts[] = {
      {"the autumn total written 0", kAutumn, [&](const QDate& d, bool po) { return total(d, po, "0"); }},
      {"the autumn total far off", kAutumn, [&](const QDate& d, bool po) { return total(d, po, po ? "0.050" : "50"); }},
      {"a flag raised on 26 October only", kAutumn,
       [](const QDate& d, bool) { return QStringList{d == kAutumn ? "1" : "0"}; }},
      {"a flag raised on 30 March only", kSpring,
       [](const QDate& d, bool) { return QStringList{d == kSpring ? "1" : "0"}; }},
  };
  for (const auto& layout : layouts) {
    for (const bool po : {true, false}) {
      SCOPED_TRACE(QString("%1, %2").arg(po ? "PO" : "PVE", layout.what).toStdString());
      ImportFixture f;
      QStringList lines;
      for (int n = -2; n <= 7; ++n) {
        const QDate d = layout.change.addDays(n);
        lines << (po ? PoDay(d, Rising(24), layout.after(d, po)) : PveDay("M", d, Rising(24), layout.after(d, po)));
      }
      ASSERT_EQ(f.import(f.file("m.txt", DayLines(po, lines)), po ? kPo : kPve), FileOutcome::Stored)
          << f.messages().join('\n').toStdString();
      ExpectStored(f, {{layout.change, Rising(24)}, {layout.change.addDays(1), Rising(24)}});
    }
  }
}

// A solar park on local time whose line of the day summer time begins leaves the skipped hour's
// field empty, in files that keep a column for the 25th hour (empty, or 0) before the day's total:
// both change days are read on the clock its days tell. A lone spring line whose third hour is left
// empty and whose total differs from its hours is its 23 hours, each in its column.
TEST(DeliveryReading, TheSkippedHourLeftEmptyIsReadOnTheMetersClock) {
  // Nothing at night, the sun from 07:00 to 17:00 of normal time (an hour later by the clock of
  // local time in summer), as measured on a clock of local time.
  const auto solar = [](const QDate& day) {
    const auto sun = [](int normalHour) {
      return normalHour >= 7 && normalHour < 17
                 ? static_cast<float>(std::round(40 * std::sin(M_PI * (normalHour + 0.5 - 7) / 10)))
                 : 0.0f;
    };
    const QDate start = kw::session::SummerTimePeriod(day.year()).start.date();
    const QDate end = kw::session::SummerTimePeriod(day.year()).end.date();
    std::vector<float> v;
    if (day == start) {
      for (int h = 0; h < 23; ++h) v.push_back(sun(h));
    } else if (day == end) {
      for (int h = -1; h < 24; ++h) v.push_back(sun(h));
    } else {
      for (int h = 0; h < 24; ++h) v.push_back(sun(day > start && day < end ? h - 1 : h));
    }
    return v;
  };
  for (const QString col25 : {"", "0"}) {
    for (const bool po : {true, false}) {
      SCOPED_TRACE(
          QString("%1, the 25th column %2").arg(po ? "PO" : "PVE", col25.isEmpty() ? "empty" : "0").toStdString());
      ImportFixture f;
      QStringList lines;
      for (const QDate& change : {kSpring, kAutumn}) {
        for (int n = -7; n <= 7; ++n) {
          const QDate d = change.addDays(n);
          std::vector<float> h = solar(d);
          QStringList cells = po ? Mwh(h) : QStringList();
          if (!po)
            for (const float v : h) cells << QString::number(v);
          if (d == kSpring) cells.insert(2, QString());  // the skipped hour's field, left empty
          while (cells.size() < 25) cells << col25;
          cells << Sum(h, po ? 0.001 : 1);
          lines << (po ? PoLine(d, cells) : PveDay("M", d, {}, cells));
        }
      }
      ASSERT_EQ(f.import(f.file("m.txt", DayLines(po, lines)), po ? kPo : kPve), FileOutcome::Stored)
          << f.messages().join('\n').toStdString();
      ExpectStored(f, {{kSpring, AsStored(solar(kSpring)), 23},
                       {kAutumn, AsStored(solar(kAutumn)), 25},
                       {kAutumn.addDays(1), solar(kAutumn.addDays(1))}});
    }
  }
  {
    SCOPED_TRACE("PO, 30 March alone, the third hour empty, a total that differs");
    ImportFixture f;
    QStringList cells;
    std::vector<float> measured;
    for (int h = 1; h <= 24; ++h) {
      if (h == 3) {
        cells << QString();
        continue;
      }
      cells << QString::number(h + 0.5).replace('.', ',');
      measured.push_back(static_cast<float>((h + 0.5) * 1000));
    }
    ASSERT_EQ(f.import(f.file("m.sdv", DayLines(true, {PoLine(kSpring, cells << "297")})), kPo), FileOutcome::Stored)
        << f.messages().join('\n').toStdString();
    EXPECT_EQ(f.values("M", kSpring, 0), AsStored(measured));
    EXPECT_EQ(f.day("M", kSpring).localHours, 23);
  }
}

namespace {

// Labelled files whose columns run to a 25th hour, of meter M: a line a day of `hours`, written 0
// in the columns a day does not use. `week`: the week-day layout (Tresan), else the day format.
QByteArray LabelledTo25(bool week, const QList<std::pair<QDate, std::vector<float>>>& days) {
  QStringList head = week ? QStringList{"DUMMY", "TIDSSERIE ID", QString::fromUtf8("ÅR"), "UKE", "DAG"}
                          : QStringList{"SINGLECUSTID", "DATE"};
  for (int h = 1; h <= 25; ++h) head << QString::number(h);
  QStringList lines{head.join(week ? ';' : '\t')};
  for (const auto& [day, hours] : days) {
    QStringList cells = week ? QStringList{"M", "", IsoWeekDay(day, ";")} : QStringList{"M", day.toString(Qt::ISODate)};
    const int fixed = static_cast<int>(cells.size());
    for (const float v : hours) cells << QString::number(v);
    while (cells.size() < fixed + 25) cells << "0";
    lines << cells.join(week ? ';' : '\t');
  }
  return ImportFixture::lines(lines);
}

// The days of an ISO week up to its Sunday `sunday`, each of 24 rising hours but `change`.
QList<std::pair<QDate, std::vector<float>>> WeekTo(const QDate& sunday, const std::vector<float>& change) {
  QList<std::pair<QDate, std::vector<float>>> days;
  for (QDate d = sunday.addDays(-6); d <= sunday; d = d.addDays(1))
    days.append({d, ClockChangeOn(d) != ClockChange::None ? change : Rising(24)});
  return days;
}

}  // namespace

// A line of the day summer time ends whose 25th hour's cells hold 0 fits either clock: alone in its
// file it is refused naming both readings; beside another file of the import whose spring line
// tells normal time it is read so, whichever file comes first.
TEST(DeliveryReading, TheLabelledFilesOfOneImportTellEachOtherTheMetersClock) {
  std::vector<float> autumn = Rising(24);
  autumn.push_back(0);
  for (const bool week : {false, true}) {
    {
      SCOPED_TRACE(week ? "Tresan, week 43 alone" : "day format, 26 October alone");
      ImportFixture f;
      const QString path = f.file("w43.txt", LabelledTo25(week, {{kAutumn, autumn}}));
      ExpectRefused(f,
                    f.import(path,
                             [week](TextSource& s, DayWriter& w, ImportProgress& p) {
                               week ? ReadWeekDayFile(s, false, 1, w, p) : ReadDayFile(s, 1, w, p);
                             }),
                    "The 25 values given for " + GeneralDate(kAutumn) +
                        ", the day summer time ends, fit either clock: in normal time they are 24 hours, in local "
                        "time 25 hours",
                    2);
    }
    for (const bool octoberFirst : {true, false}) {
      SCOPED_TRACE(QString("%1, weeks 13 and 43 in one import, %2 first")
                       .arg(week ? "Tresan" : "day format", octoberFirst ? "October" : "March")
                       .toStdString());
      ImportFixture f;
      kw::test::FakeMeteredWindow w(f.s, f.db());
      const QString w13 = f.file("w13.txt", LabelledTo25(week, WeekTo(kSpring, Rising(24))));
      const QString w43 = f.file("w43.txt", LabelledTo25(week, WeekTo(kAutumn, autumn)));
      const QStringList files = octoberFirst ? QStringList{w43, w13} : QStringList{w13, w43};
      if (week) {
        f.prompter().answerText("1870,H4,1").answerFiles(files);
        ImportWeekDayFiles(w, false);
      } else {
        w.onAsk = ChooseFiles(files);
        ImportDayFormatFiles(w);
      }
      EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join('\n').toStdString();
      ExpectStored(f, {{kSpring, Rising(24)}, {kAutumn, Rising(24)}});
    }
  }
  {
    SCOPED_TRACE("day format, labels of 24, 30 March of 23 hours and a blank 24th beside the next day");
    ImportFixture f;
    QStringList head{"SINGLECUSTID", "DATE"}, spring{"M", "2025-03-30"}, next{"M", "2025-03-31"};
    for (int h = 1; h <= 24; ++h) {
      head << QString::number(h);
      spring << (h < 24 ? QString::number(h) : QString());
      next << QString::number(h);
    }
    ASSERT_EQ(f.import(f.file("m.txt", ImportFixture::lines({head.join('\t'), spring.join('\t'), next.join('\t')})),
                       [](TextSource& s, DayWriter& w, ImportProgress& p) { ReadDayFile(s, 1, w, p); }),
              FileOutcome::Stored)
        << f.messages().join('\n').toStdString();
    ExpectStored(f, {{kSpring, AsStored(Rising(23)), 23}});
  }
}

// The files of one meter or logger in one import are read together, in any order: a file of the
// day summer time begins tells the clock of the files without one. A meter of normal time whose
// October file gives 26 October's third hour twice (star records, hour files) has that hour once; a
// logger of normal time whose March file tells it stores June in local time, an hour on.
TEST(DeliveryReading, TheFilesOfAMeterOrLoggerInOneImportAreReadTogetherInAnyOrder) {
  {
    SCOPED_TRACE("star records, the October file first");
    ImportFixture f;
    kw::test::FakeMeteredWindow w(f.s, f.db());
    const auto file = [&](const QString& name, const QDate& change) {
      QStringList lines;
      for (QDate d = change.addDays(-1); d <= change.addDays(1); d = d.addDays(1)) {
        for (int h = 0; h < 24; ++h) {
          lines << QString("M*%1*%2*%3*").arg(d.toString("dd.MM.yy")).arg(h).arg(h + 1);
          if (d == kAutumn && h == kChangeHour) lines << lines.last();
        }
      }
      return f.file(name, ImportFixture::lines(lines));
    };
    const QString october = file("october.txt", kAutumn);
    f.prompter().answerText("1870,H4,1").answerFiles({october, file("march.txt", kSpring)});
    ImportStarRecordFiles(w);
    EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join('\n').toStdString();
    ExpectStored(f, {{kAutumn, Rising(24)}, {kSpring, Rising(24)}});
  }
  {
    SCOPED_TRACE("hour files, the October file first");
    ImportFixture f;
    kw::test::FakeMeteredWindow w(f.s, f.db());
    const auto file = [&](const QString& name, const QDate& change) {
      QStringList lines{"DATE\tM"};
      for (QDate d = change.addDays(-1); d <= change.addDays(1); d = d.addDays(1)) {
        for (int h = 1; h <= 24; ++h) {
          lines << kw::session::WallClock(d).addSecs(h * 3600).toString("yyyy-MM-dd HH:mm") + "\t" + QString::number(h);
          if (d == kAutumn && h == kChangeHour + 1) lines << lines.last();
        }
      }
      return f.file(name, ImportFixture::lines(lines));
    };
    w.onAsk = ChooseFiles({file("october.txt", kAutumn), file("march.txt", kSpring)});
    f.prompter().answer(kw::session::Button::Yes).answer(kw::session::Button::Yes);
    ImportHourFiles(w);
    ExpectStored(f, {{kAutumn, Rising(24)}, {kSpring, Rising(24)}});
  }
  // A logger on normal time: each record's current is its hour of normal time, 1 … 24, from the
  // day before `day` to the day after.
  const auto records = [](const QDate& day, const QString& pattern, const QString& separator, const QString& after) {
    QStringList lines;
    for (QDate d = day.addDays(-1); d <= day.addDays(1); d = d.addDays(1)) {
      for (int h = 0; h < 24; ++h)
        lines << kw::session::WallClock(d, QTime(h, 0)).toString(pattern) + separator + QString::number(h + 1) + after;
    }
    return lines;
  };
  const QDate june(2025, 6, 10);
  // June in local time: each hour holds the hour of normal time before it.
  std::vector<float> local{24 * 0.23f};
  for (int h = 1; h < 24; ++h) local.push_back(h * 0.23f);
  for (const bool hobo : {true, false}) {
    for (const bool alone : {true, false}) {
      SCOPED_TRACE(QString("%1, the June file %2")
                       .arg(hobo ? "HOBO" : "SmartReader", alone ? "alone" : "after March")
                       .toStdString());
      ImportFixture f;
      kw::test::FakeMeteredWindow w(f.s, f.db());
      const auto file = [&](const QString& name, const QDate& day) {
        const QStringList head =
            hobo ? QStringList{"Date Time\tCurrent"}
                 : QStringList{"Logger", "Serial;4711", "", "Start;", "Stop;", "", "", "Head", "", "Time;I1;I2;I3"};
        return f.file(name, ImportFixture::lines(head + (hobo ? records(day, "MM/dd/yy HH:mm", "\t", "")
                                                              : records(day, "yyyy-MM-dd HH:mm", ";", ";0;0"))));
      };
      QStringList files{file(hobo ? "june.txt" : "june.asc", june)};
      if (!alone) files.prepend(file(hobo ? "march.txt" : "march.asc", kSpring));
      w.onAsk = ChooseFiles(files);
      hobo ? ImportHoboFiles(w) : ImportSmartReaderFiles(w);
      const QString id = (hobo ? "HOBO" : "4711") + QString("-1/2025-06-9");
      std::vector<float> stored = f.day(id, june).values;
      ASSERT_EQ(stored.size(), 24u) << f.messages().join('\n').toStdString();
      for (std::size_t h = 0; h < 24; ++h)
        EXPECT_NEAR(stored[h], alone ? (h + 1) * 0.23f : local[h], 1e-3) << "hour " << h + 1;
    }
  }
}
