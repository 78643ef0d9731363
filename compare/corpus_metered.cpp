// The corpus's metered family: every layout the metered window imports, at every interval it takes,
// for meters of every kind on both clocks, with the variants real files have (totals, flags and
// statuses on some lines, a total that differs from its hours, empty or 0 columns, records repeated
// in other spellings, error codes, several meters of one file or one import, several files of one
// import). Each case carries its truth: the meter's days as the store must keep them, or the
// refusal that must name where the file holds a fault.

#include "corpus_metered.h"

namespace kw::compare::corpus_detail {

namespace {

// Days a file holds in their places without a value (a cabin month's blank cells, GS2's zeros): as
// days of missing values.
std::vector<MeterDay> HeldEmpty(std::vector<MeterDay> days, int perHour) {
  for (MeterDay& d : days)
    if (d.values.empty()) d.values.assign(static_cast<size_t>(24 * perHour), kMissing);
  return days;
}

}  // namespace

void WriteMetered(Writer& w) {
  const QDate first(kYear, 1, 1), last(kYear, 12, 31);
  // Days around both changes of the clock and a few ordinary ones, for the layouts of a file a day.
  const std::vector<std::pair<QDate, QDate>> windows{{QDate(kYear, 3, 24), QDate(kYear, 4, 3)},
                                                     {QDate(kYear, 10, 20), QDate(kYear, 10, 31)}};
  for (const QString& kind : MeterKinds()) {
    for (const Clock clock : {Clock::Normal, Clock::Local}) {
      const QString meter = kind + '-' + ClockName(clock);
      const std::uint32_t seed = w.seedOf(meter);
      const std::vector<MeterDay> year = MeterDays(kind, clock, first, last, seed);
      const bool wide = kind == "ordinary" || kind == "idle" || kind == "pump" || kind == "solar";
      const auto add = [&](const QString& layout, const QString& variant, const QString& command, const Written& files,
                           const Truth& truth, const QStringList& answers = {}) {
        CorpusCase c{"metered",
                     layout + (variant.isEmpty() ? QString() : '-' + variant) + '/' + meter,
                     command,
                     {},
                     answers,
                     QStringLiteral("%1 meter on %2 time, %3 layout%4")
                         .arg(kind, ClockName(clock), layout, variant.isEmpty() ? "" : ", " + variant)};
        w.add(c, files.files, truth);
      };
      const auto truth = [&](const std::vector<MeterDay>& days, const Written& files, const Reading& r) {
        return MeteredTruth(days, clock, files.lines, r);
      };
      const QString mwh = QStringLiteral("C1,H4,1");
      // The day format: labels to 25 (so that a local day fits), and on normal time to 24.
      {
        const Written f = DayFormat(year, 25, false);
        add("dayformat", "labels25", "ImportDayFormatFiles", f, truth(year, f, kDayFormat));
      }
      if (clock == Clock::Normal) {
        const Written f = DayFormat(year, 24, false);
        add("dayformat", "labels24", "ImportDayFormatFiles", f, truth(year, f, kDayFormat));
      }
      if (wide) {
        const Written f = DayFormat(year, 25, true);
        add("dayformat", "labels25zero", "ImportDayFormatFiles", f, truth(year, f, kDayFormat));
      }
      // Nord Pool PO, PVE and Tresan.
      {
        const Written f = NordPool(year, "");
        add("po", "", "ImportNordPoolFiles", f, truth(year, f, kPo), {"M1,C1,H4"});
        const Written p = Pve(year, "");
        add("pve", "", "ImportPveFiles", p, truth(year, p, kBlankZero), {mwh});
        const Written t = Tresan(year, clock == Clock::Local ? 25 : 24);
        add("tresan", "", "ImportTresanFiles", t, truth(year, t, kBlankZero), {mwh});
      }
      if (wide) {
        for (const QString v :
             {"total", "zero", "col25", "col25zero", "status", "flag", "sometotals", "badtotal", "springbadtotal"}) {
          const Written f = NordPool(year, v);
          add("po", v, "ImportNordPoolFiles", f, truth(year, f, kPo), {"M1,C1,H4"});
        }
        for (const QString v : {"total", "col25", "col25zero", "col25total", "flag", "sometotals", "badtotal"}) {
          const Written f = Pve(year, v);
          add("pve", v, "ImportPveFiles", f, truth(year, f, kBlankZero), {mwh});
        }
      }
      // Star records, and star records some of which are given twice spelt otherwise.
      {
        const Written f = StarRecords(year, false);
        add("star", "", "ImportStarRecordFiles", f, truth(year, f, kAsWritten), {mwh});
      }
      if (wide) {
        const Written f = StarRecords(year, true);
        add("star", "repeated", "ImportStarRecordFiles", f, truth(year, f, kAsWritten), {mwh});
      }
      // Hour files of hours and of quarter and half hours.
      {
        Written f;
        f.files = {{"h.txt", HourFile(year, 1, false, IsoStamp, ".", &f.lines)}};
        add("hourfile", "hours", "ImportHourFiles", f, truth(year, f, kAsWritten));
      }
      if (wide) {
        for (const int perHour : {2, 4}) {
          const std::vector<MeterDay> fine =
              MeterDays(kind, clock, QDate(kYear, 3, 1), QDate(kYear, 4, 30), seed, perHour);
          const QString name = perHour == 4 ? QStringLiteral("quarters") : QStringLiteral("halves");
          Written f;
          f.files = {{"h.txt", HourFile(fine, perHour, false, IsoStamp, ".", &f.lines)}};
          add("hourfile", name, "ImportHourFiles", f, truth(fine, f, Quarters(perHour)));
          if (perHour == 4) {
            Written s;
            s.files = {{"h.txt", HourFile(fine, perHour, true, IsoStamp, ".", &s.lines)}};
            add("hourfile", "swapped", "ImportHourFiles", s, truth(fine, s, Quarters(perHour)));
          }
          // Through the autumn change.
          const std::vector<MeterDay> autumn =
              MeterDays(kind, clock, QDate(kYear, 10, 20), QDate(kYear, 10, 31), seed, perHour);
          Written a;
          a.files = {{"h.txt", HourFile(autumn, perHour, false, IsoStamp, ".", &a.lines)}};
          add("hourfile", name + "-autumn", "ImportHourFiles", a, truth(autumn, a, Quarters(perHour)));
        }
      }
      // Cabin months (a file name gives the year's last digit: the year is 2000 + that digit, so
      // the meter's days are of 2005), ABB days, GS2, loggers. A cabin or ABB cell holds 7
      // characters: the spikes of a meter of spikes do not fit it.
      const bool narrow = kind != "spikes";
      const std::vector<MeterDay> cabinYear = MeterDays(kind, clock, QDate(2005, 1, 1), QDate(2005, 12, 31), seed);
      if (narrow) {
        const Written f = CabinFiles(cabinYear, 0);
        add("cabin", "", "ImportCabinFiles", f, truth(HeldEmpty(cabinYear, 1), f, kAsWritten));
      }
      if (wide && clock == Clock::Local) {
        std::vector<MeterDay> october = Between(cabinYear, QDate(2005, 10, 1), QDate(2005, 10, 31));
        // A month whose last hour the meter did not write: that hour is missing.
        std::vector<MeterDay> cut = october;
        cut.back().values.back() = kMissing;
        // A local October without its last hour has as many cells as a month of normal time: the
        // file fits either clock, and nothing beside it tells which. A reader may take it as the
        // whole month of normal time (as it always has) or refuse it; compared only.
        const Written s = CabinFiles(october, 1);
        add("cabin", "short", "ImportCabinFiles", s, Truth{});
        // A local October that ends on the 30th, the day of the change, has one cell more than 30
        // days of normal time: in normal time it ends an hour into the 31st, in local time with
        // the 30th whole. Nothing beside it tells which clock: stored as its local days, or
        // refused naming both readings.
        const std::vector<MeterDay> octoberTo30(october.begin(), october.end() - 1);
        const Written e = CabinFiles(octoberTo30, 0);
        Truth eitherClock = truth(octoberTo30, e, kAsWritten);
        for (QStringList& claim : eitherClock.claims)
          if (claim.value(0) == QLatin1String("expect"))
            claim = QStringList{QStringLiteral("expect"), QStringLiteral("stored-or-refused"),
                                QStringLiteral("a month of cells that fits either clock")};
        eitherClock.add({QStringLiteral("names"), QStringLiteral("normal time")});
        eitherClock.add({QStringLiteral("names"), QStringLiteral("local time")});
        add("cabin", "endson30", "ImportCabinFiles", e, eitherClock);
      }
      std::vector<MeterDay> abbDays;
      for (const MeterDay& d : year) {
        for (const auto& [a, b] : windows)
          if (d.day >= a && d.day <= b) abbDays.push_back(d);
      }
      if (narrow) {
        const Written f = AbbFiles(wide ? year : abbDays, false);
        add("abb", "", "ImportAbbFiles", f, truth(wide ? year : abbDays, f, kBlankZero));
      }
      if (wide) {
        const Written f = AbbFiles(abbDays, true);
        add("abb", "total", "ImportAbbFiles", f, truth(abbDays, f, kBlankZero));
      }
      if (clock == Clock::Normal) {
        // GS2 stamps are normal time; the days are laid out in local time.
        const Written f = Gs2(year);
        add("gs2", "", "ImportGs2Files", f,
            MeteredTruth(LocalDaysOf(HeldEmpty(year, 1), 1), Clock::Local, f.lines, kGs2));
      }
      if (wide) {
        // A logger's stamps on normal time are laid out as days of local time, as GS2's are; a
        // logger on local time tells its clock by its stamps at the changes.
        const auto logged = [&](const std::vector<MeterDay>& days, int perHour) {
          return clock == Clock::Normal ? LocalDaysOf(days, perHour) : days;
        };
        const Clock laid = Clock::Local;
        const std::vector<MeterDay> spring = Between(year, QDate(kYear, 3, 20), QDate(kYear, 4, 10));
        const Written sr = SmartReader(spring, false);
        add("smartreader", "", "ImportSmartReaderFiles", sr,
            MeteredTruth(logged(spring, 1), laid, sr.lines, Logger(1)));
        const Written srr = SmartReader(spring, true);
        add("smartreader", "repeated", "ImportSmartReaderFiles", srr,
            MeteredTruth(logged(spring, 1), laid, srr.lines, Logger(1)));
        for (const auto& [variant, pattern] :
             {std::pair{QString(), QStringLiteral("MM/dd/yy HH:mm")},
              std::pair{QStringLiteral("dayfirst"), QStringLiteral("dd/MM/yy HH:mm:ss")},
              std::pair{QStringLiteral("yearfirst"), QStringLiteral("yy/MM/dd HH:mm:ss")}}) {
          const Written h = Hobo(spring, pattern);
          add("hobo", variant, "ImportHoboFiles", h, MeteredTruth(logged(spring, 1), laid, h.lines, Logger(1)));
        }
        // Loggers at quarter and half hours through the autumn change.
        for (const int perHour : {2, 4}) {
          const std::vector<MeterDay> autumn =
              MeterDays(kind, clock, QDate(kYear, 10, 20), QDate(kYear, 10, 31), seed, perHour);
          const QString name = perHour == 4 ? QStringLiteral("quarters-autumn") : QStringLiteral("halves-autumn");
          const Written sq = SmartReader(autumn, false, perHour);
          add("smartreader", name, "ImportSmartReaderFiles", sq,
              MeteredTruth(logged(autumn, perHour), laid, sq.lines, Logger(perHour)));
          const Written hq = Hobo(autumn, QStringLiteral("MM/dd/yy HH:mm"), perHour);
          add("hobo", name, "ImportHoboFiles", hq,
              MeteredTruth(logged(autumn, perHour), laid, hq.lines, Logger(perHour)));
        }
        if (clock == Clock::Normal) {
          for (const int perHour : {2, 4}) {
            const std::vector<MeterDay> fine =
                MeterDays(kind, clock, QDate(kYear, 1, 1), QDate(kYear, 2, 28), seed, perHour);
            const Written g = Gs2(fine, perHour);
            add("gs2", perHour == 4 ? QStringLiteral("quarters") : QStringLiteral("halves"), "ImportGs2Files", g,
                MeteredTruth(LocalDaysOf(fine, perHour), Clock::Local, g.lines, Reading{kGs2.stored, false, perHour}));
          }
        }
        if (w.options && w.options->writeWorkbook) {
          const QString rel = QStringLiteral("metered/excel/%1/M1.xlsx").arg(meter);
          QDir().mkpath(w.root + "/metered/excel/" + meter);
          if (w.options->writeWorkbook(w.root + '/' + rel, WorkbookRows(year), 10)) {
            LineMap rows;
            w.addReading({"metered",
                          "excel/" + meter,
                          "ImportExcelFiles",
                          {rel},
                          {},
                          QStringLiteral("%1 meter on %2 time, customer workbook").arg(kind, ClockName(clock))},
                         truth(year, Written{{}, rows}, kWorkbook));
          }
        }
      }
    }
  }
  WriteMeteredFaults(w);
  WriteMeteredImports(w);
  WriteMeteredAxes(w);
}

}  // namespace kw::compare::corpus_detail
