#include "session/cell_validation.h"

#include <QHash>
#include <QStringList>
#include <limits>

#include "session/allocation_writers.h"
#include "session/grid_filter.h"
#include "session/grid_table.h"
#include "session/locale_text.h"
#include "session/schema.h"
#include "session/schema_upkeep.h"
#include "session/session.h"
#include "session/text.h"

namespace kw::session {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// One rule of the table below.
struct Rule {
  enum class Kind {
    Numeric,          // a number in the user's notation, within [lo, hi] (open ends as marked)
    ToNumber,         // ToNumber of the text, within the bounds; any text reads as a number
    EmptyOrToNumber,  // empty text, or as ToNumber
    Codes,            // one of `codes`, letter case ignored
    Date,             // a date in the user's notation
    Reference,        // a key of refTable.refKey (with the exceptions below)
    NotStar,          // anything but "*"
    Always,
  };
  Kind kind = Kind::Always;
  double lo = -kInf;
  double hi = kInf;
  bool loOpen = false;  // lo itself is invalid
  bool hiOpen = false;  // hi itself is invalid
  QStringList codes{};
  QString refTable{};
  QString refKey{};
  bool starAllowed = false;   // "*" (exactly) is valid without a lookup
  bool blankAllowed = false;  // empty or blank text is valid without a lookup
  bool mustExist = true;      // false: a key that fits refTable.refKey is valid whether or not it is there
};

Rule Numeric(double lo = -kInf, double hi = kInf, bool loOpen = false, bool hiOpen = false) {
  return {Rule::Kind::Numeric, lo, hi, loOpen, hiOpen};
}
Rule ByToNumber(double lo, bool loOpen) { return {Rule::Kind::ToNumber, lo, kInf, loOpen, false}; }
Rule Codes(const QStringList& codes) { return {Rule::Kind::Codes, -kInf, kInf, false, false, codes}; }
Rule Ref(const QString& table, const QString& key, bool star = false, bool blank = false) {
  return {Rule::Kind::Reference, -kInf, kInf, false, false, {}, table, key, star, blank};
}
// A key that fits the column that owns it, stored there or not.
Rule Fits(const QString& table, const QString& key, bool star = false) {
  Rule rule = Ref(table, key, star);
  rule.mustExist = false;
  return rule;
}
Rule Of(Rule::Kind kind) { return {kind}; }

const QHash<QString, Rule>& Rules() {
  static const QHash<QString, Rule> rules = [] {
    QHash<QString, Rule> r;
    const auto set = [&r](const QStringList& names, const Rule& rule) {
      for (const QString& n : names) r.insert(n, rule);
    };
    set({""}, Numeric(0));
    set({"ABA"}, Numeric(0, 3, false, true));
    set({"ANNUALCOST", "OWNERSHIPLEVEL", "POWERRANGE", "NUMBER", "KAPASITETSPRIS", "PRICE", "MULTIPLE"}, Numeric(0));
    set({"CONFIDENCE"}, Numeric(1, 100, true, true));
    set({"MARGINALLOSSES"}, Numeric(0.9, 100, false, true));
    set({"DAY", "DAYNO"}, Numeric(1, 31));
    set({"DAYINTERVAL"}, Numeric(-100, 50));
    set({"INTEGRATIONPERIOD"}, Numeric(15, 60));
    set({"LINENO"}, Numeric(1, 100));
    set({"MONTH", "MONTHNO", "START", "END"}, Numeric(1, 53));
    set({"NOOFDAYS"}, Numeric(1, 40000));
    set({"POSITION"}, Numeric(1, 30));
    set({"NCL", "NOOFCUSTOMERS"}, Numeric(1));
    set({"SERVICECOST"}, Numeric(0, 1000000));
    set({"SPOTCAP", "SPOTCHARGE", "SPOTPRICE"}, Numeric(0, 10000));
    set({"TEMPERATURE", "TLOW", "THIGH", "TYPICALTEMP"}, Numeric(kLowestTemperature, kHighestTemperature));
    set({"VARIABLEPERCENT", "CONSTPERCENT"}, Numeric(0, 100));
    set({"YESTERDAY", "TODAY", "DAYBEFOREYESTERDAY"}, Numeric(0, 1));
    set({"YEAR"}, Numeric(1900, kInf, true));
    set({"INTERVALS"}, Numeric());
    set({"ENERGY"}, Numeric(0));
    set({"COSPHI", "NUMBEROFTRAFOS", "REACTIVEPOWERPRICE"}, ByToNumber(0, true));
    set({"ENERGYPRICEPR", "POWERPRICEPR"}, ByToNumber(0, false));
    set({"RESISTANCECOEFF"}, {Rule::Kind::EmptyOrToNumber, 0});
    set({"CUSTOMERNO"}, Codes({"N", "B", "E"}));
    set({"FIXED"}, Codes({"YES", "NO"}));
    set({"DATE"}, Of(Rule::Kind::Date));
    set({"CASEID"}, Ref("CASEDATA", "CASEID"));
    set({"CLIMATEID"}, Ref("CLIMATE", "CLIMATEID", false, true));
    set({"COUNTRYID"}, Ref("COUNTRY", "COUNTRYID"));
    set({"CUSTOMERID"}, Ref("TOTALLOADNAME", "CUSTOMERID", true));
    set({"DAYTYPEID"}, Ref("DAYTYPEDEF", "DAYTYPEID"));
    set({"ENDUSEID"}, Ref("ENDUSENAME", "ENDUSEID"));
    set({"ENDUSECLASSID"}, Ref("ENDUSECLASS", "ENDUSECLASSID"));
    set({"GRIDID"}, Ref("VOLTAGELEVEL", "GRIDID"));
    set({"LEVELID"}, Ref("VOLTAGELEVEL", "LEVELID"));
    // "*" is the season of every season (temperature bands, profiles), never a SEASONDEF row.
    set({"SEASONID"}, Ref("SEASONDEF", "SEASONID", true));
    set({"TECHID"}, Ref("TECHNOLOGY", "TECHID", true));
    set({"TEMPBANDID"}, Ref("TEMPBAND", "TEMPBANDID", true));
    set({"TOTALLOADCLASSID"}, Ref("TOTALLOADCLASS", "TOTALLOADCLASSID"));
    set({"TYPE", "CTYPE"}, Ref("DATATYPE", "DATATYPEID"));
    set({"TARIFFID"}, Ref("TARIFF", "TARIFFID"));
    set({"CALID",       "CLIMATECORR", "DATABASE", "DEFAULT", "DESCRIPTION", "ENDUSE",    "ENVID",
         "EXPLANATION", "HMAX",        "HMIN",     "HVECTOR", "NAME",        "NORMALISE", "QUALITYCHECK",
         "SNLE",        "SPECIAL",     "SQLSTMT",  "TARNAME", "TEXT",        "SHTEXT"},
        Of(Rule::Kind::Always));
    // Rules of one table's column ("TABLE.COLUMN"), which hold over the column's own rule there.
    // A customer line's energy, in GWh, of either sign: as much as the Wh the estimation calculates
    // with hold (EnergyHolds).
    set({"CUSTOMERALLOCATION.ENERGY"}, Numeric(-kMostLineEnergy, kMostLineEnergy, true, true));
    // A customer type copied with a negative factor (a producer made of a consumer) has its known
    // energy and its end uses' units turned over, and the end-use window takes an end use's
    // negative energy: rows the copy and the window write read back.
    set({"TOTALLOADNAME.ENERGY", "CUSTENDUSE.MULTIPLE", "CUSTENDUSE.ENERGY"}, Numeric());
    // A new customer type counts no analysed customers until its analysis runs.
    set({"TOTALLOADNAME.NOOFCUSTOMERS"}, Numeric(0));
    // A customer type may be given an end use, or be given to one, before either is defined.
    set({"TARIFF.TARIFFID"}, Of(Rule::Kind::NotStar));
    set({"CUSTENDUSE.ENDUSEID"}, Fits("ENDUSENAME", "ENDUSEID"));
    set({"CUSTENDUSE.CUSTOMERID"}, Fits("TOTALLOADNAME", "CUSTOMERID", true));
    return r;
  }();
  return rules;
}

// The schema's definition of a column: of `table` when it has the column, else of the first table
// of the main or metered schema that has one of that name; null for a name no table holds.
const ColumnDef* SchemaColumn(const QString& table, const QString& column) {
  const auto find = [&column](const TableDef& def) -> const ColumnDef* {
    for (const ColumnDef& c : def.columns) {
      if (c.name.compare(column, Qt::CaseInsensitive) == 0) return &c;
    }
    return nullptr;
  };
  if (const TableDef* def = FindTableDef(table)) {
    if (const ColumnDef* c = find(*def)) return c;
  }
  for (const DatabaseKind kind : {DatabaseKind::Main, DatabaseKind::Metered}) {
    for (const TableDef& def : Schema(kind)) {
      if (const ColumnDef* c = find(def)) return c;
    }
  }
  return nullptr;
}

// Files keep the reading of their numbers, while what the user types is refused where a grouped
// number is ambiguous.
bool Ambiguous(const QString& value, ValueFrom from) {
  return from == ValueFrom::Typed && AmbiguousTypedNumber(value).has_value();
}

// The rule of a column's type: a whole number or a number within what the type holds, a date, a
// yes or no, a text no longer than the column; an empty entry leaves the cell empty.
bool ValidForType(const ColumnDef& column, const QString& value, ValueFrom from) {
  if (IsNumberType(column.type) && Ambiguous(value, from)) return false;
  try {
    BoundTable::ValueFromText(ColumnInfo{column.name, column.type, column.size, false}, value);
  } catch (const DbError&) {
    return false;
  }
  return true;
}

// The rule of the hour and interval columns: empty, or a number a stored day curve holds (a float).
bool EmptyOrNumber(const QString& value, ValueFrom from) {
  return value.isEmpty() || (LocaleSingle(value).has_value() && !Ambiguous(value, from));
}

bool InBounds(double v, const Rule& rule) {
  if (rule.loOpen ? v <= rule.lo : v < rule.lo) return false;
  if (rule.hiOpen ? v >= rule.hi : v > rule.hi) return false;
  return true;
}

bool NumericInBounds(const QString& value, const Rule& rule, ValueFrom from) {
  const auto v = Ambiguous(value, from) ? std::nullopt : LocaleNumber(value);
  return v && InBounds(*v, rule);
}

}  // namespace

