#include "demo/demo_mark.h"

#include <QSqlQuery>
#include <QtGlobal>
#include <cstdint>
#include <cstring>

#include "session/database.h"

namespace kw::demo {

namespace {

// "KwDm": the header's application id of a file the demo wrote.
constexpr std::int32_t kDemoApplicationId = 0x4B77446D;

// 64-bit FNV-1a.
class Hash {
 public:
  void Add(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h_ = (h_ ^ p[i]) * 0x100000001B3ULL;
  }
  void Add(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    Add(static_cast<std::uint64_t>(bytes.size()));
    Add(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
  void Add(std::uint64_t v) { Add(&v, sizeof v); }
  // A value as the database holds it: its kind and its bytes, so that 1, 1.0 and "1" differ.
  void Add(const QVariant& v) {
    if (v.isNull()) return Add(std::uint64_t{0});
    switch (v.typeId()) {
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::UInt:
      case QMetaType::ULongLong:
        Add(std::uint64_t{1});
        return Add(static_cast<std::uint64_t>(v.toLongLong()));
      case QMetaType::Double: {
        const double d = v.toDouble();
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        Add(std::uint64_t{2});
        return Add(bits);
      }
      case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        Add(std::uint64_t{3});
        Add(static_cast<std::uint64_t>(b.size()));
        return Add(b.constData(), static_cast<std::size_t>(b.size()));
      }
      default:
        Add(std::uint64_t{4});
        return Add(v.toString());
    }
  }
  std::uint64_t Value() const { return h_; }

 private:
  std::uint64_t h_ = 0xCBF29CE484222325ULL;
};

// A fingerprint of everything the database holds: each table's name and columns, and its rows
// whatever their order (a sum of the rows' own hashes), so that a row changed, added or taken away
// changes it.
std::int32_t ContentFingerprint(const session::Connection& db) {
  Hash all;
  for (const QString& table : db.tables()) {
    all.Add(table);
    const std::vector<session::ColumnInfo> columns = db.columns(table);
    for (const session::ColumnInfo& c : columns) {
      all.Add(c.name);
      all.Add(session::SqlTypeName(c.type, c.size));
    }
    std::uint64_t rows = 0, count = 0;
    QSqlQuery q = db.query(QStringLiteral("SELECT * FROM ") + session::QuoteIdent(table));
    while (q.next()) {
      Hash row;
      for (int i = 0; i < static_cast<int>(columns.size()); ++i) row.Add(q.value(i));
      rows += row.Value();
      ++count;
    }
    all.Add(count);
    all.Add(rows);
  }
  const std::uint64_t h = all.Value();
  const auto folded = static_cast<std::uint32_t>(h ^ (h >> 32));
  return static_cast<std::int32_t>(folded == 0 ? 1 : folded);
}

}  // namespace

void MarkAsDemoFile(session::Connection& db) {
  // The header's two fields take a literal number only; both are the program's own.
  db.exec(QStringLiteral("PRAGMA application_id = %1").arg(kDemoApplicationId));
  db.exec(QStringLiteral("PRAGMA user_version = %1").arg(ContentFingerprint(db)));
}

DemoFileMark ReadDemoFileMark(const QString& path) {
  try {
    session::Connection db(QStringLiteral("demo-mark"));
    db.openReadOnly(path);
    if (db.scalar(QStringLiteral("PRAGMA application_id")).toInt() != kDemoApplicationId) return DemoFileMark::None;
    const int fingerprint = db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
    return fingerprint == ContentFingerprint(db) ? DemoFileMark::Unchanged : DemoFileMark::Changed;
  } catch (const session::DbError&) {
    return DemoFileMark::Unreadable;
  }
}

}  // namespace kw::demo
