#pragma once
// Stored day curves read by the comparison on its own: HMAX, HMIN, INTERVALS and the HVECTOR bytes
// unpacked by the packing's formula, written here and sharing nothing with the program, so that a
// fault its packer and unpacker share (both swapping the two bytes of a code, say) is not its own
// truth.
//
// A curve of n values holds 2·n bytes, a code of 1 … 65535 per value, high byte first. The
// smallest value (HMIN) has code 1 and the largest (HMAX) code 65535; code c stands for
// HMIN + (c − 1)·(HMAX − HMIN)/65534, computed in double precision from the single-precision
// HMAX and HMIN and kept in single precision. A flat curve (HMAX = HMIN) holds code 1 everywhere
// and stands for c·HMAX, or for 0 everywhere when |HMAX| ≤ 0.0001.

#include <QByteArray>
#include <QString>
#include <map>
#include <vector>

namespace kw::compare {

// The values a stored curve stands for, and what in its bytes the packing never writes (empty when
// nothing): a count outside 1 … 96, other than two bytes a value, a code 0, a curve whose smallest
// code is not 1 or whose largest is not 65535, a flat curve with a code other than 1.
struct Unpacked {
  std::vector<double> values;
  QString fault;
  bool readable() const { return !values.empty(); }
};
Unpacked Unpack(double hmax, double hmin, const QByteArray& codes, int intervals);
// The same of a dumped row's cells (HMAX, HMIN, INTERVALS, HVECTOR in hexadecimal); a row without
// them is no curve (nothing readable, its fault says so).
Unpacked UnpackCells(const std::map<QString, QString>& cells);
// Whether a dumped row holds a packed curve.
bool HoldsCurve(const std::map<QString, QString>& cells);

// A curve packed as the packing writes it (for the tool's tests): HMAX, HMIN and the bytes.
struct Packed {
  float hmax = 0, hmin = 0;
  QByteArray codes;
};
Packed Pack(const std::vector<double>& values);

}  // namespace kw::compare
