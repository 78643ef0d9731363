#include "enduses/enduse_text.h"

#include <algorithm>

#include "customertypes/import_text.h"
#include "session/busy.h"
#include "session/hvector.h"
#include "session/text.h"

namespace kw::enduses {

using session::Session;
using session::TrimBlanks;
using session::Where;

namespace {

const QString kCountry = QStringLiteral("COUNTRYID");

int ExportIntervals(const Session& s) { return std::clamp(s.Case.IntervalsPerDay, 1, session::MaxHVectorIntervals); }

ProfileText ExportRows(Session& s, const QStringList& columns, const Where& where) {
  ProfileText text(ExportIntervals(s), columns);
  customertypes::AppendProfileRows(s, EndUseTable().Name, where, text);
  return text;
}

}  // namespace

const ProfileTable& EndUseTable() {
  // Ten keys and INTERVALS before 96 interval labels: a label line of 107.
  static const ProfileTable table{
      QStringLiteral("ENDUSEDATA"),
      {kCountry, QStringLiteral("ENDUSEID"), QStringLiteral("CUSTOMERID"), QStringLiteral("DAYTYPEID"),
       QStringLiteral("SEASONID"), QStringLiteral("TYPE"), QStringLiteral("TEMPBANDID")},
      {QStringLiteral("TARIFFID"), QStringLiteral("ENVID"), QStringLiteral("TECHID")},
      107,
      true,
      true,
      false};
  return table;
}

ProfileImport ImportEndUseDataText(Session& s, bool fromClipboard, bool overwrite, const QString& text,
                                   const QString& country) {
  const session::BusyGuard busy(s.Busy, session::kTaskImport);
  const auto source =
      customertypes::detail::ImportSource(s.prompter(), fromClipboard, text, QStringLiteral("Import ENDUSEDATA table"));
  if (!source) return {};
  ProfileKeys keys;
  keys[ProfileKeys::Country] = country;
  customertypes::CompleteCountry(s, keys);
  return customertypes::ImportProfileText(
      s, EndUseTable(), *source, overwrite, keys,
      {kEndUseKey, ProfileKeys::Daytype, ProfileKeys::Type, kCustomerKey, ProfileKeys::Band},
      session::ImportedFile(fromClipboard));
}

ProfileText ExportEndUseDataText(Session& s) { return ExportEndUseDataText(s, s.Case.CurrentCountryId); }

ProfileText ExportEndUseDataText(Session& s, const QString& country) {
  return ExportRows(s,
                    {kCountry, QStringLiteral("ENDUSEID"), QStringLiteral("DAYTYPEID"), QStringLiteral("SEASONID"),
                     QStringLiteral("TYPE"), QStringLiteral("CUSTOMERID"), QStringLiteral("TEMPBANDID")},
                    Where().eq(kCountry, TrimBlanks(country)));
}

ProfileText ExportEndUseDataText(Session& s, const QString& customerId, const QString& enduseId) {
  return ExportRows(s,
                    {kCountry, QStringLiteral("ENDUSEID"), QStringLiteral("TARIFFID"), QStringLiteral("DAYTYPEID"),
                     QStringLiteral("SEASONID"), QStringLiteral("TYPE"), QStringLiteral("CUSTOMERID"),
                     QStringLiteral("ENVID"), QStringLiteral("TEMPBANDID"), QStringLiteral("TECHID")},
                    Where()
                        .eq(kCountry, TrimBlanks(s.Case.CurrentCountryId))
                        .eq(QStringLiteral("CUSTOMERID"), TrimBlanks(customerId))
                        .eq(QStringLiteral("ENDUSEID"), TrimBlanks(enduseId)));
}

}  // namespace kw::enduses
