// The corpus's locale family: files, pastes and typed numbers as every locale writes them.

#include <QLocale>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <random>

#include "corpus_axes.h"
#include "corpus_metered.h"

namespace kw::compare::corpus_detail {

namespace {

// ---- Dates and numbers as every locale writes them

// The locales whose short forms differ: one of each distinct pair of date and time patterns and
// decimal mark, in a stable order.
std::vector<QLocale> DistinctLocales() {
  std::map<QString, QLocale> forms;
  for (const QLocale& l : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
    if (l.language() == QLocale::C) continue;
    const QString date = l.dateFormat(QLocale::ShortFormat);
    // Only numeric dates: a month written in letters is no short form a meter file holds.
    if (date.contains("MMM")) continue;
    const QString key = date + '|' + l.timeFormat(QLocale::ShortFormat) + '|' + l.decimalPoint();
    if (!forms.count(key)) forms.emplace(key, l);
  }
  std::vector<QLocale> out;
  for (const auto& [key, l] : forms) out.push_back(l);
  return out;
}

// The locales the files are read under: those the issues name and a few whose short date looks
// like another's.
const QStringList& ReaderLocales() {
  static const QStringList readers{"C",     "en_US", "en_GB", "de_DE", "nb_NO", "sv_SE",
                                   "da_DK", "fi_FI", "en_AU", "es_PR", "bg_BG", "hi_IN"};
  return readers;
}

// A time of day in the locale's pattern with seconds.
QString TimeWithSeconds(const QLocale& l, const QTime& t) {
  QString pattern = l.timeFormat(QLocale::ShortFormat);
  if (!pattern.contains('s')) {
    const int m = static_cast<int>(pattern.indexOf("mm"));
    if (m >= 0) pattern.insert(m + 2, QString(pattern.at(m - 1)) + "ss");
  }
  return l.toString(t, pattern);
}

// The characters a locale writes its own dates, times and numbers with, beside the digits and
// marks every numeric date is written with.
// The dates and times a locale writes, each followed by a blank.
QString OwnTexts(const QLocale& l) {
  QString written;
  for (const QDateTime& t : {QDateTime(QDate(2026, 2, 1), QTime(0, 15)), QDateTime(QDate(2026, 12, 28), QTime(13, 45))})
    written += l.toString(t.date(), QLocale::ShortFormat) + ' ' + l.toString(t.time(), QLocale::ShortFormat) + ' ' +
               TimeWithSeconds(l, t.time()) + ' ';
  return written;
}

QSet<QChar> OwnCharacters(const QLocale& l) {
  QSet<QChar> own;
  for (const QChar c : QStringLiteral("0123456789 /.-:,")) own.insert(c);
  const QString written = l.amText() + l.pmText() + l.decimalPoint() + l.negativeSign() + OwnTexts(l);
  for (const QChar c : written) own.insert(c);
  return own;
}

// Whether a text holds nothing but what the reader's locale writes: a word, a digit or a mark of
// another locale's notation (a word for after noon, Arabic digits, a direction mark) is no fault of
// the file, yet the reader cannot know what it means; such a file may be refused naming its line,
// but never stored on other days or hours.
// The words of a text: its runs of letters (and the marks that join letters, such as vowel
// signs), a dot between letters left out ("A.M." is "AM"), in upper case.
QStringList Words(const QString& text) {
  QStringList words;
  QString word;
  const auto letter = [](QChar c) { return c.isLetter() || c.isMark(); };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (letter(c)) {
      word += c.toUpper();
    } else if (c == '.' && !word.isEmpty() && i + 1 < text.size() && letter(text.at(i + 1))) {
      continue;
    } else if (!word.isEmpty()) {
      words << word;
      word.clear();
    }
  }
  if (!word.isEmpty()) words << word;
  return words;
}

bool InReadersNotation(const QString& text, const QLocale& reader) {
  const QSet<QChar> own = OwnCharacters(reader);
  if (!std::all_of(text.begin(), text.end(), [&](QChar c) { return c.isLetter() || c.isMark() || own.contains(c); }))
    return false;
  // A word is the reader's only where the reader writes that word: a letter it writes inside
  // another word ("B" of "SUBAKA") tells it nothing.
  const QStringList ownWords = Words(reader.amText() + ' ' + reader.pmText() + ' ' + OwnTexts(reader));
  const QStringList words = Words(text);
  return std::all_of(words.begin(), words.end(), [&](const QString& w) { return ownWords.contains(w); });
}

// A truth of an input that may be stored as it says, or refused naming one of `names`.
void MayBeRefused(Truth& t, const QString& why, const QString& names) {
  for (QStringList& claim : t.claims)
    if (claim.value(0) == QLatin1String("expect"))
      claim = QStringList{QStringLiteral("expect"), QStringLiteral("stored-or-refused"), why};
  t.add({QStringLiteral("names"), names});
}

// The truth of a reading in a notation its reader may not know.
void AllowRefusalInOtherNotation(Truth& t, const QString& written, const QLocale& reader) {
  if (InReadersNotation(written, reader)) return;
  MayBeRefused(t, QStringLiteral("written in a notation the reader's locale does not write"),
               QStringLiteral("line:\\d+"));
}

}  // namespace

