/*
 * Reads a case's customer lines and its grid's voltage levels from the database, and writes the
 * case row back. AllocationValues wraps one customer-line query so that a refused value names its
 * column and line. ReadCustomerAllocation catches DbError, reports it and returns nothing.
 * ReadVoltageLevels reports its own limits but lets query and required-column errors reach its
 * caller. SaveCase updates the CASEDATA row when one exists and inserts it otherwise.
 */
#include "model/case_records.h"

#include <QSqlRecord>
#include <cmath>

#include "model/reader_support.h"
#include "session/allocation_writers.h"
#include "session/number_text.h"
#include "session/text.h"

namespace kw::model {

using namespace detail;
using session::DbError;
using session::Session;

namespace {

// A column the record cannot do without.
double Required(const QSqlQuery& q, int i) {
  // Null is tested before conversion, so an empty cell reports "Invalid use of Null" rather than
  // "Type mismatch".
  if (IsNull(q, i)) throw DbError(QStringLiteral("Invalid use of Null"));
  bool ok = false;
  const double v = q.value(i).toDouble(&ok);
  if (!ok) throw DbError(QStringLiteral("Type mismatch"));
  return v;
}
QString RequiredText(const QSqlQuery& q, int i) {
  if (IsNull(q, i)) throw DbError(QStringLiteral("Invalid use of Null"));
  return Text(q, i);
}

// The values of one customer line; a value the line cannot do without that is missing or no
// number is reported with its column and the line it stands in, so the user can find the cell.
class AllocationValues {
 public:
  explicit AllocationValues(const QSqlQuery& q) : q_(q) {}
  double Required(int i) const {
    // Each accessor runs its read through Named, which adds the column and line to any DbError.
    return Named(i, [&] { return kw::model::Required(q_, i); });
  }
  QString RequiredText(int i) const {
    return Named(i, [&] { return kw::model::RequiredText(q_, i); });
  }
  // An energy in GWh that the estimation's Wh hold.
  double Energy(int i) const {
    return Named(i, [&] {
      const double gwh = kw::model::Required(q_, i);
      if (!session::EnergyHolds(gwh)) throw DbError(QStringLiteral("Overflow"));
      return gwh;
    });
  }
  // A year of a text column, or `fallback` where it is empty; text that is no number is refused.
  int Year(int i, int fallback) const {
    return Named(i, [&] {
      const QString text = session::TrimBlanks(Text(q_, i));
      if (text.isEmpty()) return fallback;
      const std::optional<double> year = session::ParseNumber(QStringView(text));
      // Text that is no number, or whose size passes 1e6, is refused, which keeps the rounded year
      // within int.
      if (!year || std::fabs(*year) > 1e6) throw DbError(QStringLiteral("Type mismatch"));
      // Rounds half to even, so "2024.5" gives 2024.
      return RoundHalfEven(*year);
    });
  }

