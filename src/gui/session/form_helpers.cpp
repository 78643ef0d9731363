#include "session/form_helpers.h"

#include <QVariant>

namespace kw::session {

namespace {
const char* const kDesignPointSize = "kwDesignPointSize";

void ScaleOne(QWidget* w, double ratio) {
  QVariant design = w->property(kDesignPointSize);
  if (!design.isValid()) {
    design = w->font().pointSizeF();
    w->setProperty(kDesignPointSize, design);
  }
  const double size = design.toDouble() * std::min(1.0, ratio);
  if (size > 0) {
    QFont f = w->font();
    f.setPointSizeF(size);
    w->setFont(f);
  }
}
}  // namespace

void ScaleForm(QWidget* form, double screenFontSize) {
  if (!form || screenFontSize <= 0) return;
  const double ratio = screenFontSize / kDesignFontSize;
  ScaleOne(form, ratio);
  for (QWidget* child : form->findChildren<QWidget*>()) ScaleOne(child, ratio);
}

}  // namespace kw::session
