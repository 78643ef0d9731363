/*
 * Decodes and writes stored day curves (the HMAX, HMIN, HVECTOR and INTERVALS columns), and builds
 * the in-memory index that answers exact-or-"*" key lookups. KeyColumn gives each distinct key
 * value of a column a small code after folding ASCII letters. CurveIndex::Load reads every
 * selected row in one query, keeps the raw HVECTOR bytes in one shared buffer and maps each row's
 * key codes through an open-addressing table. Find decodes a row only when it is first asked for,
 * into storage that Load sizes once. Load must run before lookups: until then every column is
 * empty, so each code is kNone and Find finds nothing.
 */
#include "model/curve_index.h"

#include <QSqlQuery>
#include <algorithm>
#include <stdexcept>

#include "session/hvector.h"
#include "session/row_reader.h"

namespace kw::model::detail {

using session::DbError;

namespace {

// The one error that every decode path throws, so that each message names the curve, its INTERVALS
// value and the number of code bytes it holds.
DbError DamagedCurve(const QString& where, int intervals, qsizetype bytes) {
  return DbError(QStringLiteral("The stored day curve of %1 is damaged (INTERVALS %2, %3 bytes).")
                     .arg(where)
                     .arg(intervals)
                     .arg(bytes));
}

}  // namespace

std::vector<float> DecodeStoredCurve(float hmax, float hmin, const QByteArray& codes, int intervals,
                                     const QString& where) {
  // DecodeHVector gives no value for a damaged row, and that case becomes a DbError naming
  // `where`.
  std::optional<std::vector<float>> values = session::DecodeHVector(hmax, hmin, codes, intervals);
  if (!values) throw DamagedCurve(where, intervals, codes.size());
  return std::move(*values);
}

// Checks all four curve columns for null before decoding anything. It returns the interval count
// so that the caller knows how many values of `out` were filled.
int DecodeStoredCurve(const session::RowReader& q, int first, std::span<float> out, const QString& table,
                      int nameColumn) {
  for (int i = first; i < first + 4; ++i) {
    if (q.isNull(i)) throw DbError(QStringLiteral("Invalid use of Null"));
  }
  const auto intervals = static_cast<int>(q.integer(first + 3));
  const std::span<const std::uint8_t> codes = q.bytes(first + 2);
  if (!session::DecodeHVectorInto(static_cast<float>(q.number(first)), static_cast<float>(q.number(first + 1)), codes,
                                  intervals, out)) {
    // The name column is read only on failure, to build the message from the table and that value.
    const std::string_view name = q.text(nameColumn);
    throw DamagedCurve(table + QLatin1Char(' ') + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                       intervals, static_cast<qsizetype>(codes.size()));
  }
  return intervals;
}

// Runs the same null check on a QSqlQuery row, then decodes through the QByteArray overload.
std::vector<float> DecodeStoredCurve(const QSqlQuery& q, int first, const QString& where) {
  for (int i = first; i < first + 4; ++i) {
    if (session::IsNull(q.value(i))) throw DbError(QStringLiteral("Invalid use of Null"));
  }
  return DecodeStoredCurve(q.value(first).toFloat(), q.value(first + 1).toFloat(), q.value(first + 2).toByteArray(),
                           q.value(first + 3).toInt(), where);
}

session::RowWrite WriteCurveRow(session::Connection& db, const QString& table, const session::Where& search,
                                const session::ColumnValues& keys, std::span<const float> values, bool overwrite,
                                const session::ColumnValues& extra, session::ValuesKnown known) {
  // The curve is packed once. The curve and `extra` columns form the overwrite set, and the keys
  // plus those columns form the insert set, so an overwrite never touches the key columns.
  const session::PackedCurve c = session::EncodeHVector(values, known);
  const session::ColumnValues curve = session::Joined({{QStringLiteral("HMAX"), c.hmax},
                                                       {QStringLiteral("HMIN"), c.hmin},
                                                       {QStringLiteral("HVECTOR"), c.codes},
                                                       {QStringLiteral("INTERVALS"), c.intervals}},
                                                      extra);
  return session::InsertOrOverwrite(db, table, search, session::Joined(keys, curve),
                                    overwrite ? std::optional(curve) : std::nullopt);
}

// Lowers only the bytes A–Z (adding 32 gives a–z) and leaves every other byte, UTF-8 sequences
// included, as it is. The returned view points into folded_, so the next Fold on the same column
// overwrites it.
std::string_view KeyColumn::Fold(std::string_view utf8) const {
  folded_.assign(utf8);
  for (char& c : folded_) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return folded_;
}

int KeyColumn::Code(std::string_view utf8) const {
  const auto it = codes_.find(Fold(utf8));
  return it == codes_.end() ? kNone : it->second;
}

int KeyColumn::Code(const QString& value) const {
  const QByteArray utf8 = value.toUtf8();
  return Code(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// Codes run 0, 1, 2… in the order values are first read, each equal to its index in texts_. The
// map holds the folded key, but texts_ keeps the spelling as read: "Abc" and then "ABC" both give
// code 0, and Text(0) is "Abc".
int KeyColumn::Add(std::string_view utf8) {
  const std::string_view folded = Fold(utf8);
  if (const auto it = codes_.find(folded); it != codes_.end()) return it->second;
  const int code = static_cast<int>(texts_.size());
  codes_.emplace(std::string(folded), code);
  texts_.emplace_back(utf8);
  return code;
}

QString KeyColumn::Text(int code) const {
  const std::string& t = texts_[static_cast<std::size_t>(code)];
  return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

// A plain byte comparison with "*": "H1" compares greater, so its exact row is preferred, while ""
// or "#" compares smaller.
bool KeyColumn::AfterWildcard(std::string_view utf8) {
  // Folding changes no byte before 'A', so it leaves the order against "*" as it is.
  return utf8.compare("*") > 0;
}

// FNV-1a over the codes. Adding 2 feeds kNone (−1) in as 1 and code 0 as 2, and unused key
// positions, which hold kNone, are hashed too.
std::size_t CurveIndex::HashOf(const RowKey& key) {
  std::size_t h = 1469598103934665603ull;
  for (const int v : key) h = (h ^ static_cast<std::size_t>(v + 2)) * 1099511628211ull;
  return h;
}

// One KeyColumn per column, the fixed columns first and then the wildcard ones, and a row key's
// positions follow that order. More than kMaxColumns columns throws std::invalid_argument.
CurveIndex::CurveIndex(QStringList fixed, QStringList wildcard)
    : fixed_(std::move(fixed)), wildcard_(std::move(wildcard)) {
  if (fixed_.size() + wildcard_.size() > kMaxColumns) throw std::invalid_argument("Too many key columns");
  columns_.resize(static_cast<size_t>(fixed_.size() + wildcard_.size()));
}

QString CurveIndex::Describe(const RowKey& key) const {
  QStringList values;
  for (size_t i = 0; i < columns_.size(); ++i) values << columns_[i].Text(key[i]);
  return table_ + QLatin1Char(' ') + values.join(QLatin1Char('/'));
}

int CurveIndex::FixedCode(int column, const QString& value) const {
  return columns_[static_cast<size_t>(column)].Code(value);
}

// The wildcard columns come after the fixed ones in columns_. "*" itself has one candidate only.
// Otherwise the candidates are ordered as a descending sort orders them: for "H1" the exact value
// and then "*", for "" first "*" and then the exact value. Either one is kNone when no row holds
// it.
CurveIndex::Choice CurveIndex::WildcardChoice(int column, const QString& value) const {
  const KeyColumn& c = columns_[static_cast<size_t>(fixed_.size() + column)];
  const QByteArray utf8 = value.toUtf8();
  const std::string_view v(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  const int exact = c.Code(v);
  if (v == "*") return {exact, kNone};
  const int star = c.Code(std::string_view("*"));
  return KeyColumn::AfterWildcard(v) ? Choice{exact, star} : Choice{star, exact};
}

// Linear probing that stops at an empty slot or at the matching key. The loop ends because
// AddToTable keeps at least half of the slots empty, and the slot count is a power of two, so the
// mask wraps the index.
int CurveIndex::RowOf(const RowKey& key) const {
  if (slots_.empty()) return -1;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = HashOf(key) & mask;; at = (at + 1) & mask) {
    const int row = slots_[at];
    if (row < 0 || rows_[static_cast<size_t>(row)].key == key) return row;
  }
}

void CurveIndex::AddToTable(int row) {
  // Grows once the rows would fill more than half of the slots. At row 32 with 64 slots, for
  // example, the table grows to 128 slots and re-adds rows 0…31 before placing row 32. Those
  // re-adds fit without growing again.
  if (static_cast<std::size_t>(row + 1) * 2 > slots_.size()) {
    // Twice the rows at least, so a probe soon meets an empty slot.
    slots_.assign(std::max<std::size_t>(64, slots_.size() * 2), -1);
    for (int r = 0; r < row; ++r) AddToTable(r);
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = HashOf(rows_[static_cast<size_t>(row)].key) & mask;
  while (slots_[at] >= 0) at = (at + 1) & mask;
  slots_[at] = row;
}

// The key texts get their codes through Add, so every value read becomes known to its column. A
// second row whose key folds to the same codes is skipped, so the first row read is kept.
void CurveIndex::Load(const session::Connection& db, const QString& table, const session::Where& where) {
  if (!rows_.empty()) throw std::logic_error("A curve index is loaded once");
  QStringList columns;
  for (const QString& c : fixed_ + wildcard_) columns << session::QuoteIdent(c);
  session::RowReader q(db,
                       QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                           QStringLiteral(", HMAX, HMIN, HVECTOR, INTERVALS FROM ") + session::QuoteIdent(table) +
                           where.sql(),
                       where.values());
  const int keys = static_cast<int>(columns.size());
  table_ = table;
  while (q.next()) {
    Row r;
    r.key.fill(kNone);
    for (int i = 0; i < keys; ++i) r.key[static_cast<size_t>(i)] = columns_[static_cast<size_t>(i)].Add(q.text(i));
    if (RowOf(r.key) >= 0) continue;
    r.hmax = static_cast<float>(q.number(keys));
    r.hmin = static_cast<float>(q.number(keys + 1));
    const std::span<const std::uint8_t> bytes = q.bytes(keys + 2);
    r.codesAt = codes_.size();
    r.codeCount = bytes.size();
    codes_.insert(codes_.end(), bytes.begin(), bytes.end());
    r.intervals = static_cast<int>(q.integer(keys + 3));
    // An empty curve column is only flagged here. The error comes from Find, so a bad row fails
    // only when it is looked up.
    for (int i = keys; i < keys + 4; ++i) r.empty = r.empty || q.isNull(i);
    rows_.push_back(r);
    AddToTable(static_cast<int>(rows_.size()) - 1);
  }
  // Room for every row's values, made once so that curves handed out stay in place.
  std::size_t room = 0;
  // The clamp bounds each row's room even for a bad INTERVALS value, which the decode then
  // rejects. values_ is never resized after this, so the spans that Find returns stay valid.
  for (Row& r : rows_) {
    r.valuesAt = room;
    room += static_cast<std::size_t>(std::clamp(r.intervals, 0, session::MaxHVectorIntervals));
  }
  values_.resize(room);
}

// A fixed code of kNone means that no row can match. Bit n−1−i selects column i's second
// candidate, so the first column decides first: with two wildcard columns the order is (first,
// first), (first, second), (second, first), (second, second). A combination that uses a kNone
// candidate is skipped.
std::span<const float> CurveIndex::Find(std::span<const int> fixedCodes, std::span<const Choice> choices) {
  RowKey key;
  key.fill(kNone);
  for (size_t i = 0; i < fixedCodes.size(); ++i) {
    if (fixedCodes[i] == kNone) return {};
    key[i] = fixedCodes[i];
  }
  const size_t n = choices.size();
  // Combinations in preference order: the first column's first candidate before its second, and
  // so on; a bit set in `combo` picks the second candidate of its column.
  for (unsigned combo = 0; combo < (1u << n); ++combo) {
    bool valid = true;
    for (size_t i = 0; i < n && valid; ++i) {
      const bool second = (combo >> (n - 1 - i)) & 1u;
      const int code = second ? choices[i].second : choices[i].first;
      valid = code != kNone;
      key[fixedCodes.size() + i] = code;
    }
    if (!valid) continue;
    const int found = RowOf(key);
    if (found < 0) continue;
    Row& r = rows_[static_cast<size_t>(found)];
    const std::span<float> values(values_.data() + r.valuesAt,
                                  static_cast<size_t>(std::clamp(r.intervals, 0, session::MaxHVectorIntervals)));
    // Each row is decoded at most once, and later lookups return the same span. A row with an
    // empty column throws each time it is found, because its decoded flag is never set.
    if (!r.decoded) {
      if (r.empty)
        throw DbError(QStringLiteral("The stored day curve of %1 has an empty column.").arg(Describe(r.key)));
      if (!session::DecodeHVectorInto(r.hmax, r.hmin,
                                      std::span<const std::uint8_t>(codes_).subspan(r.codesAt, r.codeCount),
                                      r.intervals, values))
        throw DamagedCurve(Describe(r.key), r.intervals, static_cast<qsizetype>(r.codeCount));
      r.decoded = true;
    }
    return values;
  }
  return {};
}

// Works out the codes again on every call. Callers that look up many keys can keep the codes and
// use the span overload.
std::span<const float> CurveIndex::Find(const QStringList& fixedValues, const QStringList& wildcardValues) {
  std::vector<int> fixed;
  for (int i = 0; i < fixedValues.size(); ++i) fixed.push_back(FixedCode(i, fixedValues[i]));
  std::vector<Choice> choices;
  for (int i = 0; i < wildcardValues.size(); ++i) choices.push_back(WildcardChoice(i, wildcardValues[i]));
  return Find(fixed, choices);
}

}  // namespace kw::model::detail
