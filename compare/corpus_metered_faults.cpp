// The corpus's metered inputs beside the meters of every kind: error codes of every size in every
// layout, several meters or files of one import, and the lines that tell a meter's clock or fail
// to.

#include <random>

#include "corpus_metered.h"

namespace kw::compare::corpus_detail {

namespace {

struct Code {
  QString name;
  double value;
  bool loggers = true;  // a logger can write it (as a current)
  bool narrow = true;   // it fits a cell of 7 characters
};

// Error codes meters write, and large values that are readings.
const std::vector<Code>& Codes() {
  static const std::vector<Code> codes{
      {"9999999", 9999999},
      {"99999999", 99999999, true, false},
      {"65535", 65535},
      {"minus1", -1, false},
      {"1e6", 1e6},
      {"1e7", 1e7, true, false},
      {"minus1e6", -1e6, false, false},
  };
  return codes;
}

// Error codes are never readings; 65535 and -1 are values a meter may measure.
bool IsError(double v) { return std::fabs(v) >= 1e6; }

// A value a meter may measure, but one the store cannot keep beside an ordinary meter's hours at
// their resolution: such a day is stored right or refused naming it, never stored flattened.
bool Unkept(double v) { return !IsError(v) && std::fabs(v) >= 1000; }

// A meter's days with a code at random hours of one day (one hour, or seven), or beside missing
// hours.
std::vector<MeterDay> CodedDays(const std::vector<MeterDay>& days, const QDate& at, double code, int hours,
                                bool besideMissing, std::uint32_t seed, int perHour, bool oneInterval) {
  std::mt19937 rng(seed);
  std::vector<MeterDay> out = days;
  for (MeterDay& d : out) {
    if (d.day != at) continue;
    std::vector<int> chosen;
    if (hours == 1) {
      chosen.push_back(static_cast<int>(rng() % 20));
    } else {
      for (int h = 0; h < hours; ++h) chosen.push_back(h);
    }
    if (oneInterval) {
      // One value of the hour: the first interval of it.
      for (int& h : chosen) h *= perHour;
      d = WithCodes(d, chosen, code, 1);
    } else {
      d = WithCodes(d, chosen, code, perHour);
    }
    if (!IsError(code)) d.codes.clear();
    if (besideMissing) {
      for (int k = 21 * perHour; k < static_cast<int>(d.values.size()); ++k)
        d.values[static_cast<size_t>(k)] = kMissing;
    }
  }
  return out;
}

}  // namespace

void WriteMeteredFaults(Writer& w) {
  const QDate first(kYear, 1, 5), last(kYear, 1, 18), coded(kYear, 1, 10);
  const std::uint32_t seed = w.seedOf(QStringLiteral("codes"));
  const std::vector<MeterDay> days = MeterDays(QStringLiteral("ordinary"), Clock::Normal, first, last, seed);
  const std::vector<MeterDay> quarters = MeterDays(QStringLiteral("ordinary"), Clock::Normal, first, last, seed, 4);
  const QString mwh = QStringLiteral("C1,H4,1");
  struct Variant {
    QString name;
    int hours;
    bool besideMissing;
  };
  const std::vector<Variant> variants{{"one", 1, false}, {"seven", 7, false}, {"besidemissing", 1, true}};
  for (const Code& code : Codes()) {
    for (const Variant& v : variants) {
      if (v.besideMissing && !IsError(code.value)) continue;
      const QString slug = code.name + '-' + v.name;
      const std::uint32_t s = seed ^ TextHash(slug);
      const std::vector<MeterDay> d = CodedDays(days, coded, code.value, v.hours, v.besideMissing, s, 1, false);
      // The day beside a value the store cannot keep with its hours, as the reader holds it (a
      // logger's current times 0.23).
      const auto amendUnkept = [&](Truth& t, const std::vector<MeterDay>& held, Clock clock, const Reading& r) {
        if (!Unkept(code.value)) return;
        for (const MeterDay& m : held) {
          if (m.day.month() != coded.month() || m.day.day() != coded.day()) continue;
          const double value = *std::max_element(m.values.begin(), m.values.end(),
                                                 [](double a, double b) { return std::fabs(a) < std::fabs(b); });
          AsStoredRightOrRefused(t, held, clock, r, coded, value);
        }
      };
      const auto add = [&](const QString& layout, const QString& command, const Written& f, const Reading& r,
                           const std::vector<MeterDay>& held, const QStringList& answers = {}) {
        const QString about =
            QStringLiteral("an ordinary meter's fortnight in the %1 layout with %2 at %3 of 10 January%4")
                .arg(layout, Num(code.value), v.hours == 1 ? QStringLiteral("one hour") : QStringLiteral("hours 1–7"),
                     v.besideMissing ? QStringLiteral(", hours 22–24 missing") : QString());
        Truth t = MeteredTruth(held, Clock::Normal, f.lines, r);
        amendUnkept(t, held, Clock::Normal, r);
        w.add({"metered", QStringLiteral("codes/%1/%2").arg(layout, slug), command, {}, answers, about}, f.files, t);
      };
      add("dayformat", "ImportDayFormatFiles", DayFormat(d, 24, false), kDayFormat, d);
      add("po", "ImportNordPoolFiles", NordPool(d, ""), kPo, d, {"M1,C1,H4"});
      add("pve", "ImportPveFiles", Pve(d, ""), kBlankZero, d, {mwh});
      add("tresan", "ImportTresanFiles", Tresan(d, 24), kBlankZero, d, {mwh});
      add("star", "ImportStarRecordFiles", StarRecords(d, false), kAsWritten, d, {mwh});
      {
        Written f;
        f.files = {{"h.txt", HourFile(d, 1, false, IsoStamp, ".", &f.lines)}};
        add("hourfile", "ImportHourFiles", f, kAsWritten, d);
        // One quarter-hour line of the code among quarter hours.
        const std::vector<MeterDay> q = CodedDays(quarters, coded, code.value, v.hours, v.besideMissing, s, 4, true);
        Written fq;
        fq.files = {{"h.txt", HourFile(q, 4, false, IsoStamp, ".", &fq.lines)}};
        add("hourfile-quarters", "ImportHourFiles", fq, Quarters(4), q);
      }
      if (code.narrow) {
        // A cabin file's name gives the year as 2000 + its last digit, and its cells run from the
        // month's first day: the January of 2005.
        std::vector<MeterDay> d2005 =
            CodedDays(MeterDays(QStringLiteral("ordinary"), Clock::Normal, QDate(2005, 1, 1), QDate(2005, 1, 31), seed),
                      QDate(2005, 1, 10), code.value, v.hours, v.besideMissing, s, 1, false);
        add("cabin", "ImportCabinFiles", CabinFiles(d2005, 0), kAsWritten, d2005);
        // An ABB import reads a file a day, each alone: the day of the code is refused, the
        // others are stored.
        {
          const Written f = AbbFiles(d, false);
          std::vector<MeterDay> clean, coded;
          for (const MeterDay& m : d) (m.codes.empty() ? clean : coded).push_back(m);
          Truth t = MeteredTruth(clean, Clock::Normal, f.lines, kBlankZero);
          for (const MeterDay& m : coded) {
            const Truth fault = MeteredTruth({m}, Clock::Normal, f.lines, kBlankZero);
            for (const QStringList& names : fault.all(QStringLiteral("names")))
              t.add({QStringLiteral("refused-day"), m.day.toString(Qt::ISODate), names.value(0)});
          }
          if (coded.empty()) t = MeteredTruth(d, Clock::Normal, f.lines, kBlankZero);
          w.add({"metered",
                 QStringLiteral("codes/abb/%1").arg(slug),
                 "ImportAbbFiles",
                 {},
                 {},
                 QStringLiteral("an ordinary meter's fortnight in the abb layout with %1 at %2 of 10 January%3")
                     .arg(Num(code.value), v.hours == 1 ? QStringLiteral("one hour") : QStringLiteral("hours 1–7"),
                          v.besideMissing ? QStringLiteral(", hours 22–24 missing") : QString())},
                f.files, t);
        }
      }
      {
        const Written g = Gs2(d);
        w.add({"metered",
               QStringLiteral("codes/gs2/%1").arg(slug),
               "ImportGs2Files",
               {},
               {},
               QStringLiteral("an ordinary meter's fortnight in the gs2 layout with %1").arg(Num(code.value))},
              g.files, [&] {
                Truth t = MeteredTruth(LocalDaysOf(d, 1), Clock::Local, g.lines, kGs2);
                amendUnkept(t, LocalDaysOf(d, 1), Clock::Local, kGs2);
                return t;
              }());
      }
      if (code.loggers) {
        // A logger writes the code as its current.
        std::vector<MeterDay> currents = d;
        for (MeterDay& m : currents) {
          if (m.day != coded) continue;
          for (double& x : m.values)
            if (x == code.value) x = code.value * 0.23;
        }
        add("smartreader", "ImportSmartReaderFiles", SmartReader(currents, false), Logger(1), currents);
        add("hobo", "ImportHoboFiles", Hobo(currents, QStringLiteral("MM/dd/yy HH:mm")), Logger(1), currents);
      }
      if (w.options && w.options->writeWorkbook) {
        const QString rel = QStringLiteral("metered/codes/excel/%1/M1.xlsx").arg(slug);
        QDir().mkpath(w.root + "/metered/codes/excel/" + slug);
        if (w.options->writeWorkbook(w.root + '/' + rel, WorkbookRows(d), 10)) {
          Truth t = MeteredTruth(d, Clock::Normal, {}, kWorkbook);
          amendUnkept(t, d, Clock::Normal, kWorkbook);
          w.addReading(
              {"metered",
               "codes/excel/" + slug,
               "ImportExcelFiles",
               {rel},
               {},
               QStringLiteral("an ordinary meter's fortnight in a customer workbook with %1").arg(Num(code.value))},
              t);
        }
      }
    }
  }
}

void WriteMeteredImports(Writer& w) {
  const QDate first(kYear, 1, 1), last(kYear, 12, 31);
  const std::vector<MeterDay> localYear =
      MeterDays(QStringLiteral("ordinary"), Clock::Local, first, last, w.seedOf(QStringLiteral("imports-local")));
  const std::vector<MeterDay> normalYear =
      MeterDays(QStringLiteral("ordinary"), Clock::Normal, first, last, w.seedOf(QStringLiteral("imports-normal")));
  const auto changes = [](const std::vector<MeterDay>& year) {
    std::vector<MeterDay> out = Between(year, QDate(kYear, 3, 24), QDate(kYear, 4, 3));
    const std::vector<MeterDay> autumn = Between(year, QDate(kYear, 10, 20), QDate(kYear, 10, 31));
    out.insert(out.end(), autumn.begin(), autumn.end());
    return out;
  };
  const std::vector<MeterDay> localDays = changes(localYear), normalDays = changes(normalYear);
  const QString mwh = QStringLiteral("C1,H4,1");
  const auto meters = [&](const Written& f, const Reading& r) {
    return MeteredTruth(
        {{QStringLiteral("A"), localDays, Clock::Local}, {QStringLiteral("B"), normalDays, Clock::Normal}}, f.lines, r);
  };
  const QString two = QStringLiteral("meter A on local time and meter B on normal time, days around both changes");
  // Several meters of one file or one import, on different clocks, in either order: in one day file
  // a line each, and each meter's day files in a folder of its own.
  {
    // The days around the changes of 2026 too, whose autumn change falls on 25 October.
    const auto around = [](const QString& kind, Clock clock, int year, std::uint32_t seed) {
      const std::vector<MeterDay> all = MeterDays(kind, clock, QDate(year, 1, 1), QDate(year, 12, 31), seed);
      std::vector<MeterDay> out = Between(all, SpringDay(year).addDays(-6), SpringDay(year).addDays(4));
      const std::vector<MeterDay> autumn = Between(all, AutumnDay(year).addDays(-6), AutumnDay(year).addDays(5));
      out.insert(out.end(), autumn.begin(), autumn.end());
      return out;
    };
    for (const int year : {kYear, kYear + 1})
      for (const bool localFirst : {true, false}) {
        for (const int cells : {0, 1, 2}) {
          // 0: the hours alone; 1: each line with its total; 2: a cell kept for a 25th hour, 0 where none.
          const bool total = cells == 1, zero25 = cells == 2;
          const std::vector<MeterDay> local =
              year == kYear ? localDays : around("ordinary", Clock::Local, year, w.seedOf("abb-a"));
          const std::vector<MeterDay> normal =
              year == kYear ? normalDays : around("ordinary", Clock::Normal, year, w.seedOf("abb-b"));
          const auto meters = [&](const Written& f, const Reading& r) {
            return MeteredTruth(
                {{QStringLiteral("A"), local, Clock::Local}, {QStringLiteral("B"), normal, Clock::Normal}}, f.lines, r);
          };
          const Meters both = localFirst ? Meters{{"A", local}, {"B", normal}} : Meters{{"B", normal}, {"A", local}};
          const QString variant = QString(localFirst ? "" : "-normal-first") +
                                  QString(total    ? "-total"
                                          : zero25 ? "-zero25"
                                                   : "") +
                                  (year == kYear ? QString() : QStringLiteral("-%1").arg(year));
          const Written f = AbbFiles(both, total, zero25);
          w.add({"metered",
                 "imports/abb-two-clocks" + variant,
                 "ImportAbbFiles",
                 {},
                 {},
                 two + ", ABB day files of both" +
                     (total    ? ", each line with its total"
                      : zero25 ? ", a 25th cell of 0 on each line"
                               : "")},
                f.files, meters(f, kBlankZero));
          std::vector<std::pair<QString, QByteArray>> files;
          for (const auto& [id, days] : both) {
            const Written one = AbbFiles({{id, days}}, total, zero25);
            for (const auto& [name, bytes] : one.files) files.emplace_back(id + '/' + name, bytes);
          }
          w.add({"metered",
                 "imports/abb-two-clocks-two-folders" + variant,
                 "ImportAbbFiles",
                 {},
                 {},
                 two + ", ABB day files of each in a folder of its own" +
                     (total    ? ", each line with its total"
                      : zero25 ? ", a 25th cell of 0 on each line"
                               : "")},
                files, meters(f, kBlankZero));
        }
      }
    const Written d = DayFormat({{"A", localDays}, {"B", normalDays}}, 25, false);
    w.add({"metered", "imports/dayformat-two-clocks", "ImportDayFormatFiles", {}, {}, two + ", one day-format file"},
          d.files, meters(d, kDayFormat));
    const Written p = Pve({{"A", localDays}, {"B", normalDays}}, "total");
    w.add({"metered", "imports/pve-two-clocks", "ImportPveFiles", {}, {mwh}, two + ", one PVE file with totals"},
          p.files, meters(p, kBlankZero));
  }
  // Several files of one import: a local meter's spring and autumn weeks, in PO, PVE and hour files.
  {
    const std::vector<MeterDay> spring = Between(localYear, QDate(kYear, 3, 24), QDate(kYear, 3, 30));
    const std::vector<MeterDay> autumn = Between(localYear, QDate(kYear, 10, 20), QDate(kYear, 10, 26));
    std::vector<MeterDay> both = spring;
    both.insert(both.end(), autumn.begin(), autumn.end());
    for (const QString variant : {"", "total"}) {
      const Written a = NordPool(spring, variant, "w13.sdv"), b = NordPool(autumn, variant, "w43.sdv");
      Written f{{a.files.front(), b.files.front()}, a.lines};
      f.lines.insert(b.lines.begin(), b.lines.end());
      w.add({"metered",
             "imports/po-weeks-13-43" + (QString(variant).isEmpty() ? QString() : '-' + QString(variant)),
             "ImportNordPoolFiles",
             {},
             {"M1,C1,H4"},
             QStringLiteral("a local meter's weeks 13 and 43 as two PO files of one import%1")
                 .arg(QString(variant).isEmpty() ? QString() : ", with totals")},
            f.files, MeteredTruth(both, Clock::Local, f.lines, kPo));
    }
    const Written a = Pve({{kId, spring}}, "", "w13.pve"), b = Pve({{kId, autumn}}, "", "w43.pve");
    Written p{{a.files.front(), b.files.front()}, a.lines};
    w.add({"metered",
           "imports/pve-weeks-13-43",
           "ImportPveFiles",
           {},
           {mwh},
           "a local meter's weeks 13 and 43 as two PVE files of one import"},
          p.files, MeteredTruth(both, Clock::Local, p.lines, kBlankZero));
    LineMap la, lb;
    const QByteArray ha = HourFile(spring, 1, false, IsoStamp, ".", &la),
                     hb = HourFile(autumn, 1, false, IsoStamp, ".", &lb);
    w.add({"metered",
           "imports/hourfile-weeks-13-43",
           "ImportHourFiles",
           {},
           {},
           "a local meter's weeks 13 and 43 as two hour files of one import"},
          {{"h13.txt", ha}, {"h43.txt", hb}}, MeteredTruth(both, Clock::Local, la, kAsWritten));
  }
  // Change lines that tell two clocks in one file: a normal meter's spring beside a local meter's
  // autumn, each line with its total.
  {
    std::vector<MeterDay> mixed = Between(normalYear, QDate(kYear, 3, 24), QDate(kYear, 4, 3));
    const std::vector<MeterDay> autumn = Between(localYear, QDate(kYear, 10, 20), QDate(kYear, 10, 31));
    mixed.insert(mixed.end(), autumn.begin(), autumn.end());
    const Written po = NordPool(mixed, "total");
    const Written pve = Pve(mixed, "total");
    const auto lineOf = [](const Written& f, const QDate& d) {
      return QStringLiteral("line:%1").arg(f.lines.at(d).front());
    };
    w.add(
        {"metered",
         "imports/po-two-clocks-in-one-file",
         "ImportNordPoolFiles",
         {},
         {"M1,C1,H4"},
         "a PO file whose spring line has 24 hours and a total and whose autumn line 25 hours and a total"},
        po.files,
        Refusal("change lines that tell two clocks", {{lineOf(po, SpringDay(kYear))}, {lineOf(po, AutumnDay(kYear))}}));
    w.add({"metered",
           "imports/pve-two-clocks-in-one-file",
           "ImportPveFiles",
           {},
           {mwh},
           "a PVE file whose spring line has 24 hours and a total and whose autumn line 25 hours and a total"},
          pve.files,
          Refusal("change lines that tell two clocks",
                  {{lineOf(pve, SpringDay(kYear))}, {lineOf(pve, AutumnDay(kYear))}}));
  }
  // Lone lines. 25 hours on an ordinary date; an autumn line of 24 hours and its total, which fits
  // a local day of 25 hours as well.
  {
    MeterDay june = Between(normalYear, QDate(kYear, 6, 10), QDate(kYear, 6, 10)).front();
    june.values.push_back(june.values.back());
    const Written po = NordPool({june}, "");
    w.add({"metered",
           "imports/po-lone-25-hours-in-june",
           "ImportNordPoolFiles",
           {},
           {"M1,C1,H4"},
           "a one-line PO file of 25 hours on 10 June"},
          po.files, Refusal("25 hours on a day of 24", {{QStringLiteral("line:2")}}));
    const std::vector<MeterDay> autumn = Between(normalYear, AutumnDay(kYear), AutumnDay(kYear));
    const Written lonePo = NordPool(autumn, "total");
    w.add({"metered",
           "imports/po-lone-autumn-line-with-total",
           "ImportNordPoolFiles",
           {},
           {"M1,C1,H4"},
           "a one-line PO file of 26 October: 24 hours and their total, or 25 hours"},
          lonePo.files, Refusal("a lone line that fits either clock", {{QStringLiteral("line:2")}}));
    const Written loneAbb = AbbFiles(autumn, true);
    w.add({"metered",
           "imports/abb-lone-autumn-file-with-total",
           "ImportAbbFiles",
           {},
           {},
           "a lone ABB file of 26 October: 24 hours and their total, or 25 hours"},
          loneAbb.files, Refusal("a lone line that fits either clock", {{QStringLiteral("line:2")}}));
  }
  // A local solar park whose nights are 0, in the layouts with a column for the 25th hour: its
  // autumn 25th hour is 0.
  {
    std::vector<MeterDay> solar = MeterDays(QStringLiteral("solar"), Clock::Local, first, last, w.seedOf("solar-zero"));
    for (MeterDay& d : solar)
      for (double& v : d.values)
        if (v > 0) v = 0;
    for (const QString variant : {"col25", "col25zero"}) {
      const Written f = NordPool(solar, variant);
      w.add({"metered",
             "imports/po-" + QString(variant) + "-solar-zero-nights",
             "ImportNordPoolFiles",
             {},
             {"M1,C1,H4"},
             QStringLiteral("a local solar park with nights of 0 in the PO layout %1").arg(variant)},
            f.files, MeteredTruth(solar, Clock::Local, f.lines, kPo));
      const Written p = Pve(solar, variant == QLatin1String("col25") ? "col25total" : "col25zero");
      w.add({"metered",
             "imports/pve-" + QString(variant) + "-solar-zero-nights",
             "ImportPveFiles",
             {},
             {mwh},
             QStringLiteral("a local solar park with nights of 0 in the PVE layout %1").arg(variant)},
            p.files, MeteredTruth(solar, Clock::Local, p.lines, kBlankZero));
    }
  }
  // MSCONS (checked, never stored) and TEE files of a meter's quarter hours.
  {
    const std::vector<MeterDay> quarters = MeterDays(QStringLiteral("ordinary"), Clock::Normal, QDate(kYear, 1, 6),
                                                     QDate(kYear, 1, 8), w.seedOf("mscons"), 4);
    QStringList segments{"UNA:+.? '",
                         "UNB+UNOC:3+SENDER:14+RECEIVER:14+250109:1200+1'",
                         "UNH+1+MSCONS:D:04B:UN:2.3'",
                         "BGM+7+1+9'",
                         "DTM+137:202501090000:203'",
                         "NAD+MS+SENDER::9'",
                         "NAD+MR+RECEIVER::9'",
                         "UNS+D'",
                         "NAD+DP'",
                         "LOC+172+M1'",
                         "LIN+1'",
                         "PIA+5+1-1?:1.29.0:SRW'"};
    QByteArray tee =
        ("xxxxxxxxxxxx" + QByteArray::number(static_cast<int>(quarters.size())).rightJustified(3, ' ') + "1000 100  ")
            .leftJustified(392, ' ');
    for (const MeterDay& d : quarters) {
      for (std::size_t k = 0; k < d.values.size(); ++k) {
        const QDateTime from = QDateTime(d.day, QTime(0, 0), Qt::UTC).addSecs(static_cast<qint64>(k) * 900);
        segments << "QTY+220:" + Num(d.values[k]) + "'"
                 << "DTM+163:" + from.toString("yyyyMMddHHmm") + "?+00:303'"
                 << "DTM+164:" + from.addSecs(900).toString("yyyyMMddHHmm") + "?+00:303'";
      }
      // Counts of 0.01 kWh a quarter hour, the last quarter hour in the first field.
      QByteArray record = d.day.toString("yyMMdd").toLatin1();
      for (int j = 1; j <= 96; ++j)
        record += QByteArray::number(static_cast<int>(std::lround(d.values[static_cast<size_t>(96 - j)] * 100 / 4)))
                      .rightJustified(4, ' ');
      tee += record.leftJustified(392, ' ');
    }
    segments << QStringLiteral("UNT+%1+1'").arg(segments.size() - 1) << "UNZ+1+1'";
    w.add({"metered",
           "imports/mscons-quarters",
           "ImportMsconsFiles",
           {},
           {},
           "an ordinary meter's quarter hours of three days as an MSCONS message"},
          {{"m.dat", Lines(segments)}});
    w.add({"metered",
           "imports/tee-quarters",
           "ImportTeeFiles",
           {},
           {},
           "an ordinary meter's quarter hours of three days as a TEE file"},
          {{"xyMETER1.tee", tee}});
  }
  // The program's own exports of stored days, imported again: the day text, the week-day text and
  // XML (written only).
  for (const QString& kind : {QStringLiteral("ordinary"), QStringLiteral("pump"), QStringLiteral("solar")}) {
    for (const Clock clock : {Clock::Normal, Clock::Local}) {
      const std::vector<MeterDay> days = Between(MeterDays(kind, clock, first, last, w.seedOf("export-" + kind)),
                                                 QDate(kYear, 3, 24), QDate(kYear, 4, 3));
      const Written d = DayFormat(days, 25, false);
      for (const QString format : {"DayText", "WeekDayText", "Xml"}) {
        // The day format stores a value's size, which the export then writes; the week-day text
        // writes each value to one decimal (its picture "######.#").
        Truth t = MeteredTruth(days, clock, d.lines, kDayFormat);
        if (QString(format) == QLatin1String("WeekDayText"))
          t.add({QStringLiteral("written-unit"), QStringLiteral("0.1")});
        if (QString(format) == QLatin1String("Xml")) t = {};
        w.add({"metered",
               QStringLiteral("export/%1/%2-%3").arg(format, kind, ClockName(clock)),
               QStringLiteral("ExportRoundTrip:") + format,
               {},
               {mwh},
               QStringLiteral("%1 meter on %2 time, its days exported as %3 and imported again")
                   .arg(kind, ClockName(clock), format)},
              d.files, t);
      }
    }
  }
  // A normal meter's week-day file with labels to 25 that writes 0 in the 25th column.
  {
    const Written t = Tresan(normalYear, 25);
    QByteArray bytes = t.files.front().second;
    bytes.replace(";;", ";0;");
    w.add({"metered",
           "imports/tresan-labels25-zero-normal",
           "ImportTresanFiles",
           {},
           {mwh},
           "a normal meter's Tresan year with labels to 25 and 0 in the 25th column"},
          {{"t.csv", bytes}}, MeteredTruth(normalYear, Clock::Normal, t.lines, kBlankZero));
  }
}

}  // namespace kw::compare::corpus_detail
