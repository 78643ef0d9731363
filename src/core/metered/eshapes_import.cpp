/*
 * Imports eShapes load-shape databases into the metered database, with their climate stations and
 * customer types in the main database. OpenShapeTables picks a reader from the file's first bytes:
 * SQLite always, Access only when built with libmdb. Both readers serve the import through one
 * interface of column lists and row callbacks. ImportEShapes reads the small id tables into
 * hashes, reads RegShapes once to decide the date order, then reads it again inside transactions
 * on both databases. It writes a shape's customer and class whenever the shape differs from the
 * row before, and stores each row as a day of 24 hours. Any failure, or a refusal to save, rolls
 * back both; the metered database commits before the main one.
 */
#include "metered/eshapes_import.h"

#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <cmath>
#include <limits>

#include "metered/import_commands.h"
#include "metered/import_pipeline.h"
#include "session/busy.h"
#include "session/dates.h"
#include "session/locale_text.h"
#include "session/metered_writers.h"
#include "session/model_writers.h"
#include "session/number_text.h"
#include "session/text.h"

#ifdef KWENTRA_HAVE_LIBMDB
#include <mdbtools.h>
#endif

namespace kw::metered {

using session::DbError;

namespace {

// Country and tariff given to every imported shape's customer, customer type and class.
const QString kCountry = QStringLiteral("US");
const QString kTariff = QStringLiteral("UNKNOWN");

// Used by both readers, so a missing table is refused naming the file it was sought in.
QString MissingTable(const QString& path, const QString& table) {
  return QStringLiteral("The database %1 has no table %2.").arg(path, table);
}

// ---- SQLite files

class SqliteTables : public ShapeTables {
 public:
  // The table is checked before any query, so a missing table throws a DbError that names the file
  // rather than failing inside the query.
  explicit SqliteTables(const QString& path) { db_.open(path); }
  QString Path() const override { return db_.path(); }
  QStringList Columns(const QString& table) const override {
    if (!db_.hasTable(table)) throw DbError(MissingTable(Path(), table));
    QStringList out;
    for (const session::ColumnInfo& c : db_.columns(table)) out << c.name;
    return out;
  }
  void ReadRows(const QString& table, const QStringList& columns,
                const std::function<bool(const QVariantList&)>& row) const override {
    if (!db_.hasTable(table)) throw DbError(MissingTable(Path(), table));
    QStringList quoted;
    for (const QString& c : columns) quoted << session::QuoteIdent(c);
    // Quoting lets columns with spaces or reserved words be selected. Values reach `row` in the
    // order of `columns`, and a callback returning false ends the read early.
    QSqlQuery q = db_.query(QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                            session::QuoteIdent(table));
    QVariantList values;
    while (q.next()) {
      values.clear();
      for (int i = 0; i < columns.size(); ++i) values << q.value(i);
      if (!row(values)) break;
    }
  }

 private:
  session::Connection db_;
};

#ifdef KWENTRA_HAVE_LIBMDB
// ---- Access files, read only

class AccessTables : public ShapeTables {
 public:
  // Only the catalog of tables is read. A throwing constructor runs no destructor, so the handle
  // is closed here before the DbError.
  explicit AccessTables(const QString& path) : path_(path) {
    mdb_ = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb_ || !mdb_read_catalog(mdb_, MDB_TABLE)) {
      if (mdb_) mdb_close(mdb_);
      throw DbError(QStringLiteral("The file %1 cannot be read as an Access database.").arg(path));
    }
    // Date cells then come as text in year, month, day order rather than in a locale's order.
    mdb_set_date_fmt(mdb_, "%Y-%m-%d %H:%M:%S");
  }
  ~AccessTables() override { mdb_close(mdb_); }
  QString Path() const override { return path_; }

  QStringList Columns(const QString& table) const override {
    Table t(*this, table);
    QStringList out;
    for (unsigned i = 0; i < t.def->num_cols; ++i)
      out << QString::fromUtf8(static_cast<MdbColumn*>(g_ptr_array_index(t.def->columns, i))->name);
    return out;
  }

