/*
 * Reads and writes a grid row's values by column name without regard to letter case. RowKey finds
 * the spelling the row itself uses, and every reader and writer here goes through it, so a write
 * replaces the existing entry instead of adding a second key that differs only in case.
 */
#include "casesetup/row_values.h"

#include "session/database.h"
#include "session/locale_text.h"
#include "session/text.h"

namespace kw::casesetup {

QString RowKey(const QVariantMap& values, const QString& field) {
  for (auto it = values.begin(); it != values.end(); ++it) {
    // When two keys differ only in case, the one first in the map's key order is the one read and
    // written.
    if (it.key().compare(field, Qt::CaseInsensitive) == 0) return it.key();
  }
  // A missing column comes back under the caller's spelling, so SetRowValue inserts it as the
  // caller names it.
  return field;
}

QVariant RowValue(const QVariantMap& values, const QString& field) { return values.value(RowKey(values, field)); }

QString RowText(const QVariantMap& values, const QString& field) {
  const QVariant v = RowValue(values, field);
  return session::IsNull(v) ? QString() : session::TrimBlanks(v.toString());
}

std::optional<double> RowNumber(const QVariantMap& values, const QString& field) {
  const QVariant v = RowValue(values, field);
  if (session::IsNull(v)) return std::nullopt;
  if (v.typeId() == QMetaType::QString) return session::LocaleNumber(v.toString());
  bool ok = false;
  const double n = v.toDouble(&ok);
  return ok ? std::optional<double>(n) : std::nullopt;
}

bool RowIsEmpty(const QVariantMap& values, const QString& field) {
  const QVariant v = RowValue(values, field);
  // Only an empty text counts here; blanks are not trimmed as in RowText, so a cell of spaces is
  // not empty and SetIfEmpty leaves it.
  return session::IsNull(v) || v.toString().isEmpty();
}

void SetRowValue(QVariantMap& values, const QString& field, const QVariant& value) {
  values.insert(RowKey(values, field), value);
}

bool SetIfEmpty(QVariantMap& values, const QString& field, const QVariant& value) {
  if (!RowIsEmpty(values, field)) return false;
  SetRowValue(values, field, value);
  return true;
}

}  // namespace kw::casesetup
