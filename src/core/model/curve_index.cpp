#include "model/curve_index.h"

#include <QSqlQuery>

#include "session/hvector.h"

namespace kw::model::detail {

using session::DbError;

namespace {

const QChar kSeparator(0x1f);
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

void CurveIndex::Load(const session::Connection& db, const QString& table, const session::Where& where) {
  QStringList columns;
  for (const QString& c : fixed_ + wildcard_) columns << session::QuoteIdent(c);
  QSqlQuery q = db.query(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                             QStringLiteral(", HMAX, HMIN, HVECTOR, INTERVALS FROM ") + session::QuoteIdent(table) +
                             where.sql(),
                         where.values());
  const int keys = static_cast<int>(columns.size());
  while (q.next()) {
    QStringList values;
    for (int i = 0; i < keys; ++i) values << session::TextOf(q.value(i));
    const QString key = FoldCase(values.join(kSeparator));
    if (byKey_.contains(key)) continue;
    Row r;
    r.hmax = q.value(keys).toFloat();
    r.hmin = q.value(keys + 1).toFloat();
    r.codes = q.value(keys + 2).toByteArray();
    r.intervals = session::IsNull(q.value(keys + 3)) ? 0 : q.value(keys + 3).toInt();
    r.where = table + QLatin1Char(' ') + values.join(QLatin1Char('/'));
    byKey_.insert(key, static_cast<int>(rows_.size()));
    rows_.push_back(std::move(r));
  }
}

const std::vector<float>* CurveIndex::Find(const QStringList& fixedValues, const QStringList& wildcardValues) {
  // For each wildcard column the candidate values in the order a descending sort gives them.
  const int n = static_cast<int>(wildcardValues.size());
  std::vector<std::array<QString, 2>> choices;
  std::vector<int> choiceCount;
  for (const QString& v : wildcardValues) {
    const QString folded = FoldCase(v);
    if (folded == kWildcard) {
      choices.push_back({folded, folded});
      choiceCount.push_back(1);
    } else if (folded > kWildcard) {
      choices.push_back({folded, kWildcard});
      choiceCount.push_back(2);
    } else {
      choices.push_back({kWildcard, folded});
      choiceCount.push_back(2);
    }
  }
  const QString head = FoldCase(fixedValues.join(kSeparator));
  for (int combo = 0; combo < (1 << n); ++combo) {
    QString key = head;
    bool valid = true;
    for (int i = 0; i < n; ++i) {
      const int pick = (combo >> (n - 1 - i)) & 1;
      if (pick >= choiceCount[static_cast<size_t>(i)]) {
        valid = false;
        break;
      }
      if (!key.isEmpty() || i > 0 || !fixedValues.isEmpty()) key += kSeparator;
      key += choices[static_cast<size_t>(i)][static_cast<size_t>(pick)];
    }
    if (!valid) continue;
    const auto it = byKey_.constFind(key);
    if (it == byKey_.constEnd()) continue;
    Row& r = rows_[static_cast<size_t>(*it)];
    if (!r.values) r.values = DecodeStoredCurve(r.hmax, r.hmin, r.codes, r.intervals, r.where);
    return &*r.values;
  }
  return nullptr;
}

}  // namespace kw::model::detail
