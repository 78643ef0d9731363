#include <QHash>
#include <cmath>
#include <string>
#include <vector>

#include "metered/exchange_readers.h"
#include "metered/local_days.h"
#include "session/dates.h"
#include "session/text.h"

namespace kw::metered {

namespace {

// One object of the file: its type and attributes, each with the line it began on.
struct Gs2Object {
  QString type;
  qint64 line = 0;
  struct Attribute {
    QString name;       // upper-cased
    std::string value;  // as written, continuation lines joined by a blank
    qint64 line = 0;
    // Where each continuation line begins in `value`, with its line number.
    std::vector<std::pair<std::size_t, qint64>> parts;
  };
  std::vector<Attribute> attributes;
  const Attribute* Find(const char* name) const {
    for (const Attribute& a : attributes) {
      if (a.name == QLatin1String(name)) return &a;
    }
    return nullptr;
  }
};

// Times as minutes from the start of the Julian day count, so that a series of a year of
// quarter hours is laid out without a date object per value.
constexpr qint64 kMinutesPerDay = LocalClock::kMinutesPerDay;
qint64 MinutesOf(const QDateTime& t) {
  return t.date().toJulianDay() * kMinutesPerDay + t.time().hour() * 60 + t.time().minute();
}

// Lays a series' values onto local days and stores each day when the series moves past it.
class SeriesWriter {
 public:
  SeriesWriter(DayWriter& w, const TextSource& source, const QString& id, int step)
      : w_(w), source_(source), step_(step), perDay_(static_cast<int>(kMinutesPerDay) / step) {
    d_.customerId = id;
  }

  // A value of the interval that begins at `normal` (minutes, normal time); `mark` its status
  // (0 for none).
  void Add(qint64 normal, double value, char mark, qint64 line, std::string_view written) {
    const qint64 local = time_.Of(normal);
    if (!open_ || local < dayStart_ || local >= dayStart_ + kMinutesPerDay) {
      Flush();
      day_ = local / kMinutesPerDay;
      dayStart_ = day_ * kMinutesPerDay;
      sums_.fill(0);
      filled_.fill(false);
      d_.noted.Clear();
      lastMark_ = 0;
      firstMinute_ = local - dayStart_;
      passes_.fill(false);
      open_ = true;
    }
    lastMinute_ = local - dayStart_;
    // The hour 02:00–03:00 of local time, gone through in summer time and (on the day summer time
    // ends) again after it.
    if (lastMinute_ >= kChangeHour * 60 && lastMinute_ < (kChangeHour + 1) * 60)
      passes_[local == normal ? 1 : 0] = true;
    const std::size_t slot = static_cast<std::size_t>((local - dayStart_) / step_);
    if (value != kMissingValue) {
      sums_[slot] += value;
      filled_[slot] = true;
      d_.Note(static_cast<float>(value), line, written);
    }
    if (mark) lastMark_ = mark;
    line_ = line;
  }

  void Flush() {
    if (!open_) return;
    open_ = false;
    d_.day = QDate::fromJulianDay(day_);
    d_.intervals = perDay_;
    const bool springDay = ClockChangeOn(d_.day) == ClockChange::SkipsAnHour;
    const bool throughSkipped = springDay && firstMinute_ < kChangeHour * 60 && lastMinute_ >= (kChangeHour + 1) * 60;
    // The series gives the day's intervals that hold its values, and on the spring day the hour
    // that does not exist where the series runs through it; a day stored already keeps the rest.
    std::bitset<session::MaxHVectorIntervals> given;
    for (int k = 0; k < perDay_; ++k) {
      const std::size_t i = static_cast<std::size_t>(k);
      const int minute = k * step_;
      // Local 02:00 to 03:00 of the spring day does not exist: nothing was used there.
      const bool skipped = springDay && minute >= kChangeHour * 60 && minute < (kChangeHour + 1) * 60;
      d_.values[i] = filled_[i] ? static_cast<float>(sums_[i]) : skipped ? 0.0f : kMissingValue;
      given[i] = filled_[i] || (skipped && throughSkipped);
    }
    d_.carried = given;
    d_.clockChange = throughSkipped             ? ClockChange::SkipsAnHour
                     : passes_[0] && passes_[1] ? ClockChange::RepeatsAnHour
                                                : ClockChange::None;
    d_.estimated = lastMark_ != 0 && lastMark_ != '1';
    try {
      w_.Store(d_);
    } catch (const ValueRefused& e) {
      const qint64 line = e.origin.line > 0 ? e.origin.line : line_;
      throw source_.LineError(e.what_(), line, source_.LineTextAt(line));
    } catch (const DayRefused& e) {
      throw source_.LineError(e.what_(), line_, QStringLiteral("#VALUE"));
    }
  }

