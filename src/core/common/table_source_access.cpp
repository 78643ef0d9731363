// Access files through libmdb, read-only.
//
// libmdb hands every bound value over as text, and its date text is wrong outside 1900 to 9999;
// numbers and dates are therefore read from the row's own bytes, which libmdb leaves in its page
// buffer after fetching the row. Texts and memos are taken as libmdb converts them (UTF-8).
#include "common/table_source.h"

#ifdef KWENTRA_HAVE_LIBMDB
// glib must come first: the libmdb header includes it inside its extern "C" block.
#include <glib.h>
#include <mdbtools.h>
#endif

#include <QDateTime>
#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <vector>

namespace kw::common {

#ifdef KWENTRA_HAVE_LIBMDB

namespace {

// The longest text or memo value read whole; a longer one is refused rather than cut.
constexpr size_t kBindSize = 4 * 1024 * 1024;

// An Access date: days since 30 December 1899, the fraction the time of day. Before that day the
// whole days count back while the fraction still counts forward (-1.25 is 29 December, 06:00).
QDateTime AccessDateTime(double value) {
  double days = std::trunc(value);
  qint64 seconds = std::llround(std::fabs(value - days) * 86400.0);
  if (seconds >= 86400) {
    seconds -= 86400;
    days += 1;
  }
  const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
  return QDateTime(date, QTime(0, 0).addSecs(static_cast<int>(seconds)), Qt::UTC);
}

class AccessTableSource : public TableSource {
 public:
  explicit AccessTableSource(const QString& path) : path_(path) {
    mdb_ = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb_) throw TableSourceError(QStringLiteral("Cannot open the Access database %1.").arg(path));
    if (!mdb_read_catalog(mdb_, MDB_TABLE)) {
      mdb_close(mdb_);
      throw TableSourceError(QStringLiteral("Cannot read the tables of the Access database %1.").arg(path));
    }
    mdb_set_bind_size(mdb_, kBindSize);
    mdb_set_boolean_fmt_numbers(mdb_);
  }
  ~AccessTableSource() override { mdb_close(mdb_); }
  AccessTableSource(const AccessTableSource&) = delete;
  AccessTableSource& operator=(const AccessTableSource&) = delete;

  QString Path() const override { return path_; }

  QStringList Tables() const override {
    QStringList names;
    for (MdbCatalogEntry* e : UserTables()) names << QString::fromUtf8(e->object_name);
    return names;
  }

  QStringList Columns(const QString& table) const override {
    const TableDef t = ReadTable(table);
    QStringList names;
    for (unsigned i = 0; i < t->num_cols; ++i) names << QString::fromUtf8(Column(t.get(), i)->name);
    return names;
  }

  void ReadRows(const QString& table, const QStringList& columns,
                const std::function<bool(const QVariantList&)>& row) const override {
    const TableDef t = ReadTable(table);
    std::vector<MdbColumn*> wanted;
    std::vector<int> numbers;  // from 1, as libmdb binds them
    for (const QString& name : columns) {
      unsigned i = 0;
      while (i < t->num_cols && QString::fromUtf8(Column(t.get(), i)->name).compare(name, Qt::CaseInsensitive) != 0)
        ++i;
      if (i == t->num_cols) throw TableSourceError(MissingColumnText(table, name));
      wanted.push_back(Column(t.get(), i));
      numbers.push_back(static_cast<int>(i) + 1);
    }
    // Values libmdb gives as text are bound; the others are read from the row's bytes.
    std::vector<std::vector<char>> buffers(wanted.size());
    std::vector<int> lengths(wanted.size(), 0);
    mdb_rewind_table(t.get());
    for (size_t k = 0; k < wanted.size(); ++k) {
      if (!BoundAsText(wanted[k]->col_type)) continue;
      buffers[k].resize(kBindSize);
      mdb_bind_column(t.get(), numbers[k], buffers[k].data(), &lengths[k]);
    }
    QVariantList values(static_cast<qsizetype>(wanted.size()));
    while (mdb_fetch_row(t.get())) {
      for (size_t k = 0; k < wanted.size(); ++k)
        values[static_cast<qsizetype>(k)] = Value(table, wanted[k], buffers[k], lengths[k]);
      if (!row(values)) return;
    }
  }