// ---- Typed numbers

// What a number typed into a box means under the reader's locale: the number where the text is one
// with "," or "." as its decimal mark; nothing where the locale groups thousands with that mark and
// the text is one to three digits, the mark and three digits (to whoever typed it, a number a
// thousand times larger than a file's reader takes it for), nor for any other text or 0.
std::optional<double> TypedValue(const QString& typed, const QLocale& reader) {
  const QString t = typed.trimmed();
  static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(?:[.,][0-9]+)?$"));
  if (!number.match(t).hasMatch()) return std::nullopt;
  const QString group = reader.groupSeparator();
  if (group == QLatin1String(",") || group == QLatin1String(".")) {
    const QRegularExpression grouped(QStringLiteral("^[+-]?[0-9]{1,3}") + QRegularExpression::escape(group) +
                                     QStringLiteral("[0-9]{3}$"));
    if (grouped.match(t).hasMatch()) return std::nullopt;
  }
  const double v = QString(t).replace(',', '.').toDouble();
  if (v == 0) return std::nullopt;
  return v;
}

namespace {

// The figures of a typed factor: the number in both boxes, or refused by both.
Truth TypedTruth(const std::optional<double>& value, bool refusalAllowed = false) {
  Truth t;
  const QString number = value ? QRegularExpression::escape(QString::number(*value, 'g', 10)) : QString();
  QString box = value ? number : QStringLiteral("none");
  QString dialog = value ? number : QStringLiteral("refused: .*");
  if (value && refusalAllowed) {
    box += QStringLiteral("|none");
    dialog += QStringLiteral("|refused: .*");
  }
  t.add({QStringLiteral("figure"), QStringLiteral("common box factor"), box});
  t.add({QStringLiteral("figure"), QStringLiteral("dialog factor"), dialog});
  return t;
}

// ---- Stamps

// A stamp of the date in the locale's `pattern` and the time as "HH:mm", the end of a day written
// 24:00 of that day.
std::function<QString(const QDateTime&)> Stamp24(const QLocale& l, const QString& pattern) {
  return [l, pattern](const QDateTime& t) {
    const bool midnight = t.time() == QTime(0, 0);
    return l.toString(midnight ? t.date().addDays(-1) : t.date(), pattern) + ' ' +
           (midnight ? QStringLiteral("24:00") : t.time().toString(QStringLiteral("HH:mm")));
  };
}

QString FourDigitYear(QString pattern) {
  if (!pattern.contains(QLatin1String("yyyy"))) pattern.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return pattern;
}

// A general date as this machine writes one: its short date with four digits of the year, the time
// with seconds, and a midnight as the date alone.
std::function<QString(const QDateTime&)> GeneralStamp(const QLocale& l) {
  const QString pattern = FourDigitYear(l.dateFormat(QLocale::ShortFormat));
  return [l, pattern](const QDateTime& t) {
    const QString date = l.toString(t.date(), pattern);
    return t.time() == QTime(0, 0) ? date : date + ' ' + t.time().toString(QStringLiteral("HH:mm:ss"));
  };
}

// ---- Meters' days

// A meter's day on each of the dates, `perHour` values an hour.
std::vector<MeterDay> DaysOn(const QList<QDate>& dates, std::uint32_t seed, int perHour = 1) {
  std::vector<MeterDay> days;
  for (const QDate& d : dates)
    days.push_back(MeterDays(QStringLiteral("ordinary"), Clock::Normal, d, d,
                             seed ^ static_cast<std::uint32_t>(d.toJulianDay()), perHour)
                       .front());
  return days;
}

QList<QDate> Dates(const QDate& first, const QDate& last, int step = 1) {
  QList<QDate> dates;
  for (QDate d = first; d <= last; d = d.addDays(step)) dates << d;
  return dates;
}

std::vector<MeterDay> Joined(std::vector<MeterDay> a, const std::vector<MeterDay>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A text's ASCII digits written in the digits of a locale.
QString InDigitsOf(const QString& text, const QLocale& l) {
  QString out;
  for (const QChar c : text) out += c.isDigit() && c.unicode() < 128 ? l.toString(c.digitValue()) : QString(c);
  return out;
}

// The lines of an hour file with the value cell of each data line rewritten, and the cell of line
// `line` (from 1) replaced by `text`.
QByteArray WithValues(const QByteArray& file, const std::function<QString(const QString&)>& cell, int line = 0,
                      const QString& text = {}) {
  QStringList lines = QString::fromUtf8(file).split(kCrLf, Qt::SkipEmptyParts);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    QStringList cells = lines[i].split('\t');
    if (cells.size() < 2) continue;
    cells[1] = i + 1 == line ? text : cell(cells[1]);
    lines[i] = cells.join('\t');
  }
  return Lines(lines);
}

}  // namespace

