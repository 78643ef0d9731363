#pragma once
// The end-use profile editor's rows: the ENDUSEDATA rows of the current country as the customer
// types' profile editor shows them (customertypes/profile_rows.h), with the end use's keys, every
// key filtering, and the statement texts that "Show Sql" shows.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

#include "customertypes/profile_rows.h"
#include "session/grid_filter.h"
#include "session/session.h"

namespace kw::enduses {

using customertypes::EditorProfile;
using customertypes::RowCommit;

// ENDUSEID, CUSTOMERID, DAYTYPEID, SEASONID, TYPE, TEMPBANDID.
QStringList EndUseKeyCaptions();

// The filter bar's conditions: each key cell with text asks for rows whose value starts with it.
session::Where EndUseFilter(const std::vector<session::FilterCell>& cells);

// Stores an edited row (see StoreProfileRow) with its empty keys filled first: `enduseId`, "*" for
// day type, season and band, "B" for the plane; an empty customer type stays empty.
RowCommit CommitEndUseRow(session::Session& s, const EditorProfile* stored, EditorProfile& row,
                          const QString& enduseId);

// A statement with its bound values written in place of the placeholders: texts quoted (a quote
// doubled), numbers as they are, Null as NULL. For showing, never for running.
QString StatementText(const QString& sql, const QVariantList& values);

// "SELECT * FROM ENDUSEDATA WHERE COUNTRYID = '…'": the rows the editor chooses among.
QString EndUseBaseStatement(const session::Session& s);
// The statement that removes a stored row's keys from ENDUSEDATA (of the current country when the
// keys name none).
QString EndUseDeleteStatement(const session::Session& s, const customertypes::ProfileKeys& keys);

}  // namespace kw::enduses
