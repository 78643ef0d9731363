#include "truth.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "corpus.h"
#include "packing.h"

namespace kw::compare {

namespace {

const QString kSeparator = QStringLiteral(" : ");
// The store's mark of a missing value.
constexpr double kMissingMark = -100;

QString Cut(const QString& s, int max = 240) { return s.size() <= max ? s : s.left(max) + QStringLiteral("…"); }

QStringList Section(const CaseText& c, const QString& name) {
  const auto it = c.sections.find(name);
  return it == c.sections.end() ? QStringList() : it->second;
}

// What the user was told: messages, and what a command threw where it told nothing.
QStringList Told(const CaseText& c) {
  QStringList told;
  for (const QString& line : Section(c, QStringLiteral("messages")))
    if (line.startsWith(QLatin1String("message: ")) || line.startsWith(QLatin1String("thrown: "))) told << line;
  return told;
}

// The ways a message may write a date.
QStringList DateForms(const QDate& d) {
  QStringList forms;
  for (const char* f : {"yyyy-MM-dd", "M/d/yy", "MM/dd/yy", "d/M/yy", "dd/MM/yy", "d.M.yy", "dd.MM.yy", "M/d/yyyy",
                        "MM/dd/yyyy", "d/M/yyyy", "dd/MM/yyyy", "d.M.yyyy", "dd.MM.yyyy", "d-M-yyyy", "dd-MM-yyyy"})
    forms << d.toString(QLatin1String(f));
  forms.removeDuplicates();
  return forms;
}

// Whether a message names one of the alternatives; "line:N" is a line number, however the message
// writes it ("line 12", "Lineno :12", "lines 11 and 12").
bool Names(const QStringList& told, const QStringList& alternatives) {
  for (const QString& a : alternatives) {
    if (a.isEmpty()) continue;
    if (a.startsWith(QLatin1String("line:"))) {
      const QRegularExpression re(
          QStringLiteral("(?i)\\blines?(?:no| number)?\\s*:?\\s*(?:\\d+,\\s*|\\d+\\s+and\\s+)*") + a.mid(5) +
          QStringLiteral("(?!\\d)"));
      for (const QString& m : told)
        if (re.match(m).hasMatch()) return true;
      continue;
    }
    for (const QString& m : told)
      if (m.contains(a)) return true;
  }
  return false;
}

// Whether a message names the date: in one of its forms, not as part of a longer number.
bool NamesDate(const QStringList& told, const QDate& d) {
  for (const QString& form : DateForms(d)) {
    const QRegularExpression re(QStringLiteral("(?<![0-9])") + QRegularExpression::escape(form) +
                                QStringLiteral("(?![0-9])"));
    for (const QString& m : told)
      if (re.match(m).hasMatch()) return true;
  }
  return false;
}

void Limit(QStringList& lines, int max) {
  if (lines.size() <= max) return;
  const qsizetype more = lines.size() - max;
  lines = lines.mid(0, max);
  lines << QStringLiteral("(and %1 more)").arg(more);
}

QString Number(double v) { return QString::number(v, 'g', 9); }

struct Checker {
  const Truth& truth;
  const CaseText& outcome;
  QString input;
  std::vector<TruthBreak> breaks;

