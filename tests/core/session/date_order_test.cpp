// Dates and numbers of outside text in the locales analysts run: the order of day and month is a
// fact of the whole file, a grouped typed number is never read a thousand times smaller, and
// what the program writes reads back.
#include <gtest/gtest.h>

#include "scoped_environment.h"
#include "scripted_prompter.h"
#include "session/cell_validation.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/locale_text.h"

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
  const DateOrderScope scope(order.order);
  QList<QDate> days;
  for (const QString& line : lines) {
    const auto d = LocaleDate(line);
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
