/*
 * Stores and reads a per-row mark saying whether a stored day curve spans a clock change: 25 hours
 * for a repeated hour, 23 for a skipped one. The hour count is added to the packed curve's
 * identity times kMarkIdentityFactor. MarkOf accepts a mark only when its identity is 0 or matches
 * the curve as it is now packed, so a curve rewritten without its mark reads as ClockChange::None.
 * AsLocalHours turns a day of 24 hours into 25 or 23 local hours. KeepsClockMarks and
 * EnsureClockMarks check for and add the mark column.
 */
#include "metered/clock_mark.h"

#include <sqlite3.h>

#include <algorithm>

#include "metered/import_source.h"

namespace kw::metered {

// Any count whose hours are neither 25 nor 23 is no clock change.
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

namespace {

// The hours a mark stands for, without the curve's identity.
int HoursOf(ClockChange laid) {
  switch (laid) {
    case ClockChange::RepeatsAnHour:
      return 25;
    case ClockChange::SkipsAnHour:
      return 23;
    case ClockChange::None:
      break;
  }
  // ClockChange::None gives 0, which StoredMark stores as a null.
  return 0;
}

// What identifies a stored curve (FNV-1a over its packing, never 0): a curve stored anew by any
// writer with other values, or another scale, has another identity.
qint64 CurveIdentity(float hmax, float hmin, std::span<const std::uint8_t> codes, int intervals) {
  // These are the 32-bit FNV-1a offset basis and prime. The order hmax, hmin, intervals, codes is
  // part of every stored identity, so changing it makes each stored mark read as None.
  std::uint32_t h = 2166136261u;
  const auto add = [&h](const void* data, std::size_t size) {
    const auto* b = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 16777619u;
  };
  // The floats are hashed by their bytes, so any change of scale, even −0 against 0, changes the
  // identity.
  add(&hmax, sizeof hmax);
  add(&hmin, sizeof hmin);
  const std::int32_t n = intervals;
  add(&n, sizeof n);
  add(codes.data(), codes.size());
  // The identity is kept to 31 bits so it stays positive, and 0 is moved to 1 because MarkOf reads
  // identity 0 as "no identity".
  const qint64 id = static_cast<qint64>(h & 0x7fffffffu);
  return id == 0 ? 1 : id;
}

std::span<const std::uint8_t> Bytes(const QByteArray& codes) {
  return {reinterpret_cast<const std::uint8_t*>(codes.constData()), static_cast<std::size_t>(codes.size())};
}

}  // namespace

QVariant StoredMark(ClockChange laid, float hmax, float hmin, std::span<const std::uint8_t> codes, int intervals) {
  const int hours = HoursOf(laid);
  if (hours == 0) return QVariant(QMetaType::fromType<qint64>());
  // For example, identity 7 with a repeated hour stores 25 + 7·kMarkIdentityFactor; MarkOf
  // recovers 25 by % and 7 by /, which holds as long as the factor exceeds 25.
  return QVariant(static_cast<qint64>(hours) +
                  kMarkIdentityFactor * CurveIdentity(hmax, hmin, codes, intervals));
}

QVariant StoredMark(ClockChange laid, const session::PackedCurve& c) {
  return StoredMark(laid, c.hmax, c.hmin, Bytes(c.codes), c.intervals);
}

ClockChange MarkOf(qint64 stored, float hmax, float hmin, std::span<const std::uint8_t> codes, int intervals) {
  // A column default of 0, or any non-positive value, means no change.
  if (stored <= 0) return ClockChange::None;
  const qint64 hours = stored % kMarkIdentityFactor;
  const ClockChange laid =
      hours == 25 ? ClockChange::RepeatsAnHour : hours == 23 ? ClockChange::SkipsAnHour : ClockChange::None;
  const qint64 identity = stored / kMarkIdentityFactor;
  // A mark with identity 0, such as a plain 23, is accepted for any curve.
  if (laid == ClockChange::None || (identity != 0 && identity != CurveIdentity(hmax, hmin, codes, intervals)))
    return ClockChange::None;
  return laid;
}

ClockChange MarkOf(const QVariant& stored, float hmax, float hmin, const QByteArray& codes, int intervals) {
  if (session::IsNull(stored)) return ClockChange::None;
  return MarkOf(stored.toLongLong(), hmax, hmin, Bytes(codes), intervals);
}

// The curve's columns lie next to each other: hmax at `curve`, then hmin, codes and intervals.
ClockChange MarkOfRow(const QSqlQuery& q, int curve, int mark) {
  const QVariant stored = q.value(mark);
  if (session::IsNull(stored)) return ClockChange::None;
  return MarkOf(stored, q.value(curve).toFloat(), q.value(curve + 1).toFloat(), q.value(curve + 2).toByteArray(),
                q.value(curve + 3).toInt());
}

ClockChange MarkOfRow(const session::RowReader& q, int curve, int mark) {
  if (q.isNull(mark)) return ClockChange::None;
  return MarkOf(q.integer(mark), static_cast<float>(q.number(curve)), static_cast<float>(q.number(curve + 1)),
                q.bytes(curve + 2), static_cast<int>(q.integer(curve + 3)));
}

bool KeepsClockMarks(const session::Connection& db, const QString& table) {
  // Asked at every read: the schema the connection holds answers without a statement. It may not
  // yet know of a column another connection added, so a No is asked of the file.
  const QByteArray t = table.toUtf8();
  const QByteArray c = kLocalHoursColumn.toUtf8();
  if (sqlite3_table_column_metadata(session::SqliteHandle(db), nullptr, t.constData(), c.constData(), nullptr,
                                    nullptr, nullptr, nullptr, nullptr) == SQLITE_OK)
    return true;
  // The fallback asks the file, which catches a column another connection added.
  return db.column(table, kLocalHoursColumn).has_value();
}

void EnsureClockMarks(session::Connection& db, const QString& table) {
  // With default 0, rows stored before the column existed read as ClockChange::None.
  if (!KeepsClockMarks(db, table)) db.addColumn(table, kLocalHoursColumn, session::ColumnType::Integer, 0);
}

// `values` must hold at least 25·perHour entries for a repeated hour; the result is how many hold
// the local day, such as 100, 92 or 96 at four per hour.
int AsLocalHours(std::span<float> values, int perHour, ClockChange laid) {
  const auto p = static_cast<std::ptrdiff_t>(perHour);
  const auto change = values.begin() + kChangeHour * p;
  switch (laid) {
    case ClockChange::RepeatsAnHour:
      // copy_backward is needed because the hours after the change move one hour later into an
      // overlapping range. The change hour's values are halved, unless missing, and written into
      // both copies.
      std::copy_backward(change + p, values.begin() + 24 * p, values.begin() + 25 * p);
      for (auto v = change; v != change + p; ++v) {
        if (*v != kMissingValue) *v /= 2;
        *(v + p) = *v;
      }
      return 25 * perHour;
    case ClockChange::SkipsAnHour:
      // The hours after the skipped one move one hour earlier over it; the last hour's old values
      // are left behind past the returned count.
      std::copy(change + p, values.begin() + 24 * p, change);
      return 23 * perHour;
    case ClockChange::None:
      break;
  }
  return 24 * perHour;
}

}  // namespace kw::metered
