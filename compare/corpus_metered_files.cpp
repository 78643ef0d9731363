// The files of the metered layouts as meters write them, each with the lines that hold its days, and
// the truth of an import of them.

#include <QLocale>

#include "corpus_metered.h"

namespace kw::compare::corpus_detail {

Written One(const QString& name, const QByteArray& bytes, LineMap lines) { return {{{name, bytes}}, std::move(lines)}; }

// The program's day format: SINGLECUSTID, DATE and a column per hour (to 24 or to 25). Several
// meters: their lines day by day, in the order given.
Written DayFormat(const Meters& meters, int labels, bool zeroBeyond) {
  QStringList head{"SINGLECUSTID", "DATE"};
  for (int h = 1; h <= labels; ++h) head << QString::number(h);
  QStringList lines{head.join('\t')};
  LineMap at;
  const std::size_t n = meters.front().second.size();
  for (std::size_t i = 0; i < n; ++i) {
    for (const auto& [id, days] : meters) {
      const MeterDay& d = days[i];
      if (d.values.empty()) continue;
      QStringList cells{id, d.day.toString(Qt::ISODate)};
      cells += Nums(d.values);
      while (cells.size() - 2 < labels) cells << (zeroBeyond ? QStringLiteral("0") : QString());
      lines << cells.join('\t');
      if (id == meters.front().first) at[d.day] << static_cast<int>(lines.size());
    }
  }
  return One(QStringLiteral("day.txt"), Lines(lines), at);
}

Written DayFormat(const std::vector<MeterDay>& days, int labels, bool zeroBeyond) {
  return DayFormat({{kId, days}}, labels, zeroBeyond);
}

bool ChangeDay(const QDate& d) { return d == SpringDay(d.year()) || d == AutumnDay(d.year()); }

// What a PO or PVE line gives after its hours, by variant: nothing, the day's total, a written 0, a
// column kept for the 25th hour (empty, or 0) before the total, a status on some lines, a flag (0
// on most lines, 1 on one), totals on some lines only, a total that differs from the hours on one
// day, the spring line's total wrong; a total on every line but the autumn day's written 0 or far
// off its hours; a flag of 0 on every line but 1 on the autumn or the spring day; "after:T": the
// text T.
QStringList After(const MeterDay& d, int n, const QString& variant, const QString& total, double scale, int hours) {
  QStringList f;
  const auto pad25 = [&](const QString& cell) {
    QStringList p;
    for (int h = hours; h < 25; ++h) p << cell;
    return p;
  };
  if (variant == "total") {
    f << total;
  } else if (variant == "zero") {
    f << "0";
  } else if (variant == "col25") {
    f << pad25(QString()) << total;
  } else if (variant == "col25zero") {
    f << pad25("0") << total;
  } else if (variant == "col25only") {
    f << pad25(QString());
  } else if (variant == "col25onlyzero") {
    f << pad25("0");
  } else if (variant == "status") {
    f << total;
    if (n % 5 == 0 || ChangeDay(d.day)) f << "E";
  } else if (variant == "flag") {
    f << (n == 9 ? "1" : "0");
  } else if (variant == "sometotals") {
    if (n % 4 == 0 || ChangeDay(d.day)) f << total;
  } else if (variant == "badtotal") {
    // One day's total a unit of the file off its hours.
    f << (n == 6 ? Num(Sum(d.values) * scale + 1) : total);
  } else if (variant == "autumntotal0" || variant == "autumntotaloff") {
    const bool autumn = d.day == AutumnDay(d.day.year());
    f << (!autumn ? total : variant == "autumntotal0" ? QStringLiteral("0") : Num(Sum(d.values) * scale * 10 + 1));
  } else if (variant == "autumnflag") {
    f << (d.day == AutumnDay(d.day.year()) ? "1" : "0");
  } else if (variant == "springflag") {
    f << (d.day == SpringDay(d.day.year()) ? "1" : "0");
  } else if (variant.startsWith("after:")) {
    f << variant.mid(6);
  } else if (variant == "springbadtotal") {
    // Totals on some lines; the spring line's total does not add up.
    if (d.day == SpringDay(d.day.year())) {
      f << Num(Sum(d.values) * scale + 1);
    } else if (n % 4 == 0 || ChangeDay(d.day)) {
      f << total;
    }
  }
  return f;
}

// Nord Pool PO: "FB;PO;year;week;day;NO;NOK;" and the hours in MWh; what follows them by variant.
Written NordPool(const std::vector<MeterDay>& days, const QString& variant, const QString& name) {
  QStringList lines{"HD;PO;2025;"};
  LineMap at;
  int n = 0;
  for (const MeterDay& d : days) {
    if (d.values.empty()) continue;
    ++n;
    QStringList f = Nums(d.values, 0.001);
    f += After(d, n, variant, Num(Sum(d.values) * 0.001), 0.001, static_cast<int>(d.values.size()));
    lines << "FB;PO;" + IsoWeekDay(d.day, ";") + ";NO;NOK;" + f.join(';');
    at[d.day] << static_cast<int>(lines.size());
  }
  return One(name, Lines(lines), at);
}

// PVE: DUMMY, SINGLECUSTID, year, week, day and 24 hours; what follows them by variant. Several
// meters: their lines day by day.
Written Pve(const Meters& meters, const QString& variant, const QString& name) {
  QStringList lines;
  LineMap at;
  const std::size_t count = meters.front().second.size();
  for (std::size_t i = 0, n = 0; i < count; ++i) {
    for (const auto& [id, days] : meters) {
      const MeterDay& d = days[i];
      if (d.values.empty()) continue;
      if (id == meters.front().first) ++n;
      QStringList cells{"", id, IsoWeekDay(d.day, ",")};
      cells += Nums(d.values);
      const QString total = Num(Sum(d.values));
      if (variant == "col25total") {
        for (int h = static_cast<int>(d.values.size()); h < 25; ++h) cells << QString();
        cells << total;
      } else if (variant == "col25") {
        for (int h = static_cast<int>(d.values.size()); h < 25; ++h) cells << QString();
      } else if (variant == "col25zero" || variant == "col25zerototal") {
        for (int h = static_cast<int>(d.values.size()); h < 25; ++h) cells << "0";
        if (variant == "col25zerototal") cells << total;
      } else {
        cells += After(d, static_cast<int>(n), variant, total, 1, static_cast<int>(d.values.size()));
      }
      lines << cells.join(',');
      if (id == meters.front().first) at[d.day] << static_cast<int>(lines.size());
    }
  }
  return One(name, Lines(lines), at);
}

Written Pve(const std::vector<MeterDay>& days, const QString& variant) {
  return Pve({{kId, days}}, variant, QStringLiteral("w.pve"));
}

// Tresan CSV: Norwegian labels, one line a day by ISO year, week and weekday, and the day's total.
Written Tresan(const std::vector<MeterDay>& days, int labels) {
  QStringList head{"DUMMY", "TIDSSERIE ID", QString::fromUtf8("ÅR"), "UKE", "DAG"};
  for (int h = 1; h <= labels; ++h) head << QString::number(h);
  head << QString::fromUtf8("TOTALT PR DØGN");
  QStringList lines{head.join(';')};
  LineMap at;
  for (const MeterDay& d : days) {
    if (d.values.empty()) continue;
    QStringList cells{"T", "1", IsoWeekDay(d.day, ";")};
    cells += Nums(d.values, 1, QStringLiteral(","));
    while (cells.size() - 3 < labels) cells << QString();
    cells << Num(Sum(d.values), QStringLiteral(","));
    lines << cells.join(';');
    at[d.day] << static_cast<int>(lines.size());
  }
  return One(QStringLiteral("t.csv"), Lines(lines), at);
}

// Star records ID*dd.MM.yy*hour*value*, hour 0 … 23 (hour 2 twice on the autumn day of local time).
// `repeat`: every tenth record is given again with its value spelt otherwise.
Written StarRecords(const std::vector<MeterDay>& days, bool repeat) {
  QStringList lines;
  LineMap at;
  int n = 0;
  for (const MeterDay& d : days) {
    if (d.values.empty()) continue;
    const int hours = static_cast<int>(d.values.size());
    for (int i = 0; i < hours; ++i) {
      const double v = d.values[static_cast<size_t>(i)];
      const QString date = d.day.toString("dd.MM.yy");
      const QString value = Num(v, QStringLiteral(","));
      lines << QString("%1*%2*%3*%4*").arg(kId, date).arg(ClockHour(i, hours)).arg(value);
      at[d.day] << static_cast<int>(lines.size());
      if (repeat && ++n % 10 == 0 && !std::isnan(v) && hours == 24) {
        const QString spelt = value.contains(',') ? value + "0" : value + ",0";
        lines << QString("%1*%2*%3*%4*").arg(kId, date).arg(ClockHour(i, hours)).arg(spelt);
      }
    }
  }
  return One(QStringLiteral("s.txt"), Lines(lines), at);
}

// An hour file: DATE and one column per customer, a line per interval stamped with its end.
// `perHour` 1, 2 or 4; `swap`: each hour's 00:15 and 00:00 lines swapped, a line in every day given
// again with its value spelt otherwise.
QByteArray HourFile(const std::vector<MeterDay>& days, int perHour, bool swap,
                    const std::function<QString(const QDateTime&)>& stamp, const QString& mark, LineMap* at) {
  QStringList lines{"DATE\t" + kId};
  for (const MeterDay& d : days) {
    if (d.values.empty()) continue;
    const int count = static_cast<int>(d.values.size());
    const int hours = count / perHour;
    QStringList day;
    for (int k = 0; k < count; ++k) {
      const int i = k / perHour, q = k % perHour;
      const int minutes = ClockHour(i, hours) * 60 + (q + 1) * (60 / perHour);
      const QDateTime end = QDateTime(d.day, QTime(0, 0), Qt::UTC).addSecs(minutes * 60);
      day << stamp(end) + '\t' + Num(d.values[static_cast<size_t>(k)], mark);
    }
    QList<int> numbers;
    for (int k = 0; k < count; ++k) numbers << static_cast<int>(lines.size()) + 1 + k;
    if (swap && day.size() > 8) {
      day.swapItemsAt(3, 4);
      numbers.swapItemsAt(3, 4);
      const QString again = day[10];
      if (again.contains(mark)) {
        day.insert(11, again + "0");
        for (int k = 11; k < numbers.size(); ++k) ++numbers[k];
      }
    }
    if (at) (*at)[d.day] = numbers;
    lines += day;
  }
  return Lines(lines);
}

QString IsoStamp(const QDateTime& t) {
  // The end of the last interval is 24:00 of its day.
  if (t.time() == QTime(0, 0)) return t.date().addDays(-1).toString(Qt::ISODate) + " 24:00";
  return t.toString("yyyy-MM-dd HH:mm");
}

// ABB: a day a file, named ddmmyy.txt; the unit "kWh" at 21–23 and 7-character cells from 26, a line
// a meter. `total`: the day's total after the hours.
Written AbbFiles(const Meters& meters, bool total, bool zero25) {
  Written out;
  const std::size_t count = meters.front().second.size();
  for (std::size_t i = 0; i < count; ++i) {
    QStringList lines{"ABB meter file"};
    QDate day;
    for (const auto& [id, days] : meters) {
      const MeterDay& d = days[i];
      if (d.values.empty()) continue;
      day = d.day;
      QString line = id.leftJustified(20, ' ') + "kWh  ";
      for (const double v : d.values) line += Num(v).rightJustified(7, ' ');
      if (zero25)
        for (std::size_t h = d.values.size(); h < 25; ++h) line += QStringLiteral("0").rightJustified(7, ' ');
      if (total) line += Num(Round(Sum(d.values), 1)).rightJustified(7, ' ');
      lines << line;
      if (id == meters.front().first) out.lines[d.day] << static_cast<int>(lines.size());
    }
    if (day.isValid()) out.files.emplace_back(day.toString("ddMMyy") + ".txt", Lines(lines));
  }
  return out;
}

Written AbbFiles(const std::vector<MeterDay>& days, bool total) { return AbbFiles({{kId, days}}, total); }

// Cabin files: a month a file, named X<year digit><month><id>.dbf; its first line a heading, then
// cells of 7 characters, 20 to a line. `cut`: the last cells of the month left out.
Written CabinFiles(const std::vector<MeterDay>& days, int cutCells) {
  std::map<int, QString> months;
  std::map<int, std::vector<std::pair<QDate, int>>> starts;  // each day's first cell in its month
  for (const MeterDay& d : days) {
    QString& cells = months[d.day.month()];
    starts[d.day.month()].emplace_back(d.day, static_cast<int>(cells.size() / 7));
    if (d.values.empty()) {
      cells += QString(7 * 24, ' ');
      continue;
    }
    for (const double v : d.values) cells += Num(v).rightJustified(7, ' ');
  }
  Written out;
  for (auto& [month, cells] : months) {
    if (cutCells > 0) cells.chop(7 * cutCells);
    QString text = "head\r\n";
    for (qsizetype i = 0; i < cells.size(); i += 7 * 20) text += cells.mid(i, 7 * 20) + kCrLf;
    for (const auto& [day, first] : starts[month]) {
      QList<int> lines;
      for (int k = 0; k < 25; ++k) lines << 2 + (first + k) / 20;
      out.lines[day] = lines;
    }
    out.files.emplace_back(QString("X%1%2CAB.dbf").arg(kYear % 10).arg(month, 2, 10, QChar('0')), text.toUtf8());
  }
  return out;
}

// GS2: one time series of the year, times in normal time, `perHour` values an hour.
Written Gs2(const std::vector<MeterDay>& days, int perHour) {
  QStringList values;
  for (const MeterDay& d : days) {
    if (d.values.empty()) {
      for (int h = 0; h < 24 * perHour; ++h) values << "0";
      continue;
    }
    for (const double v : d.values) values << (std::isnan(v) ? QStringLiteral("0") : Num(v));
  }
  const QDateTime start(days.front().day, QTime(0, 0), Qt::UTC);
  const QDateTime stop = start.addSecs(3600LL * values.size() / perHour);
  const auto stamp = [](const QDateTime& t) { return t.toString("yyyy-MM-dd.hh:mm:ss"); };
  const QString step =
      perHour == 1 ? QStringLiteral("01:00:00") : QStringLiteral("00:%1:00").arg(60 / perHour, 2, 10, QChar('0'));
  LineMap at;
  for (const MeterDay& d : days) at[d.day] << 9;
  return One(QStringLiteral("m.gs2"),
             Lines({"##START-MESSAGE", "#MESSAGE-TYPE=Settlement-data", "##TIME-SERIES", "#REFERENCE=" + kId,
                    "#UNIT=kWh", "#START=" + stamp(start), "#STOP=" + stamp(stop), "#STEP=0000-00-00." + step,
                    "#VALUE=<" + values.join(' ') + ">", "##END-MESSAGE", "#NO-OF-OBJECTS=1"}),
             at);
}

// A logger's current for a value: the meter's kWh as current × 0.23, written to three decimals.
double Current(double v) { return Round(std::fabs(v) / 0.23, 3); }
double FromCurrent(double v) { return Current(v) * 0.23; }

// A logger's record times: the start of each interval, on the clock of the meter.
QDateTime RecordTime(const MeterDay& d, int k, int perHour) {
  const int hours = static_cast<int>(d.values.size()) / perHour;
  const int i = k / perHour, q = k % perHour;
  return QDateTime(d.day, QTime(ClockHour(i, hours), q * (60 / perHour)), Qt::UTC);
}

// A SmartReader logger file: ten heading lines, then a record an interval of three currents (A).
// `repeat`: every seventh record given again, its current spelt with a trailing zero.
Written SmartReader(const std::vector<MeterDay>& days, bool repeat, int perHour) {
  QStringList lines{"Logger", "Serial\t4711",  "x", "Start\t",         "End\t", "x",
                    "x",      "Cabin heating", "x", "Time\tC1\tC2\tC3"};
  LineMap at;
  for (const MeterDay& d : days) {
    if (d.values.empty()) continue;
    const int count = static_cast<int>(d.values.size());
    for (int k = 0; k < count; ++k) {
      const double v = d.values[static_cast<size_t>(k)];
      if (std::isnan(v)) continue;
      const QDateTime t = RecordTime(d, k, perHour);
      const QString current = Num(Current(v));
      lines << t.toString("yyyy-MM-dd HH:mm") + ";x;" + current + ";0;0";
      at[d.day] << static_cast<int>(lines.size());
      if (repeat && lines.size() % 7 == 0)
        lines << t.toString("yyyy-MM-dd HH:mm") + ";x;" + (current.contains('.') ? current + "0" : current + ".0") +
                     ";0;0";
    }
  }
  return One(QStringLiteral("4711.asc"), Lines(lines), at);
}

// A HOBO text export: date and current, tab-separated, in the export's date pattern.
Written Hobo(const std::vector<MeterDay>& days, const QString& pattern, int perHour) {
  QStringList lines{"Date\tCurrent"};
  LineMap at;
  for (const MeterDay& d : days) {
    if (d.values.empty()) continue;
    const int count = static_cast<int>(d.values.size());
    for (int k = 0; k < count; ++k) {
      const double v = d.values[static_cast<size_t>(k)];
      if (std::isnan(v)) continue;
      lines << RecordTime(d, k, perHour).toString(pattern) + '\t' + Num(Current(v));
      at[d.day] << static_cast<int>(lines.size());
    }
  }
  return One(QStringLiteral("hobo.txt"), Lines(lines), at);
}

// The rows of a customer workbook: the end of each hour as a date serial and its value; a local
// meter ends its third hour twice on the autumn day and not at all on the spring day.
std::vector<std::pair<double, double>> WorkbookRows(const std::vector<MeterDay>& days) {
  std::vector<std::pair<double, double>> rows;
  const QDate epoch(1899, 12, 30);
  for (const MeterDay& d : days) {
    const int hours = static_cast<int>(d.values.size());
    for (int i = 0; i < hours; ++i) {
      const double v = d.values[static_cast<size_t>(i)];
      if (std::isnan(v)) continue;
      rows.emplace_back(static_cast<double>(epoch.daysTo(d.day)) + (ClockHour(i, hours) + 1) / 24.0, v);
    }
  }
  return rows;
}

// ---- Truth

// The alternatives a refusal may name a value by.
QStringList ValueNames(double v) {
  QStringList n{Num(v),
                QString::number(v),
                QString::number(v, 'g', 10),
                QString::number(v, 'e', 0),
                QString::number(v, 'E', 0),
                QLocale::c().toString(v, 'g', 12)};
  n.removeDuplicates();
  return n;
}

// The truth of one import of meters: every day stored as measured, or refused at the first day that
// holds an error code, naming its line and value.
Truth MeteredTruth(const std::vector<MeterOfImport>& meters, const LineMap& lines, const Reading& r) {
  Truth t;
  // The first day in the file (by date; the first meter's lines) that holds a code, or an empty
  // value where the layout refuses one.
  for (const auto& [id, days, clock] : meters) {
    for (const MeterDay& d : days) {
      std::vector<int> faults = d.codes;
      if (r.blankRefused) {
        for (std::size_t k = 0; k < d.values.size(); ++k)
          if (std::isnan(d.values[k])) faults.push_back(static_cast<int>(k));
      }
      if (faults.empty()) continue;
      const auto at = lines.find(d.day);
      QStringList where;
      if (at != lines.end()) {
        for (const int k : faults) {
          const int index = at->second.size() == 1 ? 0 : k;
          if (index < at->second.size()) where << QStringLiteral("line:%1").arg(at->second[index]);
        }
      }
      where.removeDuplicates();
      const double first = d.values[static_cast<size_t>(faults.front())];
      t.add({QStringLiteral("expect"), QStringLiteral("refused"),
             std::isnan(first) ? QStringLiteral("an empty value of meter %1 on %2").arg(id, d.day.toString(Qt::ISODate))
                               : QStringLiteral("the error code %1 of meter %2 on %3")
                                     .arg(Num(first), id, d.day.toString(Qt::ISODate))});
      if (!where.isEmpty()) t.add({QStringLiteral("names"), where.join('|')});
      if (!std::isnan(first))
        t.add({QStringLiteral("names"), ValueNames(r.written ? r.written(first) : first).join('|')});
      return t;
    }
  }
  t.add({QStringLiteral("expect"), QStringLiteral("stored")});
  t.add({QStringLiteral("blank"), r.blankZero ? QStringLiteral("zero") : QStringLiteral("missing")});
  // One meter is named by whatever id its reader gives it (a logger's serial and start, a cabin
  // file's name); several by their ids as the file writes them.
  for (const auto& [id, days, clock] : meters) {
    std::vector<MeterDay> held;
    for (const MeterDay& d : days) {
      if (r.positiveDaysOnly) {
        double sum = 0;
        for (const double v : d.values)
          if (!std::isnan(v)) sum += r.stored ? r.stored(v) : v;
        if (!(sum > 0)) continue;
      }
      held.push_back(d);
    }
    AddDays(t, meters.size() == 1 ? QStringLiteral("*") : id, held, clock, r.perHour, r.stored,
            r.fold == Reading::Fold::None   ? 0
            : r.fold == Reading::Fold::Mean ? 1
                                            : 2);
  }
  return t;
}

Truth MeteredTruth(const std::vector<MeterDay>& days, Clock clock, const LineMap& lines, const Reading& r) {
  return MeteredTruth({{kId, days, clock}}, lines, r);
}

// A refusal the file's own lines call for: `why`, naming one of `names` (each a list of
// alternatives).
Truth Refusal(const QString& why, const std::vector<QStringList>& names) {
  Truth t;
  t.add({QStringLiteral("expect"), QStringLiteral("refused"), why});
  for (const QStringList& n : names) t.add({QStringLiteral("names"), n.join('|')});
  return t;
}

// An error code, or several, put into an ordinary meter's day.
MeterDay WithCodes(MeterDay d, const std::vector<int>& at, double code, int perHour) {
  for (const int h : at) {
    for (int q = 0; q < perHour; ++q) {
      const int k = h * perHour + q;
      if (k >= static_cast<int>(d.values.size())) continue;
      d.values[static_cast<size_t>(k)] = code;
      d.codes.push_back(k);
    }
  }
  return d;
}

// A logger's day is stored when its values add up to more than 0.
Reading Logger(int perHour) { return {FromCurrent, false, perHour, Reading::Fold::First, false, true, Current}; }
Reading Quarters(int perHour) { return {{}, false, perHour, Reading::Fold::Mean}; }

}  // namespace kw::compare::corpus_detail