  void ReadRows(const QString& table, const QStringList& columns,
                const std::function<bool(const QVariantList&)>& row) const override {
    Table t(*this, table);
    // Each requested column gets its own buffer of MDB_BIND_SIZE bytes and a length;
    // mdb_bind_column counts columns from 1, hence `found + 1`.
    std::vector<std::vector<char>> buffers(static_cast<std::size_t>(columns.size()), std::vector<char>(MDB_BIND_SIZE));
    std::vector<int> lengths(static_cast<std::size_t>(columns.size()));
    for (qsizetype c = 0; c < columns.size(); ++c) {
      int found = -1;
      // Names match ignoring case; where two columns differ only in case, the later one is bound.
      for (unsigned i = 0; i < t.def->num_cols; ++i) {
        if (QString::fromUtf8(static_cast<MdbColumn*>(g_ptr_array_index(t.def->columns, i))->name)
                .compare(columns[c], Qt::CaseInsensitive) == 0)
          found = static_cast<int>(i);
      }
      if (found < 0) throw DbError(QStringLiteral("The table %1 has no column %2.").arg(table, columns[c]));
      mdb_bind_column(t.def, found + 1, buffers[static_cast<std::size_t>(c)].data(),
                      &lengths[static_cast<std::size_t>(c)]);
    }
    mdb_rewind_table(t.def);
    QVariantList values;
    while (mdb_fetch_row(t.def)) {
      values.clear();
      // Every value arrives as text, so DayOf never takes the typed date branches for Access
      // files. A length of 0 or below gives an empty text, which the import takes for an empty
      // cell.
      for (std::size_t c = 0; c < buffers.size(); ++c)
        values << QString::fromUtf8(buffers[c].data(), lengths[c] > 0 ? lengths[c] : 0);
      if (!row(values)) break;
    }
  }

 private:
  // A table definition with its columns, freed at the end of its use.
  struct Table {
    // The first catalog table whose name matches, ignoring case, is read; if none matches, `def`
    // stays null and the constructor throws.
    Table(const AccessTables& a, const QString& name) {
      for (unsigned i = 0; !def && i < a.mdb_->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(a.mdb_->catalog, i));
        if (entry->object_type == MDB_TABLE &&
            QString::fromUtf8(entry->object_name).compare(name, Qt::CaseInsensitive) == 0)
          def = mdb_read_table(entry);
      }
      if (!def) throw DbError(MissingTable(a.path_, name));
      mdb_read_columns(def);
    }
    ~Table() { mdb_free_tabledef(def); }
    MdbTableDef* def = nullptr;
  };
  QString path_;
  MdbHandle* mdb_ = nullptr;
};
#endif

// The row of one shape, or region, or segment, by its key.
struct ShapeIndex {
  // The text fields come trimmed except `desc`, which keeps its blanks; the two ids come through
  // Whole.
  QString sectId, segId, desc;
  long long regId = 0, protoId = 0;
};
struct Region {
  QString name, marketId;
};
struct Segment {
  QString name, sectId;
};

// Every key and id is compared after trimming, so " 12" and "12" name the same row.
QString Text(const QVariant& v) { return session::TrimBlanks(session::TextOf(v)); }

// An error of the import, as the line message shows it.
DbError Failure(const QString& what) { return DbError(what); }

// An id of the eShapes tables that is a number (RegID, ProtoID): a whole number, 0 for an empty
// cell (a Null). Any other text refuses the file: read by its leading digits "2x" was region 2.
long long Whole(const QVariant& v, const QString& column) {
  // An empty cell gives 0. "12" gives 12, while "2x" or a value beyond the range of int throws,
  // naming the column.
  const QString text = Text(v);
  if (text.isEmpty()) return 0;
  const std::optional<long long> n =
      session::WholeNumber(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  if (!n) throw Failure(QStringLiteral("The %1 '%2' is no whole number").arg(column, text));
  return *n;
}

// Typed dates are taken directly. Text is tried first as an SQL date, then in the day and month
// order decided for the file; ZeroDate means neither reading succeeded.
QDate DayOf(const QVariant& v, const session::DateReading& dates) {
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  if (v.typeId() == QMetaType::QDate) return v.toDate();
  const QString text = Text(v);
  const QDate iso = session::DateFromSql(text);
  if (iso != session::ZeroDate) return iso;
  const std::optional<QDateTime> local = session::LocaleDate(text, dates);
  return local ? local->date() : session::ZeroDate;
}

}  // namespace

