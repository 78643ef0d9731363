#pragma once
// The program's frame: the parent of every document window.

#include <QIcon>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>

#include "gui/layer_names.h"
#include "gui/session/form_helpers.h"
#include "session/session.h"

namespace kw::gui::mainwindow {
class frmMain;
}

namespace kw::gui::session {

// The program's icon: a day's electric load curve.
QIcon ProgramIcon();

class FrmStartup : public QMainWindow {
  Q_OBJECT
 public:
  explicit FrmStartup(Session& session, QWidget* parent = nullptr);

  // Runs the start-up and shows the main window inside the frame; false when the user chose to
  // end the program because no database could be opened.
  bool Load(const QString& databaseOverride = {});

  QMdiArea* mdiArea() const { return mdi_; }
  kw::gui::mainwindow::frmMain* mainWindow() const { return main_; }
  // How a document window is framed (form_helpers.h).
  using Border = kw::gui::session::Border;
  // Adds a document window to the frame.
  QMdiSubWindow* AddChild(QWidget* window, Border border = Border::Sizable);
  // Brings an open window to the front and makes it active; a minimised one comes back in the
  // state it had before it was minimised.
  void BringForward(QWidget* window);
  // Whether a window is open: shown, or minimised in the frame (a minimised document window hides
  // what it frames). A window closed a moment ago counts as gone, also while its deletion is
  // still pending.
  static bool IsOpen(const QWidget* window);
  // The one window of a kind: an open one only comes forward; otherwise `make` builds a new one,
  // which is loaded and added to the frame.
  template <typename Window, typename Make>
  Window* ShowOnce(QPointer<Window>& window, Make make, Border border = Border::Sizable) {
    if (IsOpen(window)) {
      BringForward(window);
      return window;
    }
    Window* created = make();
    window = created;
    created->Load();
    AddChild(created, border);
    return created;
  }
  // ShowOnce for a window that opens maximised; brought forward while open, it keeps the state
  // the user gave it.
  template <typename Window, typename Make>
  Window* ShowOnceMaximized(QPointer<Window>& window, Make make) {
    const bool opening = !IsOpen(window);
    Window* shown = ShowOnce(window, make);
    if (opening) Maximize(shown);
    return shown;
  }
  // Maximises a document window in the frame.
  static void Maximize(QWidget* window);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  Session& session_;
  QMdiArea* mdi_;
  kw::gui::mainwindow::frmMain* main_ = nullptr;
};

}  // namespace kw::gui::session
