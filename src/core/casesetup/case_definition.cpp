#include "casesetup/case_definition.h"

#include <QDate>
#include <QHash>
#include <cmath>

#include "casesetup/row_values.h"
#include "session/cell_validation.h"
#include "session/clipboard_table.h"
#include "session/current_case.h"
#include "session/dates.h"
#include "session/text.h"

namespace kw::casesetup {

void FillCaseRowDefaults(QVariantMap& row, const QString& currentCountryId, int currentYear) {
  const QString country = RowText(row, QStringLiteral("COUNTRYID"));
  SetRowValue(row, QStringLiteral("COUNTRYID"), country.isEmpty() ? currentCountryId : country.toUpper());
  SetIfEmpty(row, QStringLiteral("CONFIDENCE"), QStringLiteral("95"));
  SetIfEmpty(row, QStringLiteral("DESCRIPTION"), QStringLiteral(" "));
  SetIfEmpty(row, QStringLiteral("YEAR"), QString::number(currentYear));
  SetIfEmpty(row, QStringLiteral("INTEGRATIONPERIOD"), QStringLiteral("60"));
  SetIfEmpty(row, QStringLiteral("SNLE"), QStringLiteral("0"));
  SetIfEmpty(row, QStringLiteral("GRIDID"), QStringLiteral("STANDARD"));
  SetIfEmpty(row, QStringLiteral("CALID"), QStringLiteral("STANDARD"));
  SetIfEmpty(row, QStringLiteral("MONTH"), QStringLiteral("1"));
  SetIfEmpty(row, QStringLiteral("DAY"), QStringLiteral("1"));
  const int year = static_cast<int>(session::ToNumber(RowText(row, QStringLiteral("YEAR"))));
  SetIfEmpty(row, QStringLiteral("NOOFDAYS"), QString::number(session::DaysInYear(year)));
  SetIfEmpty(row, QStringLiteral("CUSTOMERNO"), QStringLiteral("N"));
  SetIfEmpty(row, QStringLiteral("SPOTPRICE"), QStringLiteral("0"));
  SetIfEmpty(row, QStringLiteral("MARGINALLOSSES"), QStringLiteral("1"));
  SetIfEmpty(row, QStringLiteral("NCL"), QStringLiteral("1000"));
}

session::CellVerdict CheckCaseStart(const QString& field, const QVariantMap& row, int currentYear) {
  const QString edited = field.toUpper();
  if (edited != QLatin1String("YEAR") && edited != QLatin1String("MONTH") && edited != QLatin1String("DAY"))
    return session::CellVerdict::Accepted();
  const auto part = [&row](const char* name, int empty) -> std::optional<int> {
    const QString column = QString::fromLatin1(name);
    if (RowIsEmpty(row, column)) return empty;
    const std::optional<double> n = RowNumber(row, column);
    if (!n || *n != std::trunc(*n) || std::fabs(*n) > 1e6) return std::nullopt;
    return static_cast<int>(*n);
  };
  const std::optional<int> year = part("YEAR", currentYear);
  const std::optional<int> month = part("MONTH", 1);
  const std::optional<int> day = part("DAY", 1);
  if (!year || !month || !day) return session::CellVerdict::Accepted();
  if (QDate(*year, *month, *day).isValid()) return session::CellVerdict::Accepted();
  return session::CellVerdict::Refused(session::kInvalidCellMessage);
}

QString CaseCellTip(const QString& field) {
  static const QHash<QString, QString> tips = {
      {QStringLiteral("COUNTRYID"), QStringLiteral("Indicates from which country the load research data will be used")},
      {QStringLiteral("CASEID"), QStringLiteral("Unique number identifying case")},
      {QStringLiteral("CLIMATEID"), QStringLiteral("Unique identifier of CLIMATE data")},
      {QStringLiteral("DESCRIPTION"),
       QStringLiteral("Informing (up to 250 characters) text giving extra information of the case")},
      {QStringLiteral("YEAR"), QStringLiteral("Year of simulation")},
      {QStringLiteral("CONFIDENCE"), QStringLiteral("Confidence interval when estimating Coincident peak demand")},
      {QStringLiteral("INTEGRATIONPERIOD"),
       QStringLiteral("Number of minutes in integration period, usual values are 60, 30 or 15 ")},
      {QStringLiteral("LEVELS"), QStringLiteral("Number of voltage levels in the case.")},
      {QStringLiteral("SNLE"),
       QStringLiteral("Simplified Log Normal distribution will be used instead of Normal distribution")},
  };
  return tips.value(field.toUpper());
}

QString CaseExplanatoryText(const QString& caseId) {
  return QStringLiteral("CASE DESCRIPTION") + session::CrLf +
         QStringLiteral("Please enter data that describes the current Case under investigation.") + session::CrLf +
         QStringLiteral("Current case is: ") + caseId + session::CrLf;
}

int MakeCaseCurrent(session::Session& s, const QString& caseId) {
  s.Case.CurrentCaseId = caseId;
  return session::ReadCurrentCase(s);
}

}  // namespace kw::casesetup
