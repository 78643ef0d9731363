#pragma once
// The axes of the locale and climate families that this round's faults lie on, and what their
// inputs hold, open to the tool's tests: numbers and dates in the digits of other scripts, hour
// files of this machine's own form whose days do not follow each other, the files of one command,
// files stamped at the start of their hours; corrected station files imported over older ones,
// stations whose ends were not measured, and files whose numbering of hours they do not prove.

#include <QLocale>
#include <optional>
#include <set>

#include "corpus_internal.h"

namespace kw::compare::corpus_detail {

// What a number typed into a box holds under the reader's locale; nullopt where it must be refused.
std::optional<double> TypedValue(const QString& typed, const QLocale& reader);

// Days written with the stamps of their intervals' starts, read as the ends of their intervals: the
// hours that come out of it (each the mean of the values it gets, missing where it gets none), and
// in `partial` the days that get only some of their values.
std::vector<MeterDay> ReadAsEnds(const std::vector<MeterDay>& days, int perHour, std::set<QDate>* partial);

void WriteOtherScripts(Writer& w);
void WriteOwnForms(Writer& w);
void WriteCommandOrders(Writer& w);
void WriteStartStamped(Writer& w);

// An hour line of a station's file: its date and hour as written, the temperature (NaN: -100).
struct HourLine {
  QDate date;
  int label = 0;
  double t = 0;
};
// What a station holds of hour lines read numbered 1–24 or 0–23, on a clock of local time or not;
// the days of `marked`, not measured, are stored without a temperature.
void AddHourLinesTruth(Truth& t, const std::vector<HourLine>& lines, bool fromOne, bool local,
                       const QSet<QDate>& marked = {});
void WriteStationFiles(Writer& w);

}  // namespace kw::compare::corpus_detail