bool AccessFilesReadable() {
#ifdef KWENTRA_HAVE_LIBMDB
  // Whether this build can open Access files; it decides the file dialog's filter.
  return true;
#else
  return false;
#endif
}

std::unique_ptr<ShapeTables> OpenShapeTables(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw DbError(QStringLiteral("The file %1 cannot be read: %2").arg(path, f.errorString()));
  // The explicit length keeps the NUL that ends SQLite's 16-byte header, which the comparison
  // needs.
  const QByteArray head = f.read(32);
  f.close();
  if (head.startsWith(QByteArray("SQLite format 3\0", 16))) return std::make_unique<SqliteTables>(path);
#ifdef KWENTRA_HAVE_LIBMDB
  // Jet and ACE files name their engine at byte 4.
  if (head.mid(4).startsWith("Standard Jet DB") || head.mid(4).startsWith("Standard ACE DB"))
    return std::make_unique<AccessTables>(path);
#endif
  // Neither signature matched, or the file is an Access file in a build without libmdb.
  throw DbError(QStringLiteral("The file %1 is no database this program can read.").arg(path));
}

std::optional<QString> HeatId(const QString& sectId, long long protoId) {
  // Commercial sector "C" has two heating types and every other sector five, indexed from 1. For
  // example, "C" with prototype 2 gives "Gas", "R" with prototype 3 gives "Gas/AC", and prototype
  // 0 or 6 gives nothing.
  static const QStringList kCommercial = {QStringLiteral("El."), QStringLiteral("Gas")};
  static const QStringList kOther = {QStringLiteral("El./AC"), QStringLiteral("El./no AC"), QStringLiteral("Gas/AC"),
                                     QStringLiteral("Gas/no AC"), QStringLiteral("Other")};
  const QStringList& list = sectId == QLatin1String("C") ? kCommercial : kOther;
  if (protoId < 1 || protoId > list.size()) return std::nullopt;
  return list[static_cast<qsizetype>(protoId - 1)];
}

