// Dates and numbers of outside text in the locales analysts run: the order of day and month is a
// fact of the whole file (and of all files of one command), a grouped typed number is never read a
// thousand times smaller, and what the program writes and proposes reads back in every locale.
#include <gtest/gtest.h>

#include "analysis/analyse_dialog.h"
#include "customertypes/profile_chart.h"
#include "metered/time_series.h"
#include "reports/report_period.h"
#include "scoped_environment.h"
#include "scripted_prompter.h"
#include "session/cell_validation.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/grid_filter.h"
#include "session/locale_text.h"
#include "session/settings.h"
#include "session/text.h"

using namespace kw::session;
using kw::test::LocaleGuard;
using kw::test::ScriptedPrompter;

namespace {

const QLocale kLocales[] = {QLocale::c(),
                            QLocale(QLocale::English, QLocale::UnitedStates),
                            QLocale(QLocale::English, QLocale::UnitedKingdom),
                            QLocale(QLocale::German, QLocale::Germany),
                            QLocale(QLocale::NorwegianBokmal, QLocale::Norway),
                            QLocale(QLocale::Swedish, QLocale::Sweden),
                            QLocale(QLocale::Danish, QLocale::Denmark),
                            QLocale(QLocale::Finnish, QLocale::Finland)};

// The texts a machine of `writer` gives 1 to 3 February 2026 at 01:00, and, where asked, the
// day of the 13th in the same file.
QStringList Written(const QLocale& writer, bool withThirteenth) {
  const LocaleGuard scoped(writer);
  QStringList lines;
  for (int d = 1; d <= 3; ++d) lines << LocaleDateText(WallClock(QDate(2026, 2, d), QTime(1, 0)));
  if (withThirteenth) lines << LocaleDateText(WallClock(QDate(2026, 2, 13), QTime(1, 0)));
  return lines;
}

// The days a machine of `reader` stores for the lines, deciding the order as an import does and
// answering its question with `answer` where it asks; empty when refused.
QList<QDate> Read(const QLocale& reader, const QStringList& lines, Button answer, ScriptedPrompter& p) {
  const LocaleGuard scoped(reader);
  DateOrderScan scan;
  for (qsizetype i = 0; i < lines.size(); ++i) scan.Add(lines[i], i + 1);
  p.answer(answer);
  const DateOrderDecision order = DecideDateOrder(scan, p);
  p.clearAnswers();
  if (!order.refusal.isEmpty()) return {};
  QList<QDate> days;
  for (const QString& line : lines) {
    const auto d = LocaleDate(line, MeasuredDates(order.order));
    days << (d ? d->date() : QDate());
  }
  return days;
}

bool DayFirst(const QLocale& l) {
  const QString f = l.dateFormat(QLocale::ShortFormat);
  return f.indexOf(QLatin1Char('d')) < f.indexOf(QLatin1Char('M'));
}

}  // namespace

TEST(DateOrder, AFileOfAnyLocaleStoresItsOwnDaysInEveryOther) {
  for (const QLocale& writer : kLocales) {
    for (const QLocale& reader : kLocales) {
      for (const bool thirteenth : {false, true}) {
        SCOPED_TRACE(writer.name().toStdString() + " -> " + reader.name().toStdString() +
                     (thirteenth ? " with a 13th" : ""));
        const QStringList lines = Written(writer, thirteenth);
        // The user who knows the file answers the question, when there is one, with its order.
        ScriptedPrompter p;
        const QList<QDate> days = Read(reader, lines, DayFirst(writer) ? Button::Yes : Button::No, p);
        ASSERT_EQ(days.size(), lines.size());
        // The C locale names the month ("1 Feb 2026"): no order to tell, and a reader that does
        // not read the name refuses the date rather than taking another day.
        const bool named = std::any_of(lines[0].begin(), lines[0].end(), [](QChar c) { return c.isLetter(); });
        for (const int d : {1, 3}) {
          const QDate read = days[d - 1];
          if (!named || read.isValid()) {
            EXPECT_EQ(read, QDate(2026, 2, d));
          }
        }
        // A day above 12, or dates as this machine writes them, tell without a word.
        const bool ownForm = Written(reader, false) == lines.mid(0, 3);
        if (thirteenth || ownForm) {
          EXPECT_TRUE(p.questions().isEmpty()) << p.questions().join('|').toStdString();
        }
      }
    }
  }
}

