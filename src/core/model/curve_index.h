#pragma once
// Stored day curves of a profile table held in memory for wildcard lookups, so that a loader
// reads the rows it needs with one query and resolves each key without going back to the
// database. The lookup gives the row that an "exact or '*'" query ordered by the key columns
// descending (text compared without regard to ASCII letter case) would give first.
//
// Key values are turned into small codes once (per column), so that a loader resolving many keys
// works on numbers: the codes of a line's customer type or of a load type's keys are found once
// and reused for every lookup.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "session/database.h"
#include "session/table_rows.h"

namespace kw::model::detail {

// A key value as a NOCASE column compares it: ASCII letters folded.
QString FoldCase(const QString& text);

// The values of a stored curve; throws DbError naming `where` for a damaged row (an interval
// count outside 1 … 96, or fewer code bytes than it claims).
std::vector<float> DecodeStoredCurve(float hmax, float hmin, const QByteArray& codes, int intervals,
                                     const QString& where);
// The same for columns HMAX, HMIN, HVECTOR, INTERVALS at `first` … `first` + 3 of a row; empty
// columns are an error too.
std::vector<float> DecodeStoredCurve(const QSqlQuery& q, int first, const QString& where);

// Packs `values` (1 … 96) and writes them into the row that `search` finds: inserted with the
// `keys` columns when missing, overwritten when `overwrite` is set, else kept; the `extra` columns
// go with the curve. Throws DbError, or std::invalid_argument for a curve's length.
session::RowWrite WriteCurveRow(session::Connection& db, const QString& table, const session::Where& search,
                                const session::ColumnValues& keys, std::span<const float> values, bool overwrite,
                                const session::ColumnValues& extra = {});

class CurveIndex {
 public:
  static constexpr int kMaxColumns = 8;
  static constexpr int kNone = -1;  // a value no row holds

  // The candidates of a wildcard column in the order a descending sort gives them: the exact
  // value and "*" (kNone where no row holds one).
  struct Choice {
    int first = kNone;
    int second = kNone;
  };

  // `fixed` key columns must match exactly; `wildcard` key columns match exactly or "*", the
  // earlier columns deciding first.
  CurveIndex(QStringList fixed, QStringList wildcard);

  // Adds the rows of `table` that `where` selects; the curve columns are HMAX, HMIN, HVECTOR and
  // INTERVALS. One query.
  void Load(const session::Connection& db, const QString& table, const session::Where& where);

  // The code of a value of fixed column `column` (from 0).
  int FixedCode(int column, const QString& value) const;
  // The candidates for a value of wildcard column `column` (from 0).
  Choice WildcardChoice(int column, const QString& value) const;

  // The curve of the best row for the codes, or null when no row matches. Decoded once, on
  // first use; a damaged row, or one with an empty curve column, throws DbError.
  const std::vector<float>* Find(std::span<const int> fixedCodes, std::span<const Choice> choices);
  // The same for key values (fixed columns, then wildcard columns).
  const std::vector<float>* Find(const QStringList& fixedValues, const QStringList& wildcardValues);

 private:
  using RowKey = std::array<int, kMaxColumns>;
  struct RowKeyHash {
    size_t operator()(const RowKey& k) const noexcept;
  };
  struct Row {
    float hmax = 0;
    float hmin = 0;
    QByteArray codes;
    int intervals = 0;
    bool empty = false;  // a curve column is empty
    RowKey key{};
    std::optional<std::vector<float>> values;
  };
  int Code(int column, const QString& value) const;
  // The table and key values of a row, for messages.
  QString Describe(const RowKey& key) const;

  QStringList fixed_;
  QStringList wildcard_;
  QString table_;
  std::vector<QHash<QString, int>> codes_;   // per column: folded value → code
  std::vector<std::vector<QString>> texts_;  // per column: code → the value as first read
  std::vector<Row> rows_;
  std::unordered_map<RowKey, int, RowKeyHash> byKey_;
};

}  // namespace kw::model::detail
