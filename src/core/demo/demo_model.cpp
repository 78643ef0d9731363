/*
 * Reads the six description files of a folder into one DemoModel, checking every entry as it goes
 * and failing at the offending section or entry, or with a DemoError that names the file.
 * ReadDemoModel calls the readers in a fixed order because each checks its ids against what the
 * earlier ones filled in: customer types against the calendar's day types and seasons, end uses
 * against the customer types, and the case against the calendar, the stations, the customer types
 * and the grid's levels. The length limits on ids and names come from the column sizes of the
 * database schema the model is written into. The DemoModel lookups at the end search the filled
 * vectors by id.
 */
#include "demo/demo_model.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

#include "demo/description_file.h"
#include "session/schema.h"

namespace kw::demo {

namespace {

// The defined size of a text column of the database the model is written into.
int ColumnSize(const QString& table, const QString& column) {
  // Looks the column up in the schema's definition of the table and returns its defined size; a
  // column the table does not define gives 0.
  for (const session::ColumnDef& c : session::FindTableDef(table)->columns) {
    if (c.name == column) return c.size;
  }
  return 0;
}

// Taken from the schema once, when these constants are initialised, so that an id or name the
// description accepts fits the column it is later written to.
const int kIdSize = ColumnSize(QStringLiteral("TOTALLOADNAME"), QStringLiteral("CUSTOMERID"));
const int kClimateIdSize = ColumnSize(QStringLiteral("CLIMATE"), QStringLiteral("CLIMATEID"));
const int kNameSize = ColumnSize(QStringLiteral("TOTALLOADNAME"), QStringLiteral("NAME"));
constexpr int kClassIdSize = 4;  // class ids are kept to 4 characters by the class writers

// An id must be one non-empty word of at most `size` characters: with kClassIdSize 4, "HEAT"
// passes while "HEATS" and "HE AT" fail.
void CheckId(const DescriptionSection& s, const QString& id, int size = kIdSize) {
  if (id.isEmpty()) s.fail(QStringLiteral("an id is missing"));
  if (id.size() > size || id.contains(u' ')) {
    s.fail(QStringLiteral("the id \"") + id + QStringLiteral("\" must be one word of at most ") +
           QString::number(size) + QStringLiteral(" characters"));
  }
}

QString Name(const DescriptionSection& s, const QString& key = QStringLiteral("name")) {
  const QString name = s.text(key);
  // The failure is reported at the key's own entry rather than at the section, so the message
  // points at the long name.
  if (name.size() > kNameSize) {
    s.fail(*s.find(key), QStringLiteral("at most ") + QString::number(kNameSize) + QStringLiteral(" characters"));
  }
  return name;
}

// The entry of a key the section cannot do without; a missing or empty one fails (at the section).
const DescriptionEntry& Required(const DescriptionSection& s, const QString& key) {
  // Called for its check alone: text fails on a missing or empty key, so the find below always has
  // an entry to return.
  s.text(key);
  return *s.find(key);
}

int WholeNumber(const DescriptionSection& s, const DescriptionEntry& e, const QString& word) {
  const double v = NumberAt(s, e, word);
  // The range is checked before the conversion, which is undefined for a number beyond int.
  const bool fits = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
  // "3" gives 3; "2.5" fails because it differs from its truncation, and "3e10" fails on the range
  // before any conversion.
  if (!fits || v != std::trunc(v)) s.fail(e, QStringLiteral("a whole number expected, not \"") + word + u'"');
  return static_cast<int>(v);
}

// The whole number of a key the section cannot do without.
int WholeNumber(const DescriptionSection& s, const QString& key) {
  const DescriptionEntry& e = Required(s, key);
  return WholeNumber(s, e, e.value);
}

template <typename Item, typename Id>
bool HasId(const std::vector<Item>& items, const Id& id) {
  // Compares each item's id field with `id` exactly, so this match is case-sensitive, unlike the
  // grid and section lookups further down.
  return std::any_of(items.begin(), items.end(), [&id](const Item& i) { return i.id == id; });
}

// "ID number …" pairs whose ids are all in `known`.
std::map<QString, double> Factors(const DescriptionSection& s, const QString& key, const QSet<QString>& known) {
  std::map<QString, double> out;
  const DescriptionEntry* e = s.find(key);
  if (!e) return out;
  // An id given twice keeps its last value, since each pair overwrites out[id]; an absent key
  // gives an empty map.
  for (const auto& [id, v] : PairsAt(s, *e)) {
    if (!known.contains(id)) s.fail(*e, QStringLiteral("unknown id \"") + id + u'"');
    out[id] = v;
  }
  return out;
}

DayCurve Curve(const DescriptionSection& s, const DescriptionEntry& e) {
  // Exactly kHours numbers are read, one per hour, and copied into the fixed-size day curve.
  const std::vector<double> v = NumbersAt(s, e, kHours);
  DayCurve out{};
  std::copy(v.begin(), v.end(), out.begin());
  return out;
}

DayCurve CurveOr(const DescriptionSection& s, const QString& key, double flat) {
  const DescriptionEntry* e = s.find(key);
  // A missing key gives a flat curve holding `flat` in every hour; the customer types pass 1 for
  // their heating and cooling shapes.
  if (e) return Curve(s, *e);
  DayCurve out{};
  out.fill(flat);
  return out;
}

// "amount below|above temperature", e.g. "0.10 below 16".
std::pair<double, double> Gradient(const DescriptionSection& s, const QString& key, const QString& word) {
  const DescriptionEntry* e = s.find(key);
  if (!e) return {0, 0};
  const QStringList w = WordsOf(*e);
  // Three words with `word` in the middle, in any case: "0.10 below 16" gives {0.10, 16}. A
  // missing key gives {0, 0}, which the end-use check reads as no heating or no cooling.
  if (w.size() != 3 || w[1].compare(word, Qt::CaseInsensitive) != 0) {
    s.fail(*e, QStringLiteral("\"kW ") + word + QStringLiteral(" °C\" expected"));
  }
  return {NumberAt(s, *e, w[0]), NumberAt(s, *e, w[2])};
}

// ---- calendar.txt ----

DemoCalendar ReadCalendar(const DescriptionFile& f) {
  DemoCalendar cal;
  const DescriptionSection& country = f.single(QStringLiteral("country"));
  CheckId(country, country.id);
  cal.countryId = country.id;
  cal.countryName = Name(country);
  const DescriptionSection& calendar = f.single(QStringLiteral("calendar"));
  CheckId(calendar, calendar.id);
  cal.calendarId = calendar.id;

  // Indexed by weekday number 1 to 7, WeekdayNames' index plus one, so Sunday is 1. A count above
  // zero means a day type already claimed that weekday; together with the check after the loop,
  // each weekday ends with exactly one day type.
  std::vector<int> weekdayOwner(8, 0);
  for (const DescriptionSection* s : f.sectionsOf(QStringLiteral("daytype"))) {
    CheckId(*s, s->id);
    if (s->id == QLatin1String("*")) s->fail(QStringLiteral("\"*\" is no day type"));
    DemoDayType dt{s->id, Name(*s), {}, s->yesNo(QStringLiteral("default"), false)};
    if (const DescriptionEntry* e = s->find(QStringLiteral("weekdays"))) {
      for (const QString& w : WordsOf(*e)) {
        const int i = static_cast<int>(WeekdayNames().indexOf(w, Qt::CaseInsensitive));
        if (i < 0) s->fail(*e, QStringLiteral("unknown weekday \"") + w + u'"');
        if (weekdayOwner[i + 1]++) s->fail(*e, w + QStringLiteral(" has a day type already"));
        dt.weekdays.push_back(i + 1);
      }
    }
    cal.dayTypes.push_back(dt);
  }
  for (int d = 1; d <= 7; ++d) {
    if (!weekdayOwner[d]) throw DemoError(f.name + QStringLiteral(": ") + WeekdayNames()[d - 1] + " has no day type");
  }

  // The same for months, indexed 1 to 12, so each month belongs to exactly one season.
  std::vector<int> monthOwner(13, 0);
  for (const DescriptionSection* s : f.sectionsOf(QStringLiteral("season"))) {
    CheckId(*s, s->id);
    DemoSeason season{s->id, Name(*s), {}, s->yesNo(QStringLiteral("default"), false), {}};
    const DescriptionEntry* months = s->find(QStringLiteral("months"));
    if (!months) s->fail(QStringLiteral("\"months\" is missing"));
    for (const QString& w : WordsOf(*months)) {
      const int m = WholeNumber(*s, *months, w);
      if (m < 1 || m > 12) s->fail(*months, QStringLiteral("months run from 1 to 12"));
      if (monthOwner[m]++) s->fail(*months, QStringLiteral("month ") + w + QStringLiteral(" has a season already"));
      season.months.push_back(m);
    }
    for (const DescriptionEntry* e : s->all(QStringLiteral("band"))) {
      const QStringList w = WordsOf(*e);
      // A band is "id lowest highest typical"; the id is checked as any id, and "*" is refused
      // because that id is reserved for the built-in band.
      if (w.size() != 4) s->fail(*e, QStringLiteral("\"id lowest highest typical\" expected"));
      CheckId(*s, w[0]);
      const DemoBand band{w[0], NumberAt(*s, *e, w[1]), NumberAt(*s, *e, w[2]), NumberAt(*s, *e, w[3])};
      if (band.id == QLatin1String("*")) s->fail(*e, QStringLiteral("\"*\" is the built-in band"));
      if (!(band.low < band.high) || band.typical < band.low || band.typical > band.high) {
        s->fail(*e, QStringLiteral("lowest < highest and the typical temperature between them expected"));
      }
      for (const DemoBand& other : season.bands) {
        // The strict comparisons let bands of a season meet at a bound: -30..0 and 0..15 both
        // pass, while -30..1 and 0..15 overlap and fail.
        if (band.low < other.high && band.high > other.low) {
          s->fail(*e, QStringLiteral("overlaps the band ") + other.id);
        }
      }
      season.bands.push_back(band);
    }
    cal.seasons.push_back(season);
  }
  for (int m = 1; m <= 12; ++m) {
    if (!monthOwner[m]) throw DemoError(f.name + QStringLiteral(": month ") + QString::number(m) + " has no season");
  }
  // Counts the isDefault flags of any item list; applied to both the day types and the seasons,
  // each of which must have exactly one default.
  const auto defaults = [](const auto& items) {
    return std::count_if(items.begin(), items.end(), [](const auto& i) { return i.isDefault; });
  };
  if (defaults(cal.dayTypes) != 1) throw DemoError(f.name + QStringLiteral(": one default day type expected"));
  if (defaults(cal.seasons) != 1) throw DemoError(f.name + QStringLiteral(": one default season expected"));

  const DescriptionSection& holidays = f.single(QStringLiteral("holidays"));
  for (const DescriptionEntry& e : holidays.entries) {
    const QStringList w = WordsOf(e);
    if (w.size() < 3) holidays.fail(e, QStringLiteral("\"date day-type name\" expected"));
    DemoHoliday h;
    h.dayType = w[1];
    // The holiday's name is every word after the day type, joined by single spaces, so it may hold
    // several words.
    h.name = w.mid(2).join(u' ');
    if (!HasId(cal.dayTypes, h.dayType)) holidays.fail(e, QStringLiteral("unknown day type \"") + h.dayType + u'"');
    // The profiles are stored for the week day types in each season and band; a day type that no
    // weekday has would be a holiday-only load type without any.
    const auto dt = std::find_if(cal.dayTypes.begin(), cal.dayTypes.end(),
                                 [&h](const DemoDayType& d) { return d.id == h.dayType; });
    if (dt->weekdays.empty()) holidays.fail(e, QStringLiteral("a holiday takes the day type of a weekday"));
    if (e.key.compare(QLatin1String("fixed"), Qt::CaseInsensitive) == 0) {
      // The year 2001 is only a carrier for month and day; it is no leap year, so "02-29" gives an
      // invalid date and fails.
      const QDate d = QDate::fromString(QStringLiteral("2001-") + w[0], QStringLiteral("yyyy-MM-dd"));
      if (!d.isValid()) holidays.fail(e, QStringLiteral("a date MM-DD expected, not \"") + w[0] + u'"');
      h.month = d.month();
      h.day = d.day();
    } else if (e.key.compare(QLatin1String("easter"), Qt::CaseInsensitive) == 0) {
      h.moveable = true;
      // An Easter holiday keeps only its offset in days from Easter, from -100 to 50, and is
      // marked moveable; no date is computed here.
      h.easterOffset = WholeNumber(holidays, e, w[0]);
      if (h.easterOffset < -100 || h.easterOffset > 50) holidays.fail(e, QStringLiteral("-100 to 50 days expected"));
    } else {
      holidays.fail(e, QStringLiteral("\"fixed\" or \"easter\" expected"));
    }
    cal.holidays.push_back(h);
  }
  return cal;
}

// ---- climate.txt ----

// The generated temperatures of a station.
void ReadTemperatures(const DescriptionSection& t, DemoClimate& c) {
  // Both dates are required; a last day before the first fails, while a period of a single day
  // passes.
  c.firstDay = t.date(QStringLiteral("first day"));
  c.lastDay = t.date(QStringLiteral("last day"));
  if (c.lastDay < c.firstDay) t.fail(QStringLiteral("the last day comes before the first"));
  c.mean = t.number(QStringLiteral("mean"));
  c.amplitude = t.number(QStringLiteral("amplitude"));
  c.warmestDay = WholeNumber(t, QStringLiteral("warmest day"));
  c.winterNoise = t.number(QStringLiteral("winter noise"));
  c.summerNoise = t.number(QStringLiteral("summer noise"));
  c.persistence = t.number(QStringLiteral("persistence"));
  // Persistence may be 0 but must stay below 1: 0.99 passes, 1 fails.
  if (c.persistence < 0 || c.persistence >= 1) t.fail(QStringLiteral("persistence lies from 0 to below 1"));
  bool ok = false;
  // The seed must parse as an unsigned 64-bit whole number; text has already failed if the key is
  // missing or empty.
  c.seed = t.text(QStringLiteral("seed")).toULongLong(&ok);
  if (!ok) t.fail(*t.find(QStringLiteral("seed")), QStringLiteral("a whole number expected"));
}

// The stations, the first one first; each has the country's weights and temperatures of its own.
std::vector<DemoClimate> ReadClimate(const DescriptionFile& f) {
  const DescriptionSection& w = f.single(QStringLiteral("weights"));
  CheckId(w, w.id);
  // The weights section's id is the country; every station starts as a copy of this value, so all
  // stations carry the same country and three weights, each checked to lie from 0 to 1.
  DemoClimate weighted;
  weighted.countryId = w.id;
  weighted.today = w.number(QStringLiteral("today"));
  weighted.yesterday = w.number(QStringLiteral("yesterday"));
  weighted.dayBeforeYesterday = w.number(QStringLiteral("day before yesterday"));
  for (double v : {weighted.today, weighted.yesterday, weighted.dayBeforeYesterday}) {
    if (v < 0 || v > 1) w.fail(QStringLiteral("weights lie between 0 and 1"));
  }

  const std::vector<const DescriptionSection*> stations = f.sectionsOf(QStringLiteral("station"));
  const std::vector<const DescriptionSection*> temperatures = f.sectionsOf(QStringLiteral("temperatures"));
  if (stations.empty()) f.single(QStringLiteral("station"));  // says that it is missing
  std::vector<DemoClimate> out;
  // Stations and [temperatures] sections pair by position: the i-th temperatures section must
  // carry the i-th station's id, and one left over after the last station fails below.
  for (size_t i = 0; i < stations.size(); ++i) {
    const DescriptionSection& station = *stations[i];
    CheckId(station, station.id, kClimateIdSize);
    for (const DemoClimate& other : out) {
      if (other.stationId == station.id) station.fail(QStringLiteral("the station is given twice"));
    }
    DemoClimate c = weighted;
    c.stationId = station.id;
    c.stationName = Name(station);
    // Each station's temperatures follow in the order of the stations.
    if (i >= temperatures.size()) station.fail(QStringLiteral("no [temperatures ") + c.stationId + QStringLiteral("]"));
    const DescriptionSection& t = *temperatures[i];
    if (t.id != c.stationId) t.fail(QStringLiteral("the temperatures of station ") + c.stationId + " expected");
    ReadTemperatures(t, c);
    out.push_back(c);
  }
  if (temperatures.size() > stations.size()) {
    temperatures[stations.size()]->fail(QStringLiteral("temperatures of no station"));
  }
  return out;
}

// ---- grid.txt ----

DemoLevel ReadLevel(const DescriptionSection& s, const QString& number) {
  DemoLevel l;
  bool ok = false;
  l.id = number.toInt(&ok);
  // toInt fails on an empty or non-numeric word too, so a level section without a number ends here
  // with the same message.
  if (!ok || l.id < 1 || l.id > 10) s.fail(QStringLiteral("levels are numbered 1 to 10"));
  l.name = Name(s);
  l.transformers = s.number(QStringLiteral("transformers"));
  l.variablePercent = s.number(QStringLiteral("variable loss"));
  l.constPercent = s.number(QStringLiteral("constant loss"));
  l.annualCost = s.number(QStringLiteral("annual cost"));
  if (l.transformers < 1) s.fail(QStringLiteral("at least one transformer"));
  // Losses are percents: 2.5 variable and 1.0 constant pass; 60 and 40 fail because together they
  // reach 100.
  if (l.variablePercent < 0 || l.constPercent < 0 || l.variablePercent + l.constPercent >= 100) {
    s.fail(QStringLiteral("loss percents from 0 and below 100 together"));
  }
  return l;
}

void SortLevels(const DescriptionFile& f, DemoGrid& g) {
  // Sorting first lets levels be given in any order; then position i must hold id i+1, so ids 1,
  // 2, 4 fail at the third place. Repeated ids were already refused while reading.
  std::sort(g.levels.begin(), g.levels.end(), [](const DemoLevel& a, const DemoLevel& b) { return a.id < b.id; });
  for (int i = 0; i < static_cast<int>(g.levels.size()); ++i) {
    if (g.levels[i].id != i + 1) throw DemoError(f.name + QStringLiteral(": levels must run 1, 2, 3 … without gaps"));
  }
}

// "[level N]" is a level of the grids "[grids] ids" name; "[level GRID N]" one of the grid GRID,
// which has levels of its own.
void ReadGrid(const DescriptionFile& f, DemoModel& m) {
  DemoGrid& g = m.grid;
  const DescriptionSection& grids = f.single(QStringLiteral("grids"));
  g.gridIds = grids.text(QStringLiteral("ids")).split(u' ', Qt::SkipEmptyParts);
  for (const QString& id : g.gridIds) CheckId(grids, id);
  for (const DescriptionSection* s : f.sectionsOf(QStringLiteral("level"))) {
    // "[level 2]" has one word and goes to the shared grid; "[level NORTH 2]" has two and goes to
    // the own grid NORTH; three or more words fail.
    const QStringList words = s->id.split(u' ', Qt::SkipEmptyParts);
    if (words.size() > 2) s->fail(QStringLiteral("[level N] or [level GRID N] expected"));
    DemoGrid* into = &g;
    if (words.size() == 2) {
      CheckId(*s, words[0]);
      // A grid listed in [grids] ids uses the shared levels, so it may not also have levels of its
      // own.
      if (g.gridIds.contains(words[0], Qt::CaseInsensitive)) {
        s->fail(QStringLiteral("the grid ") + words[0] + QStringLiteral(" takes the levels [level N]"));
      }
      auto own = std::find_if(m.ownGrids.begin(), m.ownGrids.end(), [&](const DemoGrid& o) {
        return o.gridIds.front().compare(words[0], Qt::CaseInsensitive) == 0;
      });
      // The first [level GRID N] of a grid creates its DemoGrid, whose only id is GRID; later
      // sections find it again case-insensitively.
      if (own == m.ownGrids.end()) own = m.ownGrids.insert(m.ownGrids.end(), DemoGrid{{words[0]}, {}});
      into = &*own;
    }
    // The number is always the last word; value() on an empty id gives an empty word, which
    // ReadLevel refuses as a level number.
    const DemoLevel l = ReadLevel(*s, words.value(words.size() - 1));
    if (HasId(into->levels, l.id)) s->fail(QStringLiteral("the level is given twice"));
    into->levels.push_back(l);
  }
  // Every grid is sorted and checked: the shared one and each own grid.
  SortLevels(f, g);
  for (DemoGrid& own : m.ownGrids) SortLevels(f, own);
}

// ---- customer_types.txt ----

void ReadCustomerTypes(const DescriptionFile& f, const DemoCalendar& cal, DemoModel& m) {
  for (const DescriptionSection* s : f.sectionsOf(QStringLiteral("tariff"))) {
    CheckId(*s, s->id);
    if (s->id == QLatin1String("*")) s->fail(QStringLiteral("\"*\" is no tariff"));
    m.tariffs.push_back({s->id, Name(*s)});
  }
  for (const DescriptionSection* s : f.sectionsOf(QStringLiteral("class"))) {
    // Class ids are held to kClassIdSize characters; the "end uses" flag defaults to no.
    CheckId(*s, s->id, kClassIdSize);
    m.classes.push_back({s->id, Name(*s), s->yesNo(QStringLiteral("end uses"), false)});
  }
  QSet<QString> dayTypes, seasons;
  for (const DemoDayType& d : cal.dayTypes) dayTypes.insert(d.id);
  for (const DemoSeason& se : cal.seasons) seasons.insert(se.id);

  for (const DescriptionSection* s : f.sectionsOf(QStringLiteral("customer"))) {
    const DescriptionSection& c = *s;
    CheckId(c, c.id);
    // customerType searches only the types pushed so far, so an id repeated in a later section
    // fails at that second section.
    if (m.customerType(c.id)) c.fail(QStringLiteral("the customer type is given twice"));
    DemoCustomerType t;
    t.id = c.id;
    t.name = Name(c);
    t.tariffs = c.text(QStringLiteral("tariffs")).split(u' ', Qt::SkipEmptyParts);
    for (const QString& tariff : t.tariffs) {
      if (!HasId(m.tariffs, tariff)) c.fail(*c.find(QStringLiteral("tariffs")), "unknown tariff \"" + tariff + u'"');
    }
    t.classId = c.text(QStringLiteral("class"));
    if (!HasId(m.classes, t.classId)) c.fail(*c.find(QStringLiteral("class")), "unknown class \"" + t.classId + u'"');
    t.yearlyEnergy = c.number(QStringLiteral("yearly energy"));
    t.sample = WholeNumber(c, QStringLiteral("sample"));
    if (t.sample < 1) c.fail(QStringLiteral("a sample of at least one customer"));
    t.buildingType = c.text(QStringLiteral("building type"));
    // The register holds 20 characters, and the recipe's selection is an equality on the text,
    // which neither a quote nor " OR " may break.
    if (t.buildingType.size() > 20 || t.buildingType.contains(u'\'') ||
        t.buildingType.contains(QLatin1String(" OR "), Qt::CaseInsensitive)) {
      // The failure points at the building type's entry; the 20-character limit is checked here,
      // not taken from the schema.
      c.fail(*c.find(QStringLiteral("building type")), QStringLiteral("a building type of at most 20 characters, without quotes or \" OR \""));
    }
    // Defaults to "mean"; only "mean" and "peak" pass, and peakScaled records whether it was
    // "peak".
    const QString scale = c.text(QStringLiteral("shape scale"), QStringLiteral("mean"));
    if (scale != QLatin1String("mean") && scale != QLatin1String("peak")) {
      c.fail(*c.find(QStringLiteral("shape scale")), QStringLiteral("\"mean\" or \"peak\" expected"));
    }
    t.peakScaled = scale == QLatin1String("peak");
    t.base = Factors(c, QStringLiteral("base"), seasons);
    // Every season needs a base value, while "base by day" and the heating and cooling factors by
    // day may leave day types out.
    for (const QString& se : seasons) {
      if (!t.base.count(se)) c.fail(QStringLiteral("\"base\" needs a value for the season ") + se);
    }
    t.baseByDay = Factors(c, QStringLiteral("base by day"), dayTypes);
    std::tie(t.heating, t.heatingBelow) = Gradient(c, QStringLiteral("heating"), QStringLiteral("below"));
    t.heatingByDay = Factors(c, QStringLiteral("heating by day"), dayTypes);
    std::tie(t.cooling, t.coolingAbove) = Gradient(c, QStringLiteral("cooling"), QStringLiteral("above"));
    t.coolingByDay = Factors(c, QStringLiteral("cooling by day"), dayTypes);
    t.spread = c.number(QStringLiteral("spread"));
    t.heatingShape = CurveOr(c, QStringLiteral("heating shape"), 1);
    t.coolingShape = CurveOr(c, QStringLiteral("cooling shape"), 1);
    // Keys "shape", "shape DAY" and "shape DAY SEASON" give curves stored under "DAY|SEASON", an
    // absent part written "*"; plain "shape" becomes "*|*". Keys of more than three words and
    // "shape scale" are skipped, and "heating shape" or "cooling shape" do not start with "shape".
    for (const DescriptionEntry& e : c.entries) {
      const QStringList key = e.key.split(u' ');
      if (key.front().compare(QLatin1String("shape"), Qt::CaseInsensitive) != 0 || key.size() > 3) continue;
      if (key.size() == 2 && key[1].compare(QLatin1String("scale"), Qt::CaseInsensitive) == 0) continue;
      const QString day = key.size() > 1 ? key[1] : QStringLiteral("*");
      const QString season = key.size() > 2 ? key[2] : QStringLiteral("*");
      if (day != QLatin1String("*") && !dayTypes.contains(day)) c.fail(e, "unknown day type \"" + day + u'"');
      if (season != QLatin1String("*") && !seasons.contains(season)) c.fail(e, "unknown season \"" + season + u'"');
      t.shapes[day + u'|' + season] = Curve(c, e);
    }
    // Each pair of day type and season must be covered by its exact key, its day with any season,
    // any day with its season, or "*|*"; with day types WD and HD, a lone "shape WD" leaves HD
    // uncovered and fails.
    for (const QString& d : dayTypes) {
      for (const QString& se : seasons) {
        const bool found = t.shapes.count(d + u'|' + se) || t.shapes.count(d + QStringLiteral("|*")) ||
                           t.shapes.count(QStringLiteral("*|") + se) || t.shapes.count(QStringLiteral("*|*"));
        if (!found) c.fail(QStringLiteral("no shape for the day type ") + d + QStringLiteral(" in season ") + se);
      }
    }
    m.customerTypes.push_back(t);
  }
}

// ---- end_uses.txt ----

void ReadEndUses(const DescriptionFile& f, DemoModel& m) {
  for (const DescriptionSection* s : f.sectionsOf(QStringLiteral("enduseclass"))) {
    CheckId(*s, s->id, kClassIdSize);
    // Each end-use class needs a whole number "no" for its order; "fixed" defaults to no.
    const int order = WholeNumber(*s, QStringLiteral("no"));
    m.endUseClasses.push_back({s->id, Name(*s), order, s->yesNo(QStringLiteral("fixed"), false)});
  }
  for (const DescriptionSection* s : f.sectionsOf(QStringLiteral("enduse"))) {
    CheckId(*s, s->id);
    DemoEndUse u;
    u.id = s->id;
    u.customerType = s->text(QStringLiteral("customer"));
    if (!m.customerType(u.customerType)) s->fail(QStringLiteral("unknown customer type ") + u.customerType);
    u.name = Name(*s);
    u.classId = s->text(QStringLiteral("class"));
    if (!HasId(m.endUseClasses, u.classId)) s->fail(QStringLiteral("unknown end-use class ") + u.classId);
    const QString part = s->text(QStringLiteral("part"));
    if (part != QLatin1String("heating") && part != QLatin1String("base")) {
      s->fail(*s->find(QStringLiteral("part")), QStringLiteral("\"heating\" or \"base\" expected"));
    }
    u.heatingPart = part == QLatin1String("heating");
    // Only a base end use reads a share above 0 and hourly weights; a heating end use leaves both
    // at their defaults.
    if (!u.heatingPart) {
      u.share = s->number(QStringLiteral("share"));
      if (u.share <= 0) s->fail(QStringLiteral("a base end use needs a share above 0"));
      u.weights = Curve(*s, Required(*s, QStringLiteral("weights")));
    }
    u.yearlyEnergy = s->number(QStringLiteral("yearly energy"));
    u.spread = s->number(QStringLiteral("spread"));
    m.endUses.push_back(u);
  }
  // The end uses of a customer type must add up to its load: one heating end use where it has
  // heating, base end uses for the rest, and no cooling part left over.
  for (const DemoCustomerType& t : m.customerTypes) {
    int heating = 0, base = 0;
    for (const DemoEndUse& u : m.endUses) {
      // Counts this type's end uses by part, heating or base.
      if (u.customerType == t.id) ++(u.heatingPart ? heating : base);
    }
    // A customer type without any end uses is not checked further.
    if (heating + base == 0) continue;
    // A type with "heating 0.10 below 16" needs exactly one heating end use and at least one base
    // end use; a type whose heating is 0 must have no heating end use; any cooling at all fails
    // once the type has end uses.
    if (heating != (t.heating != 0 ? 1 : 0) || base == 0 || t.cooling != 0) {
      throw DemoError(f.name + QStringLiteral(": the end uses of ") + t.id +
                      QStringLiteral(" must be one heating part (when it heats) and base parts; no cooling"));
    }
  }
}

// ---- case.txt ----

// The section of `kind` whose id is `id`.
const DescriptionSection& SectionOf(const DescriptionFile& f, const DescriptionSection& c, const QString& kind,
                                    const QString& id) {
  for (const DescriptionSection* s : f.sectionsOf(kind)) {
    if (s->id.compare(id, Qt::CaseInsensitive) == 0) return *s;
  }
  // Fails at the case's own section when no section of `kind` carries the id; nothing is returned
  // after this, so fail ends the read here.
  c.fail(QStringLiteral("[") + kind + u' ' + id + QStringLiteral("] expected"));
}

DemoCase ReadOneCase(const DescriptionFile& f, const DescriptionSection& c, const DemoModel& m) {
  CheckId(c, c.id);
  DemoCase k;
  k.id = c.id;
  k.description = c.text(QStringLiteral("description"));
  k.countryId = c.text(QStringLiteral("country"));
  k.calendarId = c.text(QStringLiteral("calendar"));
  k.climateId = c.text(QStringLiteral("climate"));
  if (k.countryId != m.calendar.countryId) c.fail(QStringLiteral("the country of calendar.txt expected"));
  if (k.calendarId != m.calendar.calendarId) c.fail(QStringLiteral("the calendar of calendar.txt expected"));
  const DemoClimate* station = m.station(k.climateId);
  if (!station) c.fail(QStringLiteral("a station of climate.txt expected"));
  k.year = WholeNumber(c, QStringLiteral("year"));
  // The first day is "MM-DD" in the case's year: year 2023 and "03-01" give 2023-03-01, of which
  // month and day are kept.
  const QDate first = QDate::fromString(QString::number(k.year) + u'-' + c.text(QStringLiteral("first day")),
                                        QStringLiteral("yyyy-MM-dd"));
  if (!first.isValid()) c.fail(*c.find(QStringLiteral("first day")), QStringLiteral("a date MM-DD expected"));
  k.month = first.month();
  k.day = first.day();
  k.days = WholeNumber(c, QStringLiteral("days"));
  // The whole period must lie within the station's generated temperatures: 365 days from
  // 2023-01-01 end on 2023-12-31, which must not pass the station's last day.
  if (k.days < 1 || first.addDays(k.days - 1) > station->lastDay || first < station->firstDay) {
    c.fail(QStringLiteral("the case period must lie within the generated temperatures"));
  }
  k.intervalMinutes = WholeNumber(c, QStringLiteral("interval minutes"));
  // The interval must divide a day of 1440 minutes: 15, 20, 30 and 60 pass, while 25 fails.
  if (k.intervalMinutes < 15 || k.intervalMinutes > 60 || 1440 % k.intervalMinutes != 0) {
    c.fail(QStringLiteral("15 to 60 minutes per interval, a whole number of them in a day"));
  }
  k.confidence = c.number(QStringLiteral("confidence"));
  // Upper-cased first, so "e" is taken as "E".
  k.inputMode = c.text(QStringLiteral("input")).toUpper();
  if (k.inputMode != QLatin1String("E") && k.inputMode != QLatin1String("N") && k.inputMode != QLatin1String("B")) {
    c.fail(*c.find(QStringLiteral("input")), QStringLiteral("E, N or B expected"));
  }
  k.coincidenceCustomers = c.number(QStringLiteral("coincidence customers"));
  k.logNormal = c.yesNo(QStringLiteral("log-normal"), false);
  k.spotPrice = c.number(QStringLiteral("spot price"));
  k.marginalLosses = c.number(QStringLiteral("marginal losses"));

  // Prices come from the section "[central network ID]" and lines from "[lines ID]", both matched
  // to the case id in any case.
  const DescriptionSection& cn = SectionOf(f, c, QStringLiteral("central"), QStringLiteral("network ") + k.id);
  k.powerPrice = cn.number(QStringLiteral("power price"));
  k.energyPrice = cn.number(QStringLiteral("energy price"));
  k.reactivePowerPrice = cn.number(QStringLiteral("reactive power price"));
  k.reactiveRatio = cn.number(QStringLiteral("reactive ratio"));

  const DescriptionSection& lines = SectionOf(f, c, QStringLiteral("lines"), k.id);
  for (const DescriptionEntry& entry : lines.entries) {
    // "line" is a line of the case's year, "line YEAR" one of that year.
    const QStringList key = entry.key.split(u' ', Qt::SkipEmptyParts);
    if (key.isEmpty() || key.front().compare(QLatin1String("line"), Qt::CaseInsensitive) != 0 || key.size() > 2) {
      lines.fail(entry, QStringLiteral("\"line\" or \"line YEAR\" expected"));
    }
    const DescriptionEntry* e = &entry;
    const QStringList w = WordsOf(*e);
    // At least seven words; the name is every word from the seventh on, so it may hold spaces.
    if (w.size() < 7) lines.fail(*e, QStringLiteral("level, type, tariff, customers, GWh, cost and name expected"));
    DemoLine l;
    l.year = key.size() > 1 ? WholeNumber(lines, *e, key[1]) : k.year;
    if (l.year < station->firstDay.year() || l.year > station->lastDay.year()) {
      lines.fail(*e, QStringLiteral("a year within the generated temperatures expected"));
    }
    l.levelId = WholeNumber(lines, *e, w[0]);
    l.customerType = w[1];
    l.tariff = w[2];
    // "-" stands for none and gives 0 for customers or energy.
    const auto orNone = [&](const QString& word) { return word == QLatin1String("-") ? 0 : NumberAt(lines, *e, word); };
    l.customers = orNone(w[3]);
    l.energyGWh = orNone(w[4]);
    l.serviceCost = NumberAt(lines, *e, w[5]);
    l.description = w.mid(6).join(u' ');
    const DemoCustomerType* t = m.customerType(l.customerType);
    if (!t) lines.fail(*e, QStringLiteral("unknown customer type ") + l.customerType);
    if (!t->tariffs.contains(l.tariff)) lines.fail(*e, QStringLiteral("the type has no profiles for ") + l.tariff);
    // levelsOf gives the levels of an own grid named as the case, or else the shared grid's
    // levels.
    if (!HasId(m.levelsOf(k.id), l.levelId)) lines.fail(*e, QStringLiteral("no level of the case's grid"));
    // "- -" fails, while "120 -" or "- 4.5" passes: a line needs customers or yearly energy.
    if (l.customers <= 0 && l.energyGWh == 0) lines.fail(*e, QStringLiteral("customers or energy must be given"));
    if (l.description.size() > kNameSize) lines.fail(*e, QStringLiteral("the description is too long"));
    k.lines.push_back(l);
  }
  if (k.lines.empty() || k.lines.size() > 100) lines.fail(QStringLiteral("1 to 100 lines expected"));
  return k;
}

void ReadCase(const DescriptionFile& f, DemoModel& m) {
  const std::vector<const DescriptionSection*> cases = f.sectionsOf(QStringLiteral("case"));
  if (cases.empty()) f.single(QStringLiteral("case"));  // says that it is missing
  for (const DescriptionSection* c : cases) {
    for (const DemoCase& other : m.otherCases) {
      if (other.id == c->id) c->fail(QStringLiteral("the case is given twice"));
    }
    // The first case becomes the demo case, the rest other cases; each id is compared against
    // both, so any id given twice fails at its second section.
    if (c != cases.front() && c->id == m.demoCase.id) c->fail(QStringLiteral("the case is given twice"));
    DemoCase k = ReadOneCase(f, *c, m);
    if (c == cases.front()) {
      m.demoCase = std::move(k);
    } else {
      m.otherCases.push_back(std::move(k));
    }
  }

  const DescriptionSection& o = f.single(QStringLiteral("owner"));
  bool ok = false;
  // The owner section's id must be a whole number; its name, case and currency are taken as text.
  m.owner.id = o.id.toInt(&ok);
  if (!ok) o.fail(QStringLiteral("the owner id is a whole number"));
  m.owner.name = o.text(QStringLiteral("name"));
  m.owner.caseId = o.text(QStringLiteral("case"));
  m.owner.currency = o.text(QStringLiteral("currency"));
}

}  // namespace

const QStringList& WeekdayNames() {
  // Sunday first: ReadCalendar numbers the weekdays from 1 in this order, Sunday 1 to Saturday 7.
  static const QStringList names = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  return names;
}

const DemoCustomerType* DemoModel::customerType(const QString& id) const {
  // The first type with the id, compared case-sensitively; the pointer points into customerTypes
  // and is only valid while that vector does not grow.
  for (const DemoCustomerType& t : customerTypes) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

const DemoClimate* DemoModel::station(const QString& id) const {
  // The case's station is looked at first, then the others in file order; an unknown id gives
  // nullptr.
  if (climate.stationId == id) return &climate;
  for (const DemoClimate& c : otherStations) {
    if (c.stationId == id) return &c;
  }
  return nullptr;
}

const std::vector<DemoLevel>& DemoModel::levelsOf(const QString& gridId) const {
  // An own grid whose id matches in any case gives its levels; any other id, listed in [grids] or
  // not, gets the shared grid's levels.
  for (const DemoGrid& g : ownGrids) {
    if (g.gridIds.front().compare(gridId, Qt::CaseInsensitive) == 0) return g.levels;
  }
  return grid.levels;
}

const DemoSeason* DemoModel::season(const QString& id) const {
  for (const DemoSeason& s : calendar.seasons) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

DemoModel ReadDemoModel(const QString& folder) {
  DemoModel m;
  m.calendar = ReadCalendar(ReadDescriptionFile(folder, QStringLiteral("calendar.txt")));
  std::vector<DemoClimate> stations = ReadClimate(ReadDescriptionFile(folder, QStringLiteral("climate.txt")));
  // ReadClimate fails when there is no station, so front() exists; the first station becomes the
  // model's climate and the rest otherStations.
  m.climate = stations.front();
  m.otherStations.assign(stations.begin() + 1, stations.end());
  // The calendar and the climate weights must describe the same country.
  if (m.climate.countryId != m.calendar.countryId) {
    throw DemoError(QStringLiteral("climate.txt: the weights belong to the country of calendar.txt"));
  }
  ReadGrid(ReadDescriptionFile(folder, QStringLiteral("grid.txt")), m);
  // The calendar passed here is m.calendar, read above, whose day types and seasons the customer
  // types are checked against.
  ReadCustomerTypes(ReadDescriptionFile(folder, QStringLiteral("customer_types.txt")), m.calendar, m);
  ReadEndUses(ReadDescriptionFile(folder, QStringLiteral("end_uses.txt")), m);
  ReadCase(ReadDescriptionFile(folder, QStringLiteral("case.txt")), m);
  return m;
}

}  // namespace kw::demo
