#include "session/allocation_writers.h"

#include "session/locale_text.h"
#include "session/session.h"
#include "session/table_rows.h"
#include "session/text.h"

namespace kw::session {

namespace {

const QString kTable = QStringLiteral("CUSTOMERALLOCATION");
const QString kLineNo = QStringLiteral("LINENO");

enum class EnergyCheck { EnergyOrNumber, Energy };

// The checks both writers run before writing; the first that fails shows its message, may
// correct the line in memory, and refuses the line. `n` is the line number the messages show.
bool LineAccepted(Prompter& p, AllocationLine& line, int n, EnergyCheck energyCheck) {
  const QString at = QStringLiteral(" in line no: ") + QString::number(n);
  if (TrimBlanks(line.Description).isEmpty()) {
    p.message(QStringLiteral("Error in customername ") + at);
    return false;
  }
  if (line.LevelId < 1 || line.LevelId > 5) {
    p.message(QStringLiteral("Error in LEVELID ") + QString::number(line.LevelId) + at);
    return false;
  }
  const bool noEnergy = energyCheck == EnergyCheck::Energy ? line.Energy == 0 : line.Energy == 0 && line.Number == 0;
  if (noEnergy) {
    p.message(QStringLiteral("Annual energy=0 ") + at);
    line.Energy = 1;
    return false;
  }
  if (line.Number < 0) {
    p.message(QStringLiteral("Number of single customers=0 ") + at);
    line.Number = 0;
    return false;
  }
  return true;
}

Where CaseLines(const QString& countryId, const QString& caseId) {
  return Where()
      .eq(QStringLiteral("COUNTRYID"), TrimBlanks(countryId))
      .eq(QStringLiteral("CASEID"), TrimBlanks(caseId));
}

// The case's largest LINENO plus 1, or 0 for a case without lines.
int NextLineNo(const Connection& db, const Where& caseLines) {
  const QVariant max = db.scalar(QStringLiteral("SELECT MAX(") + QuoteIdent(kLineNo) + QStringLiteral(") FROM ") +
                                     QuoteIdent(kTable) + caseLines.sql(),
                                 caseLines.values());
  return IsNull(max) ? 0 : max.toInt() + 1;
}

ColumnValues KeyColumns(const QString& countryId, const QString& caseId, int lineNo) {
  return {{QStringLiteral("COUNTRYID"), TrimBlanks(countryId)},
          {QStringLiteral("CASEID"), TrimBlanks(caseId)},
          {kLineNo, lineNo}};
}

// The line's columns in writing order; SERVICECOST only while economics are enabled.
ColumnValues LineColumns(const Session& s, const AllocationLine& line) {
  ColumnValues v = {{QStringLiteral("CUSTOMERID"), line.CustomerId},
                    {QStringLiteral("LEVELID"), line.LevelId},
                    {QStringLiteral("TARIFFID"), line.TariffId},
                    {QStringLiteral("ENERGY"), static_cast<double>(line.Energy) / kWhPerGWh},
                    {QStringLiteral("NUMBER"), line.Number},
                    {QStringLiteral("CLIMATEID"), line.ClimateId},
                    {QStringLiteral("ENERGYTCORR"), static_cast<double>(line.EnergyTCorr)},
                    {QStringLiteral("YEAR"), line.Year},
                    {QStringLiteral("DESCRIPTION"), line.Description}};
  if (s.EconomicsEnabled) v.emplace_back(QStringLiteral("SERVICECOST"), line.ServiceCost);
  return v;
}

}  // namespace

bool InsertAllocationLine(Session& s, const QString& countryId, const QString& caseId, AllocationLine& line) {
  if (!LineAccepted(s.prompter(), line, line.LineNo, EnergyCheck::EnergyOrNumber)) return false;
  Connection& db = s.MainConnection;
  const int lineNo = NextLineNo(db, CaseLines(countryId, caseId));
  InsertRow(db, kTable, Joined(KeyColumns(countryId, caseId, lineNo), LineColumns(s, line)));
  return true;
}

bool insertintoCustomerAllocation(Session& s, const QString& countryId, const QString& caseId, AllocationLine& line,
                                  bool* failed) {
  try {
    return InsertAllocationLine(s, countryId, caseId, line);
  } catch (const DbError& e) {
    s.prompter().message(FailureText(e, QStringLiteral("Error in insertintoCustomerAllocation: ") + e.description()));
    if (failed) *failed = true;
    return false;
  }
}

bool UpdateCustomerAllocation(Session& s, const QString& countryId, int index, const QString& caseId,
                              AllocationLine& line, bool overwrite, bool* failed) {
  if (!LineAccepted(s.prompter(), line, index, EnergyCheck::Energy)) return false;
  try {
    Connection& db = s.MainConnection;
    const Where caseLines = CaseLines(countryId, caseId);
    Where search = caseLines;
    if (line.LineNo != 0) {
      search.eq(kLineNo, line.LineNo);
    } else {
      search.eq(QStringLiteral("YEAR"), QString::number(line.Year))
          .eq(QStringLiteral("DESCRIPTION"), TrimBlanks(line.Description));
    }
    const std::optional<Where> row = FindFirstRow(db, kTable, search);
    if (row) {
      // A line found by its year and name takes the row's number, also when it may not overwrite.
      if (line.LineNo == 0) {
        for (const Condition& c : row->conditions()) {
          if (c.column.compare(kLineNo, Qt::CaseInsensitive) == 0) line.LineNo = c.value.toInt();
        }
      }
      if (!overwrite) return false;
      UpdateRows(db, kTable, Joined({{kLineNo, line.LineNo}}, LineColumns(s, line)), *row);
      return true;
    }
    // A line without a number of its own is stored as LINENO 0, unless the case holds that number.
    int lineNo = line.LineNo;
    if (lineNo == 0 && RowExists(db, kTable, Where(caseLines).eq(kLineNo, 0))) {
      lineNo = NextLineNo(db, caseLines);
      line.LineNo = lineNo;
    }
    InsertRow(db, kTable, Joined(KeyColumns(countryId, caseId, lineNo), LineColumns(s, line)));
    return true;
  } catch (const DbError& e) {
    s.prompter().message(FailureText(e, QStringLiteral("Error in UpdateCustomerAllocation: ") + e.description()));
    if (failed) *failed = true;
    return false;
  }
}

}  // namespace kw::session