// A file's start stamps read as the ends of their intervals, as the hour file's own layout has
// them: each value falls an interval earlier, into the hour before its written one where that
// interval begins it. The hours that come out of it, each the mean of the values it gets (missing
// where it gets none), and the days that get only some of their hours.
std::vector<MeterDay> ReadAsEnds(const std::vector<MeterDay>& days, int perHour, std::set<QDate>* partial) {
  std::map<QDate, std::vector<std::pair<double, int>>> hours;  // sum and count of each hour
  for (const MeterDay& d : days) {
    for (std::size_t k = 0; k < d.values.size(); ++k) {
      const QDateTime start = QDateTime(d.day, QTime(0, 0), Qt::UTC).addSecs(static_cast<qint64>(k) * 3600 / perHour);
      const QDateTime read = start.addSecs(-3600 / perHour);
      auto& day = hours[read.date()];
      day.resize(24, {0.0, 0});
      day[static_cast<std::size_t>(read.time().hour())].first += d.values[k];
      ++day[static_cast<std::size_t>(read.time().hour())].second;
    }
  }
  std::vector<MeterDay> out;
  for (const auto& [date, sums] : hours) {
    MeterDay day{date, {}, {}};
    int values = 0;
    for (const auto& [sum, count] : sums) {
      day.values.push_back(count > 0 ? sum / count : kMissing);
      values += count;
    }
    if (values < 24 * perHour) partial->insert(date);
    out.push_back(day);
  }
  return out;
}

namespace {

// ---- Locales of other scripts

// One locale of each distinct numeric short form (date, time and decimal mark) whose dates are
// written in other digits than ASCII, or with marks beside them, named by its name (its script
// added where another locale of the list has that name).
std::vector<std::pair<QString, QLocale>> OtherScriptLocales() {
  std::map<QString, QLocale> forms;
  for (const QLocale& l : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
    if (l.language() == QLocale::C || l.dateFormat(QLocale::ShortFormat).contains(QLatin1String("MMM"))) continue;
    const QString date = l.toString(QDate(2026, 2, 1), QLocale::ShortFormat);
    if (std::all_of(date.begin(), date.end(), [](QChar c) { return c.unicode() < 128; })) continue;
    const QString key = date + '|' + l.toString(QTime(1, 0), QLocale::ShortFormat) + '|' + l.decimalPoint();
    if (!forms.count(key)) forms.emplace(key, l);
  }
  std::vector<std::pair<QString, QLocale>> out;
  QSet<QString> named;
  for (const auto& [key, l] : forms) {
    QString name = l.name();
    if (named.contains(name)) name += '-' + QLocale::scriptToCode(l.script());
    named.insert(name);
    out.emplace_back(name, l);
  }
  return out;
}

// The locales the issues name that write their own digits and group thousands with ",".
const QStringList& ScriptLocales() {
  static const QStringList locales{"bn_BD", "mr_IN", "ne_NP", "as_IN", "my_MM"};
  return locales;
}

}  // namespace

// The order a locale's short date writes day and month in, as the question about a file's order
// is answered for it: day first or not.
bool DayFirst(const QLocale& l) {
  const QString p = l.dateFormat(QLocale::ShortFormat);
  return p.indexOf('d') < p.indexOf('M');
}

// The truth of an hour file (quarter hours unless told): every day stored as measured; a file this
// machine wrote in its own form is read without a question, another at most with one.
Truth HourFileTruth(const std::vector<MeterDay>& days, bool sameForm, int perHour = 4) {
  Truth t = MeteredTruth(days, Clock::Normal, {}, perHour == 1 ? kAsWritten : Quarters(perHour));
  // The question about the order of day and month, however it is put.
  t.add({QStringLiteral("questions"), sameForm ? QStringLiteral("none") : QStringLiteral("once"),
         QStringLiteral("first")});
  return t;
}

QString OrderAnswer(const QLocale& writer) {
  return QStringLiteral("button:written with the day first?=") + (DayFirst(writer) ? "Yes" : "No");
}

namespace {

bool SameShortForm(const QLocale& a, const QLocale& b) {
  return a.dateFormat(QLocale::ShortFormat) == b.dateFormat(QLocale::ShortFormat) &&
         a.timeFormat(QLocale::ShortFormat) == b.timeFormat(QLocale::ShortFormat);
}

}  // namespace

