#include "casesetup/yearly_energies.h"

#include <algorithm>
#include <cmath>

#include "casesetup/yearly_records.h"
#include "session/allocation_writers.h"
#include "session/cell_validation.h"
#include "session/locale_text.h"
#include "session/text.h"
#include "session/text_file.h"

namespace kw::casesetup {

using session::Session;

namespace {

using session::kWhPerGWh;
const QString kTab = QStringLiteral("\t");

// The cells of a heading line from the left: up to its first empty cell or its last one, at most
// kMaxYearlyColumns. The line ends at its first comma.
QStringList HeadingCells(QStringView line) {
  if (const qsizetype comma = line.indexOf(u','); comma >= 0) line.truncate(comma);
  QStringList cells;
  while (cells.size() < kMaxYearlyColumns) {
    const QString cell = session::TrimBlanks(session::NextToken(line, kTab));
    if (cell.isEmpty()) break;
    cells << cell;
    if (line.isEmpty()) break;
  }
  return cells;
}

// A line of a customer group and year as the import and the prognosis write it, before its
// energy or number of customers.
session::AllocationLine GroupLine(const QString& description, const QString& customerId, int year,
                                  const QString& tariffId) {
  session::AllocationLine line;
  line.Description = description;
  line.CustomerId = customerId;
  line.Year = year;
  line.LevelId = YearlyLevelOf(customerId);
  line.TariffId = tariffId;
  line.ClimateId = kYearlyClimateId;
  return line;
}

QString NoNumber(int lineNo, int cellNo, const QString& cell) {
  return QStringLiteral("Line %1, cell %2 is no number: \"%3\".\nNothing of the file is imported.")
      .arg(lineNo)
      .arg(cellNo)
      .arg(cell);
}

}  // namespace

int YearlyLevelOf(const QString& customerId) {
  return customerId == kTransmissionCustomerId ? kTransmissionLevel : kDistributionLevel;
}

YearlyEnergyRead ReadYearlyEnergyText(const QString& text) {
  QString all = text;
  all.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  const QStringList lines = all.split(u'\n');
  YearlyEnergyRead out;
  const QStringList descriptions = HeadingCells(lines.value(0));
  const QStringList ids = HeadingCells(lines.value(1));
  if (descriptions.isEmpty() || ids.isEmpty()) {
    out.Refusal = kNoFieldsInFile;
    return out;
  }
  YearlyEnergyFile file;
  const auto columns = static_cast<int>(ids.size());
  for (int j = 1; j < columns; ++j) {
    file.Descriptions << descriptions.value(j);
    file.CustomerIds << ids[j].toUpper();
  }
  for (qsizetype k = 2; k < lines.size(); ++k) {
    QStringView rest = lines[k];
    if (session::TrimBlanks(rest.toString()).isEmpty()) break;
    const int lineNo = static_cast<int>(k) + 1;
    YearlyEnergyLine line;
    const QString yearCell = session::NextToken(rest, kTab);
    const std::optional<int> year = YearOf(yearCell);
    if (!year) {
      out.Refusal = NoNumber(lineNo, 1, yearCell);
      return out;
    }
    // The year of the lines it gives holds to the rule of the customer-connection window.
    if (!session::ValueHolds(QStringLiteral("CUSTOMERALLOCATION"), QStringLiteral("YEAR"), QString::number(*year))) {
      out.Refusal = QStringLiteral(
                        "Line %1, cell 1 holds the year \"%2\": a customer line's year comes after 1900.\n"
                        "Nothing of the file is imported.")
                        .arg(lineNo)
                        .arg(session::TrimBlanks(yearCell));
      return out;
    }
    line.Year = *year;
    for (int j = 2; j <= columns; ++j) {
      const QString cell = session::NextToken(rest, kTab);
      const std::optional<double> energy = session::LocaleNumber(cell);
      if (!energy) {
        out.Refusal = NoNumber(lineNo, j, cell);
        return out;
      }
      if (!session::EnergyHolds(*energy)) {
        out.Refusal = QStringLiteral("Line %1, cell %2 holds more energy than a customer line can hold: \"%3\" GWh.\n"
                                     "Nothing of the file is imported.")
                          .arg(lineNo)
                          .arg(j)
                          .arg(cell);
        return out;
      }
      line.Energies.push_back(*energy);
    }
    file.Lines.push_back(std::move(line));
  }
  out.File = std::move(file);
  return out;
}

YearlyEnergyImport ImportYearlyEnergyText(Session& s, const QString& text) {
  session::Prompter& p = s.prompter();
  const YearlyEnergyRead read = ReadYearlyEnergyText(text);
  if (!read.File) {
    p.message(read.Refusal);
    return {};
  }
  const YearlyEnergyFile& file = *read.File;
  const session::BusyGuard busy(s.Busy, session::kTaskImport);
  const QString country = session::TrimBlanks(s.Case.CurrentCountryId);
  const QString caseId = session::TrimBlanks(s.Case.CurrentCaseId);
  YearlyEnergyImport out;
  try {
    session::Connection& db = s.MainConnection;
    session::TransactionScope transaction(db, session::kTaskImport);
    // The writer's messages number the cells on from the case's highest line.
    int counter = db.scalar(QStringLiteral("SELECT MAX(LINENO) FROM CUSTOMERALLOCATION WHERE COUNTRYID = ? AND "
                                           "CASEID = ?"),
                            {country, caseId})
                      .toInt();
    for (const YearlyEnergyLine& line : file.Lines) {
      p.yield();
      for (std::size_t j = 0; j < line.Energies.size(); ++j) {
        const auto column = static_cast<qsizetype>(j);
        session::AllocationLine cell =
            GroupLine(file.Descriptions.value(column), file.CustomerIds.value(column), line.Year, kYearlyTariffId);
        cell.LineNo = ++counter;
        cell.Energy = static_cast<float>(line.Energies[j] * kWhPerGWh);
        try {
          if (session::InsertAllocationLine(s, country, caseId, cell)) ++out.Lines;
        } catch (const session::DbError& e) {
          p.message(session::ImportFailureText(
              e, QStringLiteral("Error in insertintoCustomerAllocation: ") + e.description()));
          return {};
        }
      }
    }
    transaction.Commit();
    out.Committed = true;
  } catch (const session::DbError& e) {
    p.message(session::ImportFailureText(e, e.description()));
    return {};
  }
  return out;
}

YearlyEnergyImport ImportYearlyEnergies(Session& s) {
  session::FileDialogRequest request;
  request.title = QStringLiteral("Import Quelmo data");
  request.filter = QStringLiteral("Txt files (*.txt)");
  request.initialName = QStringLiteral("*.TXT");
  request.defaultSuffix = QStringLiteral("txt");
  const std::optional<QString> path = s.prompter().openFile(request);
  if (!path || path->isEmpty()) return {};
  QString text;
  try {
    text = session::ReadTextFile(*path);
  } catch (const std::exception& e) {
    s.prompter().message(kw::session::FailureText(e, QString::fromStdString(e.what())));
    return {};
  }
  return ImportYearlyEnergyText(s, text);
}

double PrognosisGrowth(double first, double last, int years) {
  return years > 1 ? std::pow(last / first, 1.0 / (years - 1)) : 1.0;
}

PrognosisOutcome Prognosis(Session& s) {
  session::Prompter& p = s.prompter();
  const QString country = session::TrimBlanks(s.Case.CurrentCountryId);
  const QString caseId = session::TrimBlanks(s.Case.CurrentCaseId);
  PrognosisOutcome out;
  if (caseId.compare(kPrognosisCaseId, Qt::CaseInsensitive) == 0) {
    p.message(QStringLiteral("The prognosis is written into the case \"PROGN\"; it is made from another case."));
    return out;
  }
  try {
    std::vector<YearlyLine> lines = ReadYearlyLines(s, country, caseId);
    if (lines.empty()) {
      p.message(QStringLiteral("The case has no lines to make a prognosis from."));
      return out;
    }
    for (const YearlyLine& line : lines) {
      if (line.Year && line.Number) continue;
      p.message(QStringLiteral("The prognosis needs the YEAR and NUMBER of every line of the case: line no %1 has no "
                               "%2.")
                    .arg(line.LineNo)
                    .arg(line.Year ? QStringLiteral("NUMBER") : QStringLiteral("YEAR")));
      return out;
    }
    const YearSpan span = *YearsOf(lines);
    const int n = span.Years();
    if (n < 2) {
      p.message(
          QStringLiteral("The lines of the case are of one year only: a prognosis needs a first and a last "
                         "year to grow from."));
      return out;
    }

    // Each group's series is taken from the lines of its description, year by year, a later line
    // of a year over an earlier one.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const YearlyLine& a, const YearlyLine& b) { return *a.Year < *b.Year; });
    struct Group {
      QString Description;
      QString CustomerId;
    };
    std::vector<Group> groups;
    for (const YearlyLine& line : lines) {
      const bool known = std::any_of(groups.begin(), groups.end(), [&](const Group& g) {
        return g.Description.compare(line.Description, Qt::CaseInsensitive) == 0 &&
               g.CustomerId.compare(line.CustomerId, Qt::CaseInsensitive) == 0;
      });
      if (!known) groups.push_back({line.Description, line.CustomerId});
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
      return a.Description.compare(b.Description, Qt::CaseInsensitive) < 0;
    });

    session::TransactionScope transaction(s.MainConnection);
    s.MainConnection.exec(QStringLiteral("DELETE FROM CUSTOMERALLOCATION WHERE COUNTRYID = ? AND CASEID = ?"),
                          {country, kPrognosisCaseId});
    bool failed = false;
    for (const Group& group : groups) {
      std::vector<double> v(static_cast<std::size_t>(n), 0.0);
      QString tariff;
      for (const YearlyLine& line : lines) {
        if (line.Description.compare(group.Description, Qt::CaseInsensitive) != 0) continue;
        v[static_cast<std::size_t>(*line.Year - span.First)] = *line.Number;
        tariff = line.TariffId;
      }
      if (!(v.front() > 0 && v.back() > 0)) continue;
      const double r = PrognosisGrowth(v.front(), v.back(), n);
      double x = v.back();
      for (int k = 1; k <= kPrognosisYears; ++k) {
        x *= r;
        session::AllocationLine line = GroupLine(group.Description, group.CustomerId, span.Last + k, tariff);
        line.LineNo = out.Lines + 1;
        line.Number = x;
        if (session::insertintoCustomerAllocation(s, country, kPrognosisCaseId, line, &failed)) ++out.Lines;
        if (failed) return {};
      }
    }
    transaction.Commit();
    out.Written = true;
  } catch (const session::DbError& e) {
    p.message(kw::session::FailureText(e, e.description()));
    return {};
  }
  return out;
}

}  // namespace kw::casesetup
