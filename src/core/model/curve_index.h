#pragma once
// Stored day curves of a profile table held in memory for wildcard lookups, so that a loader
// reads the rows it needs with one query and resolves each key without going back to the
// database. The lookup gives the row that an "exact or '*'" query ordered by the key columns
// descending (text compared without regard to ASCII letter case) would give first.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "session/database.h"

namespace kw::model::detail {

// A key value as a NOCASE column compares it: ASCII letters folded.
QString FoldCase(const QString& text);

// The values of a stored curve; throws DbError naming `where` for a damaged row (an interval
// count outside 1 … 96, or fewer code bytes than it claims).
std::vector<float> DecodeStoredCurve(float hmax, float hmin, const QByteArray& codes, int intervals,
                                     const QString& where);
// The same for columns HMAX, HMIN, HVECTOR, INTERVALS at `first` … `first` + 3 of a row.
std::vector<float> DecodeStoredCurve(const QSqlQuery& q, int first, const QString& where);

class CurveIndex {
 public:
  // `fixed` key columns must match exactly; `wildcard` key columns match exactly or "*", the
  // earlier columns deciding first.
  CurveIndex(QStringList fixed, QStringList wildcard) : fixed_(std::move(fixed)), wildcard_(std::move(wildcard)) {}

  // Adds the rows of `table` that `where` selects; the curve columns are HMAX, HMIN, HVECTOR and
  // INTERVALS. One query.
  void Load(const session::Connection& db, const QString& table, const session::Where& where);

  // The curve of the best row for the key values (given in the order fixed, then wildcard), or
  // null when no row matches. Decoded once, on first use.
  const std::vector<float>* Find(const QStringList& fixedValues, const QStringList& wildcardValues);

  int RowCount() const { return static_cast<int>(rows_.size()); }

 private:
  struct Row {
    float hmax = 0;
    float hmin = 0;
    QByteArray codes;
    int intervals = 0;
    QString where;
    std::optional<std::vector<float>> values;
  };
  QStringList fixed_;
  QStringList wildcard_;
  QString table_;
  std::vector<Row> rows_;
  QHash<QString, int> byKey_;  // folded key values joined → row
};

}  // namespace kw::model::detail