TEST(DateOrder, LinesThatDisagreeAreRefusedAndAnUntoldOrderIsNeverTakenSilently) {
  const LocaleGuard us(QLocale(QLocale::English, QLocale::UnitedStates));
  {
    DateOrderScan scan;
    scan.Add(QStringLiteral("C1\t13.02.2026 01:00\t5"), 2);
    scan.Add(QStringLiteral("C1\t01.02.2026 02:00\t5"), 3);
    scan.Add(QStringLiteral("C1\t02.14.2026 02:00\t5"), 4);
    ScriptedPrompter p;
    const DateOrderDecision d = DecideDateOrder(scan, p);
    EXPECT_EQ(d.line, 4);
    EXPECT_EQ(d.refusal, "The dates of line 4 put the day and the month in the other order than the dates before it.");
    EXPECT_TRUE(p.questions().isEmpty());
  }
  // Nothing above 12 and not this machine's own form: asked, and Cancel refuses the file.
  DateOrderScan scan;
  scan.Add(QStringLiteral("01.02.2026 01:00;12,5"), 1);
  scan.Add(QStringLiteral("version 1.2.3, 192.168.1.20, 2026-02-01, 1.5"), 2);  // none of them a date to tell by
  ScriptedPrompter p;
  p.answer(Button::Cancel);
  const DateOrderDecision refused = DecideDateOrder(scan, p);
  EXPECT_EQ(refused.refusal, "The order of day and month in the dates of the file cannot be told.");
  ASSERT_EQ(p.questions().size(), 1);
  EXPECT_EQ(p.questions()[0],
            "No day above 12 tells whether the dates of the file (such as 01.02.2026) are written with the day or "
            "with the month first.\nAre they written with the day first?\n(Yes: day first, No: month first, Cancel: "
            "import nothing.)");
  p.answer(Button::No);
  EXPECT_EQ(DecideDateOrder(scan, p).order, DateOrder::MonthFirst);
  // The machine's own form ("2/1/2026", "2/1/26") keeps its reading without a question.
  DateOrderScan own;
  own.Add(QStringLiteral("2/1/2026 01:00"), 1);
  own.Add(QStringLiteral("2/3/26"), 2);
  ScriptedPrompter quiet;
  const DateOrderDecision kept = DecideDateOrder(own, quiet);
  EXPECT_EQ(kept.order, DateOrder::Machine);
  EXPECT_TRUE(kept.refusal.isEmpty());
  EXPECT_TRUE(quiet.questions().isEmpty());
}