  void fail(const QString& group, QStringList detail) {
    Limit(detail, 24);
    breaks.push_back({group, input, outcome.about, detail});
  }
  QStringList toldLines() const {
    QStringList t = Told(outcome);
    if (t.isEmpty()) t << QStringLiteral("(nothing told)");
    for (QString& line : t) line = Cut(line, 400);
    return t;
  }
};

// ---- Metered days

struct StoredDay {
  std::vector<double> values;
  bool bad = false;
  QString packing;  // what of its bytes the packing never writes
};

std::vector<double> ParseValues(const QString& text, bool* ok) {
  std::vector<double> v;
  *ok = true;
  for (const QString& t : text.split(' ', Qt::SkipEmptyParts)) {
    if (t == QLatin1String("-")) {
      v.push_back(std::nan(""));
      continue;
    }
    bool good = false;
    const double x = t.toDouble(&good);
    if (!good) *ok = false;
    v.push_back(x);
  }
  return v;
}

// The metered days an outcome stored, by customer id and ISO date, from its dumped METEREDDATA (or
// METEREDLOAD) rows; a customer keyed by ALIAS is named by its register row's id.
std::map<std::pair<QString, QString>, StoredDay> StoredDays(const CaseText& c, QStringList* others) {
  const QStringList stored = Section(c, QStringLiteral("stored"));
  std::map<QString, QString> aliases;
  for (const QString& line : stored) {
    if (!line.startsWith(QLatin1String("SINGLECUSTINFO "))) continue;
    const auto cols = DumpedColumns(line);
    if (cols.count(QStringLiteral("ALIAS")) && cols.count(QStringLiteral("SINGLECUSTID")))
      aliases[cols.at(QStringLiteral("ALIAS"))] = cols.at(QStringLiteral("SINGLECUSTID"));
  }
  std::map<std::pair<QString, QString>, StoredDay> days;
  for (const QString& line : stored) {
    if (!line.startsWith(QLatin1String("METEREDDATA ")) && !line.startsWith(QLatin1String("METEREDLOAD "))) {
      if (others && !line.startsWith(QLatin1String("SINGLECUSTINFO "))) *others << line;
      continue;
    }
    const auto cols = DumpedColumns(line);
    QString who;
    const auto alias = cols.find(QStringLiteral("ALIAS"));
    if (alias != cols.end() && alias->second != QStringLiteral("∅") && aliases.count(alias->second))
      who = aliases.at(alias->second);
    if (who.isEmpty() && cols.count(QStringLiteral("SINGLECUSTID"))) who = cols.at(QStringLiteral("SINGLECUSTID"));
    if (who.isEmpty() && cols.count(QStringLiteral("CUSTOMERID"))) who = cols.at(QStringLiteral("CUSTOMERID"));
    QString date;
    for (const QString key : {"DATO", "DATE", "DAY"}) {
      if (cols.count(key)) {
        date = cols.at(key).left(10);
        break;
      }
    }
    // The values its stored bytes stand for, by the packing's own formula: not the values the
    // program (or the dump) read back, which a fault of its packer and unpacker alike would keep.
    const Unpacked unpacked = UnpackCells(cols);
    StoredDay d;
    d.values = unpacked.values;
    d.bad = !unpacked.readable();
    d.packing = unpacked.fault;
    days[{who, date}] = d;
  }
  return days;
}

// A refusal names where the fault stands: one alternative of each list; the first list it names
// nothing of is told.
void CheckNamedOf(Checker& k, const QStringList& told, const QString& why, const std::vector<QStringList>& lists) {
  for (const QStringList& alternatives : lists) {
    if (Names(told, alternatives)) continue;
    k.fail(QStringLiteral("refused without naming where the fault stands"),
           QStringList{QStringLiteral("the input holds: ") + why,
                       QStringLiteral("the refusal names none of: ") + alternatives.join(QStringLiteral(", ")),
                       QStringLiteral("told:")} +
               k.toldLines());
    return;
  }
}

// The same of the "names" claims.
void CheckNamed(Checker& k, const QStringList& told, const QString& why) {
  std::vector<QStringList> lists;
  for (const QStringList& names : k.truth.all(QStringLiteral("names"))) lists.push_back(names.value(0).split('|'));
  CheckNamedOf(k, told, why, lists);
}

// A file in a notation its reader's locale does not write may be refused, naming a line; whatever
// it stores must be as written.
bool RefusedInOtherNotation(Checker& k, bool storedNothing, const QStringList& told) {
  if (k.truth.first(QStringLiteral("expect")) != QLatin1String("stored-or-refused") || !storedNothing || told.isEmpty())
    return false;
  CheckNamed(k, told, k.truth.all(QStringLiteral("expect")).front().value(1));
  return true;
}

// How far a day's stored values may lie from the day claims where a "within" claim says (a day
// whose own values the store's rounding of its span, widened by a value that is no reading of its
// meter, would flatten); else no nearer than the store's rounding.
double ClaimedWithin(const Truth& truth, const QString& date) {
  for (const QStringList& claim : truth.all(QStringLiteral("within")))
    if (claim.value(0) == date) return claim.value(1).toDouble();
  return std::numeric_limits<double>::infinity();
}

void CheckMeteredDays(Checker& k) {
  const QString expect = k.truth.first(QStringLiteral("expect"));
  QStringList others;
  const auto stored = StoredDays(k.outcome, &others);
  const QStringList told = Told(k.outcome);
  if (RefusedInOtherNotation(k, stored.empty(), told)) return;
  if (expect == QLatin1String("refused")) {
    const QString why = k.truth.all(QStringLiteral("expect")).front().value(1);
    if (!stored.empty()) {
      QStringList detail{QStringLiteral("the input holds: ") + why,
                         QStringLiteral("stored %1 days, such as:").arg(stored.size())};
      for (const auto& [key, d] : stored) {
        detail << QStringLiteral("  %1 %2").arg(key.first, key.second);
        if (detail.size() > 5) break;
      }
      detail << QStringLiteral("told:") << k.toldLines();
      k.fail(QStringLiteral("stored though the input must be refused"), detail);
      return;
    }
    if (told.isEmpty()) {
      k.fail(QStringLiteral("nothing stored and nothing told"), {QStringLiteral("the input holds: ") + why});
      return;
    }
    CheckNamed(k, told, why);
    return;
  }
  // Stored: every day as written.
  const bool blankZero = k.truth.first(QStringLiteral("blank")) == QLatin1String("zero");
  const double writtenUnit = k.truth.first(QStringLiteral("written-unit")).toDouble();
  auto truthDays = k.truth.all(QStringLiteral("day"));
  // A meter of any id ("*") is the one customer the outcome stored.
  QSet<QString> customers;
  for (const auto& [key, d] : stored) customers.insert(key.first);
  if (customers.size() == 1) {
    for (QStringList& claim : truthDays)
      if (claim.value(0) == QLatin1String("*")) claim[0] = *customers.begin();
  }
  if (stored.empty() && truthDays.empty()) return;
  if (stored.empty()) {
    k.fail(told.isEmpty() ? QStringLiteral("nothing stored and nothing told")
                          : QStringLiteral("refused though it holds nothing wrong"),
           QStringList{QStringLiteral("%1 days held, none stored; told:").arg(truthDays.size())} + k.toldLines());
    return;
  }
  QSet<QPair<QString, QString>> held;
  QStringList leftOut, leftOutNamed, otherwise, resolution, badRows, packing;
  int daysOtherwise = 0;
  for (const QStringList& claim : truthDays) {
    const QString who = claim.value(0), date = claim.value(1);
    held.insert({who, date});
    bool ok = true;
    const std::vector<double> want = ParseValues(claim.value(2), &ok);
    const auto it = stored.find({who, date});
    if (it == stored.end()) {
      const bool named = NamesDate(told, QDate::fromString(date, Qt::ISODate));
      // A day the input holds only in part may be left out where a message names it.
      if (named && k.truth.has(QStringLiteral("partial-day"), date)) continue;
      (named ? leftOutNamed : leftOut) << who + ' ' + date;
      continue;
    }
    const StoredDay& got = it->second;
    if (got.bad) {
      badRows << who + ' ' + date;
      continue;
    }
    if (got.values.size() != want.size()) {
      resolution
          << QStringLiteral("%1 %2: %3 values held, %4 stored").arg(who, date).arg(want.size()).arg(got.values.size());
      continue;
    }
    std::vector<double> packed = want;
    for (double& v : packed)
      if (std::isnan(v)) v = kMissingMark;
    const double tolerance = std::min(StoreRounding(packed) + writtenUnit / 2 * 1.0001, ClaimedWithin(k.truth, date));
    QStringList wrong;
    for (std::size_t i = 0; i < want.size(); ++i) {
      const double g = got.values[i];
      bool right;
      if (std::isnan(want[i])) {
        right = std::fabs(g - kMissingMark) <= tolerance || (blankZero && std::fabs(g) <= tolerance);
      } else {
        right = std::fabs(g - want[i]) <= tolerance;
      }
      if (!right)
        wrong << QStringLiteral("interval %1: %2 ⇒ %3")
                     .arg(i + 1)
                     .arg(std::isnan(want[i]) ? QStringLiteral("missing") : Number(want[i]), Number(g));
    }
    if (!wrong.isEmpty()) {
      ++daysOtherwise;
      if (otherwise.size() < 12) {
        Limit(wrong, 4);
        otherwise << QStringLiteral("%1 %2 (within %3): %4")
                         .arg(who, date, Number(tolerance), wrong.join(QStringLiteral("; ")));
      }
    }
  }
  if (!leftOut.isEmpty()) {
    k.fail(QStringLiteral("a day the input holds neither stored nor named"),
           QStringList{QStringLiteral("%1 days, such as:").arg(leftOut.size())} + leftOut.mid(0, 8) +
               QStringList{QStringLiteral("told:")} + k.toldLines());
  }
  if (!leftOutNamed.isEmpty()) {
    k.fail(QStringLiteral("a day the input holds left out, though it holds nothing wrong"),
           QStringList{QStringLiteral("%1 days, such as:").arg(leftOutNamed.size())} + leftOutNamed.mid(0, 8) +
               QStringList{QStringLiteral("told:")} + k.toldLines());
  }
  if (daysOtherwise > 0)
    k.fail(QStringLiteral("a value stored otherwise than written"),
           QStringList{QStringLiteral("%1 days, such as:").arg(daysOtherwise)} + otherwise);
  if (!resolution.isEmpty()) k.fail(QStringLiteral("a day stored at another resolution than written"), resolution);
  if (!badRows.isEmpty()) k.fail(QStringLiteral("a day stored as a row that cannot be read"), badRows);
  for (const auto& [key, d] : stored)
    if (!d.packing.isEmpty()) packing << QStringLiteral("%1 %2: %3").arg(key.first, key.second, d.packing);
  if (!packing.isEmpty())
    k.fail(QStringLiteral("a day stored in bytes the packing never writes"),
           QStringList{QStringLiteral("%1 days, such as:").arg(packing.size())} + packing.mid(0, 8));
  // A file of its own refused among files stored (a command reads each of its files alone): its
  // day is stored by none, and the refusal names it.
  std::map<QString, std::vector<QStringList>> refusedDays;
  for (const QStringList& claim : k.truth.all(QStringLiteral("refused-day")))
    refusedDays[claim.value(0)].push_back(claim.value(1).split('|'));
  for (const auto& [date, names] : refusedDays) {
    QStringList storedOn;
    for (const auto& [key, d] : stored)
      if (key.second == date) storedOn << key.first + ' ' + date;
    if (!storedOn.isEmpty()) {
      k.fail(QStringLiteral("stored though the input must be refused"),
             QStringList{QStringLiteral("the input holds a fault on ") + date} + storedOn +
                 QStringList{QStringLiteral("told:")} + k.toldLines());
      continue;
    }
    CheckNamedOf(k, told, QStringLiteral("a fault on ") + date, names);
  }
  QStringList extra;
  for (const auto& [key, d] : stored)
    if (!held.contains({key.first, key.second}) && !refusedDays.count(key.second))
      extra << key.first + ' ' + key.second;
  if (!extra.isEmpty())
    k.fail(QStringLiteral("a day stored that the input does not hold"),
           QStringList{QStringLiteral("%1 days, such as:").arg(extra.size())} + extra.mid(0, 12));
}

// ---- Climate days

// A stored temperature that is none: empty, or the store's missing mark.
bool NoTemperature(double t) { return std::isnan(t) || t == kMissingMark; }

void CheckClimate(Checker& k) {
  const QStringList told = Told(k.outcome);
  std::map<QPair<QString, QString>, double> stored;
  for (const QString& line : Section(k.outcome, QStringLiteral("stored"))) {
    if (!line.startsWith(QLatin1String("CLIMATEDATA "))) continue;
    const auto cols = DumpedColumns(line);
    const QString station = cols.count(QStringLiteral("CLIMATEID")) ? cols.at(QStringLiteral("CLIMATEID")) : QString();
    const QString date = cols.count(QStringLiteral("DATE")) ? cols.at(QStringLiteral("DATE")).left(10) : QString();
    const QString t = cols.count(QStringLiteral("TEMPERATURE")) ? cols.at(QStringLiteral("TEMPERATURE")) : QString();
    stored[{station, date}] = t == QStringLiteral("∅") ? std::nan("") : t.toDouble();
  }
  if (RefusedInOtherNotation(k, stored.empty(), told)) return;
  const double tolerance = k.truth.first(QStringLiteral("tolerance")).isEmpty()
                               ? 0.051
                               : k.truth.first(QStringLiteral("tolerance")).toDouble();
  QSet<QPair<QString, QString>> known;
  QStringList leftOut, otherwise, notWhole, unnamed;
  // A truth of any station ("*") finds a day by its date.
  const auto find = [&](const QString& station, const QString& date) {
    if (station != QLatin1String("*")) return stored.find({station, date});
    for (auto it = stored.begin(); it != stored.end(); ++it)
      if (it->first.second == date) return it;
    return stored.end();
  };
  for (const QStringList& c : k.truth.all(QStringLiteral("climate"))) {
    QPair<QString, QString> key{c.value(0), c.value(1)};
    const auto it = find(key.first, key.second);
    if (it != stored.end()) key = it->first;
    known.insert(key);
    if (it == stored.end()) {
      leftOut << key.second + (NamesDate(told, QDate::fromString(key.second, Qt::ISODate)) ? QStringLiteral(" (named)")
                                                                                           : QString());
      continue;
    }
    const double want = c.value(2).toDouble();
    if (!(std::fabs(it->second - want) <= tolerance))
      otherwise << QStringLiteral("%1: %2 ⇒ %3").arg(key.second, Number(want), Number(it->second));
  }
  for (const QStringList& c : k.truth.all(QStringLiteral("climate-lacking"))) {
    const QDate d = QDate::fromString(c.value(0), Qt::ISODate);
    bool any = false, marked = false;
    for (const auto& [key, t] : stored) {
      if (key.second != c.value(0)) continue;
      // Stored without a temperature (the missing mark): no day stored, and none left out.
      any = any || !NoTemperature(t);
      marked = marked || NoTemperature(t);
      known.insert(key);
    }
    if (marked && !any) continue;
    if (any) {
      notWhole << c.value(0) + QStringLiteral(" (") + c.value(1) + ')';
    } else if (!NamesDate(told, d)) {
      unnamed << c.value(0) + QStringLiteral(" (") + c.value(1) + ')';
    }
  }
  // A day the station did not measure: stored without a temperature, or (where the claim allows)
  // not stored; never with one.
  QStringList measured, unmarked;
  for (const QStringList& c : k.truth.all(QStringLiteral("climate-missing"))) {
    const auto it = find(c.value(0), c.value(1));
    if (it == stored.end()) {
      if (c.value(2) == QLatin1String("marked")) unmarked << c.value(1);
      continue;
    }
    known.insert(it->first);
    if (!NoTemperature(it->second)) measured << QStringLiteral("%1: %2").arg(c.value(1), Number(it->second));
  }
  QStringList extra;
  for (const auto& [key, t] : stored)
    if (!known.contains(key)) extra << key.first + ' ' + key.second;
  // Each kind of break with the days it holds, the first ten of them named.
  const auto fail = [&k](const char* group, const QStringList& days, const QStringList& more = {}) {
    if (days.isEmpty()) return;
    k.fail(QString::fromUtf8(group),
           QStringList{QStringLiteral("%1 days, such as:").arg(days.size())} + days.mid(0, 10) + more);
  };
  fail("a day the input holds not stored", leftOut, QStringList{QStringLiteral("told:")} + k.toldLines());
  fail("a day's temperature stored otherwise than its hours give", otherwise);
  fail("a day stored that lacks too many hours", notWhole);
  fail("a day left out without a word", unnamed);
  fail("a day stored that the input does not hold", extra);
  fail("a day the station did not measure stored with a temperature", measured);
  fail("a day the station did not measure not stored as a day without a temperature", unmarked);
}

// ---- Calculations: "figures" hold the peak of a calculation that succeeded.

bool Calculated(const CaseText& c) {
  for (const QString& line : Section(c, QStringLiteral("figures")))
    if (line.startsWith(QLatin1String("peak : "))) return true;
  return false;
}

void CheckCalculated(Checker& k) {
  if (!Calculated(k.outcome))
    k.fail(QStringLiteral("a calculation refused that its data allow"),
           QStringList{QStringLiteral("told:")} + k.toldLines());
}

void CheckCalculationRefused(Checker& k) {
  const QString why = k.truth.all(QStringLiteral("expect")).front().value(1);
  if (Calculated(k.outcome)) {
    k.fail(QStringLiteral("a calculation made though its data must refuse it"),
           {QStringLiteral("the input holds: ") + why});
    return;
  }
  CheckNamed(k, Told(k.outcome), why);
}

// ---- Rows read back

// A row of cells as a user reads it: each cell without the blanks around it (a stored " ", which
// some writers put for an empty text, reads as the empty text).
QStringList TrimmedCells(const QStringList& rows) {
  QStringList out;
  for (const QString& r : rows) {
    QStringList cells = r.split('\t');
    for (QString& c : cells) c = c.trimmed();
    out << cells.join('\t');
  }
  return out;
}

void CheckReadback(Checker& k) {
  const QStringList written = TrimmedCells(Section(k.outcome, QStringLiteral("written")));
  const QStringList back = TrimmedCells(Section(k.outcome, QStringLiteral("read back")));
  if (written.isEmpty()) {
    k.fail(QStringLiteral("no row written to read back"), k.toldLines());
    return;
  }
  QStringList missing, extra;
  for (const QString& r : written)
    if (!back.contains(r)) missing << r;
  for (const QString& r : back)
    if (!written.contains(r)) extra << r;
  if (missing.isEmpty() && extra.isEmpty()) return;
  QStringList detail;
  if (back.isEmpty()) {
    detail << QStringLiteral("nothing read back of %1 rows written; told:").arg(written.size()) << k.toldLines();
    k.fail(QStringLiteral("rows the program wrote refused on reading back"), detail);
    return;
  }
  for (const QString& r : missing) detail << QStringLiteral("- ") + Cut(r);
  for (const QString& r : extra) detail << QStringLiteral("+ ") + Cut(r);
  k.fail(QStringLiteral("rows the program wrote read back otherwise"), detail);
}

// ---- Stored rows, cell by cell: "was ROW" and "now ROW" in "stored" (the rows an input took away
// or changed, and those it added or changed), ROW as the driver dumps a row; "columns" declares
// each table's columns ("TABLE COLUMN : type=… notnull=… pk=… default=…").

struct Declared {
  QString type;
  bool notNull = false;
  int pk = 0;
  QString fallback;  // the declared default, without its quotes; ∅ when none
};

struct TableColumns {
  std::vector<QString> order;  // as the dump writes them: the key by its order, the others, "values"
  int keys = 0;
  std::map<QString, Declared> declared;
};

std::map<QString, TableColumns> ColumnsOf(const CaseText& c) {
  std::map<QString, std::vector<std::pair<QString, Declared>>> listed;
  static const QRegularExpression re(
      QStringLiteral("^(\\S+) (\\S+) : type=(.*) notnull=(\\d+) pk=(\\d+) default=(.*)$"));
  for (const QString& line : Section(c, QStringLiteral("columns"))) {
    const auto m = re.match(line);
    if (!m.hasMatch()) continue;
    Declared d{m.captured(3), m.captured(4) != QLatin1String("0"), m.captured(5).toInt(), m.captured(6)};
    if (d.fallback.size() >= 2 && d.fallback.startsWith('\'') && d.fallback.endsWith('\''))
      d.fallback = d.fallback.mid(1, d.fallback.size() - 2);
    listed[m.captured(1)].push_back({m.captured(2), d});
  }
  std::map<QString, TableColumns> tables;
  for (auto& [table, columns] : listed) {
    TableColumns& t = tables[table];
    std::vector<std::pair<int, QString>> keys;
    std::vector<QString> others;
    for (const auto& [name, d] : columns) {
      t.declared[name] = d;
      if (d.pk > 0) {
        keys.emplace_back(d.pk, name);
      } else {
        others.push_back(name);
      }
    }
    std::sort(keys.begin(), keys.end());
    for (const auto& [i, name] : keys) t.order.push_back(name);
    t.keys = static_cast<int>(keys.size());
    t.order.insert(t.order.end(), others.begin(), others.end());
    if (t.declared.count(QStringLiteral("HVECTOR")) && t.declared.count(QStringLiteral("HMAX")) &&
        t.declared.count(QStringLiteral("HMIN")) && t.declared.count(QStringLiteral("INTERVALS")))
      t.order.push_back(QStringLiteral("values"));
  }
  return tables;
}

struct DumpedRow {
  QString table;
  QString key;  // the line up to its " : "
  std::map<QString, QString> cells;
};

DumpedRow ParseRow(const QString& line, const std::map<QString, TableColumns>& tables) {
  DumpedRow r;
  r.table = line.section(' ', 0, 0);
  const qsizetype colon = line.indexOf(kSeparator);
  r.key = colon < 0 ? line : line.left(colon);
  const auto t = tables.find(r.table);
  if (t != tables.end() && !t->second.order.empty()) {
    // Column by column in the order the dump writes them, so that a text holding " NAME=" stays one
    // cell.
    const std::vector<QString>& order = t->second.order;
    const int keys = t->second.keys;
    qsizetype p = r.table.size() + 1;
    if (keys == 0) p += kSeparator.size() - 1;
    bool whole = true;
    for (std::size_t i = 0; i < order.size() && whole; ++i) {
      if (line.mid(p, order[i].size() + 1) != order[i] + '=') {
        whole = false;
        break;
      }
      const qsizetype from = p + order[i].size() + 1;
      qsizetype to = line.size();
      if (i + 1 < order.size()) {
        const QString before = static_cast<int>(i) + 1 == keys ? kSeparator : QStringLiteral(" ");
        to = line.indexOf(before + order[i + 1] + '=', from);
        if (to < 0) {
          whole = false;
          break;
        }
        p = to + before.size();
      } else if (static_cast<int>(i) + 1 == keys && line.endsWith(kSeparator)) {
        to = line.size() - kSeparator.size();
      }
      r.cells[order[i]] = line.mid(from, to - from);
    }
    if (whole) return r;
  }
  r.cells = DumpedCells(line);
  return r;
}

// A cell as a difference shows it: unset as ∅, the empty text and blanks around a text in quotes.
QString Shown(const QString& cell) {
  if (cell.isEmpty() || cell.trimmed() != cell) return '\'' + cell + '\'';
  return Cut(cell, 48);
}

// The rows an input changed ("was"/"now" lines), by table and key.
struct RowChanges {
  std::map<QString, std::pair<std::vector<DumpedRow>, std::vector<DumpedRow>>> byKey;
  bool empty() const { return byKey.empty(); }
};

RowChanges ChangesOf(const CaseText& c, const std::map<QString, TableColumns>& tables) {
  RowChanges changes;
  for (const QString& line : Section(c, QStringLiteral("stored"))) {
    const bool was = line.startsWith(QLatin1String("was "));
    if (!was && !line.startsWith(QLatin1String("now "))) continue;
    DumpedRow row = ParseRow(line.mid(4), tables);
    auto& pair = changes.byKey[row.key];
    (was ? pair.first : pair.second).push_back(std::move(row));
  }
  return changes;
}

// Whether the values two stored curves stand for agree within `unit`, a value's last digit in the
// text they went through, and the store's rounding; else where they first differ.
QString CurvesDiffer(const DumpedRow& a, const DumpedRow& b, double unit) {
  const Unpacked x = UnpackCells(a.cells), y = UnpackCells(b.cells);
  if (!x.readable() || !y.readable())
    return !x.readable() && !y.readable() ? QString() : QStringLiteral("a curve that cannot be read");
  if (x.values.size() != y.values.size())
    return QStringLiteral("%1 values ⇒ %2").arg(x.values.size()).arg(y.values.size());
  const double tolerance = StoreRounding(x.values) + StoreRounding(y.values) + unit / 2 * 1.0001;
  for (std::size_t i = 0; i < x.values.size(); ++i) {
    if (std::fabs(x.values[i] - y.values[i]) > tolerance)
      return QStringLiteral("interval %1: %2 ⇒ %3 (within %4)")
          .arg(i + 1)
          .arg(Number(x.values[i]), Number(y.values[i]), Number(tolerance));
  }
  return {};
}

bool CurveColumn(const QString& column) {
  return column == QLatin1String("HMAX") || column == QLatin1String("HMIN") || column == QLatin1String("HVECTOR") ||
         column == QLatin1String("INTERVALS") || column == QLatin1String("values");
}

// Every row the input read back must be stored as it was, cell by cell: an unset cell is no empty
// text, a number keeps its digits. Where the rows went through a text that writes the values of a
// packed curve to a unit (`written-unit`), the curve's values are compared within half of it.
void CheckUnchangedRows(Checker& k) {
  const auto tables = ColumnsOf(k.outcome);
  const RowChanges changes = ChangesOf(k.outcome, tables);
  if (changes.empty()) return;
  const double unit = k.truth.first(QStringLiteral("written-unit")).toDouble();
  struct Column {
    int rows = 0;
    QString example;
  };
  std::map<QString, Column> columns;
  QStringList order, gone, added;
  const auto change = [&](const QString& column, const QString& key, const QString& what) {
    Column& c = columns[column];
    if (c.rows++ == 0) {
      c.example = key + QStringLiteral(": ") + what;
      order << column;
    }
  };
  const auto compare = [&](const DumpedRow& a, const DumpedRow& b, const QString& key) {
    std::vector<QString> names;
    for (const auto& [name, cell] : a.cells) names.push_back(name);
    for (const auto& [name, cell] : b.cells)
      if (!a.cells.count(name)) names.push_back(name);
    const bool curve = unit > 0 && HoldsCurve(a.cells) && HoldsCurve(b.cells);
    for (const QString& name : names) {
      if (name == QLatin1String("values") || (curve && CurveColumn(name))) continue;
      const QString x = a.cells.count(name) ? a.cells.at(name) : QStringLiteral("(none)");
      const QString y = b.cells.count(name) ? b.cells.at(name) : QStringLiteral("(none)");
      if (x != y) change(a.table + '.' + name, key, Shown(x) + QStringLiteral(" ⇒ ") + Shown(y));
    }
    if (curve) {
      const QString differ = CurvesDiffer(a, b, unit);
      if (!differ.isEmpty()) change(a.table + QStringLiteral(" values"), key, differ);
    }
  };
  std::map<QString, std::vector<const DumpedRow*>> leftBefore, leftAfter;
  for (const auto& [key, rows] : changes.byKey) {
    const auto& [before, after] = rows;
    const std::size_t paired = std::min(before.size(), after.size());
    for (std::size_t i = 0; i < paired; ++i) compare(before[i], after[i], key);
    for (std::size_t i = paired; i < before.size(); ++i) leftBefore[before[i].table].push_back(&before[i]);
    for (std::size_t i = paired; i < after.size(); ++i) leftAfter[after[i].table].push_back(&after[i]);
  }
  // Rows under keys of their own: those of one table paired in key order (a day read back on
  // another date shows as its date before and after).
  for (const auto& [table, rows] : leftBefore) {
    const auto& others = leftAfter[table];
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i < others.size()) {
        compare(*rows[i], *others[i], rows[i]->key);
      } else {
        gone << Cut(rows[i]->key, 160);
      }
    }
  }
  for (const auto& [table, rows] : leftAfter) {
    const std::size_t paired = leftBefore.count(table) ? leftBefore.at(table).size() : 0;
    for (std::size_t i = paired; i < rows.size(); ++i) added << Cut(rows[i]->key, 160);
  }
  if (columns.empty() && gone.isEmpty() && added.isEmpty()) return;
  const QStringList told = Told(k.outcome);
  if (columns.empty() && added.isEmpty() && !told.isEmpty()) {
    k.fail(QStringLiteral("rows the program wrote refused on reading back"),
           QStringList{QStringLiteral("%1 rows not read back, such as:").arg(gone.size())} + gone.mid(0, 3) +
               QStringList{QStringLiteral("told:")} + k.toldLines());
    return;
  }
  QStringList detail;
  for (const QString& column : order)
    detail << QStringLiteral("%1 in %2 row%3, such as %4")
                  .arg(column)
                  .arg(columns[column].rows)
                  .arg(columns[column].rows == 1 ? "" : "s", columns[column].example);
  if (!gone.isEmpty()) detail << QStringLiteral("%1 rows gone, such as %2").arg(gone.size()).arg(gone.first());
  if (!added.isEmpty()) detail << QStringLiteral("%1 rows added, such as %2").arg(added.size()).arg(added.first());
  if (!told.isEmpty()) detail << QStringLiteral("told:") << k.toldLines();
  k.fail(QStringLiteral("rows the program wrote changed by reading them back"), detail);
}

