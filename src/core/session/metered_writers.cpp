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
// first when there is none and adding is allowed. Throws DbError.
void WriteRegister(Connection& db, const Where& search, const ColumnValues& newRowKeys, const ColumnValues& values,
                   bool addWhenMissing) {
  const std::optional<Where> row = FindFirstRow(db, kInfo, search);
  if (row) {
    if (!values.empty()) UpdateRows(db, kInfo, values, *row);
  } else if (addWhenMissing) {
    InsertRow(db, kInfo, Joined(newRowKeys, values));
  }
}

// An id that a NOCASE key compares as a whole: nothing in it beyond ASCII.
bool IsAscii(const QString& id) {
  return std::all_of(id.cbegin(), id.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

RegisterRow RowOf(const QSqlQuery& q, bool withAlias) {
  return {TrimBlanks(TextOf(q.value(0))), withAlias ? q.value(1) : QVariant()};
}

QString RegisterSelect(bool withAlias) {
  return withAlias ? QStringLiteral("SELECT SINGLECUSTID, ALIAS FROM SINGLECUSTINFO")
                   : QStringLiteral("SELECT SINGLECUSTID FROM SINGLECUSTINFO");
}

// The rows that the key's own comparison (A to Z folded) finds for the id: the one spelled
// exactly so wins, else the first.
std::optional<RegisterRow> SameKey(const Connection& db, const QString& id, bool withAlias) {
  QSqlQuery q = db.query(RegisterSelect(withAlias) + QStringLiteral(" WHERE SINGLECUSTID = ?"), {id});
  std::optional<RegisterRow> first;
  while (q.next()) {
    RegisterRow row = RowOf(q, withAlias);
    if (row.spelling == id) return row;
    if (!first) first = std::move(row);
  }
  return first;
}

QString MissingColumn(const QString& column) {
  return QStringLiteral("The table %1 has no column %2.").arg(kInfo, column);
}

}  // namespace

QString RegisterSpelling(const Connection& db, const QString& singleCustId) {
  RegisterIndex index(db, false);
  const std::optional<RegisterRow> found = index.Find(singleCustId);
  return found ? found->spelling : TrimBlanks(singleCustId);
}

// ---- RegisterIndex

RegisterIndex::RegisterIndex(const Connection& db, bool withAlias) : db_(db), withAlias_(withAlias) {}

std::optional<RegisterRow> RegisterIndex::Find(const QString& singleCustId) {
  const QString id = TrimBlanks(singleCustId);
  if (std::optional<RegisterRow> same = SameKey(db_, id, withAlias_)) return same;
  if (IsAscii(id)) return std::nullopt;
  const QString folded = CaselessId(id);
  // An id whose folded letters are all within A to Z (a Kelvin sign, a long s) can equal only ids of
  // such letters, which the key's own comparison finds.
  if (IsAscii(folded)) return SameKey(db_, folded, withAlias_);
  if (!folded_) {
    // The other ids can equal only ids holding a letter beyond ASCII: those, more bytes long than
    // they have characters, are read once.
    folded_.emplace();
    QSqlQuery q = db_.query(RegisterSelect(withAlias_) +
                            QStringLiteral(" WHERE LENGTH(CAST(SINGLECUSTID AS BLOB)) > LENGTH(SINGLECUSTID)"));
    while (q.next()) Added(RowOf(q, withAlias_));
  }
  const auto it = folded_->constFind(folded);
  if (it == folded_->constEnd()) return std::nullopt;
  return *it;
}

void RegisterIndex::Added(const RegisterRow& row) {
  if (!folded_ || IsAscii(row.spelling)) return;
  // The first row of a folded id stands for it, as the database lists them.
  const QString key = CaselessId(row.spelling);
  if (!folded_->contains(key)) folded_->insert(key, row);
}

// ---- CustomerRegister

CustomerRegister::CustomerRegister(Session& s, MeteredDatabase& db) : s_(s), db_(db), index_(db, db.UsesAlias) {}

int CustomerRegister::NextAlias() {
  if (!nextAlias_) {
    const QVariant highest = db_.scalar(QStringLiteral("SELECT MAX(ALIAS) FROM SINGLECUSTINFO"));
    nextAlias_ = IsNull(highest) ? 1 : highest.toInt() + 1;
  }
  return (*nextAlias_)++;
}

std::optional<int> CustomerRegister::StoredAlias(const std::optional<RegisterRow>& found) {
  if (!found || IsNull(found->alias) || found->alias.toInt() < 0) return std::nullopt;
  return found->alias.toInt();
}

const ColumnInfo* CustomerRegister::Column(const QString& column) {
  if (!columns_) columns_ = db_.columns(kInfo);
  for (const ColumnInfo& c : *columns_) {
    if (c.name.compare(column, Qt::CaseInsensitive) == 0) return &c;
  }
  return nullptr;
}

bool CustomerRegister::Has(const QString& column) {
  // A register that the catalog does not show at all fails at its statement, with the database's
  // reason.
  return Column(column) || columns_->empty();
}

QString CustomerRegister::Spelling(const QString& singleCustId) {
  const std::optional<RegisterRow> found = index_.Find(singleCustId);
  return found ? found->spelling : TrimBlanks(singleCustId);
}

ColumnValues CustomerRegister::Present(const ColumnValues& values) {
  ColumnValues out;
  for (const auto& value : values) {
    if (Has(value.first)) {
      out.push_back(value);
    } else if (!reported_.contains(value.first.toUpper())) {
      reported_.insert(value.first.toUpper());
      ReportRegisterError(s_, DbError(MissingColumn(value.first)));
    }
  }
  return out;
}

int CustomerRegister::EndUseLength() {
  // The end use id is cut to the column's defined size; a column declared without one (plain TEXT,
  // as another program may make it) takes the whole id, and so does a missing column, which Present
  // reports.
  const ColumnInfo* c = Column(QStringLiteral("ENDUSEID"));
  return c && c->type == ColumnType::Text && c->size > 0 ? c->size : -1;
}

QString CustomerRegister::Write(const QString& id, const std::optional<RegisterRow>& found, int& added,
                                const QString& climateId, const QString& tariffId, int alias, QString& name,
                                const QString& endUseId, QString& address, const QString& buildingType) {
  const QString spelling = found ? found->spelling : TrimBlanks(id);
  ColumnValues values;
  if (!found) {
    if (name.isEmpty()) name = spelling;
    if (address.isEmpty()) address = QStringLiteral("?");
    values = {{QStringLiteral("NAME"), name.left(kNameLength)},
              {QStringLiteral("CLIMATEID"), climateId},
              {QStringLiteral("TARIFFID"), tariffId},
              {QStringLiteral("ADRESS"), address}};
  }
  if (db_.UsesAlias) values.emplace_back(QStringLiteral("ALIAS"), alias);
  if (!endUseId.isEmpty()) values.emplace_back(QStringLiteral("ENDUSEID"), endUseId.left(EndUseLength()));
  if (!buildingType.isEmpty()) values.emplace_back(QStringLiteral("BuildingType"), buildingType);
  values = Present(values);
  if (found) {
    if (values.empty()) return spelling;
    if (const std::optional<Where> row = FindFirstRow(db_, kInfo, Where().eq(kSingleCustId, spelling)))
      UpdateRows(db_, kInfo, values, *row);
  } else {
    InsertRow(db_, kInfo, Joined({{kSingleCustId, spelling}}, values));
    ++added;
    index_.Added({spelling, db_.UsesAlias ? QVariant(alias) : QVariant()});
  }
  return spelling;
}

void AddSingleCustClass(MeteredDatabase& db, const QString& customerId, const QString& tariffId,
                        const QString& singleCustId, int alias, const QString& name, const QString& endUseId) {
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
  if (db.UsesAlias) values.emplace_back(QStringLiteral("ALIAS"), alias);
  InsertRow(db, kClass, values);
}

QString WriteSingleCustInfo(Session& s, MeteredDatabase& db, const QString& singleCustId, int& added,
                            const QString& climateId, const QString& tariffId, int alias, QString& name,
                            const QString& endUseId, QString& address, const QString& buildingType) {
  CustomerRegister reg(s, db);
  return reg.Write(singleCustId, reg.Find(singleCustId), added, climateId, tariffId, alias, name, endUseId, address,
                   buildingType);
}

bool updatesinglecustinfo(Session& s, MeteredDatabase& db, const QString& singleCustId, int& added,
                          const QString& climateId, const QString& tariffId, int alias, QString& name,
                          const QString& endUseId, QString& address, const QString& buildingType) {
  try {
    WriteSingleCustInfo(s, db, singleCustId, added, climateId, tariffId, alias, name, endUseId, address, buildingType);
    return true;
  } catch (const DbError& e) {
    ReportRegisterError(s, e);
    return false;
  }
}

void ReportRegisterError(Session& s, const DbError& e) {
  s.prompter().message(FailureText(e, kRegisterError + e.description()));
}

bool UpdateSingleCustRegister(Session& s, MeteredDatabase& db, const SingleCustRegisterEntry& entry) {
  try {
    CustomerRegister reg(s, db);
    const QString id = reg.Spelling(entry.SingleCustId);
    const ColumnValues values =
        Joined(Joined(AddressColumns(entry), {{QStringLiteral("ADRESSE_1"), entry.Adresse1}}), ContractColumns(entry));
    // This writer stores all of its fields or nothing: a column the database lacks stops it.
    for (const auto& value : values) {
      if (!reg.Has(value.first)) throw DbError(MissingColumn(value.first));
    }
    WriteRegister(db, Where().eq(kSingleCustId, id), {{kSingleCustId, id}}, values, true);
    return true;
  } catch (const DbError& e) {
    ReportRegisterError(s, e);
    return false;
  }
}

bool UpdateSingleCustRegisterByEan(Session& s, MeteredDatabase& db, const SingleCustRegisterEntry& entry,
                                   bool addWhenMissing, const QString& ean) {
  try {
    CustomerRegister reg(s, db);
    const QString id = reg.Spelling(entry.SingleCustId);
    const QString eanKey = TrimBlanks(ean);
    ColumnValues ends = {{QStringLiteral("KUNDENR"), entry.KundeNr}};
    if (!entry.KeepSluttDato) ends.push_back({QStringLiteral("SluttDato"), DateColumnValue(entry.SluttDato)});
    const ColumnValues values = reg.Present(Joined(
        Joined(Joined(AddressColumns(entry), {{QStringLiteral("GATENR"), entry.GateNr}}), ContractColumns(entry)),
        ends));
    if (eanKey.isEmpty()) {
      WriteRegister(db, Where().eq(kSingleCustId, id), {{kSingleCustId, id}}, values, addWhenMissing);
    } else {
      // A row added for a metering point keeps its EAN, so that the next update finds it again.
      WriteRegister(db, Where().eq(QStringLiteral("EAN"), eanKey),
                    {{kSingleCustId, id}, {QStringLiteral("EAN"), eanKey}}, values, addWhenMissing);
    }
    return true;
  } catch (const DbError& e) {
    ReportRegisterError(s, e);
    return false;
  }
}

}  // namespace kw::session
