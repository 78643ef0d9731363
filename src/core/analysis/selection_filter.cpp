#include "analysis/selection_filter.h"

#include <algorithm>

#include "session/grid_filter.h"
#include "session/text.h"

namespace kw::analysis {

using session::Condition;
using session::Where;

namespace {

const QString kOr = QStringLiteral(" OR ");

QString WithoutTrailingBlanks(const QString& text) {
  qsizetype n = text.size();
  while (n > 0 && text.at(n - 1) == QLatin1Char(' ')) --n;
  return text.left(n);
}

bool IsBlank(const QString& text) { return session::TrimBlanks(text).isEmpty(); }
bool HasWildcard(const QString& text) { return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('%')); }

// The values of an OR cell: the text before the first " OR " and, when not empty, the rest.
QStringList OrValues(const QString& text, qsizetype at) {
  QStringList values{WithoutTrailingBlanks(text.left(at))};
  const QString rest = WithoutTrailingBlanks(text.mid(at + kOr.size()));
  if (!rest.isEmpty()) values << rest;
  return values;
}

qsizetype OrPosition(const QString& text) { return IsBlank(text) ? -1 : text.indexOf(kOr, 0, Qt::CaseInsensitive); }

QString Quoted(QString value) {
  return QLatin1Char('\'') + value.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Reads a stored selection text from left to right.
class Reader {
 public:
  explicit Reader(const QString& text) : t_(text) {}
  qsizetype pos = 0;
  bool AtEnd() const { return pos >= t_.size(); }
  void SkipBlanks() {
    while (pos < t_.size() && t_.at(pos) == QLatin1Char(' ')) ++pos;
  }
  // Takes `word` (letter case ignored) when it comes next.
  bool Take(QStringView word) {
    if (QStringView(t_).mid(pos, word.size()).compare(word, Qt::CaseInsensitive) != 0) return false;
    pos += word.size();
    return true;
  }
  // A quoted value, a doubled apostrophe standing for one.
  std::optional<QString> Literal() {
    SkipBlanks();
    if (AtEnd() || t_.at(pos) != QLatin1Char('\'')) return std::nullopt;
    QString value;
    for (qsizetype i = pos + 1; i < t_.size(); ++i) {
      if (t_.at(i) != QLatin1Char('\'')) {
        value += t_.at(i);
      } else if (i + 1 < t_.size() && t_.at(i + 1) == QLatin1Char('\'')) {
        value += QLatin1Char('\'');
        ++i;
      } else {
        pos = i + 1;
        return value;
      }
    }
    return std::nullopt;
  }
  // A column name up to the next blank or "=".
  QString Name() {
    SkipBlanks();
    const qsizetype from = pos;
    while (pos < t_.size() && t_.at(pos) != QLatin1Char(' ') && t_.at(pos) != QLatin1Char('=')) ++pos;
    return t_.mid(from, pos - from);
  }

 private:
  const QString& t_;
};

QString MatchColumn(const QString& name, const QStringList& columns) {
  for (const QString& c : columns) {
    if (session::TrimBlanks(c).compare(name, Qt::CaseInsensitive) == 0) return c;
  }
  return {};
}

// The cell a stored LIKE value came from. Only the "begins with" form loses its "%" (not after a
// blank, as a cell ending in one asks for equality): any other pattern comes back as typed, and a
// pattern without a wildcard asks for equality, so that the cell selects what the stored text
// selected. The blanks around a pattern and after a value are dropped, as the cell drops them,
// before the form is told: 'Ab% ' is the "begins with" of Ab, as the cell "Ab% " would build it.
QString LikeCell(const QString& value) {
  const QString kept = WithoutTrailingBlanks(value);
  const QString stem = kept.chopped(kept.endsWith(QLatin1Char('%')) ? 1 : 0);
  if (kept.endsWith(QLatin1Char('%')) && !stem.isEmpty() && !HasWildcard(stem) && !stem.endsWith(QLatin1Char(' ')))
    return stem;
  if (HasWildcard(kept)) return session::TrimBlanks(kept);
  return kept + QLatin1Char(' ');
}

QString Unreadable(const QString& stored) {
  return QStringLiteral("The stored selection of customers cannot be read: ") + stored;
}

}  // namespace

QString BuildFilterText(const std::vector<SelectionCell>& cells) {
  QStringList conditions;
  for (const SelectionCell& cell : cells) {
    const QString& f = cell.Field;
    const QString& t = cell.Text;
    if (const qsizetype at = OrPosition(t); at >= 0) {
      const QStringList values = OrValues(t, at);
      QString c = QLatin1Char('(') + f + QStringLiteral(" = ") + Quoted(values[0]);
      if (values.size() > 1) c += kOr + f + QStringLiteral(" = ") + Quoted(values[1]);
      conditions << c + QLatin1Char(')');
    } else if (!IsBlank(t) && HasWildcard(t)) {
      conditions << f + QStringLiteral(" LIKE ") + Quoted(session::TrimBlanks(t));
    } else if (t.isEmpty()) {
      continue;
    } else if (!t.endsWith(QLatin1Char(' '))) {
      conditions << f + QStringLiteral(" LIKE ") + Quoted(t + QLatin1Char('%'));
    } else {
      conditions << f + QStringLiteral(" = ") + Quoted(WithoutTrailingBlanks(t));
    }
  }
  return conditions.join(QStringLiteral(" AND "));
}

Where SelectionWhere(const std::vector<SelectionCell>& cells) {
  Where where;
  for (const SelectionCell& cell : cells) {
    if (const qsizetype at = OrPosition(cell.Text); at >= 0) {
      const QStringList values = OrValues(cell.Text, at);
      if (values.size() == 1) {
        where.eq(cell.Field, values[0]);
      } else {
        where.in(cell.Field, {values[0], values[1]});
      }
      continue;
    }
    const std::optional<Condition> c =
        session::FilterCondition(cell.Field, cell.Text, session::FilterRule::WildcardsOrExact);
    if (c) where.add(c->column, c->op, c->value);
  }
  return where;
}

SavedFilter ApplySavedFilter(const QString& stored, const QStringList& columns) {
  SavedFilter out;
  const QString text = session::TrimBlanks(stored);
  Reader r(text);
  auto refuse = [&] {
    out.Cells.clear();
    out.Error = Unreadable(stored);
    return out;
  };
  while (!r.AtEnd()) {
    const qsizetype like = text.indexOf(QStringLiteral(" LIKE "), r.pos, Qt::CaseInsensitive);
    const qsizetype eq = text.indexOf(QStringLiteral(" = "), r.pos);
    if (like < 0 && eq < 0) {
      out.Complete = false;
      break;
    }
    const bool isLike = like >= 0 && (eq < 0 || like < eq);
    const qsizetype op = isLike ? like : eq;
    const QString name = session::TrimBlanks(text.mid(r.pos, op - r.pos).remove(QLatin1Char('(')));
    const QString column = MatchColumn(name, columns);
    if (column.isEmpty()) {
      out.Cells.clear();
      out.Error = QStringLiteral(
                      "The stored selection of customers names a column that the customer register does not hold: ") +
                  name;
      return out;
    }
    r.pos = op + (isLike ? 6 : 3);
    std::optional<QString> value = r.Literal();
    if (!value) return refuse();
    QString cellText;
    qsizetype orAt = -1;  // where the cell must hold its " OR ", as the cell rules find it
    if (isLike) {
      cellText = LikeCell(*value);
    } else {
      cellText = WithoutTrailingBlanks(*value);
      r.SkipBlanks();
      if (r.Take(u"OR ")) {
        if (r.Name().compare(name, Qt::CaseInsensitive) != 0) return refuse();
        r.SkipBlanks();
        if (!r.Take(u"=")) return refuse();
        const std::optional<QString> second = r.Literal();
        // A cell "a OR " asks for a alone: an empty second value has no cell.
        if (!second || WithoutTrailingBlanks(*second).isEmpty()) return refuse();
        orAt = cellText.size();
        cellText += kOr + WithoutTrailingBlanks(*second) + QLatin1Char(' ');
      } else if (HasWildcard(cellText)) {
        // A value holding a wildcard in a cell of its own is a pattern: "a* OR " asks for a* itself.
        orAt = cellText.size();
        cellText += kOr;
      } else {
        cellText += QLatin1Char(' ');
      }
    }
    // A value holding " OR " where the cell rules would split it has no cell that selects it.
    if (OrPosition(cellText) != orAt) return refuse();
    r.SkipBlanks();
    while (r.Take(u")")) r.SkipBlanks();
    auto same =
        std::find_if(out.Cells.begin(), out.Cells.end(), [&](const SelectionCell& c) { return c.Field == column; });
    if (same != out.Cells.end()) {
      same->Text = cellText;
    } else {
      out.Cells.push_back({column, cellText});
    }
    if (r.AtEnd()) break;
    if (!r.Take(u"AND ")) return refuse();
    r.SkipBlanks();
  }
  return out;
}

std::optional<Where> CustomerSelection(const session::Connection& db, const QString& stored, QString& error) {
  if (IsBlank(stored)) return Where();
  QStringList columns;
  for (const session::ColumnInfo& c : db.columns(QStringLiteral("SINGLECUSTINFO"))) columns << c.name;
  const SavedFilter saved = ApplySavedFilter(stored, columns);
  if (!saved.ok()) {
    error = saved.Error;
    return std::nullopt;
  }
  if (!saved.Complete) {
    error = Unreadable(stored);
    return std::nullopt;
  }
  return SelectionWhere(saved.Cells);
}

}  // namespace kw::analysis
