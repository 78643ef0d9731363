/*
 * Serves the customer-type window over TOTALLOADNAME. It provides the filter for the listed rows,
 * the recipe columns the window hides, the defaults an empty cell gets before a row is written,
 * and the delete of types with their curves and end-use links. FillCustomerTypeRow calls
 * DefaultCustomerTypeClass only when a row's class cell is empty. DeleteCustomerTypes checks every
 * type before it deletes any. TypesNotStoredMessage turns its NotStored list into the text the
 * user sees.
 */
#include "customertypes/customer_type_rows.h"

#include <QDate>

#include "session/dates.h"
#include "session/table_rows.h"
#include "session/text.h"

namespace kw::customertypes {

using session::Session;
using session::TrimBlanks;

// The country id is trimmed of blanks before it filters.
session::Where CustomerTypeRows(const QString& countryId) {
  return session::Where().eq(QStringLiteral("COUNTRYID"), TrimBlanks(countryId));
}

const QStringList& RecipeColumns() {
  // Built once on the first call; the returned reference stays valid for the whole run.
  static const QStringList columns = {QStringLiteral("QUALITYCHECK"),  QStringLiteral("NORMALISE"),
                                      QStringLiteral("ABA"),           QStringLiteral("NOOFDAYS"),
                                      QStringLiteral("CLIMATECORR"),   QStringLiteral("DATE"),
                                      QStringLiteral("NOOFCUSTOMERS"), QStringLiteral("DATABASE"),
                                      QStringLiteral("SQLSTMT"),       QStringLiteral("CALENDAR")};
  return columns;
}

QString DefaultCustomerTypeClass(Session& s, const QString& countryId) {
  // Classes equal to "*" or made only of blanks are passed over, and rowid order picks the first
  // class stored.
  const QVariant v = s.MainConnection.scalar(
      QStringLiteral("SELECT TOTALLOADCLASSID FROM TOTALLOADNAME WHERE COUNTRYID = ? AND TOTALLOADCLASSID <> ? "
                     "AND LENGTH(TRIM(TOTALLOADCLASSID)) > 0 ORDER BY rowid LIMIT 1"),
      {TrimBlanks(countryId), QStringLiteral("*")});
  return session::TextOf(v);
}

void FillCustomerTypeRow(Session& s, const session::CurrentCase& listed, QVariantMap& row,
                         const QStringList& spellings) {
  // For example, if the row holds "countryid" with an empty value, the key becomes "countryid" and
  // insert replaces that cell. Only a cell whose value is null or empty text gets the default.
  const auto fill = [&](const QString& column, const auto& value) {
    QString key = column;
    for (const QString& spelled : spellings) {
      // When several spellings match, the last one in `spellings` wins.
      if (spelled.compare(column, Qt::CaseInsensitive) == 0) key = spelled;
    }
    for (auto it = row.begin(); it != row.end(); ++it) {
      if (it.key().compare(column, Qt::CaseInsensitive) != 0) continue;
      // A value that is not null and not empty text is kept, including 0, which reads as "0".
      if (!session::IsNull(*it) && !it->toString().isEmpty()) return;
      // The existing key's spelling is reused so that the empty cell is overwritten and not joined
      // by a second key.
      key = it.key();
    }
    // value() is called only here, so the class query runs only when a default is actually needed.
    row.insert(key, QVariant::fromValue(value()));
  };
  // In the order the window has always filled them; the class is looked up only when wanted.
  fill(QStringLiteral("COUNTRYID"), [&] { return listed.CurrentCountryId; });
  fill(QStringLiteral("CUSTOMERID"), [] { return QStringLiteral("*"); });
  fill(QStringLiteral("TOTALLOADCLASSID"), [&] { return DefaultCustomerTypeClass(s, listed.CurrentCountryId); });
  fill(QStringLiteral("TARIFFID"), [] { return QStringLiteral("UNKNOWN"); });
  fill(QStringLiteral("DATABASE"), [&] { return TrimBlanks(s.MeteredLoadDbPath); });
  fill(QStringLiteral("SQLSTMT"), [] { return QStringLiteral(" "); });
  fill(QStringLiteral("QUALITYCHECK"), [] { return 1; });
  fill(QStringLiteral("NORMALISE"), [] { return 0; });
  fill(QStringLiteral("ABA"), [] { return 1; });
  fill(QStringLiteral("NOOFDAYS"), [] { return 1; });
  fill(QStringLiteral("CLIMATECORR"), [] { return 1; });
  // The recipe's date is a day: the analysis stores it without a time of day too.
  fill(QStringLiteral("DATE"), [] { return session::SqlDate(QDate::currentDate()); });
  fill(QStringLiteral("NOOFCUSTOMERS"), [] { return 0; });
  fill(QStringLiteral("CALENDAR"), [&] { return listed.CurrentCalendarId; });
  fill(QStringLiteral("MULTIPLE"), [] { return 1; });
  fill(QStringLiteral("ENERGY"), [] { return 0; });
}

TypesDeleted DeleteCustomerTypes(Session& s, const QString& countryId, const std::vector<CustomerTypeKey>& types) {
  session::Connection& db = s.MainConnection;
  const QString country = TrimBlanks(countryId);
  TypesDeleted out;
  int& removed = out.Rows;
  session::TransactionScope transaction(db);
  // A type deleted or renamed meanwhile would leave its name row where it is and take the end-use
  // links of its customer id with it: the delete is all or nothing.
  for (const CustomerTypeKey& type : types) {
    // Every type is checked first, so one missing type leaves every row of every type in place.
    if (!session::RowExists(db, QStringLiteral("TOTALLOADNAME"),
                            session::Where()
                                .eq(QStringLiteral("COUNTRYID"), country)
                                .eq(QStringLiteral("CUSTOMERID"), TrimBlanks(type.CustomerId))
                                .eq(QStringLiteral("TARIFFID"), TrimBlanks(type.TariffId))))
      out.NotStored.push_back(type);
  }
  if (!out.NotStored.empty()) return out;
  // The order matters for the end-use links. For example, when C1/T1 and C1/T2 are deleted, C1/T2
  // goes first while the T1 row still holds C1, so the links stay. Then C1/T1 goes, no row is left
  // for C1, and its CUSTENDUSE rows are deleted.
  for (auto it = types.rbegin(); it != types.rend(); ++it) {
    const QVariantList key = {country, TrimBlanks(it->CustomerId), TrimBlanks(it->TariffId)};
    // Rows gives the total that the three deletes report.
    removed += db.exec(QStringLiteral("DELETE FROM TOTALLOADNAME WHERE COUNTRYID = ? AND CUSTOMERID = ? AND "
                                      "TARIFFID = ?"),
                       key);
    removed += db.exec(QStringLiteral("DELETE FROM TOTALLOADDATA WHERE COUNTRYID = ? AND CUSTOMERID = ? AND "
                                      "TARIFFID = ?"),
                       key);
    // End-use links belong to the customer type id, whatever its tariffs: they go with its last type.
    const QVariantList customer = {TrimBlanks(it->CustomerId)};
    // This check has no COUNTRYID condition, so a customer id kept in any country keeps its links.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM TOTALLOADNAME WHERE CUSTOMERID = ? LIMIT 1"), customer).isValid())
      removed += db.exec(QStringLiteral("DELETE FROM CUSTENDUSE WHERE CUSTOMERID = ?"), customer);
  }
  // The commit comes only after every type's delete has run.
  transaction.Commit();
  return out;
}

QString TypesNotStoredMessage(const QString& countryId, const std::vector<CustomerTypeKey>& types) {
  QStringList lines;
  // One line per type, each id trimmed, with the lines joined by newlines.
  for (const CustomerTypeKey& type : types) {
    lines << QStringLiteral("The customer type ") + TrimBlanks(countryId) + QLatin1Char('/') +
                 TrimBlanks(type.CustomerId) + QLatin1Char('/') + TrimBlanks(type.TariffId) +
                 QStringLiteral(" is not stored: it was deleted or renamed in another window.");
  }
  lines << QStringLiteral("Nothing is deleted.");
  return lines.join(QLatin1Char('\n'));
}

}  // namespace kw::customertypes