 private:
  using TableDef = std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)>;

  static MdbColumn* Column(MdbTableDef* t, unsigned i) {
    return static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
  }

  static bool BoundAsText(int type) {
    return type == MDB_TEXT || type == MDB_MEMO || type == MDB_BOOL || type == MDB_NUMERIC || type == MDB_REPID;
  }

  std::vector<MdbCatalogEntry*> UserTables() const {
    std::vector<MdbCatalogEntry*> tables;
    for (unsigned i = 0; i < mdb_->num_catalog; ++i) {
      auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
      if (e->object_type == MDB_TABLE && !mdb_is_system_table(e)) tables.push_back(e);
    }
    return tables;
  }

  TableDef ReadTable(const QString& table) const {
    for (MdbCatalogEntry* e : UserTables()) {
      if (QString::fromUtf8(e->object_name).compare(table, Qt::CaseInsensitive) != 0) continue;
      TableDef t(mdb_read_table(e), mdb_free_tabledef);
      if (!t || !mdb_read_columns(t.get()))
        throw TableSourceError(QStringLiteral("The table %1 of %2 cannot be read.").arg(table, path_));
      return t;
    }
    throw TableSourceError(MissingTableText(path_, table));
  }

  QVariant Value(const QString& table, const MdbColumn* c, const std::vector<char>& bound, int length) const {
    if (BoundAsText(c->col_type)) {
      if (static_cast<size_t>(length) + 1 >= kBindSize)
        throw TableSourceError(QStringLiteral("A value of column %1 in table %2 is too long to be read.")
                                   .arg(QString::fromUtf8(c->name), table));
      const QString text = QString::fromUtf8(bound.data(), length);
      if (c->col_type == MDB_BOOL) return text.toLongLong();
      if (c->col_type == MDB_NUMERIC && !text.isEmpty())
        return QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
      // An empty bound text is how libmdb gives a missing value, and an empty text alike.
      return text;
    }
    if (c->cur_value_len == 0) return {};
    void* page = mdb_->pg_buf;
    const int at = c->cur_value_start;
    switch (c->col_type) {
      case MDB_BYTE:
        return static_cast<qlonglong>(mdb_get_byte(page, at));
      case MDB_INT:
        return static_cast<qlonglong>(mdb_get_int16(page, at));
      case MDB_LONGINT:
        return static_cast<qlonglong>(mdb_get_int32(page, at));
      case MDB_FLOAT:
        return static_cast<double>(mdb_get_single(page, at));
      case MDB_DOUBLE:
        return mdb_get_double(page, at);
      case MDB_DATETIME:
        return AccessDateTime(mdb_get_double(page, at));
      case MDB_MONEY: {
        // Ten-thousandths of a unit in 64 bits.
        qint64 units = 0;
        std::memcpy(&units, mdb_->pg_buf + at, sizeof units);
        return static_cast<double>(qFromLittleEndian(units)) / 10000.0;
      }
      default:
        // Pictures, attachments and other binary values are not read.
        return {};
    }
  }

  QString path_;
  MdbHandle* mdb_ = nullptr;
};

}  // namespace

std::unique_ptr<TableSource> OpenAccessTableSource(const QString& path) {
  return std::make_unique<AccessTableSource>(path);
}

#else

std::unique_ptr<TableSource> OpenAccessTableSource(const QString& path) {
  throw TableSourceError(
      QStringLiteral("The Access database %1 cannot be read: this build reads no Access files.").arg(path));
}

#endif

}  // namespace kw::common