bool ImportEShapes(session::Session& s, session::MeteredDatabase& metered, const ShapeTables& tables, double factor,
                   const std::function<void(const ImportDay&)>& showDay) {
  // Marks the session busy with the import until the function returns, on every path.
  const session::BusyGuard busy(s.Busy, session::kTaskImport);
  session::Prompter& p = s.prompter();
  session::Connection& main = s.MainConnection;
  qint64 count = 0;
  qint64 emptyCells = 0;  // hour cells without a value, stored as missing
  qint64 keptCells = 0;   // hour cells without a value where a stored day keeps its own
  // The failure message names this table and `idRow`. Once the text is cleared, it names RegShapes
  // and `count` instead.
  QString idTable;        // while the tables of ids are read: the one read, and its row
  qint64 idRow = 0;
  // Set once both transactions have begun, so the handlers roll back only what was started.
  bool begun = false;
  try {
    // The small tables first, by their keys.
    QHash<QString, ShapeIndex> index;
    idTable = QStringLiteral("RegShapeIndex");
    // A repeated ShapeID replaces the earlier row, since QHash::insert overwrites. A non-numeric
    // RegID or ProtoID throws here, and the failure names this table and row.
    tables.ReadRows(idTable,
                    {QStringLiteral("ShapeID"), QStringLiteral("SectID"), QStringLiteral("RegID"),
                     QStringLiteral("SegID"), QStringLiteral("ProtoID"), QStringLiteral("ShapeDesc")},
                    [&](const QVariantList& v) {
                      ++idRow;
                      index.insert(Text(v[0]),
                                   {Text(v[1]), Text(v[3]), session::TextOf(v[5]), Whole(v[2], QStringLiteral("RegID")),
                                    Whole(v[4], QStringLiteral("ProtoID"))});
                      return true;
                    });
    QHash<long long, Region> regions;
    idTable = QStringLiteral("tblRegions");
    idRow = 0;
    tables.ReadRows(idTable, {QStringLiteral("RegID"), QStringLiteral("Region"), QStringLiteral("MarketID")},
                    [&](const QVariantList& v) {
                      ++idRow;
                      // A repeated RegID likewise keeps its last row.
                      regions.insert(Whole(v[0], QStringLiteral("RegID")), {session::TextOf(v[1]), Text(v[2])});
                      return true;
                    });
    idTable.clear();
    QHash<QString, Segment> segments;
    tables.ReadRows(QStringLiteral("tblSegments"),
                    {QStringLiteral("SegID"), QStringLiteral("Segment"), QStringLiteral("SectID")},
                    [&](const QVariantList& v) {
                      segments.insert(Text(v[0]), {session::TextOf(v[1]), Text(v[2])});
                      return true;
                    });

    // The columns of the day rows: the day, the shape and one column per interval.
    const QStringList columns = tables.Columns(QStringLiteral("RegShapes"));
    int dayColumn = -1, shapeColumn = -1;
    std::vector<std::pair<int, int>> valueColumns;  // column, interval (from 1)
    std::array<bool, 97> named{};
    // Dt, ShapeID and DAILYGAS are not hours. Any other name gives its interval through characters
    // 3 and 4: "HR07" reads "07", which is 7. Unreadable characters give interval 0, which is kept
    // but never stored, and "-1" or "99" throws.
    for (int c = 0; c < columns.size(); ++c) {
      const QString name = columns[c];
      if (name.compare(QLatin1String("Dt"), Qt::CaseInsensitive) == 0) {
        dayColumn = c;
      } else if (name.compare(QLatin1String("ShapeID"), Qt::CaseInsensitive) == 0) {
        shapeColumn = c;
      } else if (name.compare(QLatin1String("DAILYGAS"), Qt::CaseInsensitive) != 0) {
        // The interval is the third and fourth characters of the name.
        const std::optional<double> n = session::LocaleNumber(name.mid(2, 2));
        const int interval = n ? static_cast<int>(std::nearbyint(*n)) : 0;
        if (interval < 0 || interval > 96)
          throw Failure(QStringLiteral("The column %1 of RegShapes names no interval from 0 to 96").arg(name));
        valueColumns.emplace_back(c, interval);
        named[static_cast<std::size_t>(interval)] = true;
      }
    }
    if (dayColumn < 0 || shapeColumn < 0) throw Failure(QStringLiteral("RegShapes has no column Dt or ShapeID"));
    // Intervals up to 96 are accepted, but only 1 to 24 become the day's values, so each of those
    // must have a column.
    for (int h = 1; h <= 24; ++h) {
      if (!named[static_cast<std::size_t>(h)])
        throw Failure(QStringLiteral("RegShapes has no column for hour %1").arg(h));
    }
    // Days stored as text take the order of day and month that all of them tell.
    session::DateOrderScan scan(session::DateSeries::Days);
    qint64 scanRow = 0;
    // The first pass reads Dt alone and stops at the first empty cell, where the import pass stops
    // too. Only text dates feed the scan, since typed dates need no order.
    tables.ReadRows(QStringLiteral("RegShapes"), {columns[dayColumn]}, [&](const QVariantList& row) {
      ++scanRow;
      const QString text = Text(row[0]);
      if (text.isEmpty()) return false;
      if (row[0].typeId() != QMetaType::QDateTime && row[0].typeId() != QMetaType::QDate) scan.Add(text, scanRow);
      return true;
    });
    // The decision may ask the user; a refusal ends the import before any transaction begins.
    const session::DateOrderDecision order = session::DecideDateOrder(scan, p);
    if (!order.refusal.isEmpty()) throw Failure(QStringLiteral("RegShapes: ") + order.refusal);
    const session::DateReading dates = session::MeasuredDates(order.order);

    // If the metered transaction cannot begin, the main one is rolled back here. `begun` stays
    // false, so the outer handler does not roll it back a second time.
    main.beginTransaction(session::kTaskImport);
    try {
      metered.beginTransaction(session::kTaskImport);
    } catch (...) {
      main.rollback();
      throw;
    }
    begun = true;
    ImportProgress progress(s, tables.Path());
    NewCustomer customers;
    customers.tariffId = kTariff;
    DayWriter writer(s, metered, customers);
    writer.ShowEachDay(showDay);
    // Starts empty, so the first row always looks its shape up.
    QString previous;
    // One day record serves every row; its values are overwritten each row.
    ImportDay d;
    d.noted.Call("row");
    d.intervals = 24;
    // `count` counts every row read, including the empty-Dt row that stops the read; rows after it
    // are never imported.
    tables.ReadRows(QStringLiteral("RegShapes"), columns, [&](const QVariantList& row) {
      ++count;
      progress.Tick(0);
      if (Text(row[dayColumn]).isEmpty()) return false;
      const QString shape = Text(row[shapeColumn]);
      d.day = DayOf(row[dayColumn], dates);
      if (d.day == session::ZeroDate) throw Failure(QStringLiteral("Not a date: ") + Text(row[dayColumn]));
      // A shape whose rows are not contiguous passes through this block again each time it
      // reappears.
      if (shape != previous) {
        const auto ix = index.constFind(shape);
        if (ix == index.constEnd()) throw Failure(QStringLiteral("Missing ShapeID in RegShapeIndex: ") + shape);
        const auto region = regions.constFind(ix->regId);
        if (region == regions.constEnd())
          throw Failure(QStringLiteral("Missing RegID in tblRegions: ") + QString::number(ix->regId));
        // A shape without a segment keeps the sector of its index row, and its class is named by
        // its own id.
        const auto segment = segments.constFind(ix->segId);
        const bool segmented = segment != segments.constEnd();
        // An empty SegID means a shape without a segment; a SegID that tblSegments lacks refuses
        // the file.
        if (!segmented && !ix->segId.isEmpty())
          throw Failure(QStringLiteral("Missing SegID in tblSegments: ") + ix->segId);
        const QString sectId = segmented ? segment->sectId : ix->sectId;
        const std::optional<QString> heat = HeatId(sectId, ix->protoId);
        if (!heat) {
          throw Failure(QStringLiteral("The building prototype %1 of sector %2 has no heating type")
                            .arg(ix->protoId)
                            .arg(sectId));
        }
        int added = 0;
        QString regionName = region->name;
        // `added` is passed on to the later writers of the main database; the writer's new
        // customers get the region's market id as their climate.
        session::AddClimateIfMissing(s, region->marketId, added, regionName);
        writer.Defaults().climateId = region->marketId;
        const QString name = ix->desc.left(50);
        // The description, cut to 50 characters, names the shape's customer; Key gives the alias
        // its class row is written with.
        const int alias = writer.Key(shape, name);
        session::AddSingleCustClass(metered, shape, kTariff, shape, alias, name, QString());
        // The class is the segment, or the first four characters of the shape without one
        // (AddTotalLoadName fills that in); the class row gets the same id.
        QString classId = ix->segId;
        QString typeName = ix->desc.isEmpty() ? shape : ix->desc;
        session::AddTotalLoadName(s, kCountry, shape, kTariff, added, classId, typeName, region->marketId, sectId,
                                  *heat);
        QString className = segmented ? segment->name.left(50) : QString();
        if (className.isEmpty()) className = classId.left(4);
        // A false result throws AlreadyReported, whose handler rolls back without a second
        // message.
        if (!session::updatetotalloadclass(s, kCountry, classId, added, className)) throw AlreadyReported{};
        d.customerId = shape;
        previous = shape;
      }
      int empty = 0;
      d.noted.Clear();
      // Two columns of one hour are both read, and the later one's value stays.
      for (const auto& [column, interval] : valueColumns) {
        if (interval < 1 || interval > 24) continue;
        const QString cell = Text(row[column]);
        float& value = d.values[static_cast<std::size_t>(interval - 1)];
        // An hour without a measurement is missing, not 0.
        if (cell.isEmpty()) {
          // kMissingValue marks the hour missing; `empty` counts such cells for the check and the
          // closing message.
          value = kMissingValue;
          ++empty;
          continue;
        }
        const std::optional<double> v = session::LocaleNumber(cell);
        if (!v) throw Failure(QStringLiteral("The cell %1 holds no value: '%2'").arg(columns[column], cell));
        // Values are stored as magnitudes times `factor`; "-1.5" with factor 1.0 stores 1.5.
        value = static_cast<float>(std::fabs(*v) * factor);
        const QByteArray written = cell.toUtf8();
        d.Note(value, count, std::string_view(written.constData(), static_cast<std::size_t>(written.size())));
      }
      // A missing hour gives no value: a stored day keeps its own there.
      d.CarryValues();
      try {
        // CheckDay runs only for rows with a missing hour. Their cells count as kept where the
        // writer already holds that shape's day, else as stored missing.
        if (empty > 0) {
          CheckDay(d);
          (writer.HasDays(d.customerId, d.day, d.day) ? keptCells : emptyCells) += empty;
        }
        writer.Store(d);
      } catch (const DayRefused& e) {
        throw Failure(e.what_());
      }
      return true;
    });
  } catch (const DbError& e) {
    // Failure builds a DbError, so every refusal of the file ends here.
    if (begun) {
      metered.rollback();
      main.rollback();
    }
    p.message(
        session::ImportFailureText(e,
                                   QStringLiteral("An error occurred in the line, :") + e.description() +
                                       QStringLiteral("\n %1 row %2 of %3\n All updates from the import are canceled.")
                                           .arg(idTable.isEmpty() ? QStringLiteral("RegShapes") : idTable)
                                           .arg(idTable.isEmpty() ? count : idRow)
                                           .arg(tables.Path()),
                                   QStringLiteral("the file ") + tables.Path()));
    return false;
  } catch (const AlreadyReported&) {
    // No check of `begun` is needed: in this function, AlreadyReported is thrown only while rows
    // are stored, after both transactions have begun.
    metered.rollback();
    main.rollback();
    return false;
  } catch (...) {
    if (begun) {
      metered.rollback();
      main.rollback();
    }
    throw;
  }

  // Declining, or any answer but Yes, rolls back both databases.
  if (p.ask(QStringLiteral("Save all changes?"), session::Buttons::YesNo, {}, session::Button::Yes) !=
      session::Button::Yes) {
    metered.rollback();
    main.rollback();
    p.message(QStringLiteral("No records are updated in SINGLECUSTOMER"));
    return false;
  }
  try {
    // If the metered commit fails, both are rolled back and neither holds the import.
    metered.commit();
  } catch (const DbError& e) {
    metered.rollback();
    main.rollback();
    p.message(session::ImportFailureText(e,
                                         QStringLiteral("The metered database could not store the import: ") +
                                             e.description() + QStringLiteral("\n Neither database holds it."),
                                         QStringLiteral("the file ") + tables.Path()));
    return false;
  }
  try {
    // The metered database is already committed here, so only the main one can be rolled back; the
    // message tells which part is stored.
    main.commit();
  } catch (const DbError& e) {
    main.rollback();
    p.message(kw::session::FailureText(e, QStringLiteral("The main database could not store its part of the import: ") + e.description() +
              QStringLiteral("\n The metered database holds the shapes' days and customers; the main database has "
                             "not got their climate stations and customer types.")));
    return false;
  }
  // The count is of RegShapes rows read, not of days written.
  QString done = QString::number(count) + QStringLiteral(" records are updated in SINGLECUSTOMER");
  if (emptyCells > 0) done += QStringLiteral("\n%1 empty hour values are stored as missing.").arg(emptyCells);
  if (keptCells > 0) done += QStringLiteral("\n%1 empty hour values keep the value stored before.").arg(keptCells);
  p.message(done);
  return true;
}

