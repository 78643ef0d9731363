#pragma once
// The metered layouts of the corpus: each writes meters' days as the files of one import, with the
// lines that hold each day, so that a truth can name where a fault stands.

#include <QDateTime>
#include <QList>
#include <functional>
#include <tuple>

#include "corpus_internal.h"

namespace kw::compare::corpus_detail {

inline const QString kId = QStringLiteral("M1");

// The lines of a file (from 1) that hold each day, the day's values in order (one line a day, or a
// line a value).
using LineMap = std::map<QDate, QList<int>>;

struct Written {
  std::vector<std::pair<QString, QByteArray>> files;
  LineMap lines;  // of the first file that holds each day
};

using Meters = std::vector<std::pair<QString, std::vector<MeterDay>>>;

Written One(const QString& name, const QByteArray& bytes, LineMap lines);
Written DayFormat(const Meters& meters, int labels, bool zeroBeyond);
Written DayFormat(const std::vector<MeterDay>& days, int labels, bool zeroBeyond);
bool ChangeDay(const QDate& d);
Written NordPool(const std::vector<MeterDay>& days, const QString& variant,
                 const QString& name = QStringLiteral("po.sdv"));
Written Pve(const Meters& meters, const QString& variant, const QString& name = QStringLiteral("w.pve"));
Written Pve(const std::vector<MeterDay>& days, const QString& variant);
Written Tresan(const std::vector<MeterDay>& days, int labels);
Written StarRecords(const std::vector<MeterDay>& days, bool repeat);
QByteArray HourFile(const std::vector<MeterDay>& days, int perHour, bool swap,
                    const std::function<QString(const QDateTime&)>& stamp, const QString& mark, LineMap* at = nullptr);
QString IsoStamp(const QDateTime& t);
// `zero25`: every line keeps a cell for a 25th hour, 0 where its day has no 25th hour.
Written AbbFiles(const Meters& meters, bool total, bool zero25 = false);
Written AbbFiles(const std::vector<MeterDay>& days, bool total);
Written CabinFiles(const std::vector<MeterDay>& days, int cutCells);
Written Gs2(const std::vector<MeterDay>& days, int perHour = 1);
double Current(double v);
double FromCurrent(double v);
Written SmartReader(const std::vector<MeterDay>& days, bool repeat, int perHour = 1);
Written Hobo(const std::vector<MeterDay>& days, const QString& pattern, int perHour = 1);
std::vector<std::pair<double, double>> WorkbookRows(const std::vector<MeterDay>& days);

// How a layout's file holds what the meter measured: a value written is stored as `stored` makes
// it; an empty cell as the layout's readers keep it.
struct Reading {
  std::function<double(double)> stored;  // unset: as written
  bool blankZero = false;
  int perHour = 1;
  // How a layout stores an hour of finer values: as they are, as their mean (the hour file), or
  // as the first of them (the loggers, whose first record of an hour counts).
  enum class Fold { None, Mean, First } fold = Fold::None;
  // The layout refuses a file with an empty value (PO: "Missing data for hour").
  bool blankRefused = false;
  // Only days whose values add up to more than 0 are stored (the customer workbook).
  bool positiveDaysOnly = false;
  // A value as the file writes it, where a refusal names it (a PO file's MWh, a logger's current).
  std::function<double(double)> written = {};
};
inline const Reading kAsWritten{};
// The day-format, week-day and ABB readers store an empty cell as 0.
inline const Reading kBlankZero{{}, true, 1};
// GS2 writes 0 where a meter gave nothing.
inline const Reading kGs2{[](double v) { return std::isnan(v) ? 0.0 : v; }, false, 1};
// The day format stores a value's size (its sign dropped) and an empty cell as 0.
inline const Reading kDayFormat{[](double v) { return std::fabs(v); }, true, 1};
// PO refuses an empty hour.
inline const Reading kPo{{}, false, 1, Reading::Fold::None, true, false, [](double v) { return v * 0.001; }};
// The customer workbook stores the days whose sum is above 0.
inline const Reading kWorkbook{{}, false, 1, Reading::Fold::None, false, true};
Reading Logger(int perHour);
Reading Quarters(int perHour);

QStringList ValueNames(double v);
using MeterOfImport = std::tuple<QString, std::vector<MeterDay>, Clock>;
Truth MeteredTruth(const std::vector<MeterOfImport>& meters, const LineMap& lines, const Reading& r);
Truth MeteredTruth(const std::vector<MeterDay>& days, Clock clock, const LineMap& lines, const Reading& r);
Truth Refusal(const QString& why, const std::vector<QStringList>& names);
MeterDay WithCodes(MeterDay d, const std::vector<int>& at, double code, int perHour = 1);

void WriteMeteredFaults(Writer& w);
void WriteMeteredImports(Writer& w);
// The axes beside the meters of every kind: whole-kWh, small and pump meters beside codes,
// loggers beside currents no logger reads, plants and large solar parks, one meter's files of one
// import on the change days, totals, statuses and flags odd only on a change day.
void WriteMeteredAxes(Writer& w);
// A day of its meter's own values beside `value` (at `at`, in any year), a code the store cannot
// keep with them at their resolution: the truth becomes "stored right, or refused naming the
// value", never stored flattened.
void AsStoredRightOrRefused(Truth& t, const std::vector<MeterDay>& held, Clock clock, const Reading& r, const QDate& at,
                            double value);
// The days of the meters of those axes: whole, fives, small, plant, park (see the writer).
std::vector<MeterDay> AxisDays(const QString& kind, Clock clock, const QDate& first, const QDate& last,
                               std::uint32_t seed, int perHour = 1);

}  // namespace kw::compare::corpus_detail
