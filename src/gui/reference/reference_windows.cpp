#include "gui/reference/reference_windows.h"

#include "gui/reference/frm_calendar.h"
#include "gui/reference/frm_classification.h"
#include "gui/reference/frm_climate.h"
#include "gui/reference/frm_climate_coeff.h"
#include "gui/reference/frm_temp_band.h"
#include "gui/session/frm_startup.h"

namespace kw::gui::reference {

ReferenceWindows::ReferenceWindows(session::FrmStartup& frame) : QObject(&frame), frame_(frame) {
  setObjectName(QStringLiteral("ReferenceWindows"));
}

ReferenceWindows& ReferenceWindows::Of(session::FrmStartup& frame) {
  if (auto* host = frame.findChild<ReferenceWindows*>(QStringLiteral("ReferenceWindows"), Qt::FindDirectChildrenOnly))
    return *host;
  return *new ReferenceWindows(frame);
}

FrmCalendar* ReferenceWindows::ShowCalendar(session::Session& session) {
  return frame_.ShowOnce(calendar_, [&] { return new FrmCalendar(session); });
}

FrmTempBand* ReferenceWindows::ShowTempBand(session::Session& session) {
  return frame_.ShowOnce(tempBand_, [&] { return new FrmTempBand(session); });
}

FrmClassification* ReferenceWindows::ShowClassification(session::Session& session) {
  return frame_.ShowOnce(classification_, [&] { return new FrmClassification(session); });
}

FrmClimate* ReferenceWindows::ShowClimate(session::Session& session) {
  return frame_.ShowOnceMaximized(climate_, [&] { return new FrmClimate(session, *this); });
}

FrmClimateCoeff* ReferenceWindows::ShowClimateCoeff(session::Session& session) {
  return frame_.ShowOnce(climateCoeff_, [&] { return new FrmClimateCoeff(session); });
}

}  // namespace kw::gui::reference
