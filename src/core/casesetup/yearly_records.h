#pragma once
// What the yearly tools of the customer connections share: records of their own (the working
// lines with the voltage levels, the calendar and the profiles of every load type), the days of a
// climate read and given their load types, and the energy of one customer of a line over such
// days. The tools never touch the case's last estimation, which the reports read.
//
// The energy of one customer over a series of days is Σ over the days and intervals of
// B + A × (T − typical temperature of the day's band). Grouped by load type that is
// Σ_t (days of t × ΣB_t + Σ_d of t (T − typical) × ΣA_t), so the days are passed once and each
// line then costs load types × intervals, however long the series.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "estimation/estimation_result.h"
#include "estimation/load_type_index.h"
#include "model/records.h"
#include "session/session.h"

namespace kw::casesetup {

// The message of a climate id that is not in CLIMATE, followed by the id.
inline const QString kMissingClimate = QStringLiteral("Missing climatedata for CLIMATEID  :");

// A customer line of a case as the yearly tools read it.
struct YearlyLine {
  int LineNo = 0;
  QString Description;  // trimmed; "" for Null
  QString CustomerId;
  QString TariffId;
  std::optional<int> Year;       // none when YEAR is empty or no whole number
  std::optional<double> Number;  // none when NUMBER is empty
};
// The lines of a case in LINENO order. Throws DbError.
std::vector<YearlyLine> ReadYearlyLines(session::Session& s, const QString& countryId, const QString& caseId);

// The years a case's lines span: the smallest and the largest YEAR.
struct YearSpan {
  int First = 0;
  int Last = 0;
  int Years() const { return Last - First + 1; }
};
// Nothing when no line carries a YEAR.
std::optional<YearSpan> YearsOf(const std::vector<YearlyLine>& lines);

// A YEAR cell as a year: nothing when it is empty or no whole number.
std::optional<int> YearOf(const QVariant& cell);

// Records of a yearly tool: `lines` as its customer lines, the current case as its case (its lines'
// whole years being the period, whatever the case's), the voltage levels of the case's grid, the
// temperature bands and calendar of the case, and the profiles of the lines for every load type of
// the calendar (Wh per interval and customer, scaled by each line's Multiple). Nothing after a
// reader's own message.
std::optional<estimation::EstimationResult> PrepareYearlyRecords(session::Session& s, model::CustomerAllocation lines);

// The weighted temperatures of days from a first day, and the load type of each.
struct ClassifiedDays {
  QDate Start;
  std::vector<float> Temperatures;  // [d]: day d from Start
  std::vector<int> LoadTypes;       // [d]
};

// Reads `days` days of a climate from `start` as the estimation reads a line's climate (a gap of
// up to a week filled, a TYPE "A" station standing for every year) and gives each its load type.
// Nothing after the message of a missing climate ("Missing climatedata for CLIMATEID  :" and the
// id), of missing data (MissingClimateMessage: the first day missing, a long gap's length; `year`
// where the station holds no day to name) or of a day without a load type.
std::optional<ClassifiedDays> ReadClassifiedDays(session::Session& s, estimation::DayCalendar& calendar,
                                                 const QString& climateId, const QDate& start, int days, int year);

// Per load type t of a series of days: how many days have it, and the sum over those days of
// T − the typical temperature of t's band.
struct LoadTypeDays {
  std::vector<int> Days;      // [t], t from 1
  std::vector<double> SumDT;  // [t]
};
LoadTypeDays SummariseLoadTypeDays(const estimation::EstimationResult& r, const ClassifiedDays& days);

// The energy of one customer of line `row` of `r` over the days summarised, Wh.
double ProfileEnergyOfDays(const estimation::EstimationResult& r, int row, const LoadTypeDays& days);

}  // namespace kw::casesetup
