#include "gui/metered/status_text.h"

#include <QEvent>

namespace kw::gui::metered {

StatusText::StatusText(QWidget* painted, std::function<QString()> shown, std::function<void(const QString&)> put)
    : QObject(painted), painted_(painted), shown_(std::move(shown)), put_(std::move(put)) {
  painted_->installEventFilter(this);
}

void StatusText::Write(const QString& text) {
  if (text == Text()) return;
  // One paint request for all the texts written until the box is painted.
  if (!pending_) painted_->update();
  pending_ = text;
  emit Written(text);
}

bool StatusText::eventFilter(QObject* watched, QEvent* event) {
  if (watched == painted_ && event->type() == QEvent::Paint && pending_) {
    const QString text = *pending_;
    pending_.reset();
    put_(text);
  }
  return false;
}

}  // namespace kw::gui::metered