// Numbers and dates written in the digits of other scripts: 1 500 as a locale that groups its
// thousands with "," writes it, typed into the boxes and written into an hour file, is no 1.5; a
// one-day hour file of each locale of other digits or marks is read on its day or asked about.
void WriteOtherScripts(Writer& w) {
  for (const QString& name : ScriptLocales()) {
    const QLocale l(name);
    const QString grouped = l.toString(1500), decimal = l.toString(1.5);
    for (const QString& reader : {name, QStringLiteral("en_US")}) {
      for (const auto& [slug, typed, truth] : {std::tuple{QStringLiteral("grouped"), grouped, TypedTruth(std::nullopt)},
                                               std::tuple{QStringLiteral("decimal"), decimal, TypedTruth(1.5, true)}}) {
        w.add({"locale",
               QStringLiteral("typed/%1-%2/read-%3").arg(name, slug, reader),
               "TypedFactor",
               {},
               {"C1,H4," + typed},
               QStringLiteral("the factor \"%1\" (%2 in the digits of %3) typed in the common input box under %4")
                   .arg(typed, slug == QLatin1String("grouped") ? "1 500" : "1.5", name, reader),
               reader},
              {}, truth);
      }
    }
    // An hour file read under the locale whose digits it writes, one value 1 500 grouped as the
    // locale writes it: ISO stamps and plain values beside it, or everything in the locale's
    // digits and short form.
    const std::vector<MeterDay> days = DaysOn(Dates(QDate(2026, 2, 1), QDate(2026, 2, 3)), w.seedOf(name));
    LineMap at;
    const QByteArray iso = HourFile(days, 1, false, IsoStamp, QStringLiteral("."), &at);
    const int line = at.at(QDate(2026, 2, 2)).value(4);
    const auto shortForm = [l](const QDateTime& t) {
      return l.toString(t.date(), QLocale::ShortFormat) + ' ' + l.toString(t.time(), QLocale::ShortFormat);
    };
    const QByteArray own = HourFile(days, 1, false, shortForm, l.decimalPoint());
    for (const auto& [form, bytes] :
         {std::pair{QStringLiteral("iso"), WithValues(
                                               iso, [](const QString& v) { return v; }, line, grouped)},
          std::pair{QStringLiteral("own"),
                    WithValues(
                        own, [l](const QString& v) { return InDigitsOf(v, l); }, line, grouped)}}) {
      w.add({"locale",
             QStringLiteral("hourfile-grouped-%1/%2/read-%2").arg(form, name),
             "ImportHourFiles",
             {},
             {OrderAnswer(l)},
             QStringLiteral("an hour file of 1–3 February 2026 (%1 stamps) whose value on line %2 is 1 500 as %3 "
                            "writes it (\"%4\"), read under %3")
                 .arg(form == QLatin1String("iso") ? "ISO" : "its own")
                 .arg(line)
                 .arg(name, grouped)},
            {{"h.txt", bytes}},
            Refusal(QStringLiteral("1 500 grouped in the digits of ") + name, {{QStringLiteral("line:%1").arg(line)}}));
    }
  }
  // A one-day hour file of each locale of other digits or marks, its stamps 01:00 … 24:00 after its
  // own short date, or all in its own short form; read under en_US and en_GB.
  const std::vector<MeterDay> day = DaysOn({QDate(2026, 2, 1)}, w.seed ^ 0x1dau);
  for (const auto& [name, writer] : OtherScriptLocales()) {
    const QLocale l = writer;
    const std::vector<std::pair<QString, std::function<QString(const QDateTime&)>>> forms{
        {"24h", Stamp24(l, l.dateFormat(QLocale::ShortFormat))},
        {"short", [l](const QDateTime& t) {
           return l.toString(t.date(), QLocale::ShortFormat) + ' ' + l.toString(t.time(), QLocale::ShortFormat);
         }}};
    for (const auto& [form, stamp] : forms) {
      const QStringList files = w.files(QStringLiteral("locale/hourfile-oneday-%1/%2").arg(form, name),
                                        {{"h.txt", HourFile(day, 1, false, stamp, l.decimalPoint())}});
      const QString written = stamp(QDateTime(QDate(2026, 2, 1), QTime(1, 0), Qt::UTC)) +
                              stamp(QDateTime(QDate(2026, 2, 1), QTime(13, 0), Qt::UTC)) + l.decimalPoint();
      for (const QString reader : {"en_US", "en_GB"}) {
        Truth t = HourFileTruth(day, false, 1);
        AllowRefusalInOtherNotation(t, written, QLocale(reader));
        w.addReading({"locale",
                      QStringLiteral("hourfile-oneday-%1/%2/read-%3").arg(form, name, reader),
                      "ImportHourFiles",
                      files,
                      {OrderAnswer(l)},
                      QStringLiteral("the hours of 1 February 2026 written in the %1 form of %2 (%3), read under %4")
                          .arg(form, name, stamp(QDateTime(QDate(2026, 2, 1), QTime(1, 0), Qt::UTC)), reader),
                      reader},
                     t);
      }
    }
  }
}

