#pragma once
// Stored rows as the driver dumps them, for the tool's tests: a metered day with its packed bytes
// (packed as the packing packs them) and the customer's register row.

#include <QString>
#include <vector>

#include "packing.h"

namespace kw::compare::test_rows {

// A stored day as the driver dumps it: its packed bytes, and the values a reader of them shows.
inline QString DumpedDay(const QString& date, const Packed& p, int intervals, const QString& shown) {
  return QStringLiteral(
             "METEREDDATA ALIAS=1 DATO=%1 : SINGLECUSTID=∅ HMAX=%2 HMIN=%3 HVECTOR=%4 INTERVALS=%5 values=%6")
      .arg(date, QString::number(p.hmax, 'g', 9), QString::number(p.hmin, 'g', 9), QString::fromLatin1(p.codes.toHex()))
      .arg(intervals)
      .arg(shown);
}

// A day stored with these values.
inline QString Day(const QString& date, const QString& values) {
  std::vector<double> v;
  for (const QString& t : values.split(' ')) v.push_back(t.toDouble());
  return DumpedDay(date, Pack(v), static_cast<int>(v.size()), values);
}

inline const QString kRegister = QStringLiteral("SINGLECUSTINFO SINGLECUSTID=M1 : ALIAS=1 NAME=M1 of the town");

}  // namespace kw::compare::test_rows
