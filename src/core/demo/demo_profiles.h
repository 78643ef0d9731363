#pragma once
// The profile planes of the demo model, built from the compact description of each customer
// type (customer_types.txt) and end use (end_uses.txt): hour by hour, B the load at the band's
// typical temperature, A its slope around that temperature within the band, S its spread.

#include "demo/demo_model.h"

namespace kw::demo {

// The three planes of one day curve, in kW per customer.
struct DemoPlanes {
  DayCurve a{};
  DayCurve b{};
  DayCurve s{};
};

// The parts of a customer type's load on a day of a day type and season at daily temperature T,
// kW per customer by hour.
struct DemoLoadParts {
  DayCurve base{};
  DayCurve heating{};
  DayCurve cooling{};
};
DemoLoadParts CustomerTypeLoad(const DemoCustomerType& type, const QString& dayType, const QString& season, double t);

// The planes of a customer type for a day type, season and temperature band.
DemoPlanes CustomerTypePlanes(const DemoCustomerType& type, const QString& dayType, const QString& season,
                              const DemoBand& band);

// The load of one unit of an end use on a day of a day type and season at daily temperature T,
// kW by hour: the heating part of its customer type's load, or its share of the base part.
DayCurve EndUseLoad(const DemoModel& model, const DemoEndUse& endUse, const QString& dayType, const QString& season,
                    double t);

// The planes of an end use (kW per unit, one unit per customer) for the same keys. The end uses
// of a customer type add up to its planes A and B.
DemoPlanes EndUsePlanes(const DemoModel& model, const DemoEndUse& endUse, const QString& dayType, const QString& season,
                        const DemoBand& band);

}  // namespace kw::demo
