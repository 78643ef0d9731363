#include "metered/clock_mark.h"

#include <sqlite3.h>

#include <algorithm>

#include "metered/import_source.h"

namespace kw::metered {

ClockChange ChangeOfCount(int count) {
  switch (HoursOfCount(count)) {
    case 25:
      return ClockChange::RepeatsAnHour;
    case 23:
      return ClockChange::SkipsAnHour;
    default:
      return ClockChange::None;
  }
}

QVariant StoredMark(ClockChange laid) {
  switch (laid) {
    case ClockChange::RepeatsAnHour:
      return 25;
    case ClockChange::SkipsAnHour:
      return 23;
    case ClockChange::None:
      break;
  }
  return QVariant(QMetaType::fromType<int>());
}

ClockChange MarkOf(qint64 stored) {
  return stored == 25 ? ClockChange::RepeatsAnHour : stored == 23 ? ClockChange::SkipsAnHour : ClockChange::None;
}

ClockChange MarkOf(const QVariant& stored) {
  return session::IsNull(stored) ? ClockChange::None : MarkOf(stored.toLongLong());
}

bool KeepsClockMarks(const session::Connection& db, const QString& table) {
  // Asked at every read: the schema the connection holds answers without a statement. It may not
  // yet know of a column another connection added, so a No is asked of the file.
  const QByteArray t = table.toUtf8();
  const QByteArray c = kLocalHoursColumn.toUtf8();
  if (sqlite3_table_column_metadata(session::SqliteHandle(db), nullptr, t.constData(), c.constData(), nullptr,
                                    nullptr, nullptr, nullptr, nullptr) == SQLITE_OK)
    return true;
  return db.column(table, kLocalHoursColumn).has_value();
}

int AsLocalHours(std::span<float> values, int perHour, ClockChange laid) {
  const auto p = static_cast<std::ptrdiff_t>(perHour);
  const auto change = values.begin() + kChangeHour * p;
  switch (laid) {
    case ClockChange::RepeatsAnHour:
      std::copy_backward(change + p, values.begin() + 24 * p, values.begin() + 25 * p);
      for (auto v = change; v != change + p; ++v) {
        if (*v != kMissingValue) *v /= 2;
        *(v + p) = *v;
      }
      return 25 * perHour;
    case ClockChange::SkipsAnHour:
      std::copy(change + p, values.begin() + 24 * p, change);
      return 23 * perHour;
    case ClockChange::None:
      break;
  }
  return 24 * perHour;
}

}  // namespace kw::metered
