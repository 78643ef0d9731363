#include "reports/input_data_report.h"

#include "estimation/display_units.h"
#include "reports/fixed_width_table.h"
#include "session/clipboard_table.h"
#include "session/format.h"
#include "session/text.h"

namespace kw::reports {

namespace {

using estimation::FormatColumn;
using session::CrLf;

QString CustomerTypes(const estimation::EstimationResult& r, const estimation::DisplayUnits& units, bool economics) {
  const QString blank35(35, QLatin1Char(' '));
  QStringList h1{Heading(QStringLiteral("Customer type"), 35, QStringLiteral("l")),
                 Heading(QStringLiteral("Input"), 10),
                 Heading(QStringLiteral("Energy sold "), 10),
                 Heading(QStringLiteral("No. of"), 10),
                 Heading(QStringLiteral("Tariff"), 10),
                 Heading(QStringLiteral("Climate"), 10)};
  QStringList h2{blank35,
                 Heading(QStringLiteral("from v.level"), 10),
                 Heading(QStringLiteral("in sim. per."), 10),
                 Heading(QStringLiteral("customers   "), 10),
                 Heading(QStringLiteral("name        "), 10),
                 Heading(QStringLiteral("   ID       "), 10)};
  if (economics) {
    h1 << Heading(QStringLiteral("Service cost."), 10);
    h2 << Heading(QStringLiteral("per customer"), 10);
  }
  const QStringList h3{blank35, Heading(QStringLiteral("        "), 10),
                       Heading(units.DisplayEnergyUnit, 10, QStringLiteral("e")), Heading(QStringLiteral("     "), 10),
                       Heading(QStringLiteral("     "), 10)};
  QString text = TitleLine(QStringLiteral("Customer types")) + CrLf + Line(h1) + Line(h2) + Line(h3) + CrLf;
  const QString s = QStringLiteral("s");
  for (int i = 1; i <= r.NumCustomerTypes(); ++i) {
    const model::CustomerTypeRow& row = r.CustomerAllocation[i];
    QStringList cells{FormatColumn(row.Description, QStringLiteral("@@@@@@@"), 35, QStringLiteral("l")),
                      FormatColumn(row.LevelId, QStringLiteral("########"), 10, s),
                      FormatColumn(row.Energy / units.DisplayEnergyDivisor, QStringLiteral("######0.00"), 10, s),
                      FormatColumn(row.Number, QStringLiteral("####0.0"), 10, s),
                      FormatColumn(row.TariffId, QStringLiteral("@@@@@@@"), 10, s),
                      // The line's own climate: empty where it follows the case's.
                      FormatColumn(row.UsesCaseClimate ? QString() : row.ClimateId, QStringLiteral("@@@@@@@"), 10, s)};
    if (economics) cells << FormatColumn(row.ServiceCost, QStringLiteral("Currency"), 10, s);
    text += Line(cells);
  }
  return text;
}

QString VoltageLevels(const estimation::EstimationResult& r, bool economics) {
  QStringList h1{Heading(QStringLiteral("Grid  "), 30), Heading(QStringLiteral("Number of"), 17),
                 Heading(QStringLiteral("Variable"), 10), Heading(QStringLiteral("Constant"), 10)};
  QStringList h2{Heading(QStringLiteral("level   "), 30), Heading(QStringLiteral("transformers"), 17),
                 Heading(QStringLiteral("energy loss    "), 10), Heading(QStringLiteral("energy loss    "), 10)};
  QStringList h3{Heading(QStringLiteral("                 "), 30), Heading(QStringLiteral("deliv. to level"), 17),
                 Heading(QStringLiteral("%       "), 10, QStringLiteral("e")),
                 Heading(QStringLiteral("%      "), 10, QStringLiteral("e"))};
  if (economics) {
    h1 << Heading(QStringLiteral("Annual Maint."), 10);
    h2 << Heading(QStringLiteral("and depreciation"), 10);
    h3 << Heading(QStringLiteral("cost"), 10);
  }
  QString text =
      TitleLine(QStringLiteral("Data defining voltage levels:")) + CrLf + Line(h1) + Line(h2) + Line(h3) + CrLf;
  const QString s = QStringLiteral("s");
  for (int i = 1; i <= r.NumVoltageLevels(); ++i) {
    const model::VoltageLevelRow& level = r.VoltageLevels[i];
    QStringList cells{FormatColumn(level.Name, QStringLiteral("@@@@@@@"), 30, QStringLiteral("l")),
                      FormatColumn(level.NumberOfTrafos, QStringLiteral("######0"), 17, s),
                      FormatColumn(level.VariablePercent, QStringLiteral("####0.0"), 10, s),
                      FormatColumn(level.ConstPercent, QStringLiteral("####0.0"), 10, s)};
    if (economics) cells << FormatColumn(level.AnnualCost, QStringLiteral("Currency"), 10, s);
    text += Line(cells);
  }
  return text;
}

QString TemperatureBands(const estimation::EstimationResult& r) {
  const QString centigrades = QStringLiteral("Centigrades");
  const QString e = QStringLiteral("e");
  const QStringList h1{Heading(QStringLiteral("Season"), 10, QStringLiteral("l")),
                       Heading(QStringLiteral("Tempband"), 10), Heading(QStringLiteral("Low"), 10),
                       Heading(QStringLiteral("High"), 10), Heading(QStringLiteral("Typical"), 10)};
  const QStringList h2{Heading(QStringLiteral("id"), 10, QStringLiteral("l")), Heading(QStringLiteral("id"), 10),
                       Heading(QStringLiteral("temperature"), 10), Heading(QStringLiteral("temperature"), 10),
                       Heading(QStringLiteral("temperature"), 10)};
  const QStringList h3{Heading(QString(), 10), Heading(QString(), 10), Heading(centigrades, 10, e),
                       Heading(centigrades, 10, e), Heading(centigrades, 10, e)};
  QString text = TitleLine(QStringLiteral("Temperature bands")) + CrLf + Line(h1) + Line(h2) + Line(h3) + CrLf + CrLf;
  const QString s = QStringLiteral("s");
  const QString degrees = QStringLiteral("####0.0");
  for (int i = 1; i <= r.TempBands.NoOfTempBands(); ++i) {
    const model::TempBandRow& band = r.TempBands[i];
    text += Line({FormatColumn(band.SeasonId, QStringLiteral("@@@@@@@@"), 10, s),
                  FormatColumn(band.TempBandId, QStringLiteral("@@@@@@@"), 10, QStringLiteral("l")),
                  FormatColumn(band.TLow, degrees, 10, s), FormatColumn(band.THigh, degrees, 10, s),
                  FormatColumn(band.TypicalTemp, degrees, 10, s)});
  }
  return text;
}

QString Days(const estimation::EstimationResult& r) {
  QString text = CrLf + TitleLine(QStringLiteral("Daytype, Season,Temperature band, and temperature for date")) + CrLf +
                 Line({QStringLiteral("Date"), QStringLiteral("SEASONID"), QStringLiteral("DAYTYPEID"),
                       QStringLiteral("TEMPBANDID"), QStringLiteral("Temperature")});
  const model::CalendarDefinition& d = r.Dobject;
  auto idOf = [](const std::vector<QString>& ids, int t) {
    return t >= 0 && t < static_cast<int>(ids.size()) ? ids[static_cast<std::size_t>(t)] : QString();
  };
  const int days = std::min({r.CaseNoOfDays(), r.LoadTypeIndex.Days(), r.DailyTemperature.Days()});
  const QDate first = r.CaseStartDate();
  for (int i = 0; i < days; ++i) {
    const int t = r.LoadTypeIndex(i, 0);
    text += Line({session::Format(first.addDays(i), QStringLiteral("yyyy-mm-dd")), idOf(d.LoadTypeSeasonId, t),
                  idOf(d.LoadTypeDaytypeId, t), idOf(d.LoadTypeTempBandId, t),
                  session::Format(r.DailyTemperature(i, 0), QStringLiteral("##0.00"))});
  }
  return text;
}

}  // namespace

QString InputDataText(const estimation::EstimationResult& r, const estimation::DisplayUnits& units,
                      bool economicsEnabled) {
  const QString caption = QStringLiteral(" Input data");
  QString text = CrLf + CrLf + TitleLine(caption) + UnderlineOf(caption) + CrLf;
  text += CustomerTypes(r, units, economicsEnabled);
  text += CrLf + CrLf + VoltageLevels(r, economicsEnabled);
  text += CrLf + TemperatureBands(r);
  text += Days(r);
  return text;
}

void ReportInputData(ReportJob& job) {
  job.Text.AppendReportText(InputDataText(job.Estimation, job.State.Units, job.Session.EconomicsEnabled));
}

}  // namespace kw::reports
