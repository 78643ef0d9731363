// The corpus's locale family: files, pastes and typed numbers as every locale writes them.

#include <QLocale>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <random>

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
QSet<QChar> OwnCharacters(const QLocale& l) {
  QSet<QChar> own;
  for (const QChar c : QStringLiteral("0123456789 /.-:,")) own.insert(c);
  QString written = l.amText() + l.pmText() + l.decimalPoint() + l.negativeSign();
  for (const QDateTime& t : {QDateTime(QDate(2026, 2, 1), QTime(0, 15)), QDateTime(QDate(2026, 12, 28), QTime(13, 45))})
    written += l.toString(t.date(), QLocale::ShortFormat) + l.toString(t.time(), QLocale::ShortFormat) +
               TimeWithSeconds(l, t.time());
  for (const QChar c : written) own.insert(c);
  return own;
}

// Whether a text holds nothing but what the reader's locale writes: a word, a digit or a mark of
// another locale's notation (a word for after noon, Arabic digits, a direction mark) is no fault of
// the file, yet the reader cannot know what it means; such a file may be refused naming its line,
// but never stored on other days or hours.
bool InReadersNotation(const QString& text, const QLocale& reader) {
  const QSet<QChar> own = OwnCharacters(reader);
  return std::all_of(text.begin(), text.end(), [&](QChar c) { return own.contains(c); });
}

// The truth of a reading in a notation its reader may not know.
void AllowRefusalInOtherNotation(Truth& t, const QString& written, const QLocale& reader) {
  if (InReadersNotation(written, reader)) return;
  for (QStringList& claim : t.claims)
    if (claim.value(0) == QLatin1String("expect"))
      claim = QStringList{QStringLiteral("expect"), QStringLiteral("stored-or-refused"),
                          QStringLiteral("written in a notation the reader's locale does not write")};
  t.add({QStringLiteral("names"), QStringLiteral("line:\\d+")});
}

}  // namespace

// The order a locale's short date writes day and month in, as the question about a file's order
// is answered for it: day first or not.
bool DayFirst(const QLocale& l) {
  const QString p = l.dateFormat(QLocale::ShortFormat);
  return p.indexOf('d') < p.indexOf('M');
}

// The truth of quarter hours read from an hour file: every day stored as measured; a file this
// machine wrote in its own form is read without a question, another at most with one.
Truth HourFileTruth(const std::vector<MeterDay>& days, bool sameForm) {
  Truth t = MeteredTruth(days, Clock::Normal, {}, Quarters(4));
  // The question about the order of day and month, however it is put.
  t.add({QStringLiteral("questions"), sameForm ? QStringLiteral("none") : QStringLiteral("once"),
         QStringLiteral("first")});
  return t;
}

QString OrderAnswer(const QLocale& writer) {
  return QStringLiteral("button:written with the day first?=") + (DayFirst(writer) ? "Yes" : "No");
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
            {});
    }
  }
}

}  // namespace kw::compare::corpus_detail
