#include "model/curve_index.h"

#include <QSqlQuery>
#include <stdexcept>

#include "session/hvector.h"

namespace kw::model::detail {

using session::DbError;

namespace {

const QString kWildcard = QStringLiteral("*");

}  // namespace

QString FoldCase(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
  }
  return out;
}

std::vector<float> DecodeStoredCurve(float hmax, float hmin, const QByteArray& codes, int intervals,
                                     const QString& where) {
  std::optional<std::vector<float>> values = session::DecodeHVector(hmax, hmin, codes, intervals);
  if (!values) {
    throw DbError(QStringLiteral("The stored day curve of %1 is damaged (INTERVALS %2, %3 bytes).")
                      .arg(where)
                      .arg(intervals)
                      .arg(codes.size()));
  }
  return std::move(*values);
}

std::vector<float> DecodeStoredCurve(const QSqlQuery& q, int first, const QString& where) {
  for (int i = first; i < first + 4; ++i) {
    if (session::IsNull(q.value(i))) throw DbError(QStringLiteral("Invalid use of Null"));
  }
  return DecodeStoredCurve(q.value(first).toFloat(), q.value(first + 1).toFloat(), q.value(first + 2).toByteArray(),
                           q.value(first + 3).toInt(), where);
}

session::RowWrite WriteCurveRow(session::Connection& db, const QString& table, const session::Where& search,
                                const session::ColumnValues& keys, std::span<const float> values, bool overwrite,
                                const session::ColumnValues& extra) {
  const session::PackedCurve c = session::EncodeHVector(values);
  const session::ColumnValues curve = session::Joined({{QStringLiteral("HMAX"), c.hmax},
                                                       {QStringLiteral("HMIN"), c.hmin},
                                                       {QStringLiteral("HVECTOR"), c.codes},
                                                       {QStringLiteral("INTERVALS"), c.intervals}},
                                                      extra);
  return session::InsertOrOverwrite(db, table, search, session::Joined(keys, curve),
                                    overwrite ? std::optional(curve) : std::nullopt);
}

size_t CurveIndex::RowKeyHash::operator()(const RowKey& k) const noexcept {
  size_t h = 1469598103934665603ull;
  for (const int v : k) h = (h ^ static_cast<size_t>(v + 2)) * 1099511628211ull;
  return h;
}

CurveIndex::CurveIndex(QStringList fixed, QStringList wildcard)
    : fixed_(std::move(fixed)), wildcard_(std::move(wildcard)) {
  if (fixed_.size() + wildcard_.size() > kMaxColumns) throw std::invalid_argument("Too many key columns");
  codes_.resize(static_cast<size_t>(fixed_.size() + wildcard_.size()));
  texts_.resize(codes_.size());
}

QString CurveIndex::Describe(const RowKey& key) const {
  QStringList values;
  for (size_t i = 0; i < codes_.size(); ++i) values << texts_[i][static_cast<size_t>(key[i])];
  return table_ + QLatin1Char(' ') + values.join(QLatin1Char('/'));
}

int CurveIndex::Code(int column, const QString& value) const {
  return codes_[static_cast<size_t>(column)].value(FoldCase(value), kNone);
}

int CurveIndex::FixedCode(int column, const QString& value) const { return Code(column, value); }

CurveIndex::Choice CurveIndex::WildcardChoice(int column, const QString& value) const {
  const int c = static_cast<int>(fixed_.size()) + column;
  const QString folded = FoldCase(value);
  const int exact = Code(c, folded);
  if (folded == kWildcard) return {exact, kNone};
  const int star = Code(c, kWildcard);
  return folded > kWildcard ? Choice{exact, star} : Choice{star, exact};
}

void CurveIndex::Load(const session::Connection& db, const QString& table, const session::Where& where) {
  QStringList columns;
  for (const QString& c : fixed_ + wildcard_) columns << session::QuoteIdent(c);
  QSqlQuery q =
      db.query(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                   QStringLiteral(", HMAX, HMIN, HVECTOR, INTERVALS FROM ") + session::QuoteIdent(table) + where.sql(),
               where.values());
  const int keys = static_cast<int>(columns.size());
  table_ = table;
  while (q.next()) {
    RowKey key;
    key.fill(kNone);
    for (int i = 0; i < keys; ++i) {
      const QString v = session::TextOf(q.value(i));
      QHash<QString, int>& codes = codes_[static_cast<size_t>(i)];
      const QString folded = FoldCase(v);
      const auto found = codes.constFind(folded);
      int code = static_cast<int>(codes.size());
      if (found == codes.constEnd()) {
        codes.insert(folded, code);
        texts_[static_cast<size_t>(i)].push_back(v);
      } else {
        code = *found;
      }
      key[static_cast<size_t>(i)] = code;
    }
    if (byKey_.count(key)) continue;
    Row r;
    r.hmax = q.value(keys).toFloat();
    r.hmin = q.value(keys + 1).toFloat();
    r.codes = q.value(keys + 2).toByteArray();
    r.intervals = session::IsNull(q.value(keys + 3)) ? 0 : q.value(keys + 3).toInt();
    for (int i = keys; i < keys + 4; ++i) r.empty = r.empty || session::IsNull(q.value(i));
    r.key = key;
    byKey_.emplace(key, static_cast<int>(rows_.size()));
    rows_.push_back(std::move(r));
  }
}

const std::vector<float>* CurveIndex::Find(std::span<const int> fixedCodes, std::span<const Choice> choices) {
  RowKey key;
  key.fill(kNone);
  for (size_t i = 0; i < fixedCodes.size(); ++i) {
    if (fixedCodes[i] == kNone) return nullptr;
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
    const auto it = byKey_.find(key);
    if (it == byKey_.end()) continue;
    Row& r = rows_[static_cast<size_t>(it->second)];
    if (r.empty) throw DbError(QStringLiteral("The stored day curve of %1 has an empty column.").arg(Describe(r.key)));
    if (!r.values) r.values = DecodeStoredCurve(r.hmax, r.hmin, r.codes, r.intervals, Describe(r.key));
    return &*r.values;
  }
  return nullptr;
}

const std::vector<float>* CurveIndex::Find(const QStringList& fixedValues, const QStringList& wildcardValues) {
  std::vector<int> fixed;
  for (int i = 0; i < fixedValues.size(); ++i) fixed.push_back(FixedCode(i, fixedValues[i]));
  std::vector<Choice> choices;
  for (int i = 0; i < wildcardValues.size(); ++i) choices.push_back(WildcardChoice(i, wildcardValues[i]));
  return Find(fixed, choices);
}

}  // namespace kw::model::detail
