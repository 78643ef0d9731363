#include "casesetup/voltage_level_setup.h"

#include <QHash>

#include "casesetup/row_values.h"
#include "model/case_records.h"
#include "session/model_writers.h"
#include "session/schema_upkeep.h"
#include "session/table_rows.h"
#include "session/text.h"

namespace kw::casesetup {

using session::Session;
using session::Where;

namespace {

const QString kTable = QStringLiteral("VOLTAGELEVEL");

Where CaseGrid(const session::CurrentCase& c) {
  return Where()
      .eq(QStringLiteral("COUNTRYID"), session::TrimBlanks(c.CurrentCountryId))
      .eq(QStringLiteral("GRIDID"), session::TrimBlanks(c.CurrentGridId));
}

}  // namespace

QString VoltageLevelHeading(const QString& field, const QString& currency) {
  static const QHash<QString, QString> headings = {
      {QStringLiteral("GRIDID"), QStringLiteral("GRIDID\nGrid\nidentification")},
      {QStringLiteral("LEVELID"), QStringLiteral("LEVELID\nlevel\nidentification")},
      {QStringLiteral("NUMBEROFTRAFOS"), QStringLiteral("NUMBEROFTRAFOS\nNumber\nof\ntransformers")},
      {QStringLiteral("VARIABLEPERCENT"), QStringLiteral("VARIABLEPERCENT\nVariable\nenergy\nloss\n[%]")},
      {QStringLiteral("CONSTPERCENT"), QStringLiteral("CONSTPERCENT\nConstant\nenergy\nloss\n[%]")},
      {QStringLiteral("NAME"), QStringLiteral("NAME\nof voltage-\nlevel")},
  };
  if (field.compare(QLatin1String("ANNUALCOST"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("ANNUALCOST\nAnnual depreciation\nand maint. cost\nin v. level\n") + currency;
  return headings.value(field.toUpper(), field);
}

int SeedVoltageLevels(Session& s, int required) {
  if (session::RowExists(s.MainConnection, kTable, CaseGrid(s.Case))) return 0;
  std::optional<model::VoltageLevelRead> levels =
      model::ReadVoltageLevels(s, kTemplateCountry, s.Case.CurrentGridId, required);
  // A template with fewer levels than asked for has been said so; its own levels are still copied.
  if (!levels && required > 0 && required <= model::MaxVoltageLevels)
    levels = model::ReadVoltageLevels(s, kTemplateCountry, s.Case.CurrentGridId, 0);
  if (!levels) return 0;
  session::TransactionScope transaction(s.MainConnection);
  for (int i = 1; i <= levels->LevelCount; ++i)
    session::AddVoltageLevel(s, levels->Values[static_cast<size_t>(i)], i, s.Case.CurrentGridId);
  transaction.Commit();
  return levels->LevelCount;
}

void FillLevelRowDefaults(Session& s, QVariantMap& row) { FillLevelRowDefaults(s, s.Case, row); }

void FillLevelRowDefaults(Session& s, const session::CurrentCase& c, QVariantMap& row) {
  SetIfEmpty(row, QStringLiteral("COUNTRYID"), session::TrimBlanks(c.CurrentCountryId));
  SetIfEmpty(row, QStringLiteral("GRIDID"), session::TrimBlanks(c.CurrentGridId));
  if (RowIsEmpty(row, QStringLiteral("LEVELID"))) {
    const QVariant highest =
        session::GetMaxFieldValue(s.MainConnection, kTable, QStringLiteral("LEVELID"), CaseGrid(c));
    SetRowValue(row, QStringLiteral("LEVELID"), QString::number(highest.toInt() + 1));
  }
}

}  // namespace kw::casesetup