namespace {

// Whether `value` can be a key of owningTable.keyColumn (a text no longer than the column, a
// number for a number column) and, with `lookUp`, whether the table holds it. A failing step
// shows the database's description and counts as not valid; a database another program holds
// says nothing of the value: DatabaseInUse goes to the caller.
bool KeyCheck(Session& s, Connection& db, const QString& owningTable, const QString& keyColumn, const QString& value,
              bool lookUp) {
  try {
    const auto type = GetFieldType(db, s.prompter(), owningTable, keyColumn);
    // A table the database lacks has been reported by the catalog query; no lookup can find the key.
    if (!type && !db.hasTable(owningTable)) return false;
    QVariant key;
    if (!type || *type == ColumnType::Text || *type == ColumnType::Memo) {
      const int size = GetFieldLength(db, s.prompter(), owningTable, keyColumn);
      if (size > 0 && value.size() > size) return false;
      key = TrimBlanks(value);
    } else {
      const auto number = LocaleNumber(value);
      if (!number) return false;  // a number key cannot hold a text
      key = *number;
    }
    if (!lookUp) return true;
    const Where where = Where().eq(keyColumn, key);
    return db
        .scalar(QStringLiteral("SELECT 1 FROM ") + QuoteIdent(owningTable) + where.sql() + QStringLiteral(" LIMIT 1"),
                where.values())
        .isValid();
  } catch (const DbError& e) {
    if (InUseByAnotherProgram(e)) throw DatabaseInUse();
    s.prompter().message(kw::session::FailureText(e, e.description()));
    return false;
  }
}

}  // namespace

