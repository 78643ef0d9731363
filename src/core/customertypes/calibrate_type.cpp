#include "customertypes/calibrate_type.h"

#include "estimation/enduse_segmentation.h"
#include "model/calendar.h"
#include "model/customer_types.h"
#include "session/current_case.h"
#include "session/format.h"

namespace kw::customertypes {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString ResultTable(const CustomerTypeKey& type, const TypeCalibration& c) {
  const QStringList header = {QStringLiteral("Customerid"), QStringLiteral("Tariffid"), QStringLiteral("MULTIPLE"),
                              QStringLiteral("Energy in profile"), QStringLiteral("Calibrated energy")};
  const QStringList line = {type.CustomerId, type.TariffId, session::Format(c.Multiple, QStringLiteral("##0.000")),
                            session::Format(c.Energy, QStringLiteral("##0.0")),
                            session::Format(c.KnownEnergy, QStringLiteral("##0.0"))};
  return header.join(QLatin1Char('\t')) + kCrLf + line.join(QLatin1Char('\t')) + kCrLf;
}

}  // namespace

std::optional<TypeCalibration> CalibrateCustomerType(session::Session& s, const CustomerTypeKey& type) {
  if (s.prompter().ask(QStringLiteral("Do you want to calibrate to known energy demand for the customer type: ") +
                           type.CustomerId + QStringLiteral("/") + type.TariffId,
                       session::Buttons::OkCancel) != session::Button::Ok)
    return std::nullopt;
  const model::TotalloadName name =
      model::ReadTotalloadName(s, s.Case.CurrentCountryId, type.CustomerId, type.TariffId);
  // An empty ENERGY reads as 1 kWh, which would calibrate the type to almost nothing. An ENERGY of 0
  // or below, or a type without a name row (ENERGY 0), still shows its energy and keeps its multiple.
  if (name.Status == model::kRowFound && name.EnergyEmpty) {
    s.prompter().message(QStringLiteral("The customer type ") + type.CustomerId + QStringLiteral("/") + type.TariffId +
                         QStringLiteral(" has no known energy demand (ENERGY is empty); MULTIPLE is not changed."));
    return std::nullopt;
  }
  TypeCalibration out;
  out.Multiple = name.Multiple;
  out.KnownEnergy = name.Energy;

  // One customer at multiple 1: the energy in the profile is then E itself, whatever MULTIPLE
  // holds (a multiple of 0 would leave nothing to measure).
  model::CustomerAllocation lines;
  model::CustomerTypeRow row;
  row.CustomerId = type.CustomerId;
  row.TariffId = type.TariffId;
  row.Number = 1;
  row.Multiple = 1;
  row.Description = name.Name.isEmpty() ? type.CustomerId : name.Name;
  lines.rows.push_back(row);

  if (session::ReadCurrentCase(s) == session::kCaseFailed) return std::nullopt;
  if (!model::ReadCalendar(s)) return std::nullopt;
  const QDate start(s.Case.CaseYear, 1, 1);
  const QDate end(s.Case.CaseYear, 12, 31);
  const estimation::SegmentationResult seg = estimation::EndUseSegmentation(
      s, start, end, estimation::kSegmentationEnergy, model::Wildcard, model::Wildcard, false, lines);
  if (!seg.Ok || seg.EnduseEnergyTable.Rows() < 1) return std::nullopt;

  // Every column counts: a type without end-use profiles has its whole load in the residual.
  double wh = 0;
  for (int e = 1; e <= seg.EnduseEnergyTable.Columns(); ++e) wh += seg.EnduseEnergyTable(1, e);
  out.Energy = static_cast<float>(wh / 1000);
  if (out.KnownEnergy > 0 && out.Energy > 0 && out.Multiple > 0) {
    out.Multiple = out.KnownEnergy / out.Energy;
    out.Calibrated = true;
  }
  out.Table = ResultTable(type, out);
  return out;
}

}  // namespace kw::customertypes
