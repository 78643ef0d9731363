#pragma once
// Days and lines of the metered files that give a day a line (Nord Pool PO and the like), written
// as such files write them, for tests of how they are read on the days the clock changes.

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace kw::test {

// "year<sep>week<sep>day in week" of the ISO week `day` lies in.
inline QString IsoWeekDay(const QDate& day, const QString& separator) {
  int isoYear = 0;
  const int week = day.weekNumber(&isoYear);
  return QString::number(isoYear) + separator + QString::number(week) + separator + QString::number(day.dayOfWeek());
}

// Hours of 1, 2, … kWh, as measured.
inline std::vector<float> Rising(int hours) {
  std::vector<float> v;
  for (int h = 1; h <= hours; ++h) v.push_back(static_cast<float>(h));
  return v;
}

// A day measured in local time as stored: 25 hours folded, 23 filled.
inline std::vector<float> AsStored(std::vector<float> measured) {
  if (measured.size() == 25) {
    measured[2] += measured[3];
    measured.erase(measured.begin() + 3);
  } else if (measured.size() == 23) {
    measured.insert(measured.begin() + 2, 0);
  }
  return measured;
}

// kWh as the MWh with three decimals such files write.
inline QStringList Mwh(const std::vector<float>& kwh) {
  QStringList t;
  for (const float v : kwh) t << QString::number(v / 1000.0, 'f', 3);
  return t;
}

// A PO line of `day` with `fields` after its fixed columns.
inline QString PoLine(const QDate& day, const QStringList& fields) {
  return "FB;PO;" + IsoWeekDay(day, ";") + ";NO;NOK;" + fields.join(';');
}

// A PO line of `day`: its hours (kWh, written as MWh) and `after` them.
inline QString PoDay(const QDate& day, const std::vector<float>& hours, const QStringList& after = {}) {
  return PoLine(day, Mwh(hours) + after);
}

// A PVE line of customer `id` with `after` after its hours.
inline QString PveDay(const QString& id, const QDate& day, const std::vector<float>& hours,
                      const QStringList& after = {}) {
  QStringList cells{"", id, IsoWeekDay(day, ",")};
  for (const float v : hours) cells << QString::number(v);
  return (cells + after).join(',');
}

}  // namespace kw::test