// ---- A table text's cells as a column declared so stores them, read without the program's code.

enum class CellKind { Text, Number, YesNo, Date, Curve };

CellKind KindOf(const QString& declared) {
  const QString t = declared.toUpper();
  if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB")) ||
      t.contains(QLatin1String("MEMO")))
    return CellKind::Text;
  if (t.isEmpty() || t.startsWith(QLatin1String("BLOB"))) return CellKind::Curve;
  if (t.contains(QLatin1String("BOOL")) || t == QLatin1String("BIT") || t == QLatin1String("YESNO"))
    return CellKind::YesNo;
  if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME"))) return CellKind::Date;
  return CellKind::Number;
}

// What a cell holds: nothing, one value (or several readings, each a value), or no value the
// column can hold / two readings nothing tells apart (then it must be refused).
struct CellReading {
  enum { Empty, Values, Refuse } is = Empty;
  QStringList values;  // numbers as text, dates as ISO text, hexadecimal in lower case, texts
  QString why;
};

// A number of three digits after its comma: grouped thousands, or a decimal comma.
bool Grouped(const QString& cell) {
  static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3},\\d{3}$"));
  return grouped.match(cell).hasMatch();
}

CellReading NumberReading(const QString& cell) {
  static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
  static const QRegularExpression comma(QStringLiteral("^[+-]?\\d*,\\d+$"));
  if (plain.match(cell).hasMatch()) return {CellReading::Values, {cell}, {}};
  if (Grouped(cell))
    return {CellReading::Refuse,
            {},
            QStringLiteral("\"%1\" reads as %2 or as %3")
                .arg(cell, QString(cell).remove(','), QString(cell).replace(',', '.'))};
  if (comma.match(cell).hasMatch()) return {CellReading::Values, {QString(cell).replace(',', '.')}, {}};
  return {CellReading::Refuse, {}, QStringLiteral("\"%1\" is no number").arg(cell)};
}

