#pragma once
// The metered days of every customer of the register at a glance: for each customer the number
// of days, the first and the last day. Read in one grouped query over METEREDDATA, so that a grid
// of thousands of customers shows its computed columns and tips without a read per cell.

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

#include "session/session.h"

namespace kw::metered {

// The metered days of one customer.
struct CustomerDays {
  int Count = 0;  // days (with RemoveEstimatedDays only the unestimated ones)
  QDate First;    // first and last metered day over all days; the zero date when there is none
  QDate Last;
};

class CustomerDayTable {
 public:
  // Reads the days of every customer of the metered database `db`, keyed as the database keys its
  // days (ALIAS or SINGLECUSTID). Throws DbError.
  void Read(const session::Session& s, const session::MeteredDatabase& db);
  // The days of a customer by its register row's ALIAS (alias mode) or SINGLECUSTID; a customer
  // without days has Count 0 and the zero date as first and last day.
  CustomerDays Of(const QVariant& alias, const QString& singleCustId) const;
  // How many times the database was read (for the check that scrolling reads nothing).
  int Reads() const { return reads_; }
  void Clear();

 private:
  bool byAlias_ = false;
  QHash<qint64, CustomerDays> byAliasDays_;
  QHash<QString, CustomerDays> byIdDays_;
  int reads_ = 0;
};

// "Quality": 100 × Count / (days from the first to the last day, both counted), as "##0.00".
QString QualityText(const CustomerDays& days);
// "EndDate": the last day in the default date format.
QString EndDateText(const CustomerDays& days);
// The cell tip and the right-click text of a customer's row.
QString CustomerDaysText(const QString& singleCustId, const CustomerDays& days);

}  // namespace kw::metered
