/*
 * Writes hourly climate text: a DATE and TEMPERATURE header, then one CRLF-ended line per value as
 * date, two-digit hour, tab and value, with NaN values skipped.
 */
#include "climate_files.h"

#include <cmath>

namespace kw::test {

QString HourlyClimateText(const QDate& first, const std::vector<std::vector<float>>& days, bool fromOne, bool closed) {
  QString text = "DATE\tTEMPERATURE\r\n";
  const auto line = [&text](const QDate& date, int hour, float value) {
    text +=
        date.toString("yyyy-MM-dd") + QString(" %1\t").arg(hour, 2, 10, QChar('0')) + QString::number(value) + "\r\n";
  };
  for (size_t k = 0; k < days.size(); ++k) {
    const QDate day = first.addDays(static_cast<qint64>(k));
    for (size_t slot = 0; slot < days[k].size(); ++slot) {
      const float v = days[k][slot];
      if (std::isnan(v)) continue;
      if (!fromOne) {
        line(day, static_cast<int>(slot), v);
      } else if (slot < 23) {
        line(day, static_cast<int>(slot) + 1, v);
      } else if (closed || k + 1 < days.size()) {
        line(day.addDays(1), 0, v);
      }
    }
  }
  return text;
}

}  // namespace kw::test
