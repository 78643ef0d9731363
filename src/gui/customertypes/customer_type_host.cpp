#include "gui/customertypes/customer_type_host.h"

#include "gui/customertypes/frm_customer_type.h"
#include "gui/customertypes/frm_total_load.h"
#include "gui/session/frm_startup.h"

namespace kw::gui::customertypes {

CustomerTypeHost::CustomerTypeHost(session::FrmStartup& frame) : QObject(&frame), frame_(frame) {
  setObjectName(QStringLiteral("CustomerTypeHost"));
}

CustomerTypeHost& CustomerTypeHost::Of(session::FrmStartup& frame) {
  if (auto* host = frame.findChild<CustomerTypeHost*>(QStringLiteral("CustomerTypeHost"), Qt::FindDirectChildrenOnly))
    return *host;
  return *new CustomerTypeHost(frame);
}

FrmCustomerType* CustomerTypeHost::CustomerTypes() const { return customerTypes_; }

frmTotalLoad* CustomerTypeHost::ProfileEditor() const { return editor_; }

FrmCustomerType* CustomerTypeHost::ShowCustomerTypes(session::Session& session) {
  return frame_.ShowOnce(customerTypes_, [&] { return new FrmCustomerType(session, *this); });
}

frmTotalLoad* CustomerTypeHost::ShowProfileEditor(session::Session& session, const QString& numberFormat) {
  // The editor opens maximised, room for up to 96 interval columns.
  return frame_.ShowOnceMaximized(editor_, [&] {
    auto* made = new frmTotalLoad(session, *this);
    made->Numberformat = numberFormat;
    return made;
  });
}

}  // namespace kw::gui::customertypes
