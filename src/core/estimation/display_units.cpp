/*
 * Chooses the display units for results from the size of a load per interval, and pads report
 * values into fixed-width text cells. The two functions share no state.
 */
#include "estimation/display_units.h"

#include "session/format.h"
#include "session/text.h"

namespace kw::estimation {

DisplayUnits SelectDisplayUnits(double value, int intervalsPerDay) {
  struct Step {
    double from;
    const char* energy;
    double energyDivisor;
    const char* power;
    double powerFactor;
  };
  static constexpr Step steps[] = {
      {1e10, "TWh", 1e12, "GW", 1e9},
      {1e7, "GWh", 1e9, "MW", 1e6},
      {1e4, "MWh", 1e6, "kW", 1e3},
  };
  const Step* chosen = nullptr;
  // The steps run from largest to smallest, so the first threshold the value reaches wins. For
  // example, 5e7 stops at "GWh" and 1e4 stops at "MWh"; below 1e4, or for a negative value,
  // nothing matches and the kWh/W step is used.
  for (const Step& step : steps) {
    if (value >= step.from) {
      chosen = &step;
      break;
    }
  }
  static constexpr Step smallest{0, "kWh", 1e3, "W", 1};
  if (!chosen) chosen = &smallest;
  DisplayUnits u;
  u.DisplayEnergyUnit = QString::fromLatin1(chosen->energy);
  u.DisplayEnergyDivisor = chosen->energyDivisor;
  u.DisplayPowerUnit = QString::fromLatin1(chosen->power);
  // A value in Wh per interval is turned into a power. For example, with 96 intervals a day, W
  // gets 1/96 × 24 = 0.25, so 250 Wh in one interval shows as 1000 W.
  u.DisplayPowerDivisor = chosen->powerFactor / intervalsPerDay * 24;
  return u;
}

QString FormatColumn(const QVariant& value, const QString& picture, int width, const QString& alignment) {
  QString s = session::TrimBlanks(session::FormatValue(value, picture));
  const QString a = alignment.toLower();
  // The brackets are added before the width is measured, so they count towards it.
  if (a == QLatin1String("e")) s = QLatin1Char('[') + s + QLatin1Char(']');
  const qsizetype missing = width - s.size();
  if (missing <= 0) return s;
  if (a == QLatin1String("l")) return s + QString(missing, QLatin1Char(' '));
  if (a == QLatin1String("r")) return QString(missing, QLatin1Char(' ')) + s;
  // Both sides get half the missing blanks, rounded down, and leftJustified adds any odd blank on
  // the right. For example, "ab" at width 7 gives 2 + 2 blanks, then one more at the right.
  const QString side(missing / 2, QLatin1Char(' '));
  return (side + s + side).leftJustified(width, QLatin1Char(' '));
}

}  // namespace kw::estimation
