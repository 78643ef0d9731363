#include "enduses/one_customer.h"

#include "model/calendar.h"

namespace kw::enduses {

std::optional<estimation::SegmentationResult> SimulateOneCustomer(session::Session& s, const OneCustomer& customer,
                                                                  const QDate& start, const QDate& end, int mode,
                                                                  const QString& seasonId, const QString& daytypeId,
                                                                  bool detailed) {
  if (!model::ReadCalendar(s)) return std::nullopt;
  model::CustomerAllocation lines;
  model::CustomerTypeRow row;
  row.CustomerId = customer.CustomerId;
  row.TariffId = customer.TariffId;
  row.Number = 1;
  row.Multiple = static_cast<float>(customer.Multiple);
  row.Description = customer.Description;
  lines.rows.push_back(row);
  // The end uses of the columns are those of the selection's customer type.
  if (detailed) s.Selection.CurrentCustomerId = customer.CustomerId;
  estimation::SegmentationResult result =
      estimation::EndUseSegmentation(s, start, end, mode, seasonId, daytypeId, detailed, lines);
  if (!result.Ok) return std::nullopt;
  return result;
}

}  // namespace kw::enduses