// A date of three numbers, the year of four digits first or last, a time after it or not: each
// order of day and month it can be read in.
CellReading DateReading(const QString& cell) {
  static const QRegularExpression yearFirst(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T].*)?$"));
  static const QRegularExpression yearLast(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})(?: .*)?$"));
  QStringList dates;
  if (const auto m = yearFirst.match(cell); m.hasMatch()) {
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (d.isValid()) dates << d.toString(Qt::ISODate);
  } else if (const auto l = yearLast.match(cell); l.hasMatch()) {
    const int a = l.captured(1).toInt(), b = l.captured(2).toInt(), y = l.captured(3).toInt();
    for (const QDate& d : {QDate(y, a, b), QDate(y, b, a)})
      if (d.isValid() && !dates.contains(d.toString(Qt::ISODate))) dates << d.toString(Qt::ISODate);
  }
  if (dates.isEmpty()) return {CellReading::Refuse, {}, QStringLiteral("\"%1\" is no date").arg(cell)};
  return {CellReading::Values, dates, {}};
}

CellReading ReadCell(const QString& written, CellKind kind) {
  const QString cell = written.trimmed();
  if (cell.isEmpty()) return {};
  switch (kind) {
    case CellKind::Text:
      return {CellReading::Values, {cell}, {}};
    case CellKind::Number:
      return NumberReading(cell);
    case CellKind::Date:
      return DateReading(cell);
    case CellKind::YesNo: {
      const QString word = cell.toLower();
      if (word == QLatin1String("true") || word == QLatin1String("yes")) return {CellReading::Values, {"1"}, {}};
      if (word == QLatin1String("false") || word == QLatin1String("no")) return {CellReading::Values, {"0"}, {}};
      // A number is yes when it is not 0: "1,000" is yes whichever way it is read.
      if (Grouped(cell) && QString(cell).replace(',', '.').toDouble() != 0) return {CellReading::Values, {"1"}, {}};
      CellReading n = NumberReading(cell);
      if (n.is == CellReading::Values) n.values = {n.values.front().toDouble() != 0 ? "1" : "0"};
      return n;
    }
    case CellKind::Curve: {
      static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{4})+$"));
      if (hex.match(cell).hasMatch()) return {CellReading::Values, {cell.toLower()}, {}};
      return {CellReading::Refuse, {}, QStringLiteral("\"%1\" is no packed curve").arg(cell)};
    }
  }
  return {};
}

