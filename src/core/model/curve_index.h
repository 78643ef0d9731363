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
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "session/database.h"
#include "session/hvector.h"
#include "session/row_reader.h"
#include "session/table_rows.h"
#include "session/text.h"

namespace kw::model::detail {

using session::FoldCase;

// The values of a stored curve; throws DbError naming `where` for a damaged row (an interval
// count outside 1 … 96, or fewer code bytes than it claims).
std::vector<float> DecodeStoredCurve(float hmax, float hmin, const QByteArray& codes, int intervals,
                                     const QString& where);
// The same for columns HMAX, HMIN, HVECTOR, INTERVALS at `first` … `first` + 3 of a row; empty
// columns are an error too.
std::vector<float> DecodeStoredCurve(const QSqlQuery& q, int first, const QString& where);
// The same from a row read in place, into `out` (room for 96 values); returns the value count. A
// message names the row by `table` and the value of column `nameColumn`.
int DecodeStoredCurve(const session::RowReader& q, int first, std::span<float> out, const QString& table,
                      int nameColumn);

// Packs `values` (1 … 96, known as `known` says) and writes them into the row that `search` finds:
// inserted with the `keys` columns when missing, overwritten when `overwrite` is set, else kept; the
// `extra` columns go with the curve. Throws DbError, or std::invalid_argument for a curve's length
// (session::ValueNotHeld for values the packing cannot hold).
session::RowWrite WriteCurveRow(session::Connection& db, const QString& table, const session::Where& search,
                                const session::ColumnValues& keys, std::span<const float> values, bool overwrite,
                                const session::ColumnValues& extra = {},
                                session::ValuesKnown known = session::ValuesKnown::Computed());

// The values of one key column: each distinct value (compared as a NOCASE column compares, on its
// UTF-8 bytes) gets a small code, the first spelling read kept for messages.
class KeyColumn {
 public:
  static constexpr int kNone = -1;  // a value no row holds
  // The code of a value, kNone when it was never added.
  int Code(std::string_view utf8) const;
  int Code(const QString& value) const;
  // The code of a value, added when new.
  int Add(std::string_view utf8);
  QString Text(int code) const;
  // The value as a NOCASE column compares it, greater than "*" or not.
  static bool AfterWildcard(std::string_view utf8);

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  // Folds ASCII letters into `folded_`, which the lookups then use.
  std::string_view Fold(std::string_view utf8) const;
  std::unordered_map<std::string, int, Hash, std::equal_to<>> codes_;
  std::vector<std::string> texts_;
  mutable std::string folded_;
};

class CurveIndex {
 public:
  static constexpr int kMaxColumns = 8;
  static constexpr int kNone = KeyColumn::kNone;

  // The candidates of a wildcard column in the order a descending sort gives them: the exact
  // value and "*" (kNone where no row holds one).
  struct Choice {
    int first = kNone;
    int second = kNone;
    bool operator==(const Choice&) const = default;
  };

  // `fixed` key columns must match exactly; `wildcard` key columns match exactly or "*", the
  // earlier columns deciding first.
  CurveIndex(QStringList fixed, QStringList wildcard);

  // Reads the rows of `table` that `where` selects (once per index); the curve columns are HMAX,
  // HMIN, HVECTOR and INTERVALS. One query, read in place: nothing is allocated per row.
  void Load(const session::Connection& db, const QString& table, const session::Where& where);

  // The code of a value of fixed column `column` (from 0).
  int FixedCode(int column, const QString& value) const;
  // The candidates for a value of wildcard column `column` (from 0).
  Choice WildcardChoice(int column, const QString& value) const;

  // The curve of the best row for the codes, empty when no row matches. Decoded once, on first
  // use, into storage that stays in place while the index lives; a damaged row, or one with an
  // empty curve column, throws DbError.
  std::span<const float> Find(std::span<const int> fixedCodes, std::span<const Choice> choices);
  // The same for key values (fixed columns, then wildcard columns).
  std::span<const float> Find(const QStringList& fixedValues, const QStringList& wildcardValues);

 private:
  using RowKey = std::array<int, kMaxColumns>;
  static std::size_t HashOf(const RowKey& key);
  struct Row {
    RowKey key{};
    float hmax = 0;
    float hmin = 0;
    std::size_t codesAt = 0;  // its HVECTOR bytes in codes_
    std::size_t codeCount = 0;
    int intervals = 0;
    bool empty = false;  // a curve column is empty
    bool decoded = false;
    std::size_t valuesAt = 0;  // its values in values_, once decoded
  };
  // The row of a key, or −1.
  int RowOf(const RowKey& key) const;
  void AddToTable(int row);
  // The table and key values of a row, for messages.
  QString Describe(const RowKey& key) const;

  QStringList fixed_;
  QStringList wildcard_;
  QString table_;
  std::vector<KeyColumn> columns_;
  std::vector<Row> rows_;
  std::vector<std::uint8_t> codes_;  // the HVECTOR bytes of every row
  std::vector<float> values_;        // room for the values of every row, sized once after the load
  std::vector<int> slots_;           // open addressing by key: a row, or −1
};

}  // namespace kw::model::detail
