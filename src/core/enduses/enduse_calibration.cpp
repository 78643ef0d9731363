/*
 * Calibrates the end uses of a customer type from a one-customer simulation. It reads the current
 * case and the type's total-load name for its multiple and description, then runs
 * SimulateOneCustomer from January 1 to December 31 of the case year with energy segmentation.
 * Each end-use class of the result is matched to its CUSTENDUSE link, recalibrated and written
 * inside one transaction while the result table grows. A DbError in either stage is shown through
 * the prompter and gives nothing back; without Commit the transaction scope keeps nothing.
 */
#include "enduses/enduse_calibration.h"

#include <QSqlQuery>

#include "enduses/one_customer.h"
#include "model/customer_types.h"
#include "session/clipboard_table.h"
#include "session/current_case.h"
#include "session/dates.h"
#include "session/format.h"
#include "session/model_writers.h"
#include "session/text.h"

namespace kw::enduses {

using session::Session;

namespace {

// The units and energy of a link; both 0 without one, and each 0 when empty.
struct Link {
  double multiple = 0;
  double energy = 0;
};

// The ids are trimmed before binding; with no matching link both values stay 0.
Link ReadLink(Session& s, const QString& enduseId, const QString& customerId) {
  QSqlQuery q = s.MainConnection.query(
      QStringLiteral("SELECT MULTIPLE, ENERGY FROM CUSTENDUSE WHERE CUSTOMERID = ? AND ENDUSEID = ?"),
      {session::TrimBlanks(customerId), session::TrimBlanks(enduseId)});
  if (!q.next()) return {};
  return {session::NumberOf(q.value(0)), session::NumberOf(q.value(1))};
}

}  // namespace

std::optional<QString> CalibrateEndUses(Session& s, const QString& customerId, const QString& tariffId,
                                        bool calibrateMultiple) {
  // Read first so the country id and case year used below are current.
  session::ReadCurrentCase(s);
  // Starts at a multiple of 1 with no description, both then taken from the type's name row.
  OneCustomer customer{customerId, tariffId, 1, QString()};
  session::Connection& db = s.MainConnection;
  try {
    const model::TotalloadName type = model::ReadTotalloadName(s, s.Case.CurrentCountryId, customerId, tariffId);
    customer.Multiple = type.Multiple;
    customer.Description = type.Name;
  } catch (const session::DbError& e) {
    s.prompter().message(kw::session::FailureText(e, e.description()));
    return std::nullopt;
  }
  const int year = s.Case.CaseYear;
  const std::optional<estimation::SegmentationResult> result =
      SimulateOneCustomer(s, customer, session::MakeDate(year, 1, 1), session::MakeDate(year, 12, 31),
                          estimation::kSegmentationEnergy, QStringLiteral("*"), QStringLiteral("*"), true);
  if (!result) return std::nullopt;

  // The classes are numbered from 1, the same numbers as the columns of EnduseEnergyTable.
  const int endUses = result->EnduseProfiles.NoOfEnduseClasses();
  QString table = QStringList{QStringLiteral("Name"), QStringLiteral("EnduseId"), QStringLiteral("MULTIPLE"),
                              QStringLiteral("Energy in profile"), QStringLiteral("Calibrated energy")}
                      .join(QLatin1Char('\t')) +
                  session::CrLf;
  double profileTotal = 0;
  double calibratedTotal = 0;
  try {
    // Every update shares this transaction; a DbError from any of them skips Commit.
    session::TransactionScope transaction(db);
    for (int i = 1; i <= endUses; ++i) {
      const model::EnduseClassRow& use = result->EnduseProfiles.EnduseClasses[static_cast<size_t>(i)];
      Link link = ReadLink(s, use.Id, customerId);
      const double element = result->EnduseEnergyTable(1, i);
      // An element of 9000000 with 3 units gives e = 9000000 / 3 / 1000 = 3000; with 0 units e is
      // the element itself.
      const double e = link.multiple > 0 ? element / link.multiple / 1000 : element;
      // With E = 6000 and e = 3000 the units become 6000 / 3000 = 2; when e or E is not positive
      // the link is neither changed nor stored.
      if (calibrateMultiple && e > 0 && link.energy > 0) {
        link.multiple = link.energy / e;
        session::UpdateCustEndUse(s, use.Id, customerId, link.multiple, link.energy, true);
      } else if (!calibrateMultiple && e > 0 && link.multiple > 0) {
        // With e = 3000 and 2 units, E becomes 6000.
        link.energy = e * link.multiple;
        session::UpdateCustEndUse(s, use.Id, customerId, link.multiple, link.energy, true);
      }
      // The totals count every end use, so uncalibrated ones add their unchanged energy.
      profileTotal += e;
      calibratedTotal += link.energy;
      table += QStringList{use.Name, use.Id, session::Format(link.multiple, QStringLiteral("##0.000")),
                           session::Format(e, QStringLiteral("##0.0")),
                           session::Format(link.energy, QStringLiteral("##0.0"))}
                   .join(QLatin1Char('\t')) +
               session::CrLf;
    }
    transaction.Commit();
  } catch (const session::DbError& e) {
    s.prompter().message(kw::session::FailureText(e, e.description()));
    return std::nullopt;
  }
  // Single blanks fill the id and multiple cells, which have no total.
  table += QStringList{QStringLiteral("Total"), QStringLiteral(" "), QStringLiteral(" "),
                       session::Format(profileTotal, QStringLiteral("##0.0")),
                       session::Format(calibratedTotal, QStringLiteral("##0.0"))}
               .join(QLatin1Char('\t')) +
           session::CrLf;
  return table;
}

}  // namespace kw::enduses