// Whether a stored cell holds what the cell of the text reads as.
bool StoredAsRead(const QString& stored, const CellReading& r, CellKind kind, const Declared& d,
                  const QString& emptyIs = {}) {
  if (r.is == CellReading::Empty) {
    // Unset, or what the column declares for a value not given (or the text's layout does); an
    // empty text may stay empty text, an empty yes/no is no.
    return stored == QLatin1String("∅") || (d.fallback != QLatin1String("∅") && stored == d.fallback) ||
           (kind == CellKind::Text && stored.isEmpty()) || (kind == CellKind::YesNo && stored == QLatin1String("0")) ||
           (!emptyIs.isEmpty() && stored == emptyIs);
  }
  for (const QString& v : r.values) {
    switch (kind) {
      case CellKind::Text:
        if (stored == v) return true;
        break;
      case CellKind::Date:
        if (stored.left(10) == v) return true;
        break;
      case CellKind::Curve:
        if (stored.toLower() == v) return true;
        break;
      case CellKind::YesNo: {
        bool ok = false;
        const double x = stored.toDouble(&ok);
        if (ok && (x != 0) == (v == QLatin1String("1"))) return true;
        break;
      }
      case CellKind::Number: {
        bool ok = false;
        const double x = stored.toDouble(&ok), want = v.toDouble();
        // A single-precision column keeps seven digits of the number.
        if (ok && std::fabs(x - want) <= 1.2e-7 * std::max(std::fabs(x), std::fabs(want))) return true;
        break;
      }
    }
  }
  return false;
}

