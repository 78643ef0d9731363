#pragma once
// A main database with a small calendar and climate, and a metered database of a few customers
// whose days are simple enough to regress by hand, for the profile analysis.
//
// Calendar "CAL": one day type WD (every weekday), one season WINTER (every month), bands COLD
// (-50 … 0, typical -5) and MILD (0 … 50, typical 5): load types 1 (WINTER, *, WD), 2 (COLD) and
// 3 (MILD). Climate C1 from 3 January 2005: 2, 4, 6, -2, -4, -6 degrees.
//
// Every metered day is 24 hourly values: v in every hour but the second, which holds v + 1.
//   A (ALIAS 1): MILD days v = 1, 2, 2.6 at 2, 4, 6 degrees; COLD days v = 3, 4, 5.5 at -2, -4, -6.
//   B (ALIAS 2): one MILD day v = 1.5 at 2 degrees; COLD days v = 2, 2 at -2, -4.

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

#include "analysis/analyse_dialog.h"
#include "model_fixture.h"

namespace kw::test {

class AnalysisFixture : public ModelFixture {
 public:
  // With `customers`, A and B are registered with their days.
  explicit AnalysisFixture(bool customers = true);

  static inline const QDate First{2005, 1, 3};
  static inline const QDate Last{2005, 1, 8};
  static constexpr int Cold = 2;
  static constexpr int Mild = 3;

  QString meteredPath;
  // The metered database the analysis works on.
  session::MeteredDatabase meteredDb{QStringLiteral("metered")};
  session::MeteredDatabase& metered() { return meteredDb; }

  void addCustomer(const QString& id, int alias, const QString& climateId = QStringLiteral("C1"),
                   const QString& tariffId = QStringLiteral("H1"), const QString& name = {});
  // A day of v (the second hour v + 1), or of the values given.
  void addDay(int alias, const QDate& day, float v);
  void addDay(int alias, const QDate& day, const std::vector<float>& values);
  // Day d of the climate's days (0 = 3 January 2005).
  static QDate Day(int d) { return First.addDays(d); }
};

// The day curve of v with v + 1 in the second hour.
std::vector<float> TwoLevelDay(float v);

// The analysis parameter dialog answered as a user does: OK for the `days` days from `first` on,
// in the calendar CAL; the rest as the dialog opened.
std::function<void(analysis::AnalyseDialogValues&)> AnswerPeriodAfter(const QDate& first, int days);

}  // namespace kw::test
