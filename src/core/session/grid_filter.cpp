#include "session/grid_filter.h"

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
  if (!blank && (text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('%'))))
    return Condition{field, Op::Like, WildcardPattern(TrimBlanks(text))};
  if (text.endsWith(QLatin1Char(' '))) return Condition{field, Op::Eq, WithoutTrailingBlanks(text)};
  return Condition{field, Op::Like, LikeLiteral(text) + QLatin1Char('%')};
}

Where BuildGridFilter(const std::vector<FilterCell>& cells, FilterRule rule) {
  Where where;
  for (const FilterCell& cell : cells) {
    const auto condition = FilterCondition(cell.field, cell.text, rule);
    if (!condition) continue;
    if (cell.field.isEmpty())
      throw DbError(QStringLiteral("The column '%1' has no field to filter on.").arg(cell.caption));
    where.add(condition->column, condition->op, condition->value);
  }
  return where;
}

void AppendConditions(Where& into, const Where& more) {
  for (const Condition& c : more.conditions()) {
    if (c.op == Condition::Op::In) {
      into.in(c.column, c.values);
    } else {
      into.add(c.column, c.op, c.value);
    }
  }
}

}  // namespace kw::session
