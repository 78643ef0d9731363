#pragma once
// Small pieces the model readers share: key texts, reading a column of a result row, rounding
// and reporting.

#include <QSqlQuery>
#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>

#include "session/database.h"
#include "session/session.h"
#include "session/table_rows.h"
#include "session/text.h"

namespace kw::model::detail {

// A key value as the lookups use it: trimmed of blanks.
inline QString Key(const QString& id) { return session::TrimBlanks(id); }
// A key value upper-cased, for comparisons that ignore letter case.
inline QString UpperKey(const QString& id) { return session::TrimBlanks(id).toUpper(); }

// Column i of the current row.
inline QString Text(const QSqlQuery& q, int i, const QString& fallback = {}) {
  return session::TextOf(q.value(i), fallback);
}
inline double Number(const QSqlQuery& q, int i, double fallback = 0) { return session::NumberOf(q.value(i), fallback); }
inline bool Flag(const QSqlQuery& q, int i, bool fallback = false) {
  const QVariant v = q.value(i);
  return session::IsNull(v) ? fallback : session::NumberOf(v) != 0;
}
inline bool IsNull(const QSqlQuery& q, int i) { return session::IsNull(q.value(i)); }

// To the nearest whole number, a half to the even neighbour; held within the range of int (a
// number read from a file can be any size) and 0 for NaN.
inline int RoundHalfEven(double x) {
  if (std::isnan(x)) return 0;
  return static_cast<int>(
      std::clamp(std::nearbyint(x), double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// The condition that every column equals its value.
inline session::Where WhereOf(const session::ColumnValues& key) {
  session::Where w;
  for (const auto& [column, value] : key) w.eq(column, value);
  return w;
}

// Shows a message through the session's prompter.
inline void Tell(session::Session& s, const QString& text) { s.prompter().message(text); }

}  // namespace kw::model::detail
