#pragma once
// Writers of the metered customer register: SINGLECUSTCLASS (which metered customers make up a
// customer type, or an end use) and SINGLECUSTINFO (one row per metered customer). They seek the
// row by its key values trimmed and write key values trimmed; NAME is cut to 50 characters;
// ALIAS is written only when the metered database has that column (MeteredDatabase::UsesAlias).
// A row is written in one statement, so a failure stores nothing of it.

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

#include "session/database.h"
#include "session/table_rows.h"

namespace kw::session {

class Session;

// SINGLECUSTCLASS of the metered database `db`: adds the member unless a row of this
// customer type, tariff and single customer exists (and of this end use, when one is given; an
// empty end use matches a member with any end use). Throws DbError on failure.
void AddSingleCustClass(MeteredDatabase& db, const QString& customerId, const QString& tariffId,
                        const QString& singleCustId, int alias, const QString& name, const QString& endUseId);

// A register row as a look-up finds it: its SINGLECUSTID as stored (trimmed) and its ALIAS (Null
// where it has none, invalid where the look-up did not read it).
struct RegisterRow {
  QString spelling;
  QVariant alias;
};

// The SINGLECUSTID under which the register holds a customer: the register row whose id is
// `singleCustId` exactly, else one whose id equals it with letter case ignored in every alphabet
// (CaselessId); the id trimmed when the register has none. The writers and readers of a
// customer's days and register row key them by this spelling, so that "øst" and "ØST" are one
// customer under one key, while a register that holds both spellings keeps each one's own row.
// Throws DbError.
QString RegisterSpelling(const Connection& db, const QString& singleCustId);

// Ids sought in the register by the one rule of RegisterSpelling: each id is one question to the
// database (by the key's own comparison, which folds A to Z, an exact spelling winning); an id
// with other letters is then compared, letter case ignored, with the register's ids that hold
// such letters, read and folded once for all the ids sought.
class RegisterIndex {
 public:
  // `withAlias`: the rows found carry their ALIAS.
  RegisterIndex(const Connection& db, bool withAlias);
  // The row of an id (trimmed). Throws DbError.
  std::optional<RegisterRow> Find(const QString& singleCustId);
  // A row written since (so that later ids find it folded).
  void Added(const RegisterRow& row);

 private:
  const Connection& db_;
  bool withAlias_;
  std::optional<QHash<QString, RegisterRow>> folded_;  // CaselessId → the first row of that id
};

// The customer register as an import meets it, customer after customer: ids sought by a
// RegisterIndex, rows written as updatesinglecustinfo writes them. The catalog of SINGLECUSTINFO is
// read once, the largest ALIAS at the first new customer: the import's own rows are the only ones
// added meanwhile.
class CustomerRegister {
 public:
  CustomerRegister(Session& s, MeteredDatabase& db);

  // The row of an id (trimmed), with its ALIAS where the database is keyed by it. Throws DbError.
  std::optional<RegisterRow> Find(const QString& singleCustId) { return index_.Find(singleCustId); }
  // Its spelling: that of the row found, else the id trimmed.
  QString Spelling(const QString& singleCustId);
  // The ALIAS a new customer gets: the largest in the register + 1 (1 in an empty register), counting
  // on from the last one given. Throws DbError.
  int NextAlias();
  // The ALIAS of a row Find returned, when it has one (Null or below 0 is none).
  static std::optional<int> StoredAlias(const std::optional<RegisterRow>& found);

  // updatesinglecustinfo's write of the customer `id`, given the row Find returned for it: a missing
  // customer is added (NAME, CLIMATEID, TARIFFID, ADRESS), a known one gets only ALIAS (where the
  // database is keyed by it); both get ENDUSEID and BuildingType when given. A column that the
  // database lacks is a step that fails on its own: "Error in updatesinglecustinfo: " and the
  // reason, once per column and register, and the other columns are still written. Returns the
  // spelling the row is stored under; throws DbError when the row cannot be written.
  QString Write(const QString& id, const std::optional<RegisterRow>& found, int& added, const QString& climateId,
                const QString& tariffId, int alias, QString& name, const QString& endUseId, QString& address,
                const QString& buildingType);

