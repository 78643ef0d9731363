#pragma once
// Bringing a customer to the common climate (the case's climate station): its mean modelled load
// over its usable intervals, each day modelled by its first regression at the common climate's
// temperature of that day and under the load type that temperature gives. A load type without a
// result for the customer takes a substitute of the same day type or band.

#include <QString>
#include <span>

#include "analysis/customer_period.h"
#include "analysis/customer_results.h"
#include "model/records.h"

namespace kw::analysis {

struct NormalisedLoad {
  bool Ok = false;
  float NormalMeanLoad = 0;   // mean modelled value, kWh/h
  float MeteredMeanLoad = 0;  // mean metered value over the same intervals, kWh/h
  int NormalIntervalCount = 0;
  QString Message;  // why it failed
};

// `commonTemps` and `commonLoadTypes` are the common climate's temperatures of the customer's
// days and the load types they give (Missing and 0 on days without a temperature). A day is used
// when the common climate has its temperature and the customer's day passes the day test; its
// load type, or the substitute FindAlternateProfile names, must have a result for the customer,
// else the customer fails with the message that names the load type. A mean modelled load of 0
// or less fails as well: the customer cannot be brought to the common level.
NormalisedLoad NormaliseMeteredEnergy(const CustomerPeriod& period, std::span<const float> commonTemps,
                                      std::span<const int> commonLoadTypes, const CustomerResult& first,
                                      const model::CalendarDefinition& d, int qualityCheck);

// A load type with a result for the customer in place of one without: the band of the last load
// type of the same season and day type that has a result replaces `bandId` (kept when there is
// none); then the first load type of that band and day type with a result, else the first of that
// band with a result. 0 when none has one.
int FindAlternateProfile(const CustomerResult& r, const model::CalendarDefinition& d, const QString& seasonId,
                         const QString& daytypeId, QString& bandId);

}  // namespace kw::analysis