void ImportEShapesDatabase(MeteredWindow& w) {
  session::Session& s = w.MeteredSession();
  // The box shows the shape of each row read, from the choice of the file to the end.
  const StatusBoxesShown shown(w);
  w.SetText1(QString());
  session::FileDialogRequest r;
  r.title = QStringLiteral("Database file");
  // The national databases are listed first, in every kind the import reads.
  const bool access = AccessFilesReadable();
  r.filter =
      access ? QStringLiteral("eShapes databases (*.mdb *.accdb *.db)") : QStringLiteral("eShapes databases (*.db)");
  r.initialName =
      access ? QStringLiteral("National*.mdb;National*.accdb;National*.db") : QStringLiteral("National*.db");
  r.directory = w.TimeSeries().InitDir;
  const std::optional<QString> path = s.prompter().openFile(r);
  // A cancelled dialog or an empty name ends the command without a message.
  if (!path || path->isEmpty()) return;
  std::unique_ptr<ShapeTables> tables;
  try {
    // An unreadable or unknown file is reported here and nothing begins.
    tables = OpenShapeTables(*path);
  } catch (const DbError& e) {
    s.prompter().message(kw::session::FailureText(e, e.description()));
    return;
  }
  const bool saved =
      ImportEShapes(s, w.Database(), *tables, 1.0, [&w](const ImportDay& d) { w.SetText1(d.customerId); });
  w.HideText1();
  // The window reloads its data only when the import was saved.
  if (saved) w.Requery();
}

}  // namespace kw::metered
