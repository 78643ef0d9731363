#pragma once
// The load shapes of an eShapes database (daily curves by region, market segment and building
// prototype) copied into both databases: each shape becomes a metered customer with its days and a
// customer type of the country "US" with its class, its market region a climate station.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

#include "session/session.h"

namespace kw::metered {

struct ImportDay;

// The tables of a load-shape database as the import reads them: an Access file (through libmdb,
// where the program is built with it) or an SQLite file holding the same tables. Values come as
// the database gives them (texts, numbers, dates); read only.
class ShapeTables {
 public:
  virtual ~ShapeTables() = default;
  virtual QString Path() const = 0;
  // The columns of a table in their order; throws session::DbError for a missing table.
  virtual QStringList Columns(const QString& table) const = 0;
  // Every row's values of the named columns, in storage order, until `row` returns false; throws
  // session::DbError.
  virtual void ReadRows(const QString& table, const QStringList& columns,
                        const std::function<bool(const QVariantList&)>& row) const = 0;
};

// Opens the tables of a file, an SQLite or an Access database told apart by its content; throws
// session::DbError when it is neither or cannot be read.
std::unique_ptr<ShapeTables> OpenShapeTables(const QString& path);
// Whether Access files can be read by this build.
bool AccessFilesReadable();

// The heating type of a building prototype (from 1) within a sector; nothing outside the sector's
// list.
std::optional<QString> HeatId(const QString& sectId, long long protoId);

// Copies every shape, in one transaction on each database, and asks "Save all changes?" at the
// end: Yes commits both (the metered one first; a failed second commit says which database holds
// the import) and says how many rows were read, how many empty hour cells were stored as missing
// (-100) and how many kept the value of a day stored before; No, or any error, leaves both as they
// were. A shape without a SegID keeps the
// sector of its index row and is classed by the first four characters of its ShapeID. True when
// saved. `showDay` is called with each row's day before it is stored (the window shows its shape).
bool ImportEShapes(session::Session& s, session::MeteredDatabase& metered, const ShapeTables& tables, double factor = 1,
                   const std::function<void(const ImportDay&)>& showDay = {});

}  // namespace kw::metered