bool ExistsInTable(Session& s, Connection& db, const QString& owningTable, const QString& keyColumn,
                   const QString& value, const QString& editedTable) {
  return KeyCheck(s, db, owningTable, keyColumn, value, owningTable != editedTable);
}

namespace {

// The rule of a column of a table: the table's own rule for it, else the column's; null for none.
const Rule* RuleOf(const QString& table, const QString& column) {
  const auto& rules = Rules();
  auto it = table.isEmpty() ? rules.constEnd() : rules.constFind(table + QLatin1Char('.') + column.toUpper());
  if (it == rules.constEnd()) it = rules.constFind(column.toUpper());
  return it == rules.constEnd() ? nullptr : &*it;
}

}  // namespace

std::optional<qsizetype> RowFault(Session& s, Connection& db, const QString& table,
                                  const std::vector<ColumnInfo>& columns, const QStringList& cells) {
  // The rules are those of the model's tables; a table the schema does not hold has no window.
  if (!FindTableDef(table)) return std::nullopt;
  // A case's window fills in every number a case needs; elsewhere an empty cell is one the program
  // leaves unset.
  const bool numbersFilled = table.compare(QLatin1String("CASEDATA"), Qt::CaseInsensitive) == 0;
  for (qsizetype i = 0; i < cells.size() && i < static_cast<qsizetype>(columns.size()); ++i) {
    const ColumnInfo& c = columns[static_cast<std::size_t>(i)];
    const QString& value = cells[i];
    const Rule* rule = RuleOf(table, c.name);
    if (rule && rule->kind == Rule::Kind::Reference) continue;
    // An empty cell outside the key is a value the program left unset, and taken; a case's, where its
    // window needs a number, is judged by the 0 it stores: refused where 0 is (CONFIDENCE,
    // INTEGRATIONPERIOD), stored as ever where 0 is a value of the column (a spot price).
    if (value.isEmpty() && !c.isKey) {
      const bool needsNumber = rule && (rule->kind == Rule::Kind::Numeric || rule->kind == Rule::Kind::ToNumber);
      if (numbersFilled && needsNumber && !validfield(s, db, c.name, QStringLiteral("0"), table, ValueFrom::File))
        return i;
      continue;
    }
    // A line number is the program's own: the connection tools number a case's first line 0 and
    // add lines past 100 (a case holds up to 180), so a case exported as text must read back. The
    // column's type has already refused what is no whole number.
    if (c.name.compare(QLatin1String("LINENO"), Qt::CaseInsensitive) == 0) continue;
    // A yes or no is judged by what it stores: True and False, as the export writes them, too.
    if (c.type == ColumnType::YesNo && YesNoOfText(value)) continue;
    // A column no rule names is judged by its type where the schema knows it (as validfield does),
    // and left alone where it does not, so that a database's own columns raise no message.
    if (!rule && !LocaleNumber(c.name) && !c.name.startsWith(QLatin1String("H-")) && !SchemaColumn(table, c.name))
      continue;
    if (!validfield(s, db, c.name, value, table, ValueFrom::File)) return i;
  }
  return std::nullopt;
}

