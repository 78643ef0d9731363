#include "session/grid_filter.h"

#include <cmath>
#include <limits>

#include "session/locale_text.h"
#include "session/text.h"

namespace kw::session {

QString LikeLiteral(const QString& text) {
  QString out;
  out.reserve(text.size() + 4);
  for (const QChar c : text) {
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) out += QLatin1Char('\\');
    out += c;
  }
  return out;
}

namespace {

// A pattern typed with "*" or "%" as the any-text wildcard; every other character is literal.
QString WildcardPattern(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (c == QLatin1Char('*') || c == QLatin1Char('%')) {
      out += QLatin1Char('%');
    } else {
      out += LikeLiteral(QString(c));
    }
  }
  return out;
}

bool HasWildcard(const QString& text) { return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('%')); }

QString WithoutTrailingBlanks(const QString& text) {
  qsizetype n = text.size();
  while (n > 0 && text.at(n - 1) == QLatin1Char(' ')) --n;
  return text.left(n);
}

}  // namespace

std::optional<Condition> FilterCondition(const QString& field, const QString& text, FilterRule rule) {
  using Op = Condition::Op;
  if (rule == FilterRule::StartsWith) {
    if (TrimBlanks(text).isEmpty()) return std::nullopt;
    return Condition{field, Op::Like, LikeLiteral(text) + QLatin1Char('%')};
  }
  if (text.isEmpty()) return std::nullopt;
  const bool blank = TrimBlanks(text).isEmpty();
  if (!blank && HasWildcard(text)) return Condition{field, Op::Like, WildcardPattern(TrimBlanks(text))};
  if (text.endsWith(QLatin1Char(' '))) return Condition{field, Op::Eq, WithoutTrailingBlanks(text)};
  return Condition{field, Op::Like, LikeLiteral(text) + QLatin1Char('%')};
}

bool IsNumberType(ColumnType t) {
  switch (t) {
    case ColumnType::Integer:
    case ColumnType::Long:
    case ColumnType::Byte:
    case ColumnType::Single:
    case ColumnType::Double:
      return true;
    default:
      return false;
  }
}

namespace {

void AddCondition(Where& where, const Condition& c) {
  if (c.op == Condition::Op::In) {
    where.in(c.column, c.values);
  } else {
    where.add(c.column, c.op, c.value);
  }
}

// The stored values that show as the number typed. A single-precision column shows the shortest
// text of its float, so every double that rounds to the same float shows alike; the float typed is
// read from the text itself, as a cell reads it (LocaleSingle).
std::vector<Condition> NumberConditions(const QString& field, const QString& text, ColumnType type) {
  using Op = Condition::Op;
  // A grouped number is refused as a cell refuses it, never taken a thousand times smaller.
  if (const std::optional<QString> ambiguous = AmbiguousTypedNumber(text)) throw DbError(*ambiguous);
  if (type != ColumnType::Single) {
    const auto d = LocaleNumber(text);
    if (!d) return {Condition{field, Op::In, {}, {}}};
    return {Condition{field, Op::Eq, *d}};
  }
  // A number beyond the floats is shown by no cell (nor can a cell store it).
  const std::optional<float> single = LocaleSingle(text);
  if (!single) return {Condition{field, Op::In, {}, {}}};
  const float f = *single;
  const double below = std::nextafter(f, -std::numeric_limits<float>::infinity());
  const double above = std::nextafter(f, std::numeric_limits<float>::infinity());
  return {Condition{field, Op::Gt, (below + f) / 2}, Condition{field, Op::Lt, (above + f) / 2}};
}

}  // namespace

std::vector<Condition> FilterConditions(const FilterCell& cell, FilterRule rule) {
  using Op = Condition::Op;
  const QString t = TrimBlanks(cell.text);
  const bool wildcards = rule == FilterRule::WildcardsOrExact && HasWildcard(t);
  if (IsNumberType(cell.type) && !t.isEmpty() && !wildcards) return NumberConditions(cell.field, t, cell.type);
  if (cell.type == ColumnType::Date && !t.isEmpty() && !wildcards) {
    if (const auto day = StoredDate(t)) {
      // A date without a time finds every time of its day.
      if (day->size() > 10) return {Condition{cell.field, Op::Eq, *day}};
      return {Condition{cell.field, Op::Like, LikeLiteral(*day) + QLatin1Char('%')}};
    }
  }
  const auto condition = FilterCondition(cell.field, cell.text, rule);
  if (!condition) return {};
  return {*condition};
}

Where BuildGridFilter(const std::vector<FilterCell>& cells, FilterRule rule) {
  Where where;
  for (const FilterCell& cell : cells) {
    const std::vector<Condition> conditions = FilterConditions(cell, rule);
    if (conditions.empty()) continue;
    if (cell.field.isEmpty())
      throw DbError(QStringLiteral("The column '%1' has no field to filter on.").arg(cell.caption));
    for (const Condition& c : conditions) AddCondition(where, c);
  }
  return where;
}

void AppendConditions(Where& into, const Where& more) {
  for (const Condition& c : more.conditions()) AddCondition(into, c);
}

}  // namespace kw::session
