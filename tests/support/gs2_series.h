#pragma once
// GS2 time-series objects as meters deliver them, for tests of the days summer time moves the clock.

#include <QDate>
#include <QString>
#include <QStringList>

namespace kw::test {

// One "##TIME-SERIES" object of a flat load `kw` (kWh/h) for the customer `id` over the local days
// `first` … `last`, one value each `minutes`: its times are normal time, so that within summer
// time a local day begins at 23:00 the day before (the day summer time begins has 23 hours of
// values, the day it ends 25).
QStringList FlatGs2Series(const QString& id, const QDate& first, const QDate& last, int minutes, double kw);

}  // namespace kw::test
