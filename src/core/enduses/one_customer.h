#pragma once
// One customer of a customer type, simulated on its own: the calibration of its end uses and the
// total graph of its end uses split its expected load into end uses over some days of the case
// year. They work on records of their own; the case's last estimation stays as it was.

#include <QDate>
#include <QString>
#include <optional>

#include "estimation/enduse_segmentation.h"
#include "model/records.h"
#include "session/session.h"

namespace kw::enduses {

// The one customer: the customer type and tariff, its profiles scaled by `multiple`, one customer.
struct OneCustomer {
  QString CustomerId;
  QString TariffId;
  double Multiple = 1;
  QString Description;
};

// The segmentation of the customer over `start` … `end` (see EndUseSegmentation) with the current
// calendar, read first, and the case's climate; the columns are the end uses linked to the
// customer type (`detailed`, which makes it the selection's current customer type) or the end-use
// classes of the country. Nothing when the calendar or the segmentation failed: they said why.
std::optional<estimation::SegmentationResult> SimulateOneCustomer(session::Session& s, const OneCustomer& customer,
                                                                  const QDate& start, const QDate& end, int mode,
                                                                  const QString& seasonId, const QString& daytypeId,
                                                                  bool detailed);

}  // namespace kw::enduses
