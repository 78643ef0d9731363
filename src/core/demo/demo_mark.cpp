#include "demo/demo_mark.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>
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

struct Digests {
  std::int32_t fingerprint = 0;  // the mark's: tables, columns and rows
  std::uint64_t content = 0;     // the same, and every definition of the schema
};

// A fingerprint of everything the database `schema` holds: each table's name and columns, and its
// rows whatever their order (a sum of the rows' own hashes), so that a row changed, added or taken
// away changes it; and a digest of the same with the definitions of its tables and indexes.
Digests ContentDigests(const session::Connection& db, const QString& schema) {
  const QString in = session::QuoteIdent(schema) + u'.';
  QStringList tables;
  {
    QSqlQuery q = db.query(QStringLiteral("SELECT name FROM ") + in +
                           QStringLiteral("sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                                          "ESCAPE '\\' ORDER BY name"));
    while (q.next()) tables << q.value(0).toString();
  }
  Hash all;
  for (const QString& table : tables) {
    all.Add(table);
    int columns = 0;
    QSqlQuery c =
        db.query(QStringLiteral("PRAGMA ") + in + QStringLiteral("table_info(") + session::QuoteIdent(table) + u')');
    while (c.next()) {
      int size = 0;
      const session::ColumnType type = session::ColumnTypeOfSql(c.value(2).toString(), &size);
      all.Add(c.value(1).toString());
      all.Add(session::SqlTypeName(type, size));
      ++columns;
    }
    std::uint64_t rows = 0, count = 0;
    QSqlQuery q = db.query(QStringLiteral("SELECT * FROM ") + in + session::QuoteIdent(table));
    while (q.next()) {
      Hash row;
      for (int i = 0; i < columns; ++i) row.Add(q.value(i));
      rows += row.Value();
      ++count;
    }
    all.Add(count);
    all.Add(rows);
  }
  const std::uint64_t h = all.Value();
  const auto folded = static_cast<std::uint32_t>(h ^ (h >> 32));
  Hash definitions = all;
  QSqlQuery q = db.query(QStringLiteral("SELECT type, name, tbl_name, sql FROM ") + in +
                         QStringLiteral("sqlite_master ORDER BY type, name"));
  while (q.next()) {
    for (int i = 0; i < 4; ++i) definitions.Add(q.value(i));
  }
  return {static_cast<std::int32_t>(folded == 0 ? 1 : folded), definitions.Value()};
}

QString Pragma(const QString& schema, const char* name) {
  return QStringLiteral("PRAGMA ") + session::QuoteIdent(schema) + u'.' + QString::fromLatin1(name);
}

}  // namespace

void MarkAsDemoFile(session::Connection& db) {
  // The header's two fields take a literal number only; both are the program's own.
  db.exec(QStringLiteral("PRAGMA application_id = %1").arg(kDemoApplicationId));
  db.exec(QStringLiteral("PRAGMA user_version = %1").arg(ContentDigests(db, QStringLiteral("main")).fingerprint));
}

std::uint64_t DemoContentDigest(const session::Connection& db, const QString& schema) {
  return ContentDigests(db, schema).content;
}

bool HoldsWhatTheDemoWrote(const session::Connection& db, const QString& schema) {
  if (db.scalar(Pragma(schema, "application_id")).toInt() != kDemoApplicationId) return false;
  return db.scalar(Pragma(schema, "user_version")).toInt() == ContentDigests(db, schema).fingerprint;
}

DemoFileMark ReadDemoFileMark(const QString& path) { return ReadDemoFileState(path).Mark; }

DemoFileState ReadDemoFileState(const QString& path) {
  const QFileInfo info(path);
  if (info.exists() && !info.isFile()) return {DemoFileMark::NotAFile};
  {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {DemoFileMark::Unopened, 0, f.errorString()};
    // An empty file is an empty database.
    const QByteArray head = f.read(16);
    if (!head.isEmpty() && head != QByteArray("SQLite format 3\0", 16)) return {DemoFileMark::Unreadable};
  }
  try {
    session::Connection db(QStringLiteral("demo-mark"));
    db.openReadOnly(path);
    // The mark and the content of one state of the file.
    session::TransactionScope reading(db);
    const QString main = QStringLiteral("main");
    const bool marked = db.scalar(Pragma(main, "application_id")).toInt() == kDemoApplicationId;
    const int fingerprint = db.scalar(Pragma(main, "user_version")).toInt();
    const Digests d = ContentDigests(db, main);
    const DemoFileMark mark = !marked                        ? DemoFileMark::None
                              : fingerprint == d.fingerprint ? DemoFileMark::Unchanged
                                                             : DemoFileMark::Changed;
    return {mark, d.content};
  } catch (const session::DbError& e) {
    if (session::InUseByAnotherProgram(e)) return {DemoFileMark::InUse};
    return {DemoFileMark::Unopened, 0, e.description()};
  }
}

}  // namespace kw::demo
