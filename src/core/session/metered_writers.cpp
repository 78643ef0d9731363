#include "session/metered_writers.h"

#include <QSqlQuery>
#include <algorithm>

#include "session/schema_upkeep.h"
#include "session/session.h"
#include "session/table_rows.h"
#include "session/text.h"

namespace kw::session {

namespace {

const QString kInfo = QStringLiteral("SINGLECUSTINFO");
const QString kClass = QStringLiteral("SINGLECUSTCLASS");
const QString kSingleCustId = QStringLiteral("SINGLECUSTID");
const QString kRegisterError = QStringLiteral("Error in updatesinglecustinfo: ");

constexpr int kNameLength = 50;

// The register fields every register writer writes, NAME and ADRESS first.
ColumnValues AddressColumns(const SingleCustRegisterEntry& e) {
  return {{QStringLiteral("NAME"), e.Name.left(kNameLength)}, {QStringLiteral("ADRESS"), e.Adress}};
}

ColumnValues ContractColumns(const SingleCustRegisterEntry& e) {
  return {{QStringLiteral("POSTNR"), e.PostNr},   {QStringLiteral("POSTSTED"), e.PostSted},
          {QStringLiteral("Styring"), e.Styring}, {QStringLiteral("Kundetype"), e.Kundetype},
          {QStringLiteral("Kraft"), e.Kraft},     {QStringLiteral("Nettariff"), e.Nettariff}};
}

// Writes the register columns over the row the search finds, or adds a row with `newRowKeys`
// first when there is none and adding is allowed. Reports a failure and returns false.
bool WriteRegister(Session& s, Connection& db, const Where& search, const ColumnValues& newRowKeys,
                   const ColumnValues& values, bool addWhenMissing) {
  try {
    const std::optional<Where> row = FindFirstRow(db, kInfo, search);
    if (row) {
      UpdateRows(db, kInfo, values, *row);
    } else if (addWhenMissing) {
      InsertRow(db, kInfo, Joined(newRowKeys, values));
    }
    return true;
  } catch (const DbError& e) {
    ReportRegisterError(s, e);
    return false;
  }
}

// The register's spelling of an id; nothing after the failure was reported.
std::optional<QString> SpellingOf(Session& s, const Connection& db, const QString& singleCustId) {
  try {
    return RegisterSpelling(db, singleCustId);
  } catch (const DbError& e) {
    ReportRegisterError(s, e);
    return std::nullopt;
  }
}

}  // namespace

QString RegisterSpelling(const Connection& db, const QString& singleCustId) {
  const QString id = TrimBlanks(singleCustId);
  if (id.isEmpty()) return id;
  // The key's own comparison finds every spelling that differs in A to Z only.
  const QVariant same =
      db.scalar(QStringLiteral("SELECT SINGLECUSTID FROM SINGLECUSTINFO WHERE SINGLECUSTID = ? LIMIT 1"), {id});
  if (same.isValid()) return TrimBlanks(TextOf(same));
  if (std::all_of(id.cbegin(), id.cend(), [](QChar c) { return c.unicode() < 0x80; })) return id;
  // Other letters are compared here. Folding keeps the number of characters, which narrows the
  // rows read.
  const QString sought = CaselessId(id);
  QSqlQuery q = db.query(QStringLiteral("SELECT SINGLECUSTID FROM SINGLECUSTINFO WHERE LENGTH(SINGLECUSTID) = ?"),
                         {static_cast<qlonglong>(id.toUcs4().size())});
  while (q.next()) {
    const QString stored = TrimBlanks(TextOf(q.value(0)));
    if (CaselessId(stored) == sought) return stored;
  }
  return id;
}

void AddSingleCustClass(Session& s, const QString& customerId, const QString& tariffId, const QString& singleCustId,
                        int alias, const QString& name, const QString& endUseId) {
  Connection& db = s.SingleCustConnection;
  ColumnValues values = {{QStringLiteral("CUSTOMERID"), TrimBlanks(customerId)},
                         {QStringLiteral("TARIFFID"), TrimBlanks(tariffId)},
                         {kSingleCustId, TrimBlanks(singleCustId)}};
  Where search;
  for (const auto& [column, value] : values) search.eq(column, value);
  if (!endUseId.isEmpty()) {
    search.eq(QStringLiteral("ENDUSEID"), TrimBlanks(endUseId));
    values.emplace_back(QStringLiteral("ENDUSEID"), TrimBlanks(endUseId));
  }
  if (RowExists(db, kClass, search)) return;
  values.emplace_back(QStringLiteral("NAME"), name.left(kNameLength));
  if (s.MeteredDataUsesAlias) values.emplace_back(QStringLiteral("ALIAS"), alias);
  InsertRow(db, kClass, values);
}

QString WriteSingleCustInfo(Session& s, Connection& db, const QString& singleCustId, int& added,
                         const QString& climateId, const QString& tariffId, int alias, QString& name,
                         const QString& endUseId, QString& address, const QString& buildingType) {
  const QString id = RegisterSpelling(db, singleCustId);
  const std::optional<Where> row = FindFirstRow(db, kInfo, Where().eq(kSingleCustId, id));
  ColumnValues values;
  if (!row) {
    if (name.isEmpty()) name = id;
    if (address.isEmpty()) address = QStringLiteral("?");
    values = {{kSingleCustId, id},
              {QStringLiteral("NAME"), name.left(kNameLength)},
              {QStringLiteral("CLIMATEID"), climateId},
              {QStringLiteral("TARIFFID"), tariffId},
              {QStringLiteral("ADRESS"), address}};
  }
  if (s.MeteredDataUsesAlias) values.emplace_back(QStringLiteral("ALIAS"), alias);
  if (!endUseId.isEmpty()) {
    values.emplace_back(QStringLiteral("ENDUSEID"), endUseId.left(GetFieldLength(db, kInfo, QStringLiteral("ENDUSEID"))));
  }
  if (!buildingType.isEmpty()) values.emplace_back(QStringLiteral("BuildingType"), buildingType);
  if (row) {
    UpdateRows(db, kInfo, values, *row);
  } else {
    InsertRow(db, kInfo, values);
    ++added;
  }
  return id;
}

bool updatesinglecustinfo(Session& s, Connection& db, const QString& singleCustId, int& added, const QString& climateId,
                          const QString& tariffId, int alias, QString& name, const QString& endUseId, QString& address,
                          const QString& buildingType) {
  try {
    WriteSingleCustInfo(s, db, singleCustId, added, climateId, tariffId, alias, name, endUseId, address, buildingType);
    return true;
  } catch (const DbError& e) {
    ReportRegisterError(s, e);
    return false;
  }
}

void ReportRegisterError(Session& s, const DbError& e) { s.prompter().message(kRegisterError + e.description()); }

bool UpdateSingleCustRegister(Session& s, Connection& db, const SingleCustRegisterEntry& entry) {
  const std::optional<QString> spelled = SpellingOf(s, db, entry.SingleCustId);
  if (!spelled) return false;
  const QString& id = *spelled;
  const ColumnValues values =
      Joined(Joined(AddressColumns(entry), {{QStringLiteral("ADRESSE_1"), entry.Adresse1}}), ContractColumns(entry));
  return WriteRegister(s, db, Where().eq(kSingleCustId, id), {{kSingleCustId, id}}, values, true);
}

bool UpdateSingleCustRegisterByEan(Session& s, Connection& db, const SingleCustRegisterEntry& entry,
                                   bool addWhenMissing, const QString& ean) {
  const std::optional<QString> spelled = SpellingOf(s, db, entry.SingleCustId);
  if (!spelled) return false;
  const QString& id = *spelled;
  const QString eanKey = TrimBlanks(ean);
  const ColumnValues values = Joined(
      Joined(Joined(AddressColumns(entry), {{QStringLiteral("GATENR"), entry.GateNr}}), ContractColumns(entry)),
      {{QStringLiteral("KUNDENR"), entry.KundeNr}, {QStringLiteral("SluttDato"), DateColumnValue(entry.SluttDato)}});
  if (eanKey.isEmpty())
    return WriteRegister(s, db, Where().eq(kSingleCustId, id), {{kSingleCustId, id}}, values, addWhenMissing);
  // A row added for a metering point keeps its EAN, so that the next update finds it again.
  return WriteRegister(s, db, Where().eq(QStringLiteral("EAN"), eanKey),
                       {{kSingleCustId, id}, {QStringLiteral("EAN"), eanKey}}, values, addWhenMissing);
}

}  // namespace kw::session