namespace {

// The verdict of a rule that asks nothing of the database; nothing for a key reference.
std::optional<bool> ValueRule(const Rule& rule, const QString& value, ValueFrom from) {
  switch (rule.kind) {
    case Rule::Kind::Numeric:
      return NumericInBounds(value, rule, from);
    case Rule::Kind::ToNumber:
      return !Ambiguous(value, from) && InBounds(ToNumber(value), rule);
    case Rule::Kind::EmptyOrToNumber:
      return value.isEmpty() || (!Ambiguous(value, from) && InBounds(ToNumber(value), rule));
    case Rule::Kind::Codes:
      return rule.codes.contains(value, Qt::CaseInsensitive);
    case Rule::Kind::Date:
      return LocaleDate(value).has_value();
    case Rule::Kind::NotStar:
      return value != QLatin1String("*");
    case Rule::Kind::Reference:
      return std::nullopt;
    case Rule::Kind::Always:
      return true;
  }
  return true;
}

}  // namespace

namespace {

// Whether the program reads the column left unset otherwise than as 0: the recipe of a type's or
// an end use's analysis (read as the analysis's defaults: the quality check and climate correction
// on, ABA and NOOFDAYS 1, the customers as the caller holds them), a type's multiple (read as 1;
// a type a profile import adds has none) and its known energy (none known: the calibration refuses
// it, where an energy of 0 is calibrated to), and a metered day's clock mark (a day stored as
// measured has none).
bool UnsetIsNoZero(const QString& table, const QString& column) {
  static const QStringList recipe = {QStringLiteral("QUALITYCHECK"), QStringLiteral("NORMALISE"),
                                     QStringLiteral("ABA"),          QStringLiteral("NOOFDAYS"),
                                     QStringLiteral("CLIMATECORR"),  QStringLiteral("NOOFCUSTOMERS")};
  static const QStringList typeOnly = {QStringLiteral("MULTIPLE"), QStringLiteral("ENERGY")};
  const bool type = table.compare(QLatin1String("TOTALLOADNAME"), Qt::CaseInsensitive) == 0;
  const bool endUse = table.compare(QLatin1String("ENDUSENAME"), Qt::CaseInsensitive) == 0;
  return ((type || endUse) && recipe.contains(column, Qt::CaseInsensitive)) ||
         (type && typeOnly.contains(column, Qt::CaseInsensitive)) ||
         column.compare(QLatin1String("LOCALHOURS"), Qt::CaseInsensitive) == 0;
}

}  // namespace

bool EmptyTextStaysUnset(const QString& table, const QString& column) {
  static const QStringList recipe = {QStringLiteral("DATABASE"), QStringLiteral("SQLSTMT"), QStringLiteral("CALENDAR")};
  // The market, sector and heating a type imported from market shapes was given; others have none.
  static const QStringList shapes = {QStringLiteral("MARKETID"), QStringLiteral("SECTID"), QStringLiteral("HEATID")};
  const bool type = table.compare(QLatin1String("TOTALLOADNAME"), Qt::CaseInsensitive) == 0;
  const bool analysed = type || table.compare(QLatin1String("ENDUSENAME"), Qt::CaseInsensitive) == 0;
  return (analysed && recipe.contains(column, Qt::CaseInsensitive)) ||
         (type && shapes.contains(column, Qt::CaseInsensitive));
}