// Hour files this machine writes in its own form, of days that do not follow each other: read back
// on their own days without a question.
void WriteOwnForms(Writer& w) {
  const std::vector<std::pair<QString, QList<QDate>>> sets{
      {"5th-of-three-months", {QDate(2025, 1, 5), QDate(2025, 2, 5), QDate(2025, 3, 5)}},
      {"one-date-three-years", {QDate(2024, 1, 5), QDate(2025, 1, 5), QDate(2026, 1, 5)}}};
  for (const QString reader : {"en_US", "en_AU", "da_DK", "de_DE", "fi_FI"}) {
    const QLocale l(reader);
    const std::vector<std::pair<QString, std::function<QString(const QDateTime&)>>> forms{
        {"short24", Stamp24(l, l.dateFormat(QLocale::ShortFormat))}, {"general", GeneralStamp(l)}};
    for (const auto& [set, dates] : sets) {
      const std::vector<MeterDay> days = DaysOn(dates, w.seedOf(set));
      for (const auto& [form, stamp] : forms) {
        w.add({"locale",
               QStringLiteral("hourfile-own-%1-%2/read-%3").arg(set, form, reader),
               "ImportHourFiles",
               {},
               {},
               QStringLiteral("an hour file of %1 (first stamp \"%2\") written in the %3 form of %4, read under %4")
                   .arg(set, stamp(QDateTime(dates.front(), QTime(1, 0), Qt::UTC)), form, reader),
               reader},
              {{"h.txt", HourFile(days, 1, false, stamp, l.decimalPoint())}}, HourFileTruth(days, true, 1));
      }
    }
  }
}

// The files of one command: a day above 12 in one tells the order of every file of that form;
// files without a series of their own (one day, every other day, a day a file) follow it or are
// asked about once; a file of twelve days is never read as eleven.
void WriteCommandOrders(Writer& w) {
  const QStringList locales{"en_AU", "en_US", "de_DE", "en_GB"};
  const std::vector<MeterDay> fifths =
      DaysOn({QDate(2026, 1, 5), QDate(2026, 2, 5), QDate(2026, 3, 5)}, w.seedOf(QStringLiteral("fifths")));
  const std::vector<MeterDay> week = DaysOn(Dates(QDate(2026, 2, 13), QDate(2026, 2, 19)), w.seed ^ 13u);
  const std::vector<MeterDay> january = DaysOn(Dates(QDate(2026, 1, 13), QDate(2026, 1, 14)), w.seed ^ 14u);
  const std::vector<MeterDay> oneDay = DaysOn({QDate(2026, 2, 5)}, w.seed ^ 15u);
  const std::vector<MeterDay> otherDays = DaysOn(Dates(QDate(2026, 2, 1), QDate(2026, 2, 7), 2), w.seed ^ 16u);
  const std::vector<MeterDay> threeDays = DaysOn(Dates(QDate(2026, 2, 1), QDate(2026, 2, 3)), w.seed ^ 17u);
  for (const QString& writerName : locales + QStringList{"da_DK"}) {
    const QLocale writer(writerName);
    const auto stamp = Stamp24(writer, writer.dateFormat(QLocale::ShortFormat));
    const QString mark = writer.decimalPoint();
    const auto file = [&](const std::vector<MeterDay>& days) { return HourFile(days, 1, false, stamp, mark); };
    const QString folder = QStringLiteral("locale/hourfile-command/%1/").arg(writerName);
    const QStringList beside = w.files(folder + "week-and-fifths", {{"a.txt", file(week)}, {"b.txt", file(fifths)}});
    const QStringList single = w.files(folder + "one-day", {{"h.txt", file(oneDay)}});
    const QStringList everyOther = w.files(folder + "every-other-day", {{"h.txt", file(otherDays)}});
    std::vector<std::pair<QString, QByteArray>> dayFiles;
    for (const MeterDay& d : threeDays) dayFiles.push_back({d.day.toString("dd") + ".txt", file({d})});
    const QStringList apart = w.files(folder + "a-day-a-file", dayFiles);
    for (const QString& readerName : QStringList{"en_US", "en_AU", "en_GB", "de_DE"}) {
      const bool same = SameShortForm(writer, QLocale(readerName));
      const auto add = [&](const QString& what, const QStringList& files, const std::vector<MeterDay>& days,
                           const QString& about) {
        w.addReading(
            {"locale",
             QStringLiteral("hourfile-command-%1/%2/read-%3").arg(what, writerName, readerName),
             "ImportHourFiles",
             files,
             {OrderAnswer(writer)},
             about + QStringLiteral(" written by %1 (stamps 01:00 … 24:00), read under %2").arg(writerName, readerName),
             readerName},
            HourFileTruth(days, same, 1));
      };
      if (locales.contains(writerName))
        add("week-and-fifths", beside, Joined(week, fifths),
            "one import of two hour files, 13–19 February 2026 and the 5th of January, February and March 2026,");
      add("one-day", single, oneDay, "an hour file of 5 February 2026");
      add("every-other-day", everyOther, otherDays, "an hour file of 1, 3, 5 and 7 February 2026");
      add("a-day-a-file", apart, threeDays, "one import of three hour files of 1, 2 and 3 February 2026, a day each,");
    }
  }
  // This machine's own days above 12 beside its own 5th of three months.
  for (const QString name : {"en_US", "en_AU"}) {
    const QLocale l(name);
    const auto stamp = Stamp24(l, l.dateFormat(QLocale::ShortFormat));
    w.add({"locale",
           QStringLiteral("hourfile-command-own-days-and-fifths/%1/read-%1").arg(name),
           "ImportHourFiles",
           {},
           {},
           QStringLiteral("one import of two hour files %1 wrote, 13–14 January 2026 and the 5th of January, February "
                          "and March 2026, read under %1")
               .arg(name),
           name},
          {{"a.txt", HourFile(january, 1, false, stamp, l.decimalPoint())},
           {"b.txt", HourFile(fifths, 1, false, stamp, l.decimalPoint())}},
          HourFileTruth(Joined(january, fifths), true, 1));
  }
  // Twelve days 1–12 February of hours or quarter hours, in the short form (its last stamp the 13th
  // at midnight), ended 24:00 (no day above 12 at all) or as a general date: all twelve days, or a
  // question, or a refusal naming it.
  for (const auto& [writerName, readerName] : {std::pair{"en_AU", "en_US"}, std::pair{"en_US", "en_AU"}}) {
    const QLocale writer(writerName);
    const std::vector<std::pair<QString, std::function<QString(const QDateTime&)>>> forms{
        {"short",
         [writer](const QDateTime& t) {
           return writer.toString(t.date(), QLocale::ShortFormat) + ' ' +
                  writer.toString(t.time(), QLocale::ShortFormat);
         }},
        {"short24", Stamp24(writer, writer.dateFormat(QLocale::ShortFormat))},
        {"general", GeneralStamp(writer)}};
    for (const auto& [form, stamp] : forms) {
      for (const int perHour : {1, 4}) {
        const std::vector<MeterDay> twelve =
            DaysOn(Dates(QDate(2026, 2, 1), QDate(2026, 2, 12)), w.seed ^ 18u, perHour);
        Truth t = HourFileTruth(twelve, false, perHour);
        MayBeRefused(t, QStringLiteral("twelve days written by another locale"),
                     QStringLiteral("line:\\d+|day and month"));
        const QString what = perHour == 1 ? QStringLiteral("hours") : QStringLiteral("quarters");
        w.add({"locale",
               QStringLiteral("hourfile-twelve-days-%1-%2/%3/read-%4").arg(what, form, writerName, readerName),
               "ImportHourFiles",
               {},
               {OrderAnswer(writer)},
               QStringLiteral("the %1 of 1–12 February 2026 written in the %2 form of %3, read under %4")
                   .arg(what, form, writerName, readerName),
               readerName},
              {{"h.txt", HourFile(twelve, perHour, false, stamp, writer.decimalPoint())}}, t);
      }
    }
  }
}

