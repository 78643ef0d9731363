#include "session/schema_upkeep.h"

#include "session/prompter.h"
#include "session/schema.h"

namespace kw::session {

namespace {

struct UpkeepStep {
  const char* table;
  const char* column;  // nullptr: the table itself
  ColumnType type;
  int size;
};

// The columns and tables that older main databases may lack, in the order they are made sure of.
const UpkeepStep kUpkeepSteps[] = {
    {"CUSTOMERALLOCATION", "CLIMATEID", ColumnType::Text, 8},
    {"CLIMATE", "TYPE", ColumnType::Text, 1},
    {"TOTALLOADNAME", "DATABASE", ColumnType::Text, 80},
    {"TOTALLOADNAME", "SQLSTMT", ColumnType::Text, 255},
    {"TOTALLOADNAME", "QualityCheck", ColumnType::Long, 1},
    {"TOTALLOADNAME", "Normalise", ColumnType::YesNo, 1},
    {"TOTALLOADNAME", "ABA", ColumnType::Text, 1},
    {"TOTALLOADNAME", "NoOfDays", ColumnType::Long, 1},
    {"TOTALLOADNAME", "ClimateCorr", ColumnType::YesNo, 1},
    {"TOTALLOADNAME", "Date", ColumnType::Date, 1},
    {"TOTALLOADNAME", "NoOfCustomers", ColumnType::Long, 1},
    {"TOTALLOADNAME", "Calendar", ColumnType::Text, 20},
    {"TOTALLOADNAME", "MULTIPLE", ColumnType::Double, 0},
    {"TOTALLOADNAME", "ENERGY", ColumnType::Double, 0},
    {"ENDUSENAME", "DATABASE", ColumnType::Text, 80},
    {"ENDUSENAME", "SQLSTMT", ColumnType::Text, 255},
    {"ENDUSENAME", "QualityCheck", ColumnType::Long, 1},
    {"ENDUSENAME", "Normalise", ColumnType::YesNo, 1},
    {"ENDUSENAME", "ABA", ColumnType::Text, 1},
    {"ENDUSENAME", "NoOfDays", ColumnType::Long, 1},
    {"ENDUSENAME", "ClimateCorr", ColumnType::YesNo, 1},
    {"ENDUSENAME", "Date", ColumnType::Date, 1},
    {"ENDUSENAME", "NoOfCustomers", ColumnType::Long, 1},
    {"ENDUSENAME", "Calendar", ColumnType::Text, 20},
    {"CUSTENDUSE", nullptr, ColumnType::Text, 0},
    {"CUSTENDUSE", "ENDUSEID", ColumnType::Text, 20},
    {"CUSTENDUSE", "CUSTOMERID", ColumnType::Text, 20},
    {"CUSTENDUSE", "MULTIPLE", ColumnType::Double, 0},
    {"CUSTENDUSE", "ENERGY", ColumnType::Double, 0},
    {"DAYTYPEDEF", "Default", ColumnType::YesNo, 0},
    {"SEASONDEF", "Default", ColumnType::YesNo, 0},
    {"CASEDATA", "NCL", ColumnType::Double, 0},
    {"ENDUSECLASS", "No", ColumnType::Long, 0},
    {"CUSTOMERALLOCATION", "YEAR", ColumnType::Text, 10},
    {"CUSTOMERALLOCATION", "ENERGYTCORR", ColumnType::Double, 0},
    {"CUSTOMERALLOCATION", "DESCRIPTION", ColumnType::Text, 50},
};

}  // namespace

bool createNewField(Connection& db, Prompter& prompter, const QString& table, const QString& column, ColumnType type,
                    int size) {
  try {
    if (!db.hasTable(table)) throw DbError(QStringLiteral("Item cannot be found in the collection: ") + table);
    if (db.column(table, column)) return false;
    db.addColumn(table, column, type, size);
    return true;
  } catch (const DbError& e) {
    prompter.message(kw::session::FailureText(e, QStringLiteral("Error in createNewField:") + e.description()));
    return false;
  }
}

void CreateTable(Connection& db, const QString& name) {
  try {
    const TableDef* def = FindTableDef(name);
    if (!def || db.hasTable(name)) return;
    for (const QString& sql : CreateStatements(*def)) db.exec(sql);
  } catch (const DbError&) {
    // An existing or unknown table is no reason to stop the upkeep.
  }
}

void UpdateDatabaseStructure(Connection& db, Prompter& prompter) {
  if (!db.isOpen()) {
    prompter.message(QStringLiteral("Error in createNewField:") +
                     QStringLiteral("Operation is not allowed when the object is closed."));
    return;
  }
  for (const UpkeepStep& step : kUpkeepSteps) {
    if (!step.column) {
      CreateTable(db, QString::fromLatin1(step.table));
    } else {
      createNewField(db, prompter, QString::fromLatin1(step.table), QString::fromLatin1(step.column), step.type,
                     step.size);
    }
  }
}

bool RenameCaseTable(Connection& db) {
  for (const QString& t : db.tables()) {
    if (t == QLatin1String("CASE")) {
      db.renameTable(t, QStringLiteral("CASEDATA"));
      return true;
    }
  }
  return false;
}

std::vector<ColumnInfo> GetFieldsInTable(const Connection& db, const QString& table) {
  if (!db.hasTable(table)) return {};
  return db.columns(table);
}

namespace {

// The catalog's column of a table; a table the database lacks is an error, a column it lacks is
// none.
std::optional<ColumnInfo> CatalogColumn(const Connection& db, const QString& table, const QString& column) {
  if (!IsPlainIdentifier(table) || !db.hasTable(table)) throw DbError(QStringLiteral("no such table: ") + table);
  return db.column(table, column);
}

}  // namespace

std::optional<ColumnType> GetFieldType(Connection& db, Prompter& prompter, const QString& table,
                                       const QString& column) {
  try {
    const auto c = CatalogColumn(db, table, column);
    if (!c) return std::nullopt;
    return c->type;
  } catch (const DbError& e) {
    if (InUseByAnotherProgram(e)) throw DatabaseInUse();
    prompter.message(kw::session::FailureText(e, QStringLiteral("Error in GetFieldType:") + e.description()));
    return std::nullopt;
  }
}

int GetFieldLength(Connection& db, Prompter& prompter, const QString& table, const QString& column) {
  try {
    const auto c = CatalogColumn(db, table, column);
    return c && c->type == ColumnType::Text ? c->size : 0;
  } catch (const DbError& e) {
    if (InUseByAnotherProgram(e)) throw DatabaseInUse();
    prompter.message(kw::session::FailureText(e, QStringLiteral("Error in GetFieldLength:") + e.description()));
    return 0;
  }
}

QVariant GetFieldValueList(Connection& db, Prompter& prompter, const QString& table, const QString& column) {
  const auto type = GetFieldType(db, prompter, table, column);
  QString sql = QStringLiteral("SELECT ") + QuoteIdent(column) + QStringLiteral(" FROM ") + QuoteIdent(table);
  QVariantList values;
  if (type && *type == ColumnType::Text) {
    sql += QStringLiteral(" WHERE ") + QuoteIdent(column) + QStringLiteral(" <> ?");
    values << QStringLiteral("*");
  }
  QSqlQuery q = db.query(sql, values);
  if (!q.next()) return QString();
  return q.value(0);
}

QVariant GetMaxFieldValue(Connection& db, const QString& table, const QString& column, const Where& where) {
  QSqlQuery q = db.query(
      QStringLiteral("SELECT MAX(") + QuoteIdent(column) + QStringLiteral(") FROM ") + QuoteIdent(table) + where.sql(),
      where.values());
  if (!q.next()) return {};
  const QVariant v = q.value(0);
  return IsNull(v) ? QVariant(0) : v;
}

}  // namespace kw::session
