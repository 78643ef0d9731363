#pragma once
// The values of a grid row about to be written, by column name as the grid hands them over: the
// case set-up windows fill the empty ones with their defaults before the row is stored. Column
// names are matched without regard to letter case, as the tables' catalog spells them in its own
// way ("NumberOfTrafos").

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace kw::casesetup {

// The key under which `values` holds `field` (letter case ignored); `field` itself when none.
QString RowKey(const QVariantMap& values, const QString& field);
// The value of `field`; an invalid QVariant when the row has none.
QVariant RowValue(const QVariantMap& values, const QString& field);
// The value's text trimmed of blanks; empty for Null and missing values.
QString RowText(const QVariantMap& values, const QString& field);
// The number of `field`: nullopt when the row has none, a Null or empty one, or a text that is no
// number ("," or "." as the decimal mark).
std::optional<double> RowNumber(const QVariantMap& values, const QString& field);
// True when the row has no value for `field`, or a Null or empty one.
bool RowIsEmpty(const QVariantMap& values, const QString& field);
// Writes `value` into the row.
void SetRowValue(QVariantMap& values, const QString& field, const QVariant& value);
// Writes `value` when the row's value is empty; true when it did.
bool SetIfEmpty(QVariantMap& values, const QString& field, const QVariant& value);

}  // namespace kw::casesetup
