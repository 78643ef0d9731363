#pragma once
// Stores many day curves of a profile table in a row, as the single-row writers store one: the row
// of the seven keys (trimmed) is sought, added when missing, overwritten only when allowed. Its
// statements are prepared once, so an import of thousands of lines parses no SQL per line.

#include <QSqlQuery>
#include <span>

#include "customertypes/profile_text.h"
#include "session/database.h"

namespace kw::customertypes {

class ProfileRowWriter {
 public:
  // Prepares the statements for `table` on `db`. Throws DbError.
  ProfileRowWriter(session::Connection& db, const ProfileTable& table);

  // Stores 1 … 96 values, as a text or a grid writes them, under the keys; returns
  // model::kRowInserted, kRowOverwritten or kRowKept. Throws DbError (std::invalid_argument for a
  // curve that cannot be packed, session::ValueNotHeld for values it cannot hold beside each other).
  int Save(const ProfileKeys& keys, std::span<const float> values, bool overwrite);

 private:
  void Prepare(QSqlQuery& q, const QString& sql) const;
  void Run(QSqlQuery& q) const;
  const session::Connection& db_;
  QSqlQuery find_;
  QSqlQuery insert_;
  QSqlQuery update_;
};

}  // namespace kw::customertypes
