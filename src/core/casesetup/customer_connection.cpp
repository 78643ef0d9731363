#include "casesetup/customer_connection.h"

#include "casesetup/row_values.h"
#include "estimation/customer_numbers.h"
#include "estimation/estimation_driver.h"
#include "model/case_records.h"
#include "session/allocation_writers.h"
#include "session/clipboard_table.h"
#include "session/format.h"
#include "session/schema_upkeep.h"
#include "session/text.h"

namespace kw::casesetup {

using session::Session;
using session::Where;

AllocationColumns AllocationVisibility(const QString& caseInputMode, bool casePartialPeriod) {
  const QString mode = caseInputMode.trimmed().toUpper();
  AllocationColumns c;
  c.EnergyShown = (mode == QLatin1String("E") || mode == QLatin1String("B")) && !casePartialPeriod;
  c.NumberShown = mode == QLatin1String("N") || mode == QLatin1String("B") || !c.EnergyShown;
  return c;
}

QString ConnectionExplanatoryText(bool casePartialPeriod) {
  QString text =
      QStringLiteral("CUSTOMER CONNECTION") + session::CrLf +
      QStringLiteral("Please enter data that describes the customers connected to the grid under investigation.") +
      session::CrLf;
  if (casePartialPeriod) {
    text += QStringLiteral(
        "This is a simple case (the simulation period does not last a calendar year); annual energy demand can not "
        "be defined by the user.");
  } else {
    text += QStringLiteral("Please indicate number or total annual energy demand of customers, or both.") +
            session::CrLf + QStringLiteral("If annual energy is set to 0, the number of customers will be used.") +
            session::CrLf +
            QStringLiteral(
                "If annual energy is given and number is set to 0, the number of cust will be calc. dependent on "
                "the profile. ") +
            session::CrLf + QStringLiteral("If both data are given, the profile will be changed accordingly.");
  }
  return text + session::CrLf + session::CrLf + session::CrLf;
}

void FillAllocationRowDefaults(Session& s, QVariantMap& row) { FillAllocationRowDefaults(s, s.Case, row); }

void FillAllocationRowDefaults(Session& s, const session::CurrentCase& c, QVariantMap& row) {
  const QString country = session::TrimBlanks(c.CurrentCountryId);
  const QString caseId = session::TrimBlanks(c.CurrentCaseId);
  SetIfEmpty(row, QStringLiteral("COUNTRYID"), country);
  SetIfEmpty(row, QStringLiteral("CASEID"), caseId);
  // The estimation of the case reads the lines of its year only.
  SetIfEmpty(row, QStringLiteral("YEAR"), QString::number(c.CaseYear));
  SetIfEmpty(row, QStringLiteral("LEVELID"), QStringLiteral("1"));
  SetIfEmpty(row, QStringLiteral("CLIMATEID"), c.CurrentClimateId);
  if (RowIsEmpty(row, QStringLiteral("TARIFFID"))) {
    try {
      const QVariant tariff = s.MainConnection.scalar(
          QStringLiteral("SELECT TARIFFID FROM TOTALLOADNAME WHERE COUNTRYID = ? AND CUSTOMERID = ? LIMIT 1"),
          {country, RowText(row, QStringLiteral("CUSTOMERID"))});
      if (!session::IsNull(tariff)) SetRowValue(row, QStringLiteral("TARIFFID"), tariff.toString());
    } catch (const session::DbError& e) {
      // A file another program holds stores no line: nothing is proposed from it.
      if (session::InUseByAnotherProgram(e)) throw;
      // The line is written without a tariff, which the cell rules then ask for.
    }
  }
  // The estimation reads every number cell of a line: an empty one would stop Calculate.
  SetIfEmpty(row, QStringLiteral("ENERGY"), QStringLiteral("0.00"));
  SetIfEmpty(row, QStringLiteral("ENERGYTCORR"), QStringLiteral("0.00"));
  SetIfEmpty(row, QStringLiteral("SERVICECOST"), QStringLiteral("0.00"));
  SetIfEmpty(row, QStringLiteral("NUMBER"), QStringLiteral("0.00"));
  if (RowIsEmpty(row, QStringLiteral("LINENO"))) {
    try {
      const QVariant highest = session::GetMaxFieldValue(
          s.MainConnection, QStringLiteral("CUSTOMERALLOCATION"), QStringLiteral("LINENO"),
          Where().eq(QStringLiteral("CASEID"), caseId).eq(QStringLiteral("COUNTRYID"), country));
      SetRowValue(row, QStringLiteral("LINENO"), QString::number(highest.toInt() + 1));
    } catch (const session::DbError&) {
      // Without a number the table refuses the line and says so.
    }
  }
}

QString AllocationTotalText(double total) { return session::Format(total, QStringLiteral("##########.000")); }

session::AllocationLine AllocationLineOf(const model::CustomerTypeRow& row) {
  session::AllocationLine line;
  line.LineNo = row.LineNo;
  line.Energy = row.Energy;
  line.LevelId = row.LevelId;
  line.Number = row.Number;
  line.CustomerId = row.CustomerId;
  line.TariffId = row.TariffId;
  line.ServiceCost = row.ServiceCost;
  line.ClimateId = row.ClimateId;
  line.Year = row.Year;
  line.EnergyTCorr = row.EnergyTCorr;
  line.Description = row.Description;
  return line;
}

bool WriteBackLines(Session& s, const model::CustomerAllocation& lines, int& written,
                    const std::vector<char>& refused) {
  bool failed = false;
  for (int i = 1; i <= lines.NumCustomerTypes(); ++i) {
    if (static_cast<std::size_t>(i) < refused.size() && refused[static_cast<std::size_t>(i)]) continue;
    session::AllocationLine line = AllocationLineOf(lines[i]);
    if (session::UpdateCustomerAllocation(s, s.Case.CurrentCountryId, i, s.Case.CurrentCaseId, line, true, &failed))
      ++written;
    if (failed) {
      written = 0;
      return false;
    }
  }
  return true;
}

int FreezeCustomerLines(Session& s, const estimation::StatusText& status) {
  const session::BusyGuard busy(s.Busy, QStringLiteral("a freeze of the customer lines"));
  session::Connection& db = s.MainConnection;
  // The estimation reads the case from its row, so the row says "E" while it runs; the
  // transaction takes that back again when the estimation fails.
  session::TransactionScope transaction(db);
  const QString previousMode = s.Case.CaseInputMode;
  s.Case.CaseInputMode = QStringLiteral("E");
  try {
    model::SaveCase(s);
  } catch (const session::DbError& e) {
    s.Case.CaseInputMode = previousMode;
    s.prompter().message(kw::session::FailureText(e, e.description()));
    return estimation::kEstimationStopped;
  }
  // ENERGY is a year's energy: a case of part of a year writes its lines' annual energies too.
  estimation::EstimationOutcome outcome =
      estimation::EstimateCaseLoad(s, false, QStringLiteral("Case"), status, 1, true);
  if (outcome.Result != estimation::kEstimationDone || !outcome.Estimation) {
    db.rollback();
    s.Case.CaseInputMode = previousMode;
    return outcome.Result == estimation::kEstimationDone ? estimation::kEstimationStopped : outcome.Result;
  }
  model::CustomerAllocation& lines = outcome.Estimation->CustomerAllocation;
  for (int i = 1; i <= lines.NumCustomerTypes(); ++i)
    lines[i].Energy = static_cast<float>(estimation::AnnualEnergyOf(lines[i]));
  int written = 0;
  if (!WriteBackLines(s, lines, written)) {
    db.rollback();
    s.Case.CaseInputMode = previousMode;
    return estimation::kEstimationStopped;
  }
  transaction.Commit();
  return estimation::kEstimationDone;
}

}  // namespace kw::casesetup
