/*
 * Reads end-use classes and the end-use rows of customer types. The two column readers return
 * vectors with an unused entry 0; they report through Tell and return nothing on a database error
 * or when the class limit is passed. GetCustomerEnduseClasses makes one extra ENDUSECLASS query
 * per end use to take the Fixed flag of its class. The single-row readers GetCustEnduse,
 * GetEnduseName and GetEnduseNameByKeys let DbError reach the caller and return a default struct
 * with Found false when no row matches.
 */
#include "model/enduses.h"

#include "model/reader_support.h"

namespace kw::model {

using namespace detail;
using session::DbError;
using session::Session;

namespace {

// `classes` holds the unused entry 0 before the columns.
bool TooManyClasses(Session& s, const std::vector<EnduseClassRow>& classes) {
  // The size minus the empty entry 0 is the class count; a count equal to MaxEnduseClasses is
  // still allowed, and one more fails.
  if (static_cast<int>(classes.size()) - 1 <= MaxEnduseClasses) return false;
  Tell(s, QStringLiteral("Too many end use classes, maximum is :%1").arg(MaxEnduseClasses));
  return true;
}

// Uses the session's current country rather than a parameter and excludes "*", so the wildcard
// class reads as not found with Fixed false.
EnduseClassInfo ReadEnduseClass(Session& s, const QString& classId) {
  EnduseClassInfo out;
  QSqlQuery q = s.MainConnection.query(
      QStringLiteral("SELECT NAME, FIXED FROM ENDUSECLASS WHERE COUNTRYID = ? AND ENDUSECLASSID = ? "
                     "AND ENDUSECLASSID <> '*' ORDER BY \"No\""),
      {Key(s.Case.CurrentCountryId), classId});
  // Rows come in column No order, so when several rows match, the name and flag of the last one
  // are kept.
  while (q.next()) {  // the last row wins
    out.Found = true;
    out.Name = Text(q, 0);
    out.Fixed = Flag(q, 1);
  }
  return out;
}

}  // namespace

std::optional<std::vector<EnduseClassRow>> Getenduseclasses(Session& s, const QString& countryId) {
  std::vector<EnduseClassRow> out(1);
  try {
    QSqlQuery q = s.MainConnection.query(
        QStringLiteral(
            "SELECT ENDUSECLASSID, NAME, FIXED FROM ENDUSECLASS WHERE COUNTRYID = ? AND ENDUSECLASSID <> '*' "
            "ORDER BY \"No\", ENDUSECLASSID"),
        {Key(countryId)});
    while (q.next()) {
      out.push_back(EnduseClassRow{Text(q, 0), Text(q, 1), Flag(q, 2)});
      // The limit is checked after each push, so reading stops at the first row past the limit.
      if (TooManyClasses(s, out)) return std::nullopt;
    }
  } catch (const DbError& e) {
    Tell(s, kw::session::FailureText(e, QStringLiteral("error in Getenduseclasses: ") + e.description()));
    return std::nullopt;
  }
  return out;
}

std::optional<std::vector<EnduseClassRow>> GetCustomerEnduseClasses(Session& s, const QString& customerId) {
  std::vector<EnduseClassRow> out(1);
  try {
    QVariantList values;
    QString sql = QStringLiteral(
        "SELECT DISTINCT CE.ENDUSEID, EN.ENDUSECLASSID, EN.NAME FROM CUSTENDUSE CE INNER JOIN ENDUSENAME EN "
        "ON CE.ENDUSEID = EN.ENDUSEID AND CE.CUSTOMERID = EN.CUSTOMERID");
    // With an empty customer type no WHERE is added and the links of all customer types are read;
    // DISTINCT drops repeated end use, class and name triples.
    if (!Key(customerId).isEmpty()) {
      sql += QStringLiteral(" WHERE CE.CUSTOMERID = ?");
      values << Key(customerId);
    }
    sql += QStringLiteral(" ORDER BY CE.ENDUSEID");
    QSqlQuery q = s.MainConnection.query(sql, values);
    while (q.next()) {
      // The class is read per row through ReadEnduseClass, whose DbError is caught below with the
      // same message.
      out.push_back(EnduseClassRow{Text(q, 0), Text(q, 2), ReadEnduseClass(s, Text(q, 1)).Fixed});
      if (TooManyClasses(s, out)) return std::nullopt;
    }
  } catch (const DbError& e) {
    Tell(s, kw::session::FailureText(e, QStringLiteral("error in Getenduseclasses: ") + e.description()));
    return std::nullopt;
  }
  return out;
}

std::optional<EnduseClassInfo> GetEnduseClass(Session& s, const QString& classId) {
  try {
    // Errors of the class query are reported; a missing class still returns a value, with Found
    // false.
    return ReadEnduseClass(s, classId);
  } catch (const DbError& e) {
    Tell(s, kw::session::FailureText(e, QStringLiteral("error in Getenduseclasses: ") + e.description()));
    return std::nullopt;
  }
}

CustEnduse GetCustEnduse(Session& s, const QString& enduseId, const QString& customerId) {
  CustEnduse out;
  session::Where where;
  // Without a customer type only ENDUSEID filters, and ORDER BY CUSTOMERID makes the link of the
  // first customer type the one returned.
  if (!Key(customerId).isEmpty()) where.eq(QStringLiteral("CUSTOMERID"), Key(customerId));
  where.eq(QStringLiteral("ENDUSEID"), Key(enduseId));
  QSqlQuery q = s.MainConnection.query(QStringLiteral("SELECT CUSTOMERID, ENDUSEID, MULTIPLE, ENERGY FROM CUSTENDUSE") +
                                           where.sql() + QStringLiteral(" ORDER BY CUSTOMERID"),
                                       where.values());
  if (!q.next()) return out;
  // A link row with an empty MULTIPLE is raised as a DbError rather than read as a number.
  if (IsNull(q, 2)) throw DbError(QStringLiteral("Invalid use of Null"));
  out.Found = true;
  out.CustomerId = Text(q, 0);
  out.EnduseId = Text(q, 1);
  out.Multiple = Number(q, 2);
  out.Energy = Number(q, 3);
  return out;
}

EnduseName GetEnduseName(Session& s, const QString& countryId, const QString& enduseId, const QString& customerId) {
  EnduseName out;
  QSqlQuery q = s.MainConnection.query(
      QStringLiteral(
          "SELECT NAME, ENDUSECLASSID FROM ENDUSENAME WHERE COUNTRYID = ? AND CUSTOMERID = ? AND ENDUSEID = ?"),
      {Key(countryId), Key(customerId), Key(enduseId)});
  if (!q.next()) return out;
  out.Found = true;
  out.Name = Text(q, 0);
  out.ClassId = Text(q, 1);
  return out;
}

EnduseNameByKeys GetEnduseNameByKeys(Session& s, const QString& countryId, const QString& enduseId,
                                     const QString& envId, const QString& techId, const QString& customerId) {
  EnduseNameByKeys out;
  session::Where where;
  where.eq(QStringLiteral("COUNTRYID"), Key(countryId)).eq(QStringLiteral("ENDUSEID"), Key(enduseId));
  // The environment filter is dropped for empty or "*", the technology filter only for "*", so an
  // empty technology must match an empty TECHID.
  if (!Key(envId).isEmpty() && Key(envId) != Wildcard) where.eq(QStringLiteral("ENVID"), Key(envId));
  if (Key(techId) != Wildcard) where.eq(QStringLiteral("TECHID"), Key(techId));
  if (!Key(customerId).isEmpty() && Key(customerId) != Wildcard)
    where.eq(QStringLiteral("CUSTOMERID"), Key(customerId));
  QSqlQuery q = s.MainConnection.query(
      QStringLiteral("SELECT NAME, OWNERSHIPLEVEL, NUMBER FROM ENDUSENAME") + where.sql(), where.values());
  if (!q.next()) return out;
  out.Found = true;
  out.Name = Text(q, 0);
  // Both columns are read as text and reduced to their leading number.
  out.OwnershipLevel = static_cast<float>(session::ReadLeadingNumber(Text(q, 1)));
  out.Number = static_cast<float>(session::ReadLeadingNumber(Text(q, 2)));
  return out;
}

}  // namespace kw::model
