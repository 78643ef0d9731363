#include "gui/customertypes/customer_type_host.h"

#include <QMdiSubWindow>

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
  const bool opening = !editor_ || editor_->isHidden();
  frmTotalLoad* editor = frame_.ShowOnce(editor_, [&] {
    auto* made = new frmTotalLoad(session, *this);
    made->Numberformat = numberFormat;
    return made;
  });
  // The editor opens maximised, room for up to 96 interval columns; shown again it keeps its state.
  if (opening) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(editor->parentWidget())) sub->showMaximized();
  }
  return editor;
}

}  // namespace kw::gui::customertypes