// A table text of the program's layout that another hand wrote or edited: its row is stored as it
// holds it, each cell read as its column's declaration says, or the text is refused naming its
// line, and nothing changes. A cell that is no value the column can hold, or reads two ways
// nothing tells apart, must be refused.
void CheckAsWritten(Checker& k) {
  const auto tables = ColumnsOf(k.outcome);
  const QString table = k.truth.first(QStringLiteral("table"));
  const QStringList head = k.truth.all(QStringLiteral("text-head")).empty()
                               ? QStringList()
                               : k.truth.all(QStringLiteral("text-head")).front();
  const QStringList line = k.truth.all(QStringLiteral("text-line")).empty()
                               ? QStringList()
                               : k.truth.all(QStringLiteral("text-line")).front().mid(1);
  const auto t = tables.find(table);
  if (t == tables.end()) {
    k.fail(QStringLiteral("a table's columns not told"), {QStringLiteral("no declaration of ") + table});
    return;
  }
  const TableColumns& columns = t->second;
  // What an empty cell of a column stands for in the text's layout (a row without its country is
  // one of the country the text was written of).
  std::map<QString, QString> emptyIs;
  for (const QStringList& claim : k.truth.all(QStringLiteral("empty-is"))) emptyIs[claim.value(0)] = claim.value(1);
  std::vector<std::pair<QString, CellReading>> cells;
  QStringList mustRefuse;
  for (int i = 0; i < head.size(); ++i) {
    const QString name = head[i].trimmed();
    const auto d = columns.declared.find(name);
    if (d == columns.declared.end()) {
      mustRefuse << QStringLiteral("%1 is no column of %2").arg(name, table);
      continue;
    }
    CellReading r = ReadCell(line.value(i), KindOf(d->second.type));
    if (r.is == CellReading::Refuse) mustRefuse << name + QStringLiteral(": ") + r.why;
    cells.emplace_back(name, r);
  }
  // The rows stored under the text's key, and those the import changed.
  std::vector<DumpedRow> candidates;
  for (const QString& row : Section(k.outcome, QStringLiteral("text rows")))
    candidates.push_back(ParseRow(row, tables));
  const RowChanges changes = ChangesOf(k.outcome, tables);
  std::vector<const DumpedRow*> added;
  for (const auto& [key, rows] : changes.byKey)
    for (const DumpedRow& r : rows.second) added.push_back(&r);
  for (const DumpedRow* r : added) candidates.push_back(*r);
  const auto mismatches = [&](const DumpedRow& r) {
    QStringList wrong;
    for (const auto& [name, reading] : cells) {
      const QString stored = r.cells.count(name) ? r.cells.at(name) : QStringLiteral("(none)");
      const Declared& d = columns.declared.at(name);
      if (!StoredAsRead(stored, reading, KindOf(d.type), d, emptyIs[name]))
        wrong << QStringLiteral("%1: %2 ⇒ %3")
                     .arg(name, Shown(line.value(static_cast<int>(head.indexOf(name)))), Shown(stored));
    }
    return wrong;
  };
  const QStringList told = Told(k.outcome);
  std::vector<QStringList> names;
  for (const QStringList& n : k.truth.all(QStringLiteral("names"))) names.push_back(n.value(0).split('|'));
  const bool named = !names.empty() && std::all_of(names.begin(), names.end(), [&](const QStringList& alternatives) {
    return Names(told, alternatives);
  });
  // Nothing changed: a refusal names the line; anything else leaves the row as it stands.
  const auto refused = [&](const QString& group, QStringList detail) {
    if (named) return;
    if (told.isEmpty()) {
      k.fail(QStringLiteral("nothing stored and nothing told"),
             QStringList{QStringLiteral("the text's line 2 neither stored as written nor refused")});
      return;
    }
    for (const DumpedRow& r : candidates)
      detail << QStringLiteral("stands: ") + Cut(r.key, 160) + ' ' + mismatches(r).join("; ");
    detail << QStringLiteral("told:") << k.toldLines();
    k.fail(group, detail);
  };
  if (!mustRefuse.isEmpty()) {
    if (added.empty()) {
      refused(QStringLiteral("not refused naming its line though the text cannot be read as written"),
              QStringList{QStringLiteral("the text holds:")} + mustRefuse);
      return;
    }
    QStringList detail = QStringList{QStringLiteral("the text holds:")} + mustRefuse;
    detail << QStringLiteral("stored:");
    for (const DumpedRow* r : added)
      detail << QStringLiteral("  ") + Cut(r->key, 160) + ' ' + mismatches(*r).join("; ");
    k.fail(QStringLiteral("stored though the text cannot be read as written"), detail);
    return;
  }
  const DumpedRow* right = nullptr;
  for (const DumpedRow& r : candidates)
    if (!right && mismatches(r).isEmpty()) right = &r;
  // Only the text's row may change.
  QStringList others;
  for (const auto& [key, rows] : changes.byKey)
    if (!right || key != right->key) others << Cut(key, 160);
  if (right) {
    if (!others.isEmpty())
      k.fail(QStringLiteral("a row changed that the text does not hold"),
             QStringList{QStringLiteral("%1 rows, such as:").arg(others.size())} + others.mid(0, 4));
    return;
  }
  if (!added.empty()) {
    QStringList detail;
    for (const DumpedRow* r : added) detail << Cut(r->key, 160) << QStringLiteral("  ") + mismatches(*r).join("; ");
    k.fail(QStringLiteral("a cell stored otherwise than the text writes it"), detail);
    return;
  }
  if (!changes.empty()) {
    k.fail(QStringLiteral("a row changed that the text does not hold"),
           QStringList{QStringLiteral("%1 rows, such as:").arg(others.size())} + others.mid(0, 4));
    return;
  }
  refused(QStringLiteral("neither stored as written nor refused naming its line"), {});
}

// ---- Holds: "hold <how> : files=<f> result=<r> told=<n>", beside "before" and "whole".

struct HoldLine {
  QString before, files, content, result;
  int told = -1;
  QString said;
};

HoldLine ParseHold(const QString& rest) {
  HoldLine h;
  static const QRegularExpression field(QStringLiteral("(before|files|content|result|told)=(\\S*)"));
  auto it = field.globalMatch(rest);
  while (it.hasNext()) {
    const auto m = it.next();
    if (m.captured(1) == QLatin1String("files")) h.files = m.captured(2);
    if (m.captured(1) == QLatin1String("result")) h.result = m.captured(2);
    if (m.captured(1) == QLatin1String("content")) h.content = m.captured(2);
    if (m.captured(1) == QLatin1String("before")) h.before = m.captured(2);
    if (m.captured(1) == QLatin1String("told")) h.told = m.captured(2).toInt();
  }
  const qsizetype said = rest.indexOf(QStringLiteral(" said="));
  if (said >= 0) h.said = rest.mid(said + 6);
  return h;
}

void CheckHolds(Checker& k) {
  std::optional<HoldLine> before, whole;
  QStringList broken;
  int holds = 0;
  for (const QString& line :
       Section(k.outcome, QStringLiteral("holds")) + Section(k.outcome, QString::fromLatin1(kHoldsByTime))) {
    const qsizetype at = line.indexOf(kSeparator);
    if (at < 0) continue;
    const QString key = line.left(at), rest = line.mid(at + kSeparator.size());
    if (key == QLatin1String("before")) {
      before = ParseHold(rest);
    } else if (key == QLatin1String("whole")) {
      whole = ParseHold(rest);
    } else if (key.startsWith(QLatin1String("hold "))) {
      ++holds;
      if (!before || !whole) continue;
      HoldLine h = ParseHold(rest);
      // The files the run found, where it says; else those of the run without a hold.
      const QString found = h.before.isEmpty() ? before->files : h.before;
      const bool stopped = h.files == found && h.result == QLatin1String("none") && h.told == 1;
      // Done whole: the rows the run without a hold stored, and its result.
      const bool completed = h.content == whole->content && h.result == whole->result;
      if (!stopped && !completed) {
        QStringList why;
        if (h.files != found && h.content != whole->content)
          why << QStringLiteral("files changed, not to the whole result");
        if (h.files == found && h.result != QLatin1String("none") && h.result != whole->result)
          why << QStringLiteral("a result after a failure");
        if (h.files == found && h.result != QLatin1String("none") && h.result == whole->result &&
            h.content != whole->content)
          why << QStringLiteral("the whole result claimed, though nothing was stored");
        if (h.files == found && h.told != 1) why << QStringLiteral("told %1 things").arg(h.told);
        if (h.content == whole->content && h.result != whole->result)
          why << QStringLiteral("a result other than the whole one");
        broken << QStringLiteral("%1: %2%3")
                      .arg(key.mid(5), why.join(QStringLiteral(", ")),
                           h.said.isEmpty() ? QString() : QStringLiteral(" — ") + Cut(h.said, 300));
      }
    }
  }
  if (!before || !whole) {
    k.fail(QStringLiteral("holds not taken"),
           QStringList{QStringLiteral("the run without a hold is missing")} + k.toldLines());
    return;
  }
  if (holds == 0) {
    k.fail(QStringLiteral("holds not taken"), {QStringLiteral("the command let no event through")});
    return;
  }
  if (!broken.isEmpty())
    k.fail(QStringLiteral("a hold left work half-done or a result after a failure"),
           QStringList{QStringLiteral("%1 of %2 holds, such as:").arg(broken.size()).arg(holds)} + broken.mid(0, 10));
}

// ---- Window texts and series: "place : text ⇒ drawn"; "series : values lo hi axis lo hi".

void CheckTexts(Checker& k) {
  QStringList cut;
  int texts = 0;
  for (const QString& line : Section(k.outcome, QStringLiteral("texts"))) {
    const qsizetype at = line.indexOf(kSeparator);
    const qsizetype arrow = line.lastIndexOf(QStringLiteral(" ⇒ "));
    if (at < 0 || arrow < at) continue;
    ++texts;
    const QString full = line.mid(at + kSeparator.size(), arrow - at - kSeparator.size());
    const QString drawn = line.mid(arrow + 3);
    if (!drawn.contains(full)) cut << Cut(line, 300);
  }
  if (!cut.isEmpty())
    k.fail(QStringLiteral("a text of a window not standing whole"),
           QStringList{QStringLiteral("%1 of %2 texts, such as:").arg(cut.size()).arg(texts)} + cut.mid(0, 12));
}