// The days of a meter, all from 1 to 12, as every Qt locale writes them: a week of quarter hours
// stamped with its general date, and twelve days in its table text. Read by every locale, each is
// read on the day its writer meant or refused, never on another day: the series of the days tells
// the order of what is written in the reader's own form (a year of two digits written first too),
// the user who knows the file is asked once about dates of another form, and what this machine wrote
// itself reads back whole without a question. Dates that are no series keep this machine's order.
TEST(DateOrder, TheSeriesOfAMetersDaysFromOneToTwelveTellsTheirOrderBetweenEveryPairOfLocales) {
  const QDateTime start = WallClock(QDate(2026, 2, 1));
  QList<QDateTime> quarters, days;
  for (int d = 0; d < 7; ++d) quarters << start.addDays(d).addSecs(900) << start.addDays(d).addSecs(13 * 3600 + 2700);
  quarters << start.addDays(7);
  for (int d = 0; d < 12; ++d) days << start.addDays(d);
  struct Written {
    QStringList lines;
    const QList<QDateTime>* times;
    bool dayFirst;  // as its writer orders day and month, the answer of the user who knows the file
  };
  const auto write = [&](const QLocale& locale) {
    const LocaleGuard scoped(locale);
    Written q{{}, &quarters, DayFirst(locale)}, t{{}, &days, DayFirst(locale)};
    for (const QDateTime& time : quarters) q.lines << GeneralDate(time);
    for (const QDateTime& time : days) t.lines << LocaleDateText(time);
    return std::array<Written, 2>{q, t};
  };
  const QList<QLocale> locales =
      QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
  // Locales that write alike are one writer.
  std::vector<std::pair<QString, Written>> writers;
  QSet<QString> written;
  for (const QLocale& locale : locales) {
    for (const Written& w : write(locale)) {
      if (!written.contains(w.lines.join('|'))) {
        written.insert(w.lines.join('|'));
        writers.emplace_back(locale.name(), w);
      }
    }
  }
  for (const QLocale& reader : locales) {
    const LocaleGuard scoped(reader);
    QSet<QString> own;
    for (const Written& w : write(reader)) own.insert(w.lines.join('|'));
    for (const auto& [writer, w] : writers) {
      SCOPED_TRACE(writer.toStdString() + " -> " + reader.name().toStdString() + ": " + w.lines[0].toStdString());
      DateOrderScan scan(DateSeries::Days);
      for (qsizetype i = 0; i < w.lines.size(); ++i) scan.Add(w.lines[i], i + 1);
      ScriptedPrompter p;
      p.answer(w.dayFirst ? Button::Yes : Button::No);
      const DateOrderDecision order = DecideDateOrder(scan, p);
      const bool itself = own.contains(w.lines.join('|'));
      ASSERT_EQ(p.questions().size(), (itself || !scan.ForeignUndecided()) ? 0 : 1);
      ASSERT_TRUE(order.refusal.isEmpty());
      for (const qsizetype i : {qsizetype{0}, qsizetype{1}, w.lines.size() - 1}) {
        const std::optional<QDateTime> read = LocaleDate(w.lines[i], MeasuredDates(order.order));
        if (read || itself) {
          ASSERT_EQ(read, w.times->at(i)) << w.lines[i].toStdString();
        }
      }
    }
  }
  // The same dates as end dates of a register, which need not follow each other: this machine's order.
  const LocaleGuard us(QLocale(QLocale::English, QLocale::UnitedStates));
  DateOrderScan apart;
  for (int d = 1; d <= 7; ++d) apart.Add(QString("%1/2/26").arg(d), d);
  EXPECT_EQ(CheckDateOrder(apart).order, DateOrder::Machine);
}

TEST(TypedNumber, AGroupedNumberIsRefusedSayingHowToWriteItWhereTheLocaleGroupsSo) {
  const struct {
    QLocale locale;
    QString text;
    std::optional<double> number;  // TypedNumber
  } cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), "1,500", std::nullopt},
      {QLocale(QLocale::English, QLocale::UnitedStates), "-12,345", std::nullopt},
      {QLocale(QLocale::English, QLocale::UnitedStates), "1.500", 1.5},
      {QLocale(QLocale::English, QLocale::UnitedStates), "1,5", 1.5},
      {QLocale(QLocale::English, QLocale::UnitedStates), "1234,500", 1234.5},
      {QLocale(QLocale::English, QLocale::UnitedKingdom), "1,500", std::nullopt},
      {QLocale(QLocale::German, QLocale::Germany), "1.500", std::nullopt},
      {QLocale(QLocale::German, QLocale::Germany), "1,500", 1.5},
      {QLocale(QLocale::Danish, QLocale::Denmark), "1.500", std::nullopt},
      {QLocale(QLocale::NorwegianBokmal, QLocale::Norway), "1,500", 1.5},
      {QLocale(QLocale::Swedish, QLocale::Sweden), "1.500", 1.5},
      {QLocale(QLocale::Finnish, QLocale::Finland), "1,500", 1.5},
      {QLocale::c(), "1,500", std::nullopt},
  };
  for (const auto& c : cases) {
    const LocaleGuard scoped(c.locale);
    SCOPED_TRACE(c.locale.name().toStdString() + " " + c.text.toStdString());
    EXPECT_EQ(TypedNumber(c.text), c.number);
    EXPECT_EQ(AmbiguousTypedNumber(c.text).has_value(), !c.number.has_value());
    // Files keep their reading.
    EXPECT_TRUE(LocaleNumber(c.text).has_value());
  }
  const LocaleGuard us(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(AmbiguousTypedNumber("1,500"), "The number '1,500' is ambiguous here, where ',' separates thousands: "
                                           "write 1500 for the whole number or 1.5 for the decimal one.");
}

