#include "gui/session/frm_startup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMdiSubWindow>
#include <QPointer>

#include "gui/mainwindow/frm_main.h"
#include "gui/session/form_helpers.h"
#include "session/startup.h"

namespace kw::gui::session {

namespace {

// The frame of a document window, which remembers the window that was current when it opened:
// closing it gives the focus back to that window, or, when that one has closed meanwhile, to the
// window it came from in turn.
class DocumentFrame : public QMdiSubWindow {
 public:
  explicit DocumentFrame(QMdiSubWindow* opener) : opener_(opener) {
    // A minimised window forgets whether it was maximised; it is kept here for its return.
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
      if ((now & Qt::WindowMinimized) && !(before & Qt::WindowMinimized))
        maximisedBefore_ = (before & Qt::WindowMaximized) != 0;
    });
  }

  // Brings a minimised window back in the state it had before.
  void Restore() {
    if (!isMinimized()) return;
    if (maximisedBefore_) {
      showMaximized();
    } else {
      showNormal();
    }
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    QMdiSubWindow::closeEvent(event);
    if (!event->isAccepted()) return;
    QMdiSubWindow* back = opener_;
    while (back && back->isHidden()) {
      const auto* frame = dynamic_cast<const DocumentFrame*>(back);
      back = frame ? frame->opener_.data() : nullptr;
    }
    if (back && back->mdiArea() && back->mdiArea()->activeSubWindow() != back)
      back->mdiArea()->setActiveSubWindow(back);
  }

 private:
  QPointer<QMdiSubWindow> opener_;
  bool maximisedBefore_ = false;
};

}  // namespace

QIcon ProgramIcon() { return QIcon(QStringLiteral(":/icons/kwentra.svg")); }

FrmStartup::FrmStartup(Session& session, QWidget* parent) : QMainWindow(parent), session_(session) {
  setObjectName(QStringLiteral("FrmStartup"));
  setWindowTitle(QStringLiteral("Kwentra"));
  // The program's icon, on the frame and on every window that has none of its own (its dialogs and
  // message boxes).
  const QIcon icon = ProgramIcon();
  QApplication::setWindowIcon(icon);
  setWindowIcon(icon);
  mdi_ = new QMdiArea(this);
  mdi_->setObjectName(QStringLiteral("MDIClient"));
  // A window keeps its state when another one becomes active: a maximised window does not pass its
  // state on to the next, so neither a window that opens nor the one that comes forward when
  // another closes grows to fill the frame, and the maximised one is not restored. When the
  // active window closes, the one active before it comes forward.
  mdi_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
  mdi_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  setCentralWidget(mdi_);
  resize(1024, 720);
}

bool FrmStartup::Load(const QString& databaseOverride) {
  if (!Startup(session_, databaseOverride)) return false;
  main_ = new kw::gui::mainwindow::frmMain(session_, *this);
  AddChild(main_, Border::FixedSingle);
  main_->Load();
  main_->FitToFrame();
  return true;
}

QMdiSubWindow* FrmStartup::AddChild(QWidget* window, Border border) {
  auto* sub = new DocumentFrame(mdi_->currentSubWindow());
  sub->setWidget(window);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // The frame keeps a fixed-size window from being sized at its edges or through its window menu,
  // while the program may still size it.
  if (border == Border::FixedSingle) sub->setWindowFlags(Qt::SubWindow | BorderHints(border));
  mdi_->addSubWindow(sub);
  window->show();
  PlaceChildWindow(sub);
  // Editors that size themselves to the frame do so now and whenever they become active.
  FitToFrame(sub);
  connect(sub, &QMdiSubWindow::aboutToActivate, sub, [sub] { FitToFrame(sub); });
  return sub;
}

bool FrmStartup::IsOpen(const QWidget* window) {
  if (!window) return false;
  if (!window->isHidden()) return true;
  const auto* sub = qobject_cast<const QMdiSubWindow*>(window->parentWidget());
  return sub && sub->isMinimized() && !sub->isHidden();
}

void FrmStartup::BringForward(QWidget* window) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
    if (auto* frame = dynamic_cast<DocumentFrame*>(sub)) {
      frame->Restore();
    } else if (sub->isMinimized()) {
      sub->showNormal();
    }
    mdi_->setActiveSubWindow(sub);
  } else if (window->isMinimized()) {
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  }
  window->raise();
  if (window->isWindow()) window->activateWindow();
}

void FrmStartup::Maximize(QWidget* window) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) sub->showMaximized();
}

void FrmStartup::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (main_) main_->FitToFrame();
}

void FrmStartup::closeEvent(QCloseEvent* event) {
  // Closing the frame unloads the main window, which closes the others and ends the program.
  if (main_ && !main_->close()) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace kw::gui::session