 private:
  template <typename Read>
  auto Named(int i, Read read) const -> decltype(read()) {
    try {
      return read();
    } catch (const DbError& e) {
      throw DbError(e.description() + QStringLiteral(" in column ") + q_.record().fieldName(i) +
                    QStringLiteral(" of ") + Line());
    }
  }
  // The line by its LINENO, or by its description when it has none.
  QString Line() const {
    // This relies on ReadCustomerAllocation's column order, where column 0 is LINENO and column 10
    // is DESCRIPTION.
    const QVariant lineNo = q_.value(0);
    if (!session::IsNull(lineNo)) return QStringLiteral("line ") + lineNo.toString();
    return QStringLiteral("the line \"") + Text(q_, 10) + QLatin1Char('"');
  }
  const QSqlQuery& q_;
};

}  // namespace

std::optional<AllocationRead> ReadCustomerAllocation(Session& s, const QString& countryId, const QString& caseId,
                                                     const QString& mode) {
  AllocationRead out;
  QString sql = QStringLiteral(
      "SELECT LINENO, ENERGY, LEVELID, NUMBER, CUSTOMERID, TARIFFID, SERVICECOST, CLIMATEID, YEAR, ENERGYTCORR, "
      "DESCRIPTION FROM CUSTOMERALLOCATION WHERE COUNTRYID = ? AND CASEID = ?");
  QVariantList values{Key(countryId), Key(caseId)};
  // The extra placeholder's value is appended after the two keys, matching the order of the
  // placeholders in the SQL.
  if (mode == QLatin1String("Case")) {
    sql += QStringLiteral(" AND YEAR = ?");
    values << QString::number(s.Case.CaseYear);
  }
  sql += QStringLiteral(" ORDER BY LINENO");
  try {
    QSqlQuery q = s.MainConnection.query(sql, values);
    while (q.next()) {
      const AllocationValues v(q);
      CustomerTypeRow r;
      r.LineNo = RoundHalfEven(v.Required(0));
      // The GWh value is scaled by session::kWhPerGWh and narrowed to float; Energy has already
      // refused values that EnergyHolds rejects.
      r.Energy = static_cast<float>(v.Energy(1) * session::kWhPerGWh);
      r.LevelId = RoundHalfEven(v.Required(2));
      // Lines are read in LINENO order, but this keeps the largest LEVELID whatever order the
      // levels come in.
      out.HighestLevel = std::max(out.HighestLevel, r.LevelId);
      r.Number = v.Required(3);
      r.CustomerId = v.RequiredText(4);
      r.TariffId = v.RequiredText(5);
      // Without economics, ServiceCost keeps its default and column 6 is not read.
      if (s.EconomicsEnabled) r.ServiceCost = static_cast<float>(Number(q, 6));
      r.ClimateId = Text(q, 7);
      // The flag is set before the id is replaced, so it still records that the line named no
      // climate.
      r.UsesCaseClimate = r.ClimateId.isEmpty();
      if (r.UsesCaseClimate) r.ClimateId = s.Case.CurrentClimateId;
      r.Year = v.Year(8, s.Case.CaseYear);
      r.EnergyTCorr = static_cast<float>(v.Required(9));
      r.Description = Text(q, 10);
      out.Lines.rows.push_back(std::move(r));
    }
  } catch (const DbError& e) {
    Tell(s, kw::session::FailureText(e, QStringLiteral("Error reading customer type data: ") + e.description()));
    return std::nullopt;
  }
  return out;
}

std::optional<VoltageLevelRead> ReadVoltageLevels(Session& s, const QString& countryId, const QString& gridId,
                                                  int required) {
  const QString tooMany = QStringLiteral("Too many voltage levels, max is %1").arg(MaxVoltageLevels);
  // The limit is checked before any query runs.
  if (required > MaxVoltageLevels) {
    Tell(s, tooMany);
    return std::nullopt;
  }
  VoltageLevelRead out;
  out.Required = required;

  auto select = [&](const QString& grid) {
    return s.MainConnection.query(
        QStringLiteral("SELECT LEVELID, VARIABLEPERCENT, CONSTPERCENT, NumberOfTrafos, NAME, ANNUALCOST "
                       "FROM VOLTAGELEVEL WHERE COUNTRYID = ? AND GRIDID = ? AND LEVELID >= 1 ORDER BY LEVELID"),
        {Key(countryId), grid});
  };
  QSqlQuery q = select(Key(gridId));
  bool any = q.next();
  // When the grid has no rows, the levels of grid "STANDARD" are used instead.
  if (!any) {
    q = select(QStringLiteral("STANDARD"));
    any = q.next();
  }
  if (!any) {
    // Index 0 stays unused, hence the size of required + 1; a required of 0 or below leaves only
    // that entry. With required 3, levels 1, 2 and 3 get UpperLevel 0, 1 and 2.
    out.Levels.levels.resize(static_cast<size_t>(std::max(required, 0)) + 1);
    out.Values.resize(out.Levels.levels.size());
    for (int n = 1; n <= required; ++n) {
      VoltageLevelRow& l = out.Levels[n];
      l.Name = QString::number(n);
      l.NumberOfTrafos = 1;
      l.UpperLevel = n - 1;
      out.Values[static_cast<size_t>(n)] = {l.Name, 0, 0, 1, 0};
    }
    out.LevelCount = std::max(required, 0);
    return out;
  }
  int previous = 0;
  do {
    // A null LEVELID throws here, and nothing in this function catches it.
    const int id = RoundHalfEven(Required(q, 0));
    if (id > MaxVoltageLevels) {
      Tell(s, tooMany);
      return std::nullopt;
    }
    // The tables only grow. LEVELIDs 1 and 3 give a LevelCount of 3, leave entry 2 at its
    // defaults, and give level 3 an UpperLevel of 1.
    if (id > out.LevelCount) {
      out.LevelCount = id;
      out.Levels.levels.resize(static_cast<size_t>(id) + 1);
      out.Values.resize(out.Levels.levels.size());
    }
    session::VoltageLevelValues& v = out.Values[static_cast<size_t>(id)];
    v.VariablePercent = Required(q, 1);
    v.ConstPercent = Required(q, 2);
    v.NumberOfTrafos = std::max(Required(q, 3), 1.0);
    v.Name = Text(q, 4);
    if (s.EconomicsEnabled) v.AnnualCost = Number(q, 5);
    VoltageLevelRow& l = out.Levels[id];
    l.VariablePercent = static_cast<float>(v.VariablePercent);
    l.ConstPercent = static_cast<float>(v.ConstPercent);
    l.NumberOfTrafos = static_cast<float>(v.NumberOfTrafos);
    l.Name = v.Name;
    l.AnnualCost = static_cast<float>(v.AnnualCost);
    // UpperLevel links each level to the one read before it, and 0 for the first level read.
    l.UpperLevel = previous;
    previous = id;
  } while (q.next());
  // Generated levels always meet `required`; levels that were read must reach it too.
  if (out.LevelCount < required) {
    Tell(s, QStringLiteral("Please define all voltage levels that are allocated by customers. Voltage levels are "
                           "defined in the voltage level form."));
    return std::nullopt;
  }
  return out;
}

void SaveCase(Session& s) {
  session::CurrentCase& c = s.Case;
  // With 96 intervals, 60 / 96 * 24 = 15. Without a positive interval count, 96 is stored.
  c.IntegrationMinutes = c.IntervalsPerDay >= 1 ? RoundHalfEven(60.0 / c.IntervalsPerDay * 24) : 96;
  const QString country = Key(c.CurrentCountryId);
  const QString caseId = Key(c.CurrentCaseId);
  // The case's spot price is held per Wh; the column holds it per kWh.
  const QVariantList values{c.CurrentClimateId,   c.CaseDescription,    c.CaseYear,
                            c.CaseStartMonth,     c.CaseStartDay,       c.CaseNoOfDays,
                            c.CaseConfidence,     c.IntegrationMinutes, c.CaseSnle,
                            c.CurrentGridId,      c.CurrentCalendarId,  static_cast<double>(c.CaseSpotPrice) * 1000.0,
                            c.CaseMarginalLosses, c.CaseInputMode};
  // The order of these columns must match `values`, because both the UPDATE and the INSERT bind by
  // position.
  const QString columns = QStringLiteral(
      "CLIMATEID, DESCRIPTION, YEAR, MONTH, DAY, NOOFDAYS, CONFIDENCE, INTEGRATIONPERIOD, SNLE, GRIDID, CALID, "
      "SPOTPRICE, MARGINALLOSSES, CUSTOMERNO");
  // An invalid scalar means no row matched, so the case is new.
  const bool exists =
      s.MainConnection
          .scalar(QStringLiteral("SELECT 1 FROM CASEDATA WHERE COUNTRYID = ? AND CASEID = ?"), {country, caseId})
          .isValid();
  if (exists) {
    QStringList sets;
    // This gives "CLIMATEID = ?, DESCRIPTION = ?, …". The key values follow the 14 column values.
    for (const QString& col : columns.split(QStringLiteral(", "))) sets << col + QStringLiteral(" = ?");
    s.MainConnection.exec(QStringLiteral("UPDATE CASEDATA SET ") + sets.join(QStringLiteral(", ")) +
                              QStringLiteral(" WHERE COUNTRYID = ? AND CASEID = ?"),
                          values + QVariantList{country, caseId});
  } else {
    // The 14 extra placeholders match the 14 columns; the first three bind the country, case and
    // owner ids.
    s.MainConnection.exec(QStringLiteral("INSERT INTO CASEDATA (COUNTRYID, CASEID, OWNERID, ") + columns +
                              QStringLiteral(") VALUES (?, ?, ?") + QStringLiteral(", ?").repeated(14) +
                              QStringLiteral(")"),
                          QVariantList{country, caseId, s.CurrentOwnerId} + values);
  }
}

}  // namespace kw::model
