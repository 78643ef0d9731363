#pragma once
// The text of a status box into which long work writes a text for every step it takes (a day
// stored, a customer read): thousands of texts a second, of which the box can show one a paint.
// Setting a box's text lays it out at once, which would cost the work more than the step itself,
// so the newest text waits here and goes into the box only when the box is painted; the texts
// written between two paints are never set.
//
//   status->Write(text);  // cheap: kept as the newest, the box marked for painting
//   box->repaint();       // puts the newest text into the box and draws it

#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace kw::gui::metered {

class StatusText : public QObject {
  Q_OBJECT
 public:
  // `painted` is the widget that draws the box's text (a line edit itself, the viewport of a text
  // edit); `shown` reads the box's text and `put` sets it.
  StatusText(QWidget* painted, std::function<QString()> shown, std::function<void(const QString&)> put);

  // Makes `text` the newest text of the box; nothing happens when it is the newest already.
  void Write(const QString& text);
  // The newest text written: what the box shows once it is painted.
  QString Text() const { return pending_ ? *pending_ : shown_(); }

 signals:
  // A new text was written (not yet put into the box).
  void Written(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* painted_;
  std::function<QString()> shown_;
  std::function<void(const QString&)> put_;
  std::optional<QString> pending_;
};

}  // namespace kw::gui::metered