TEST(LocaleDate, WhatTheProgramWritesReadsBackInEveryLocaleFrom2030On) {
  // Dates and times as the labels, copies and proposals write them: the general date (a two-digit
  // year in some locales, "13.00.00" times in others) and the table text form.
  for (const QLocale& locale : kLocales) {
    const LocaleGuard scoped(locale);
    for (const QDateTime& t : {WallClock(QDate(2031, 1, 1)), WallClock(QDate(2031, 12, 24), QTime(13, 0)),
                               WallClock(QDate(2025, 1, 1), QTime(13, 0, 30)), WallClock(QDate(1999, 7, 5))}) {
      for (const QString& text : {GeneralDate(t), LocaleDateText(t)}) {
        EXPECT_EQ(LocaleDate(text), t) << locale.name().toStdString() << ": " << text.toStdString();
      }
    }
  }
  const LocaleGuard us(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(StoredDate("1/1/31"), "2031-01-01");
  EXPECT_EQ(StoredDate("1/1/75"), "2075-01-01");
  EXPECT_EQ(StoredDate("1/1/77"), "1977-01-01");
  const LocaleGuard da(QLocale(QLocale::Danish, QLocale::Denmark));
  EXPECT_EQ(StoredDate("01.01.2025 13.00.00"), "2025-01-01 13:00:00");
}

TEST(LocaleDate, AShortFirstPartIsAYearOnlyAsAYearFirstLocaleWritesIt) {
  const LocaleGuard sv(QLocale(QLocale::Swedish, QLocale::Sweden));
  EXPECT_EQ(LocaleDate("15.12.26"), std::nullopt);
  EXPECT_EQ(LocaleDate("15/12/26"), std::nullopt);
  EXPECT_EQ(StoredDate("2026-12-15"), "2026-12-15");
  EXPECT_EQ(StoredDate(LocaleDateText(WallClock(QDate(2026, 12, 15)))), "2026-12-15");
  const LocaleGuard de(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(StoredDate("15.12.26"), "2026-12-15");
}

TEST(TypedNumber, GridCellsAndTheDayEditorSayHowToWriteAGroupedNumber) {
  const LocaleGuard de(QLocale(QLocale::German, QLocale::Germany));
  const CellVerdict v = ValidateNumberCell("1.500");
  EXPECT_EQ(v.outcome, CellVerdict::Outcome::Refuse);
  EXPECT_EQ(v.message, "The number '1.500' is ambiguous here, where '.' separates thousands: write 1500 for the whole "
                       "number or 1,5 for the decimal one.");
  EXPECT_EQ(ValidateNumberCell("1,5").outcome, CellVerdict::Outcome::Accept);
  EXPECT_EQ(ValidateNumberCell("1500").outcome, CellVerdict::Outcome::Accept);
}

TEST(DateOrder, ATimeOfDayIsNoDateAndEveryLocalesGeneralDatesReadBackWithoutAQuestion) {
  {
    // Times written with "." after a date are no dates of 15 January (nor of 1 February 2000).
    const LocaleGuard da(QLocale(QLocale::Danish, QLocale::Denmark));
    DateOrderScan scan;
    scan.Add(QStringLiteral("01.02.2026 01.15.00\t5"), 1);
    scan.Add(QStringLiteral("2026-02-01 01.15.00"), 2);
    scan.Add(QStringLiteral("2026-02-01T01.15.00"), 3);
    EXPECT_EQ(scan.Told(), std::nullopt);
    bool undecided = true;
    EXPECT_TRUE(CheckDateOrder(scan, &undecided).refusal.isEmpty());
    EXPECT_FALSE(undecided);
    const LocaleGuard fi(QLocale(QLocale::Finnish, QLocale::Finland));
    DateOrderScan finnish;
    finnish.Add(QStringLiteral("1.2.2026 1.15.00;5"), 1);
    EXPECT_EQ(finnish.Told(), std::nullopt);
  }
  const QDate first(2026, 2, 1);
  for (const QLocale& locale :
       QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
    const LocaleGuard scoped(locale);
    SCOPED_TRACE(locale.name().toStdString());
    // Quarter hours of 1 to 3 February, stamped as this machine writes a general date (a date alone
    // at midnight), and a line as its table text writes one.
    QStringList lines;
    for (int q = 1; q <= 3 * 96; ++q) lines << GeneralDate(WallClock(first).addSecs(q * 900)) + "\t1.5";
    lines << LocaleDateText(WallClock(first, QTime(13, 15)));
    DateOrderScan scan;
    for (qsizetype i = 0; i < lines.size(); ++i) scan.Add(lines[i], i + 1);
    bool undecided = true;
    const DateOrderDecision order = CheckDateOrder(scan, &undecided);
    EXPECT_FALSE(undecided) << scan.ForeignDate().toStdString();
    EXPECT_TRUE(order.refusal.isEmpty()) << order.refusal.toStdString();
    EXPECT_EQ(order.order, DateOrder::Machine);
    for (const int q : {1, 4, 5, 49, 52, 53, 96, 97, 288}) {
      const QDateTime t = WallClock(first).addSecs(q * 900);
      const QString stamp = GeneralDate(t);
      // Every locale, also those whose words before and after noon differ in length and have
      // text after them ("ŊDI ga 1:15:00", "1:15:00 E PASDITES,").
      EXPECT_EQ(LocaleDate(stamp, MeasuredDates(order.order)), t) << stamp.toStdString();
    }
  }
}

TEST(DateOrder, ThisMachinesOwnFormIsItsSeparatorPaddingYearDigitsAndOrderOfParts) {
  const QLocale us(QLocale::English, QLocale::UnitedStates), gb(QLocale::English, QLocale::UnitedKingdom),
      de(QLocale::German, QLocale::Germany), nb(QLocale::NorwegianBokmal, QLocale::Norway),
      fi(QLocale::Finnish, QLocale::Finland), sv(QLocale::Swedish, QLocale::Sweden);
  const struct {
    QLocale machine;
    const char* text;
    bool asked;
  } cases[] = {
      {gb, "02/01/26 01:00", true},      // as es_PR writes it: a two-digit year, which en_GB never writes
      {gb, "02/01/2026 01:00", false},   // en_GB's own
      {us, "2/1/26 1:00 AM", false},     // en_US's general date
      {us, "2/1/2026 01:00:00", false},  // and its table text
      {us, "02/01/2026", true},          // padded
      {de, "01.02.26", false},          {de, "01.02.2026", false},
      {nb, "01.02.26", true},  // nb_NO writes four digits
      {fi, "1.2.2026", false},          {fi, "01.02.2026", true},
      {sv, "01-02-26", true},  // year last: never sv_SE's own
  };
  for (const auto& c : cases) {
    const LocaleGuard scoped(c.machine);
    SCOPED_TRACE(c.machine.name().toStdString() + " " + c.text);
    DateOrderScan scan;
    scan.Add(QString::fromLatin1(c.text), 1);
    bool undecided = false;
    EXPECT_TRUE(CheckDateOrder(scan, &undecided).refusal.isEmpty());
    EXPECT_EQ(undecided, c.asked);
    EXPECT_EQ(scan.Told(), std::nullopt);
  }
  // Where the short date puts a two-digit year first, the machine's own dates tell no order.
  const LocaleGuard ak(QLocale(QLocale::Akan, QLocale::Ghana));
  ASSERT_EQ(QLocale().dateFormat(QLocale::ShortFormat), "yy/MM/dd");
  DateOrderScan scan;
  scan.Add(QStringLiteral("26/02/03 1:15:00 AN\t4"), 1);
  bool undecided = true;
  EXPECT_EQ(CheckDateOrder(scan, &undecided).order, DateOrder::Machine);
  EXPECT_FALSE(undecided);
  EXPECT_EQ(LocaleDate("26/02/03", MeasuredDates())->date(), QDate(2026, 2, 3));
}

TEST(DateOrder, OneQuestionForAllFilesOfACommandOfOneFormWhoseDatesNothingTells) {
  const LocaleGuard gb(QLocale(QLocale::English, QLocale::UnitedKingdom));
  const auto scanOf = [](const QString& text) {
    DateOrderScan scan;
    scan.Add(text, 1);
    return scan;
  };
  // Twelve daily files written month first with a two-digit year: one answer holds for all.
  ScriptedPrompter p;
  p.answer(Button::No);
  DateOrderAnswers answers;
  for (int d = 1; d <= 12; ++d) {
    EXPECT_EQ(answers.Decide(scanOf(QString("01/%1/26 01:00").arg(d, 2, 10, QChar('0'))), p).order,
              DateOrder::MonthFirst);
  }
  EXPECT_EQ(p.questions().size(), 1);
  // Dates written otherwise are asked about on their own, once.
  p.answer(Button::Yes);
  EXPECT_EQ(answers.Decide(scanOf("1.2.26"), p).order, DateOrder::DayFirst);
  EXPECT_EQ(answers.Decide(scanOf("3.2.26"), p).order, DateOrder::DayFirst);
  EXPECT_EQ(p.questions().size(), 2);
  // What a file of the command tells holds for the others written alike, whichever comes first.
  DateOrderAnswers learnt;
  learnt.Learn(scanOf("01/13/26"));
  ScriptedPrompter quiet;
  EXPECT_EQ(learnt.Decide(scanOf("01/02/26"), quiet).order, DateOrder::MonthFirst);
  EXPECT_TRUE(quiet.questions().isEmpty());
  // Cancel refuses every file of that form, asking once.
  DateOrderAnswers cancelled;
  quiet.answer(Button::Cancel);
  for (int d = 1; d <= 3; ++d) {
    EXPECT_EQ(cancelled.Decide(scanOf(QString("0%1/01/26").arg(d)), quiet).refusal,
              "The order of day and month in the dates of the file cannot be told.");
  }
  EXPECT_EQ(quiet.questions().size(), 1);
}

// A day above 12 in one file of a command tells the order of every file of the command written in
// that form, this machine's own included ("02/01/2026" under en_GB), before the series of another
// file's days; a file's own dates come first.
TEST(DateOrder, WhatOneFileOfACommandTellsHoldsForThisMachinesOwnFormToo) {
  const LocaleGuard gb(QLocale(QLocale::English, QLocale::UnitedKingdom));
  const auto scanOf = [](const QStringList& lines) {
    DateOrderScan scan(DateSeries::Days);
    for (qsizetype i = 0; i < lines.size(); ++i) scan.Add(lines[i], i + 1);
    return scan;
  };
  DateOrderAnswers answers;
  answers.Learn(scanOf({"2/13/2026 01:00"}));
  answers.Learn(scanOf({"01/02/2026 01:00", "02/02/2026 01:00"}));  // its series: day first
  ScriptedPrompter quiet;
  EXPECT_EQ(answers.Decide(scanOf({"02/01/2026 01:00", "02/01/2026 02:00"}), quiet).order, DateOrder::MonthFirst);
  EXPECT_EQ(answers.Decide(scanOf({"01/02/2026 01:00", "02/02/2026 01:00"}), quiet).order, DateOrder::Machine);
  EXPECT_EQ(answers.Decide(scanOf({"14/02/2026 01:00"}), quiet).order, DateOrder::DayFirst);
  EXPECT_TRUE(quiet.questions().isEmpty());
  // Where the command's files written alike tell nothing but the series of one in this machine's
  // form, that holds.
  DateOrderAnswers bySeries;
  bySeries.Learn(scanOf({"01/02/2026", "01/03/2026"}));
  EXPECT_EQ(bySeries.Decide(scanOf({"02/01/2026 01:00"}), quiet).order, DateOrder::MonthFirst);
  EXPECT_TRUE(quiet.questions().isEmpty());
}

TEST(LocaleDate, MeasuredDataIsNeverInTheFutureWhileTypedDatesAndProposalsTakeTheNearestCentury) {
  const LocaleGuard us(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(StoredDate("1/15/61", MeasuredDates()), "1961-01-15");
  EXPECT_EQ(StoredDate("12/31/75", MeasuredDates()), "1975-12-31");
  EXPECT_EQ(StoredDate("13.1.61", MeasuredDates(DateOrder::DayFirst)), "1961-01-13");
  const int thisYear = QDate::currentDate().year();
  EXPECT_EQ(NotInTheFutureYear(thisYear % 100), thisYear);
  EXPECT_EQ(NotInTheFutureYear((thisYear + 1) % 100), thisYear + 1 - 100);
  // What the user types, and the program proposes: a 2031 case start stays 2031.
  EXPECT_EQ(StoredDate("1/1/31"), "2031-01-01");
  EXPECT_EQ(StoredDate("1/15/61"), "2061-01-15");
}

TEST(LocaleDate, EveryDateTheProgramProposesReadsBackInEveryLocale) {
  const int thisYear = QDate::currentDate().year();
  for (const QLocale& locale :
       QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
    const LocaleGuard scoped(locale);
    const QString picture = ShortDatePicture(locale);
    // A case's first day, a day the inspection proposes, this year's first and last.
    for (const QDate& d : {QDate(2031, 1, 1), QDate(2003, 12, 18), QDate(thisYear, 1, 1), QDate(thisYear, 12, 31)}) {
      for (const QString& proposed : {Format(d, picture), GeneralDate(d), LocaleDateText(WallClock(d))}) {
        const std::optional<QDateTime> read = LocaleDate(proposed);
        EXPECT_TRUE(read && read->date() == d) << locale.name().toStdString() << ": " << proposed.toStdString();
      }
    }
  }
  const QLocale bg(QLocale::Bulgarian, QLocale::Bulgaria);
  EXPECT_EQ(Format(QDate(2026, 1, 1), ShortDatePicture(bg)), "1.01.26 г.");
}

TEST(TypedNumber, EveryBoxDialogFieldPromptAndFilterRefusesAGroupedNumberAsTheGridDoes) {
  const LocaleGuard us(QLocale(QLocale::English, QLocale::UnitedStates));
  const QString ambiguous = *AmbiguousTypedNumber("1,000");
  // The multiplication factor box of every time-series import, and of the common input box.
  EXPECT_EQ(kw::metered::FactorRefusal("1,000"), ambiguous);
  EXPECT_EQ(kw::metered::ReadFactor("1,000"), std::nullopt);
  EXPECT_EQ(kw::metered::ReadFactor("1,5"), 1.5);
  EXPECT_EQ(kw::metered::FactorRefusal("1000"), QString());
  // The analysis dialog's number of days and peak value.
  kw::analysis::AnalyseDialogValues values;
  kw::analysis::AnalyseDialogEntry entry;
  entry.DaysText = "1,000";
  EXPECT_EQ(kw::analysis::AcceptAnalyseDialog(values, entry), ambiguous);
  entry.DaysText = "1000";
  entry.QualityOption = 3;
  entry.PeakText = "1,500";
  EXPECT_EQ(kw::analysis::AcceptAnalyseDialog(values, entry), *AmbiguousTypedNumber("1,500"));
  entry.PeakText = "1500";
  EXPECT_EQ(kw::analysis::AcceptAnalyseDialog(values, entry), std::nullopt);
  EXPECT_EQ(values.QualityCheck, 1500);
  EXPECT_EQ(values.NumberOfDays, 1000);
  // The report period's number of days and "Show every".
  kw::reports::ReportPeriod period;
  period.StartDate = QDate(2025, 1, 1);
  period.EndDate = QDate(2026, 1, 1);
  period.ShowNumberOfDays = true;
  kw::reports::PeriodEntry day;
  day.Date = QDate(2025, 2, 1);
  day.DaysText = "1,000";
  day.CompressionText = "1";
  EXPECT_EQ(kw::reports::AcceptPeriod(period, day), ambiguous);
  day.DaysText = "10";
  day.CompressionText = "1,000";
  EXPECT_EQ(kw::reports::AcceptPeriod(period, day), ambiguous);
  // Prompts of two whole numbers and of a temperature.
  {
    const LocaleGuard de(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(WholeNumberPair(u"1.000,24", 0, 24, 1, 24), std::nullopt);
    EXPECT_EQ(WholeNumberPair(u"7,20", 0, 24, 1, 24), (std::pair<int, int>(7, 20)));
  }
  EXPECT_EQ(kw::customertypes::ReadChartAnswer("N,1,500"), std::nullopt);
  EXPECT_EQ(kw::customertypes::ReadChartAnswer("N,1.5")->Temperature, 1.5);
  // A grid filter on a number column.
  const FilterCell filter{"TEMPERATURE", "TEMPERATURE", "1,500", ColumnType::Single};
  try {
    FilterConditions(filter, FilterRule::StartsWith);
    ADD_FAILURE() << "a grouped number filtered on";
  } catch (const DbError& e) {
    EXPECT_EQ(e.description(), *AmbiguousTypedNumber("1,500"));
  }
  EXPECT_EQ(
      FilterConditions(FilterCell{"TEMPERATURE", "TEMPERATURE", "1.5", ColumnType::Double}, FilterRule::StartsWith)
          .size(),
      1u);
}