// The series of one value axis together: their values' spread beside the axis's. A series small
// beside another on the same axis is drawn small by right; the values of all of them together are
// drawn over a good part of the axis wherever they differ by more than their last digits.
void CheckSpread(Checker& k) {
  static const QRegularExpression re(QStringLiteral("values (\\S+) (\\S+) axis (\\S+) (\\S+)"));
  double lo = INFINITY, hi = -INFINITY, axisLo = 0, axisHi = 0;
  QStringList lines;
  for (const QString& line : Section(k.outcome, QStringLiteral("spread"))) {
    const auto m = re.match(line);
    if (!m.hasMatch()) continue;
    lo = std::min(lo, m.captured(1).toDouble());
    hi = std::max(hi, m.captured(2).toDouble());
    axisLo = m.captured(3).toDouble();
    axisHi = m.captured(4).toDouble();
    lines << Cut(line, 200);
  }
  if (lines.isEmpty()) return;
  const double size = std::max(std::fabs(lo), std::fabs(hi));
  // Values that differ only in the last digits single precision keeps are alike.
  const bool varies = hi - lo > 2e-5 * size && hi - lo > 1e-12;
  if (!varies) return;
  const double drawn = axisHi > axisLo ? (hi - lo) / (axisHi - axisLo) : 0;
  if (drawn < 0.1)
    k.fail(QStringLiteral("a series drawn flatter than its values"),
           QStringList{QStringLiteral("values %1 … %2 drawn over %3 % of the axis %4 … %5")
                           .arg(Number(lo), Number(hi))
                           .arg(drawn * 100, 0, 'f', 2)
                           .arg(Number(axisLo), Number(axisHi))} +
               lines.mid(0, 4));
}

// The questions the truth is about: those whose text holds its key (all where it gives none).
void CheckQuestions(Checker& k) {
  const QStringList claim = k.truth.all(QStringLiteral("questions")).front();
  const QString rule = claim.value(0), key = claim.value(1);
  QStringList asks;
  for (const QString& line : Section(k.outcome, QStringLiteral("messages")))
    if (line.startsWith(QLatin1String("question: ")) && (key.isEmpty() || line.contains(key))) asks << Cut(line, 300);
  const int asked = static_cast<int>(asks.size());
  if (rule == QLatin1String("none") && asked > 0)
    k.fail(QStringLiteral("asked about an input that tells the answer itself"), asks);
  if (rule == QLatin1String("once") && asked > 1) k.fail(QStringLiteral("asked more than once"), asks);
}

// A command whose read failed claims no result: "result : none" after any failure told.
void CheckResultAfterFailure(Checker& k) {
  const QStringList told = Told(k.outcome);
  const QStringList figures = Section(k.outcome, QStringLiteral("result"));
  const bool result = std::any_of(figures.begin(), figures.end(),
                                  [](const QString& l) { return !l.endsWith(QLatin1String(": none")); });
  bool failed = false;
  for (const QString& m : Section(k.outcome, QStringLiteral("failures"))) failed = failed || !m.isEmpty();
  if (failed && result)
    k.fail(QStringLiteral("a result claimed after a read that failed"),
           QStringList{QStringLiteral("told:")} + k.toldLines() + figures.mid(0, 4));
}

// ---- Figures: "NAME : value" lines of the "figures" section, each matching its claim's pattern.

void CheckFigures(Checker& k) {
  const QStringList figures = Section(k.outcome, QStringLiteral("figures"));
  QStringList otherwise;
  for (const QStringList& claim : k.truth.all(QStringLiteral("figure"))) {
    const QString name = claim.value(0);
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(claim.value(1)));
    QString got = QStringLiteral("(not shown)");
    for (const QString& line : figures)
      if (line.startsWith(name + kSeparator)) got = line.mid(name.size() + kSeparator.size());
    if (!pattern.match(got).hasMatch())
      otherwise << QStringLiteral("%1: %2 ⇒ %3").arg(name, claim.value(1), Cut(got, 300));
  }
  if (!otherwise.isEmpty()) k.fail(QStringLiteral("a figure otherwise than the input holds"), otherwise);
}

// A message names what the truth says must be told, whatever was stored.
void CheckTold(Checker& k) {
  for (const QStringList& claim : k.truth.all(QStringLiteral("told"))) {
    if (Names(Told(k.outcome), claim.value(0).split('|'))) continue;
    k.fail(
        QStringLiteral("a reading the input does not prove taken without a word"),
        QStringList{QStringLiteral("no message names any of: ") + claim.value(0).split('|').join(QStringLiteral(", ")),
                    QStringLiteral("told:")} +
            k.toldLines());
  }
}

}  // namespace

std::vector<QStringList> Truth::all(const QString& keyword) const {
  std::vector<QStringList> out;
  for (const QStringList& c : claims)
    if (!c.isEmpty() && c.front() == keyword) out.push_back(c.mid(1));
  return out;
}

QString Truth::first(const QString& keyword) const {
  for (const QStringList& c : claims)
    if (!c.isEmpty() && c.front() == keyword) return c.value(1);
  return {};
}

bool Truth::has(const QString& keyword, const QString& field) const {
  for (const QStringList& c : claims)
    if (c.size() >= 2 && c.front() == keyword && c.at(1) == field) return true;
  return false;
}

Truth UnchangedRows() {
  Truth t;
  t.add({QStringLiteral("expect"), QStringLiteral("unchanged")});
  t.add({QStringLiteral("questions"), QStringLiteral("none"), QStringLiteral("first")});
  return t;
}

QString TruthText(const Truth& truth) {
  QString t;
  for (const QStringList& c : truth.claims) t += c.join('\t') + '\n';
  return t;
}

Truth ParseTruth(const QString& text) {
  Truth t;
  for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) t.claims.push_back(line.split('\t'));
  return t;
}

QString TruthPath(const QString& corpus, const QString& family, const QString& name) {
  return corpus + QStringLiteral("/truth/") + family + '/' + CaseFileName(name) + QStringLiteral(".txt");
}

void WriteTruth(const QString& corpus, const QString& family, const QString& name, const Truth& truth) {
  const QString path = TruthPath(corpus, family, name);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(TruthText(truth).toUtf8());
}

std::optional<Truth> ReadTruth(const QString& corpus, const QString& family, const QString& name) {
  QFile f(TruthPath(corpus, family, name));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return ParseTruth(QString::fromUtf8(f.readAll()));
}

std::map<QString, QString> DumpedCells(const QString& line) {
  std::map<QString, QString> cols;
  static const QRegularExpression key(QStringLiteral("(?:^| )([A-Za-z_][A-Za-z0-9_]*)="));
  std::vector<std::pair<QString, std::pair<qsizetype, qsizetype>>> at;  // name, value start, key start
  auto it = key.globalMatch(line);
  while (it.hasNext()) {
    const auto m = it.next();
    at.push_back({m.captured(1), {m.capturedEnd(0), m.capturedStart(0)}});
  }
  for (std::size_t i = 0; i < at.size(); ++i) {
    const qsizetype start = at[i].second.first;
    qsizetype end = i + 1 < at.size() ? at[i + 1].second.second : line.size();
    QString value = line.mid(start, end - start);
    if (value.endsWith(kSeparator)) value.chop(kSeparator.size());
    if (value.endsWith(QStringLiteral(" :"))) value.chop(2);
    cols[at[i].first] = value;
  }
  return cols;
}

std::map<QString, QString> DumpedColumns(const QString& line) {
  std::map<QString, QString> cols = DumpedCells(line);
  for (auto& [name, value] : cols) value = value.trimmed();
  return cols;
}

QStringList DateReadings(const QString& cell) { return DateReading(cell.trimmed()).values; }

double StoreRounding(const std::vector<double>& day) {
  if (day.empty()) return 0;
  const auto [lo, hi] = std::minmax_element(day.begin(), day.end());
  const double size = std::max(std::fabs(*lo), std::fabs(*hi));
  // Half a code step, a little more for the single precision of HMAX and HMIN, and what a dump's
  // seven digits keep of a value.
  return 0.5 * (*hi - *lo) / 65534 * 1.001 + size * 1.2e-6 + 1e-9;
}

