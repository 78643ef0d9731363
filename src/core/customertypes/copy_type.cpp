/*
 * Asks for a target customer type and a factor, then copies a customer type's name row, curves and
 * end-use links to the target in one all-or-nothing store. The steps run in a fixed order: the
 * target answer, the check against copying onto itself, the factor loop, the overwrite question,
 * the reads of the source's name row and recipe, and then the writes inside CopyAllOrNothing.
 * SameId and Typed only compare ids and print a type in messages. A DbError thrown after the
 * factor is read is shown to the user and gives false.
 */
#include "customertypes/copy_type.h"

#include "model/analysis_settings.h"
#include "model/customer_types.h"
#include "model/profile_copies.h"
#include "session/locale_text.h"
#include "session/model_writers.h"
#include "session/text.h"

namespace kw::customertypes {

namespace {

// Blanks are trimmed and letter case is ignored, so " c1" and "C1" are the same id. Both the
// self-copy check and the end-use decision rely on this.
bool SameId(const QString& a, const QString& b) {
  return session::TrimBlanks(a).compare(session::TrimBlanks(b), Qt::CaseInsensitive) == 0;
}

QString Typed(const CustomerTypeKey& type, const QString& between = QStringLiteral("/")) {
  return type.CustomerId + between + type.TariffId;
}

// Whether the target has a name row or curves of its own.
bool TargetExists(session::Session& s, const CustomerTypeKey& target) {
  // Each id is trimmed of blanks before the lookup. One row in either table is enough to call the
  // target existing.
  const QVariantList key = {session::TrimBlanks(s.Case.CurrentCountryId), session::TrimBlanks(target.CustomerId),
                            session::TrimBlanks(target.TariffId)};
  // TOTALLOADNAME is counted first; a name row found there returns true without TOTALLOADDATA
  // being counted.
  for (const char* table : {"TOTALLOADNAME", "TOTALLOADDATA"}) {
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table) +
                        QStringLiteral(" WHERE COUNTRYID = ? AND CUSTOMERID = ? AND TARIFFID = ?");
    if (s.MainConnection.scalar(sql, key).toInt() > 0) return true;
  }
  return false;
}

}  // namespace

// For example, "C1*T2" gives customer "C1" and tariff "T2". The tariff part is trimmed here; the
// customer part is taken as NextField returns it.
CustomerTypeKey SplitCopyTarget(const QString& answer) {
  QStringView rest(answer);
  CustomerTypeKey target;
  target.CustomerId = session::NextField(rest, QStringLiteral("*"));
  target.TariffId = rest.toString().trimmed();
  return target;
}