 private:
  DayWriter& w_;
  const TextSource& source_;
  int step_;
  int perDay_;
  LocalClock time_;
  ImportDay d_;
  qint64 day_ = 0;
  qint64 dayStart_ = 0;
  std::array<double, 96> sums_{};
  std::array<bool, 96> filled_{};
  char lastMark_ = 0;
  qint64 firstMinute_ = 0;  // the first and last value's local minute within the day
  qint64 lastMinute_ = 0;
  std::array<bool, 2> passes_{};  // values of the hour the clock changes in summer time, and after it
  bool open_ = false;
  qint64 line_ = 0;
};

QString AttributeText(const Gs2Object& o) {
  QStringList lines;
  for (const Gs2Object::Attribute& a : o.attributes) {
    QString v = QString::fromUtf8(a.value.data(), static_cast<qsizetype>(std::min<std::size_t>(a.value.size(), 60)));
    lines << a.name + QLatin1Char('=') + v;
  }
  return lines.join(QLatin1Char('\n'));
}

// Why a series is not stored: "ID: a step of 5 minutes", "ID: a step of 1 second".
QString StepText(const QString& id, int count, const QString& unit) {
  return QStringLiteral("%1: a step of %2 %3, not 15, 30 or 60 minutes")
      .arg(id, QString::number(count), count == 1 ? unit : unit + QLatin1Char('s'));
}

QString ValueOf(const TextSource& source, const Gs2Object::Attribute* a) {
  return a ? source.Text(a->value) : QString();
}

void StoreSeries(const Gs2Object& o, TextSource& source, double factor, DayWriter& w, Gs2Reading& reading) {
  const auto text = [&](const char* name) { return ValueOf(source, o.Find(name)); };
  // The customer: the reference up to its first ".", else a long installation, else installation
  // and plant joined.
  QString id = session::TrimBlanks(text("#REFERENCE"));
  if (const qsizetype dot = id.indexOf(QLatin1Char('.')); dot >= 0) id = id.left(dot);
  id = session::TrimBlanks(id);
  const QString installation = session::TrimBlanks(text("#INSTALLATION"));
  const QString plant = session::TrimBlanks(text("#PLANT"));
  if (id.isEmpty() && installation.size() >= 18) id = installation;
  if (id.isEmpty() && !installation.isEmpty() && !plant.isEmpty()) id = installation + plant;
  if (id.isEmpty()) {
    throw source.LineError(QStringLiteral("Singlecustid is missing: ") + AttributeText(o), o.line,
                           QStringLiteral("##TIME-SERIES"));
  }
  if (!reading.customers.contains(id.toUpper())) reading.customers << id.toUpper();

  const auto stamp = [&](const char* name) {
    const Gs2Object::Attribute* a = o.Find(name);
    if (!a)
      throw source.LineError(QStringLiteral("The time series of %1 has no %2").arg(id, QLatin1String(name)), o.line,
                             QStringLiteral("##TIME-SERIES"));
    const std::optional<QDateTime> t = Gs2Time(source.Text(a->value));
    if (!t)
      throw source.LineError(QStringLiteral("Invalid time in %1").arg(QLatin1String(name)), a->line,
                             a->name + QLatin1Char('=') + source.Text(a->value));
    return *t;
  };
  int step = 60;
  if (const Gs2Object::Attribute* a = o.Find("#STEP")) {
    const QString s = session::TrimBlanks(source.Text(a->value));
    // The step in the layout of a time stamp: days, hours, minutes and (where written) seconds.
    bool okDays = false, okHours = false, okMinutes = false, okSeconds = true;
    const int days = s.mid(8, 2).toInt(&okDays);
    const int hours = s.mid(11, 2).toInt(&okHours);
    const int minutes = s.mid(14, 2).toInt(&okMinutes);
    const int seconds = s.size() > 17 ? s.mid(17, 2).toInt(&okSeconds) : 0;
    if (!okDays || !okHours || !okMinutes || !okSeconds)
      throw source.LineError(QStringLiteral("Invalid step"), a->line, QStringLiteral("#STEP=") + s);
    const int total = ((days * 24 + hours) * 60 + minutes) * 60 + seconds;
    if (total % 60 != 0) {
      reading.skipped << StepText(id, total, QStringLiteral("second"));
      return;
    }
    step = total / 60;
  }
  if (step != 15 && step != 30 && step != 60) {
    reading.skipped << StepText(id, step, QStringLiteral("minute"));
    return;
  }
  const QDateTime start = stamp("#START");
  const QDateTime stop = stamp("#STOP");
  if (stop < start) {
    // Its values have no time to stand at: the series is told among those not stored.
    reading.skipped << QStringLiteral("%1: its #STOP %2 lies before its #START %3")
                           .arg(id, ValueOf(source, o.Find("#STOP")), ValueOf(source, o.Find("#START")));
    return;
  }
  const qint64 minutes = start.secsTo(stop) / 60;
  const qint64 expected = minutes <= 0 ? 0 : (minutes + step - 1) / step;
  double scale = factor;
  const QString unit = text("#UNIT").toUpper();
  if (unit.contains(QLatin1String("MWH"))) {
    scale *= 1000;
  } else if (unit.contains(QLatin1String("GWH"))) {
    scale *= 1000000;
  }

  const Gs2Object::Attribute* values = o.Find("#VALUE");
  if (!values) {
    if (expected == 0) return;
    throw source.LineError(QStringLiteral("The time series of %1 has no #VALUE").arg(id), o.line,
                           QStringLiteral("##TIME-SERIES"));
  }
  std::string_view list = values->value;
  if (const std::size_t lt = list.find('<'); lt != std::string_view::npos) list.remove_prefix(lt + 1);
  bool closed = false;
  if (const std::size_t gt = list.find('>'); gt != std::string_view::npos) {
    list = list.substr(0, gt);
    closed = true;
  }
  const std::size_t listAt = static_cast<std::size_t>(list.data() - values->value.data());
  // The line an offset of the value text lies on (offsets only grow).
  std::size_t part = 0;
  qint64 partLine = values->line;
  const auto lineAt = [&](std::size_t offset) {
    while (part < values->parts.size() && values->parts[part].first <= offset) partLine = values->parts[part++].second;
    return partLine;
  };

  SeriesWriter series(w, source, id, step);
  const qint64 first = MinutesOf(start);
  char mark = 0;
  qint64 count = 0;
  std::size_t at = 0;
  while (count < expected) {
    while (at < list.size() && (list[at] == ' ' || list[at] == '\t' || list[at] == ';')) ++at;
    if (at >= list.size()) break;
    // An item runs to the next blank, tab or ";"; a "/" in it begins its status mark.
    std::size_t end = at;
    std::size_t slash = std::string_view::npos;
    for (; end < list.size(); ++end) {
      const char c = list[end];
      if (c == ' ' || c == '\t' || c == ';') break;
      if (c == '/' && slash == std::string_view::npos) slash = end;
    }
    const std::string_view item = list.substr(at, end - at);
    const qint64 line = lineAt(listAt + at);
    std::string_view number = item;
    if (slash != std::string_view::npos) {
      number = list.substr(at, slash - at);
      // The mark is the item's last character; an item ending in "/" ("70.1//": no time, no
      // quality) has none.
      mark = list[end - 1] == '/' ? 0 : list[end - 1];
    }
    double value = kMissingValue;
    if (!number.empty()) {
      const std::optional<double> v = ParseNumber(number);
      if (!v || !StorableValue(*v, scale))
        throw source.LineError(QStringLiteral("Invalid value: %1").arg(source.Text(item)), line, source.Text(item));
      value = *v == kMissingValue ? kMissingValue : *v * scale;
    }
    series.Add(first + count * step, value, mark, line, number);
    ++count;
    at = end;
  }
  if (count < expected) {
    throw source.LineError(
        QStringLiteral("The values of the time series of %1 end before its #STOP (%2 of %3 values%4): "
                       "the file is cut short")
            .arg(id)
            .arg(count)
            .arg(expected)
            .arg(closed ? QString() : QStringLiteral(", no closing \">\"")),
        lineAt(values->value.size()), QStringLiteral("#VALUE"));
  }
  series.Flush();
}

}  // namespace

std::optional<QDateTime> Gs2Time(const QString& text) {
  const QString t = session::TrimBlanks(text);
  // Year first four characters; month, day, hour, minute, second after their separators.
  const qsizetype m = t.indexOf(QLatin1Char('-'));
  const qsizetype d = m < 0 ? -1 : t.indexOf(QLatin1Char('-'), m + 1);
  qsizetype h = d < 0 ? -1 : d + 3;
  if (h < 0 || h >= t.size() || (t[h] != QLatin1Char('.') && t[h] != QLatin1Char(' ') && t[h] != QLatin1Char('T')))
    return std::nullopt;
  const qsizetype mi = t.indexOf(QLatin1Char(':'), h + 1);
  const qsizetype s = mi < 0 ? -1 : t.indexOf(QLatin1Char(':'), mi + 1);
  bool ok[6] = {};
  const int year = t.left(4).toInt(&ok[0]);
  const int month = t.mid(m + 1, 2).toInt(&ok[1]);
  const int day = t.mid(d + 1, 2).toInt(&ok[2]);
  const int hour = t.mid(h + 1, 2).toInt(&ok[3]);
  const int minute = mi < 0 ? 0 : t.mid(mi + 1, 2).toInt(&ok[4]);
  const int second = s < 0 ? 0 : t.mid(s + 1, 2).toInt(&ok[5]);
  if (mi < 0) ok[4] = true;
  if (s < 0) ok[5] = true;
  for (const bool b : ok) {
    if (!b) return std::nullopt;
  }
  const QDate date = session::MakeDate(year, month, day);
  if (date == session::ZeroDate || hour > 24 || minute > 59 || second > 59) return std::nullopt;
  return session::WallClock(date).addSecs(hour * 3600 + minute * 60 + second);
}

Gs2Reading ReadGs2File(TextSource& source, double factor, DayWriter& w, ImportProgress& progress) {
  Gs2Reading reading;
  Gs2Object object;
  bool sawObjectLine = false;
  Gs2Object::Attribute* current = nullptr;
  const auto finish = [&] {
    if (object.type == QLatin1String("##TIME-SERIES")) StoreSeries(object, source, factor, w, reading);
    object = Gs2Object();
    current = nullptr;
  };
  bool first = true;
  while (source.Next()) {
    progress.Tick(source.Fraction());
    const std::string_view line = TrimSpace(source.Line());
    if (!first) ++reading.lines;
    if (line.size() >= 2 && line[0] == '#' && line[1] == '#') {
      if (!first) {
        finish();
        sawObjectLine = true;
      }
      object.type = session::TrimBlanks(source.Text(line)).toUpper();
      object.line = source.LineNo();
    } else if (!line.empty() && line[0] == '#') {
      const std::size_t eq = line.find('=');
      Gs2Object::Attribute a;
      a.name = session::TrimBlanks(source.Text(line.substr(0, eq))).toUpper();
      if (eq != std::string_view::npos) a.value.assign(line.substr(eq + 1));
      a.line = source.LineNo();
      object.attributes.push_back(std::move(a));
      current = &object.attributes.back();
    } else if (current) {
      // Any other line goes on with the attribute before it.
      current->parts.emplace_back(current->value.size() + 1, source.LineNo());
      current->value += ' ';
      current->value.append(line);
    }
    first = false;
  }
  if (!sawObjectLine) {
    throw ImportError(QStringLiteral("This file does not contain Zult/gs2 information:") + source.Path() +
                      QStringLiteral("\n Nothing of it is stored."));
  }
  finish();
  return reading;
}

}  // namespace kw::metered
