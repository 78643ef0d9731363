#pragma once
// The export, estimated-day, one-hour shift, week-count and annual-cost commands of the
// metered-data window: its menu items and buttons bound to the logic of the inspection, and the
// date picker that asks for the tariff period.

#include <QObject>
#include <QWidget>
#include <optional>

#include "gui/layer_names.h"
#include "inspection/annual_cost.h"
#include "session/session.h"

namespace kw::gui::metered {
class FrmSingleCust;
}
namespace kw::gui::session {
class FrmStartup;
}

namespace kw::gui::inspection {

// Lives as a child of the window whose commands it binds (find it with findChild).
class ExportRepairCommands : public QObject {
  Q_OBJECT
 public:
  // Binds the window's items "Export", "Export MeteredData", "Export in PVE format", "Export in
  // XML format", "Mark estimated Days", "RemoveEstimatedValues", "ShiftHours", "Quality (week
  // count)" and the button "Annual cost" (`Command5`) to their commands, enabled while no long
  // work runs. The date picker's "Select peak day" shows the peak day of the last estimation that
  // `frame` holds (none without a frame).
  ExportRepairCommands(metered::FrmSingleCust& w, session::Session& s, session::FrmStartup* frame = nullptr);

  // Asks for the tariff period: the date picker; tests put their answer here.
  TariffPeriodChooser ChoosePeriod;

 private:
  void UpdateCommands();
  metered::FrmSingleCust& w_;
  session::Session& s_;
  QList<QAction*> actions_;
};

// The program's date picker (in the frame of `parent`) over the request: the first day and the
// number of days, which it proposes as its last use left it; nullopt on Cancel. "Select peak day"
// puts `peakTime` into the date field.
std::optional<TariffPeriod> PickTariffPeriod(QWidget* parent, session::Session& s, const TariffPeriodRequest& r,
                                             const QDate& peakTime);

}  // namespace kw::gui::inspection