  // Whether SINGLECUSTINFO has the column (letter case aside); also true when the catalog shows
  // no such table, whose statements then fail with the database's reason. Throws DbError.
  bool Has(const QString& column);
  // The columns of `values` that the database has; each missing one is reported as above.
  ColumnValues Present(const ColumnValues& values);

 private:
  const ColumnInfo* Column(const QString& column);
  // The size an end use id is cut to, -1 for none.
  int EndUseLength();
  Session& s_;
  MeteredDatabase& db_;
  RegisterIndex index_;
  std::optional<std::vector<ColumnInfo>> columns_;
  QSet<QString> reported_;  // missing columns said (upper case)
  std::optional<int> nextAlias_;
};

// SINGLECUSTINFO: adds a customer that is missing (sought by RegisterSpelling; NAME the single
// customer id when the name is empty, ADRESS "?" when the address is empty, both also in the caller's variables;
// CLIMATEID, TARIFFID), or sets only ALIAS on a known one. For both, a non-empty end use id goes to ENDUSEID cut to
// that column's defined size (whole where it is declared without one), and a non-empty building type to BuildingType.
// The counter grows by 1 for a stored new row. A column the database lacks shows "Error in updatesinglecustinfo: " and
// the reason, and the rest of the row is still stored. Any other failure shows the same message with its reason and
// returns false.
bool updatesinglecustinfo(Session& s, MeteredDatabase& db, const QString& singleCustId, int& added,
                          const QString& climateId, const QString& tariffId, int alias, QString& name,
                          const QString& endUseId, QString& address, const QString& buildingType);
// The same, throwing DbError instead of reporting it (a missing column is still reported and
// passed over), for a caller whose own message names what was being stored; returns the id as the
// register spells it.
QString WriteSingleCustInfo(Session& s, MeteredDatabase& db, const QString& singleCustId, int& added,
                            const QString& climateId, const QString& tariffId, int alias, QString& name,
                            const QString& endUseId, QString& address, const QString& buildingType);
// Shows "Error in updatesinglecustinfo: " and the reason.
void ReportRegisterError(Session& s, const DbError& e);

// The register fields of a metered customer, as an outside customer register gives them.
struct SingleCustRegisterEntry {
  QString SingleCustId;  // SINGLECUSTID
  QString Name;          // NAME (first 50 characters)
  QString Adress;        // ADRESS
  QString Adresse1;      // ADRESSE_1 (UpdateSingleCustRegister)
  QString GateNr;        // GATENR (UpdateSingleCustRegisterByEan)
  QString PostNr;        // POSTNR
  QString PostSted;      // POSTSTED
  QString Styring;
  QString Kundetype;
  QString Kraft;
  QString Nettariff;
  QString KundeNr;  // KUNDENR (UpdateSingleCustRegisterByEan)
  QDate SluttDato;  // (UpdateSingleCustRegisterByEan) the zero date or an invalid one: Null
  // Leaves SluttDato as stored (UpdateSingleCustRegisterByEan): the source's end date was unreadable.
  bool KeepSluttDato = false;
};

// SINGLECUSTINFO by SINGLECUSTID: adds the customer when missing, then writes NAME, ADRESS,
// ADRESSE_1, POSTNR, POSTSTED, Styring, Kundetype, Kraft and Nettariff (also empty texts). A
// failure, a column the database lacks among them, shows "Error in updatesinglecustinfo: " and the
// reason, stores nothing and returns false.
bool UpdateSingleCustRegister(Session& s, MeteredDatabase& db, const SingleCustRegisterEntry& entry);

// SINGLECUSTINFO by EAN (by SINGLECUSTID when the EAN is empty): writes NAME, ADRESS, GATENR,
// POSTNR, POSTSTED, Styring, Kundetype, Kraft, Nettariff, KUNDENR and SluttDato over the row found.
// A missing row is added (with its SINGLECUSTID, and its EAN when found by EAN) only when
// `addWhenMissing` is set; otherwise nothing happens. A column the database lacks shows "Error in
// updatesinglecustinfo: " and the reason, and the other fields are still written. Any other failure
// shows the same message with its reason and returns false.
bool UpdateSingleCustRegisterByEan(Session& s, MeteredDatabase& db, const SingleCustRegisterEntry& entry,
                                   bool addWhenMissing, const QString& ean);

}  // namespace kw::session
