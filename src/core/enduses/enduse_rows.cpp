/*
 * Fits the ENDUSEDATA rows into the customer types' profile editor: captions, filter, storing and
 * key conditions come from customertypes applied to EndUseTable. CommitEndUseRow fills the empty
 * keys before handing the row on to StoreProfileRow. StatementText writes bound values into a
 * statement for display, and the base and delete statements are built with it from the same Where
 * conditions that are run.
 */
#include "enduses/enduse_rows.h"

#include "enduses/enduse_text.h"
#include "model/records.h"
#include "session/format.h"
#include "session/text.h"

namespace kw::enduses {

using customertypes::ProfileKeys;
using session::Session;
using session::TrimBlanks;

QStringList EndUseKeyCaptions() { return customertypes::EditorKeyCaptions(EndUseTable()); }

session::Where EndUseFilter(const std::vector<session::FilterCell>& cells) {
  return customertypes::ProfileFilter(cells, EndUseKeyCaptions());
}

RowCommit CommitEndUseRow(Session& s, const EditorProfile* stored, EditorProfile& row, const QString& enduseId) {
  ProfileKeys& k = row.Keys;
  if (TrimBlanks(k[kEndUseKey]).isEmpty()) k[kEndUseKey] = enduseId;
  // Day type, season and band become the wildcard; the customer type key is never filled in.
  for (const int wildcard : {ProfileKeys::Daytype, ProfileKeys::Season, ProfileKeys::Band}) {
    if (TrimBlanks(k[wildcard]).isEmpty()) k[wildcard] = model::Wildcard;
  }
  if (TrimBlanks(k[ProfileKeys::Type]).isEmpty()) k[ProfileKeys::Type] = QStringLiteral("B");
  return customertypes::StoreProfileRow(s, EndUseTable(), stored, row);
}

// Walks the statement one character at a time and puts the next value in place of each "?" outside
// single quotes; "?" beyond the last value stays. "A = ? AND B = 'x?'" with "O'K" gives "A =
// 'O''K' AND B = 'x?'".
QString StatementText(const QString& sql, const QVariantList& values) {
  QString out;
  qsizetype next = 0;
  bool quoted = false;
  for (const QChar c : sql) {
    // A doubled quote inside a literal flips the state twice, so it stays inside the literal.
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (c != QLatin1Char('?') || quoted || next >= values.size()) {
      out += c;
      continue;
    }
    const QVariant& v = values[next++];
    if (session::IsNull(v)) {
      out += QStringLiteral("NULL");
    } else if (v.typeId() == QMetaType::QString) {
      out += QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    } else {
      // Written in the C locale, so the decimal mark is "." whatever the user's locale.
      out += session::GeneralNumber(v.toDouble(), QLocale::c());
    }
  }
  return out;
}

QString EndUseBaseStatement(const Session& s) {
  const session::Where where = session::Where().eq(QStringLiteral("COUNTRYID"), TrimBlanks(s.Case.CurrentCountryId));
  return StatementText(QStringLiteral("SELECT * FROM ENDUSEDATA") + where.sql(), where.values());
}

QString EndUseDeleteStatement(const Session& s, const ProfileKeys& keys) {
  // Works on a copy, so the caller's keys keep an empty country.
  ProfileKeys row = keys;
  customertypes::CompleteCountry(s, row);
  const session::Where where = customertypes::ProfileKeyWhere(EndUseTable(), row);
  return StatementText(QStringLiteral("DELETE FROM ENDUSEDATA") + where.sql(), where.values());
}

}  // namespace kw::enduses