bool CopyCustomerType(session::Session& s, const CustomerTypeKey& source) {
  session::Prompter& p = s.prompter();
  const std::optional<QString> answer =
      p.input(QStringLiteral("Copy customer/tariff profile: ") + Typed(source) +
                  QStringLiteral("\nSpecify customerid and tariff of (new) customer type to copy to: "),
              QStringLiteral("Copy customer type"), source.CustomerId + QStringLiteral("-N,") + source.TariffId);
  // Cancel or an empty answer ends the copy before anything else is asked.
  if (!answer || answer->isEmpty()) return false;
  const CustomerTypeKey target = SplitCopyTarget(*answer);
  // Both ids must match for a refusal, so a new tariff under the same customer id is allowed.
  if (SameId(target.CustomerId, source.CustomerId) && SameId(target.TariffId, source.TariffId)) {
    p.message(QStringLiteral("A customer type cannot be copied onto itself: ") + Typed(source));
    return false;
  }
  // A factor that does not read is told and the same box asked again, until it reads or the user
  // cancels.
  std::optional<float> read;
  // For example, "abc" gets the "no number" message and the box comes back. Cancel or an empty
  // answer returns false at any round.
  while (!read) {
    const std::optional<QString> factor =
        p.input(QStringLiteral("The customer profile: ") + Typed(source) + QStringLiteral("\n will be copied to: ") +
                    Typed(target) +
                    QStringLiteral("\nData of the original customer/tariffid will not be changed.\nSpecify factor to "
                                   "be multiplied to the original profiles (can be negative)\n"),
                QStringLiteral("Multiplication factor"), QStringLiteral("1.0"));
    if (!factor || factor->isEmpty()) return false;
    // A factor typed with the locale's thousands separator could mean a number a thousand times larger.
    if (const std::optional<QString> ambiguous = session::AmbiguousTypedNumber(*factor)) {
      p.message(*ambiguous, QStringLiteral("Multiplication factor"));
      continue;
    }
    read = session::LocaleSingle(*factor);
    if (!read) {
      p.message(QStringLiteral("The factor ") + *factor + QStringLiteral(" is no number; give a number, as 1.0."),
                QStringLiteral("Multiplication factor"));
    }
  }
  // q is not checked further, so 0 or a negative factor is copied as given.
  const float q = *read;

  try {
    // The question is asked only for an existing target. Any answer but Yes, the default No
    // included, leaves the target untouched.
    if (TargetExists(s, target) &&
        p.ask(QStringLiteral("The customer type ") + Typed(target) +
                  QStringLiteral(" exists already. Do you want to overwrite it?"),
              session::Buttons::YesNo, QString(), session::Button::No) != session::Button::Yes)
      return false;
    const QString country = s.Case.CurrentCountryId;
    // The source's name row and recipe are read before the store begins, so the target gets them
    // as they stood before the copy.
    const model::TotalloadName name = model::ReadTotalloadName(s, country, source.CustomerId, source.TariffId);
    session::StoredAnalysisSettings recipe =
        model::ReadProfileAnalysisSettings(s, source.CustomerId, source.TariffId, QString(), true);
    // The name, the curves and the end-use links are stored together or not at all.
    const bool copied = model::CopyAllOrNothing(s, [&] {
      const std::unique_ptr<session::ProgressReporter> progress = p.progress(QStringLiteral("Copying: "));
      progress->ShowProgress(QStringLiteral("Copying: "), QStringLiteral("Copy customer type profiles"), 0);
      QString classId = name.ClassId;
      QString typeName = name.Name;
      int added = 0;
      // The copied curves carry q already; the known energy of a customer scales with them.
      session::UpdateTotalLoadName(s, country, target.CustomerId, target.TariffId, added, classId, typeName, recipe,
                                   name.Multiple, name.EnergyEmpty ? 0.0 : name.Energy * q);
      // A failed curve copy makes the lambda return false, so CopyAllOrNothing keeps none of the
      // name row written just before.
      if (!model::CopyCustomerProfiles(s, country, source.CustomerId, source.TariffId, target.CustomerId,
                                       target.TariffId, q))
        return false;
      progress->ShowProgress(QStringLiteral("Copying "), QStringLiteral("Copy end-use profiles"), 50);
      // The end-use links belong to the customer id: another tariff of the same id shares them.
      return SameId(target.CustomerId, source.CustomerId) ||
             model::CopyCustEnduse(s, source.CustomerId, target.CustomerId, q);
    });
    if (!copied) return false;
    // After a copy the selection points at the source type, not the target.
    s.Selection.CurrentCustomerId = source.CustomerId;
    s.Selection.CurrentTariffId = source.TariffId;
    p.message(QStringLiteral("Customer type profiles of: ") + Typed(source) + QStringLiteral("\nare copied to: ") +
                  Typed(target, QStringLiteral(",")),
              QStringLiteral("Copy Customer profiles"));
    return true;
  } catch (const session::DbError& e) {
    // Only DbError is caught here; any other exception leaves this function.
    p.message(session::FailureText(e, QStringLiteral("Error when copying customer type profiles: ") + e.description()));
    return false;
  }
}

}  // namespace kw::customertypes