// Files stamped at the start of their hours or quarter hours (00:00 … 23:00, 00:00 … 23:45): read
// so, each day whole; or read as the ends of their intervals, as the layout has them, each value an
// interval earlier, the first and last days then held in part: stored so, or named. The last day is
// never lost without a word.
void WriteStartStamped(Writer& w) {
  // The truth of a file of `days` stamped at the starts of their intervals, in both readings.
  const auto truth = [](const std::vector<MeterDay>& days, int perHour, bool sameForm) {
    Truth t;
    t.add({QStringLiteral("expect"), QStringLiteral("stored")});
    t.add({QStringLiteral("blank"), QStringLiteral("missing")});
    t.add({QStringLiteral("questions"), sameForm ? QStringLiteral("none") : QStringLiteral("once"),
           QStringLiteral("first")});
    std::set<QDate> partial;
    Truth starts, ends;
    AddDays(starts, kId, days, Clock::Normal, perHour, {}, perHour > 1 ? 1 : 0);
    AddDays(ends, kId, ReadAsEnds(days, perHour, &partial), Clock::Normal, 1);
    for (const QDate& d : partial) ends.add({QStringLiteral("partial-day"), d.toString(Qt::ISODate)});
    for (const auto& [reading, claims] :
         {std::pair{QStringLiteral("stamps-begin"), starts}, std::pair{QStringLiteral("stamps-end"), ends}})
      for (const QStringList& claim : claims.claims) t.add(QStringList{QStringLiteral("reading"), reading} + claim);
    return t;
  };
  const auto add = [&](const QString& name, const std::vector<MeterDay>& days, int perHour, const QString& writer,
                       const QString& reader, const std::function<QString(const QDateTime&)>& form) {
    const QLocale l(writer);
    // The writer's stamps are of the ends of the intervals: each one's start instead.
    const auto stamp = [form, perHour](const QDateTime& end) { return form(end.addSecs(-3600 / perHour)); };
    const QDateTime first(days.front().day, QTime(0, 0), Qt::UTC);
    const QDateTime last = QDateTime(days.back().day, QTime(0, 0), Qt::UTC).addDays(1).addSecs(-3600 / perHour);
    w.add({"locale",
           QStringLiteral("hourfile-start-stamped-%1/read-%2").arg(name, reader),
           "ImportHourFiles",
           {},
           {OrderAnswer(l)},
           QStringLiteral("the %1 of %2–%3 stamped at their starts (\"%4\" … \"%5\") by %6, read under %7")
               .arg(perHour == 1 ? "hours" : "quarter hours", days.front().day.toString(Qt::ISODate),
                    days.back().day.toString(Qt::ISODate), form(first), form(last), writer, reader),
           reader},
          {{"h.txt", HourFile(days, perHour, false, stamp, l.decimalPoint())}},
          truth(days, perHour, SameShortForm(l, QLocale(reader))));
  };
  for (const int perHour : {1, 4}) {
    const QString what = perHour == 1 ? QStringLiteral("hours") : QStringLiteral("quarters");
    const std::vector<MeterDay> days = DaysOn(Dates(QDate(2025, 3, 3), QDate(2025, 3, 5)), w.seed ^ 0x57au, perHour);
    for (const QString reader : {"en_US", "de_DE", "en_AU"}) {
      const QLocale l(reader);
      add(what + "-iso", days, perHour, reader, reader,
          [](const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm")); });
      add(what + "-own", days, perHour, reader, reader, [l](const QDateTime& t) {
        return l.toString(t.date(), QLocale::ShortFormat) + ' ' + t.toString(QStringLiteral("HH:mm"));
      });
    }
  }
  // Twelve days of en_AU in its short form (12:00 am … 11:00 pm), read under en_US.
  const QLocale australia(QStringLiteral("en_AU"));
  add(QStringLiteral("hours-twelve-days-short/en_AU"),
      DaysOn(Dates(QDate(2026, 2, 1), QDate(2026, 2, 12)), w.seed ^ 19u), 1, QStringLiteral("en_AU"),
      QStringLiteral("en_US"), [australia](const QDateTime& t) {
        return australia.toString(t.date(), QLocale::ShortFormat) + ' ' +
               australia.toString(t.time(), QLocale::ShortFormat);
      });
}

void WriteLocales(Writer& w) {
  const std::vector<MeterDay> fortnight =
      MeterDays("ordinary", Clock::Normal, QDate(2026, 2, 1), QDate(2026, 2, 14), w.seed, 4);
  // Days whose dates, and the stamp that ends the last of them, all fall on days 1 to 12.
  const std::vector<MeterDay> week(fortnight.begin(), fortnight.begin() + 7);
  const std::vector<MeterDay> three(fortnight.begin(), fortnight.begin() + 3);
  // One locale of each distinct form, and the locales the issues and users name, by their names.
  std::vector<QLocale> locales = DistinctLocales();
  for (const QString& reader : ReaderLocales()) {
    if (reader == QLatin1String("C")) continue;
    const QLocale l(reader);
    if (std::none_of(locales.begin(), locales.end(), [&](const QLocale& x) { return x.name() == l.name(); }))
      locales.push_back(l);
  }
  QSet<QString> named;
  std::vector<std::pair<QString, QLocale>> writers;
  for (const QLocale& writer : locales) {
    // A name a locale of another script shares gets its script.
    QString name = writer.name();
    if (named.contains(name)) name += '-' + QLocale::scriptToCode(writer.script());
    named.insert(name);
    writers.emplace_back(name, writer);
  }
  for (const auto& [name, writer] : writers) {
    const QString mark = writer.decimalPoint();
    // The locale's own short form, and a general date as the program writes it (four-digit year,
    // time with seconds).
    const QLocale l = writer;
    const auto shortForm = [l](const QDateTime& t) {
      return l.toString(t.date(), QLocale::ShortFormat) + ' ' + l.toString(t.time(), QLocale::ShortFormat);
    };
    const auto general = [l](const QDateTime& t) {
      QString date = l.dateFormat(QLocale::ShortFormat);
      if (!date.contains("yyyy")) date.replace("yy", "yyyy");
      return l.toString(t.date(), date) + ' ' + TimeWithSeconds(l, t.time());
    };
    const std::vector<std::pair<QString, std::function<QString(const QDateTime&)>>> forms{{"short", shortForm},
                                                                                          {"general", general}};
    for (const auto& [form, stamp] : forms) {
      // Two spans read under the readers the issues name; a week of days 1 to 12 under every locale.
      for (const auto& [span, days] :
           {std::pair{QStringLiteral("14days"), fortnight}, std::pair{QStringLiteral("3days"), three},
            std::pair{QStringLiteral("7days"), week}}) {
        const QString folder = QString("locale/hourfile-%1-%2/%3").arg(form, span, name);
        const QStringList files = w.files(folder, {{"h.txt", HourFile(days, 4, false, stamp, mark)}});
        QStringList readers = ReaderLocales();
        if (span == QLatin1String("7days")) {
          readers.clear();
          for (const auto& [n, r] : writers) readers << r.name();
          readers.removeDuplicates();
        }
        // What the file writes beside digits: its stamps before and after noon.
        const QString written = stamp(QDateTime(QDate(2026, 2, 1), QTime(0, 15))) +
                                stamp(QDateTime(QDate(2026, 2, 1), QTime(13, 15))) + mark;
        for (const QString& reader : readers) {
          const QLocale r(reader);
          const bool sameForm = r.dateFormat(QLocale::ShortFormat) == writer.dateFormat(QLocale::ShortFormat) &&
                                r.timeFormat(QLocale::ShortFormat) == writer.timeFormat(QLocale::ShortFormat);
          const QString caseName = QString("hourfile-%1-%2/%3/read-%4").arg(form, span, name, reader);
          if (w.names.contains("locale/" + caseName)) continue;
          w.addReading({"locale",
                        caseName,
                        "ImportHourFiles",
                        files,
                        {OrderAnswer(writer)},
                        QString("quarter hours of %1 days of February 2026 written in the %2 form of %3, read under %4")
                            .arg(span.chopped(4), form, name, reader),
                        reader},
                       [&] {
                         Truth t = HourFileTruth(days, sameForm);
                         AllowRefusalInOtherNotation(t, written, r);
                         return t;
                       }());
        }
      }
    }
    // A climate paste of days of 1961, 1975 and 2025 written with the locale's short date.
    QStringList paste{"CLIMATEID\tDATE\tTEMPERATURE"};
    Truth pasteTruth;
    pasteTruth.add({QStringLiteral("expect"), QStringLiteral("stored")});
    for (const QDate& d : {QDate(1961, 1, 15), QDate(1961, 2, 3), QDate(1975, 12, 31), QDate(2025, 3, 4)}) {
      paste << "C1\t" + writer.toString(d, QLocale::ShortFormat) + '\t' + Num(-3.5, mark);
      pasteTruth.add(
          {QStringLiteral("climate"), QStringLiteral("C1"), d.toString(Qt::ISODate), QStringLiteral("-3.5")});
    }
    const QStringList pasted = w.files("locale/climatepaste/" + name, {{"paste.txt", Lines(paste)}});
    const QString pastedDates = paste.mid(1).join(QString());
    for (const QString& reader : ReaderLocales()) {
      Truth readerTruth = pasteTruth;
      AllowRefusalInOtherNotation(readerTruth, QString(pastedDates).remove(QStringLiteral("C1")).remove('\t'),
                                  QLocale(reader));
      w.addReading(
          {"locale",
           QString("climatepaste/%1/read-%2").arg(name, reader),
           "PasteClimate",
           pasted,
           {OrderAnswer(writer)},
           QString("a climate paste of 1961, 1975 and 2025 in the short date of %1, read under %2").arg(name, reader),
           reader},
          readerTruth);
    }
  }
  // One command's files: a week of days 1 to 12 and a week whose days tell the order, both written
  // by one machine, read under another.
  for (const QString writerName : {"en_AU", "en_US", "en_GB", "da_DK", "de_DE"}) {
    const QLocale writer(writerName);
    const std::vector<MeterDay> later =
        MeterDays("ordinary", Clock::Normal, QDate(2026, 2, 13), QDate(2026, 2, 19), w.seed ^ 7u, 4);
    const auto stamp = [writer](const QDateTime& t) {
      return writer.toString(t.date(), QLocale::ShortFormat) + ' ' + writer.toString(t.time(), QLocale::ShortFormat);
    };
    const QStringList files = w.files(QStringLiteral("locale/hourfile-two-files/%1").arg(writerName),
                                      {{"a.txt", HourFile(week, 4, false, stamp, writer.decimalPoint())},
                                       {"b.txt", HourFile(later, 4, false, stamp, writer.decimalPoint())}});
    std::vector<MeterDay> both = week;
    both.insert(both.end(), later.begin(), later.end());
    for (const QString readerName : {"en_US", "en_AU", "de_DE"}) {
      const QLocale r(readerName);
      const bool sameForm = r.dateFormat(QLocale::ShortFormat) == writer.dateFormat(QLocale::ShortFormat);
      Truth t = HourFileTruth(both, sameForm);
      AllowRefusalInOtherNotation(t, stamp(QDateTime(QDate(2026, 2, 1), QTime(13, 15))) + writer.decimalPoint(), r);
      w.addReading(
          {"locale",
           QStringLiteral("hourfile-two-files/%1/read-%2").arg(writerName, readerName),
           "ImportHourFiles",
           files,
           {OrderAnswer(writer)},
           QStringLiteral("two hour files of one import written by %1 (1–7 and 13–19 February 2026), read under %2")
               .arg(writerName, readerName),
           readerName},
          t);
    }
  }
  // Numbers typed into the boxes that read them.
  for (const QString& reader : ReaderLocales()) {
    for (const QString typed : {"1,000", "1.000", "2,5", "1,500", "1 000", "0.5"}) {
      const QString slug = QString(typed).replace(',', 'c').replace('.', 'p').replace(' ', 's');
      w.add({"locale",
             QString("typed/%1/read-%2").arg(slug, reader),
             "TypedFactor",
             {},
             {"C1,H4," + typed},
             QString("the factor \"%1\" typed in the common input box under %2").arg(typed, reader),
             reader},
            {}, TypedTruth(TypedValue(typed, QLocale(reader))));
    }
  }
  WriteOtherScripts(w);
  WriteOwnForms(w);
  WriteCommandOrders(w);
  WriteStartStamped(w);
}

}  // namespace kw::compare::corpus_detail
