#pragma once
// The form in which the session's connections bind a value (used by Connection and RowReader
// alike, so that both bind a value the same way).

#include <QVariant>

namespace kw::session {

// Values in the forms the database stores: dates as ISO text, yes/no as 1/0, a single as a double.
// The zero date and an invalid date are no day and bind as NULL, never as a text that looks like a
// day or as ''.
QVariant Storable(const QVariant& v);

}  // namespace kw::session
