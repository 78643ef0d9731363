#pragma once
// Writers of the metered customer register: SINGLECUSTCLASS (which metered customers make up a
// customer type, or an end use) and SINGLECUSTINFO (one row per metered customer). They seek the
// row by its key values trimmed and write key values trimmed; NAME is cut to 50 characters;
// ALIAS is written only when the open metered database has that column (MeteredDataUsesAlias).
// A row is written in one statement, so a failure stores nothing of it.

#include <QDate>
#include <QString>

#include "session/database.h"

namespace kw::session {

class Session;

// SINGLECUSTCLASS on the session's metered connection: adds the member unless a row of this
// customer type, tariff and single customer exists (and of this end use, when one is given; an
// empty end use matches a member with any end use). Throws DbError on failure.
void AddSingleCustClass(Session& s, const QString& customerId, const QString& tariffId, const QString& singleCustId,
                        int alias, const QString& name, const QString& endUseId);

// The SINGLECUSTID under which the register holds a customer: that of the register row whose id
// equals `singleCustId` with letter case ignored in every alphabet (CaselessId), or the id trimmed
// when the register has none. The writers and readers of a customer's days and register row key
// them by this spelling, so that "øst" and "ØST" are one customer under one key. Throws DbError.
QString RegisterSpelling(const Connection& db, const QString& singleCustId);

// SINGLECUSTINFO: adds a customer that is missing (sought by RegisterSpelling; NAME the single
// customer id when the name is empty, ADRESS "?" when the address is empty, both also in the caller's variables;
// CLIMATEID, TARIFFID), or sets only ALIAS on a known one. For both, a non-empty end use id goes to ENDUSEID cut to
// that column's defined size, and a non-empty building type to BuildingType. The counter grows by 1 for a stored new
// row. A failure shows "Error in updatesinglecustinfo: " and the reason and returns false.
bool updatesinglecustinfo(Session& s, Connection& db, const QString& singleCustId, int& added, const QString& climateId,
                          const QString& tariffId, int alias, QString& name, const QString& endUseId, QString& address,
                          const QString& buildingType);
// The same, throwing DbError instead of reporting it, for a caller whose own message names what
// was being stored; returns the id as the register spells it.
QString WriteSingleCustInfo(Session& s, Connection& db, const QString& singleCustId, int& added,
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
};

// SINGLECUSTINFO by SINGLECUSTID: adds the customer when missing, then writes NAME, ADRESS,
// ADRESSE_1, POSTNR, POSTSTED, Styring, Kundetype, Kraft and Nettariff (also empty texts). A
// failure shows "Error in updatesinglecustinfo: " and the reason and returns false.
bool UpdateSingleCustRegister(Session& s, Connection& db, const SingleCustRegisterEntry& entry);

// SINGLECUSTINFO by EAN (by SINGLECUSTID when the EAN is empty): writes NAME, ADRESS, GATENR,
// POSTNR, POSTSTED, Styring, Kundetype, Kraft, Nettariff, KUNDENR and SluttDato over the row found.
// A missing row is added (with its SINGLECUSTID, and its EAN when found by EAN) only when
// `addWhenMissing` is set; otherwise nothing happens. A failure shows "Error in
// updatesinglecustinfo: " and the reason and returns false.
bool UpdateSingleCustRegisterByEan(Session& s, Connection& db, const SingleCustRegisterEntry& entry,
                                   bool addWhenMissing, const QString& ean);

}  // namespace kw::session