bool EmptyStaysEmpty(const QString& table, const QString& column) {
  if (UnsetIsNoZero(table, column)) return true;
  if (const Rule* rule = RuleOf(table, column)) {
    if (rule->kind == Rule::Kind::EmptyOrToNumber) return true;
    const bool number = rule->kind == Rule::Kind::Numeric || rule->kind == Rule::Kind::ToNumber;
    return number && !ValueRule(*rule, QStringLiteral("0"), ValueFrom::File).value_or(true);
  }
  return LocaleNumber(column).has_value();
}

bool ValueHolds(const QString& table, const QString& column, const QString& value, ValueFrom from) {
  const Rule* rule = RuleOf(table, column);
  return !rule || ValueRule(*rule, value, from).value_or(true);
}

bool validfield(Session& s, Connection& db, const QString& column, const QString& value, const QString& table,
                ValueFrom from) {
  const Rule* found = RuleOf(table, column);
  if (!found) {
    if (LocaleNumber(column)) return EmptyOrNumber(value, from);
    if (column.startsWith(QLatin1String("H-"))) return true;
    if (const ColumnDef* def = SchemaColumn(table, column)) return ValidForType(*def, value, from);
    s.prompter().message(QStringLiteral("Error in validfield , no code for field: ") + column);
    return true;
  }
  const Rule& rule = *found;
  if (const std::optional<bool> verdict = ValueRule(rule, value, from)) return *verdict;
  // A key reference.
  if (rule.starAllowed && value == QLatin1String("*")) return true;
  if (rule.blankAllowed && TrimBlanks(value).isEmpty()) return true;
  return KeyCheck(s, db, rule.refTable, rule.refKey, value, rule.mustExist && rule.refTable != table);
}

CellVerdict ValidateGridCell(Session& s, Connection& db, const QString& table, const QString& column,
                             const QString& newText) {
  if (validfield(s, db, column, newText, table)) return CellVerdict::Accepted();
  // A grouped number is refused saying how to write it.
  if (const auto ambiguous = AmbiguousTypedNumber(newText)) return CellVerdict::Refused(*ambiguous);
  return CellVerdict::Refused(kInvalidCellMessage);
}

CellVerdict ValidateNumberCell(const QString& newText) {
  if (const auto ambiguous = AmbiguousTypedNumber(newText)) return CellVerdict::Refused(*ambiguous);
  return EmptyOrNumber(newText, ValueFrom::Typed) ? CellVerdict::Accepted() : CellVerdict::Refused(kInvalidCellMessage);
}

namespace {

// Whether a pasted cell is the class the program gives a customer type stored without one: the
// first four characters of the type's id, which a profile import stores with no class row of that
// name. A copy of such a row pastes back; a class typed is held to the classes there are.
bool TypesOwnClass(const CellEdit& edit) {
  if (!edit.pastedRow || edit.table.compare(QLatin1String("TOTALLOADNAME"), Qt::CaseInsensitive) != 0 ||
      edit.field.compare(QLatin1String("TOTALLOADCLASSID"), Qt::CaseInsensitive) != 0)
    return false;
  for (auto it = edit.pastedRow->cbegin(); it != edit.pastedRow->cend(); ++it) {
    if (it.key().compare(QLatin1String("CUSTOMERID"), Qt::CaseInsensitive) != 0) continue;
    const QString customer = TrimBlanks(it.value().toString());
    return !customer.isEmpty() && TrimBlanks(edit.newText) == customer.left(4);
  }
  return false;
}

}  // namespace

CellValidator ModelCellValidator(Session& s) {
  return [&s](const CellEdit& edit) {
    if (TypesOwnClass(edit)) return CellVerdict::Accepted();
    return ValidateGridCell(s, s.MainConnection, edit.table, edit.field, edit.newText);
  };
}

CellValidator UnjudgedWhileInUse(CellValidator validator) {
  if (!validator) return {};
  return [validator = std::move(validator)](const CellEdit& edit) {
    try {
      return validator(edit);
    } catch (const std::exception& e) {
      if (!InUseByAnotherProgram(e)) throw;
      return CellVerdict::NotJudged(kDatabaseInUse);
    }
  };
}

}  // namespace kw::session