std::vector<TruthBreak> CheckCase(const Truth& truth, const CaseText& outcome, const QString& input) {
  // An input of several readings: its outcome must hold to one of them, the claims of each beside
  // those all share; where it holds to none, the breaks of the readings it comes nearest.
  std::vector<QString> readings;
  for (const QStringList& claim : truth.all(QStringLiteral("reading")))
    if (std::find(readings.begin(), readings.end(), claim.value(0)) == readings.end())
      readings.push_back(claim.value(0));
  if (!readings.empty()) {
    std::vector<TruthBreak> nearest;
    std::size_t fewest = 0;
    for (const QString& reading : readings) {
      Truth one;
      for (const QStringList& claim : truth.claims) {
        if (claim.value(0) != QLatin1String("reading")) {
          one.add(claim);
        } else if (claim.value(1) == reading) {
          one.add(claim.mid(2));
        }
      }
      std::vector<TruthBreak> breaks = CheckCase(one, outcome, input);
      if (breaks.empty()) return {};
      for (TruthBreak& b : breaks)
        b.detail.prepend(QStringLiteral("(as %2, the nearest of the %1 readings the input allows)")
                             .arg(readings.size())
                             .arg(reading));
      if (nearest.empty() || breaks.size() < fewest) {
        fewest = breaks.size();
        nearest = std::move(breaks);
      } else if (breaks.size() == fewest) {
        for (TruthBreak& b : breaks) nearest.push_back(std::move(b));
      }
    }
    return nearest;
  }
  Checker k{truth, outcome, input, {}};
  const QString expect = truth.first(QStringLiteral("expect"));
  const bool climate = !truth.all(QStringLiteral("climate")).empty() ||
                       !truth.all(QStringLiteral("climate-lacking")).empty() ||
                       !truth.all(QStringLiteral("climate-missing")).empty();
  if (expect == QLatin1String("calculated")) {
    CheckCalculated(k);
  } else if (expect == QLatin1String("refused") &&
             truth.has(QStringLiteral("refusal"), QStringLiteral("calculation"))) {
    CheckCalculationRefused(k);
  } else if (climate) {
    CheckClimate(k);
  } else if (expect == QLatin1String("stored") || expect == QLatin1String("refused") ||
             expect == QLatin1String("stored-or-refused")) {
    CheckMeteredDays(k);
  }
  if (expect == QLatin1String("readback")) CheckReadback(k);
  if (expect == QLatin1String("unchanged")) CheckUnchangedRows(k);
  if (expect == QLatin1String("as-written")) CheckAsWritten(k);
  if (truth.has(QStringLiteral("check"), QStringLiteral("holds"))) CheckHolds(k);
  if (truth.has(QStringLiteral("check"), QStringLiteral("texts"))) CheckTexts(k);
  if (truth.has(QStringLiteral("check"), QStringLiteral("spread"))) CheckSpread(k);
  if (truth.has(QStringLiteral("check"), QStringLiteral("result-after-failure"))) CheckResultAfterFailure(k);
  if (!truth.first(QStringLiteral("questions")).isEmpty()) CheckQuestions(k);
  if (!truth.all(QStringLiteral("figure")).empty()) CheckFigures(k);
  if (!truth.all(QStringLiteral("told")).empty()) CheckTold(k);
  return k.breaks;
}

int TruthCheck::inputsBroken() const {
  QSet<QString> inputs;
  for (const TruthBreak& b : breaks) inputs.insert(b.input);
  return static_cast<int>(inputs.size());
}

namespace {

// Whether an outcome stored days or rows: metered days, climate days, or rows a table text added or
// changed.
bool StoredSomething(const CaseText& c) {
  for (const QString& line : Section(c, QStringLiteral("stored")))
    if (line.startsWith(QLatin1String("METEREDDATA ")) || line.startsWith(QLatin1String("METEREDLOAD ")) ||
        line.startsWith(QLatin1String("CLIMATEDATA ")) || line.startsWith(QLatin1String("now ")))
      return true;
  return false;
}

}  // namespace

std::optional<TruthBreak> RefusedNowThatWasStored(const Truth& truth, const CaseText& before, const CaseText& now,
                                                  const QString& input) {
  if (StoredSomething(now) || Told(now).isEmpty() || !StoredSomething(before)) return std::nullopt;
  // A refusal the truth itself breaks on is named already.
  if (!CheckCase(truth, before, input).empty() || !CheckCase(truth, now, input).empty()) return std::nullopt;
  QStringList detail{QStringLiteral("the build before stored it with no break of the truth; now told:")};
  for (const QString& line : Told(now)) detail << Cut(line, 400);
  Limit(detail, 12);
  return TruthBreak{QStringLiteral("stored right before, refused now"), input, now.about, detail};
}

TruthCheck CheckRun(const QString& corpus, const QString& run, const QString& before) {
  TruthCheck check;
  QSet<QString> withTruth;
  QDirIterator it(corpus + QStringLiteral("/truth"), {QStringLiteral("*.txt")}, QDir::Files,
                  QDirIterator::Subdirectories);
  const QDir root(corpus + QStringLiteral("/truth"));
  std::vector<QString> inputs;
  while (it.hasNext()) {
    QString rel = root.relativeFilePath(it.next());
    rel.chop(4);
    inputs.push_back(rel);
  }
  std::sort(inputs.begin(), inputs.end());
  for (const QString& rel : inputs) {
    withTruth.insert(rel);
    QFile tf(root.filePath(rel + QStringLiteral(".txt")));
    tf.open(QIODevice::ReadOnly);
    const Truth truth = ParseTruth(QString::fromUtf8(tf.readAll()));
    const QString outcomePath = run + '/' + rel + QStringLiteral(".txt");
    // A family the run left out (a run of some families only) is not checked.
    if (!QFileInfo::exists(run + '/' + rel.section('/', 0, 0))) continue;
    if (!QFile::exists(outcomePath)) {
      check.breaks.push_back(
          {QStringLiteral("not run"), rel, QString(), {QStringLiteral("the run has no outcome of it")}});
      continue;
    }
    ++check.checked;
    const CaseText outcome = ReadCaseText(outcomePath);
    for (TruthBreak& b : CheckCase(truth, outcome, rel)) check.breaks.push_back(std::move(b));
    // A refusal passes only where the input cannot be read as written: one the build before stored
    // right is told.
    const QString beforePath = before + '/' + rel + QStringLiteral(".txt");
    if (!before.isEmpty() && QFile::exists(beforePath)) {
      if (auto b = RefusedNowThatWasStored(truth, ReadCaseText(beforePath), outcome, rel))
        check.breaks.push_back(std::move(*b));
    }
  }
  QDirIterator outcomes(run, {QStringLiteral("*.txt")}, QDir::Files, QDirIterator::Subdirectories);
  const QDir runRoot(run);
  while (outcomes.hasNext()) {
    QString rel = runRoot.relativeFilePath(outcomes.next());
    rel.chop(4);
    if (rel.startsWith(QLatin1String("logs/"))) continue;
    if (!withTruth.contains(rel)) ++check.unchecked;
  }
  return check;
}

QString TruthReportText(const TruthCheck& check, const QString& label, int detailLines) {
  QString out = QStringLiteral("Truth check of %1\n").arg(label);
  // Groups by the family of their inputs, then by kind of break.
  std::map<QString, std::vector<const TruthBreak*>> groups;
  for (const TruthBreak& b : check.breaks)
    groups[b.input.section('/', 0, 0) + QStringLiteral(": ") + b.group].push_back(&b);
  for (const auto& [group, in] : groups) {
    out += QStringLiteral("\n== %1: %2 input%3\n").arg(group).arg(in.size()).arg(in.size() == 1 ? "" : "s");
    for (const TruthBreak* b : in) {
      out += QStringLiteral("  %1 — %2\n").arg(b->input, b->about);
      QStringList detail = b->detail;
      Limit(detail, detailLines * 2);
      for (const QString& line : detail) out += QStringLiteral("      ") + line + '\n';
    }
  }
  out += QStringLiteral(
             "\n== truth summary\n  %1 inputs checked against what they hold, %2 compared only; %3 truth breaks in %4 "
             "inputs\n")
             .arg(check.checked)
             .arg(check.unchecked)
             .arg(check.breaks.size())
             .arg(check.inputsBroken());
  // The breaks by kind, whatever their family.
  std::map<QString, std::pair<int, QSet<QString>>> kinds;
  for (const TruthBreak& b : check.breaks) {
    auto& [count, inputs] = kinds[b.group];
    ++count;
    inputs.insert(b.input);
  }
  for (const auto& [kind, n] : kinds)
    out += QStringLiteral("  %1: %2 break%3 in %4 input%5\n")
               .arg(kind)
               .arg(n.first)
               .arg(n.first == 1 ? "" : "s")
               .arg(n.second.size())
               .arg(n.second.size() == 1 ? "" : "s");
  return out;
}

}  // namespace kw::compare
