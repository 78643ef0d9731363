#include "gui/session/form_helpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "gui/session/data_grid.h"
#include "gui/session/modal.h"
#include "session/database.h"
#include "session/events_run.h"
#include "session/file_dialogs.h"
#include "session/format.h"
#include "session/grid_text.h"
#include "session/locale_text.h"
#include "session/text.h"
#include "session/text_file.h"

namespace kw::gui::session {

std::function<QString(const QVariant&)> NumberFormat(const QString& picture) {
  return [picture](const QVariant& v) {
    if (kw::session::IsNull(v)) return QString();
    if (v.typeId() != QMetaType::QString) return kw::session::Format(v.toDouble(), picture);
    const std::optional<double> n = kw::session::LocaleNumber(v.toString());
    return n ? kw::session::Format(*n, picture) : v.toString();
  };
}

QAction* MakeAction(QMenu* menu, const char* name, const QString& caption) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(QString::fromLatin1(name));
  return a;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption) {
  auto* f = new QGroupBox(caption, parent);
  f->setObjectName(QString::fromLatin1(name));
  return f;
}

void FillWindowMenu(QMenu* menu, QWidget* window) {
  menu->clear();
  auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  QMdiArea* area = sub ? sub->mdiArea() : nullptr;
  if (!area) return;
  for (QMdiSubWindow* child : area->subWindowList()) {
    QAction* action = menu->addAction(child->windowTitle());
    action->setCheckable(true);
    action->setChecked(child == area->activeSubWindow());
    QObject::connect(action, &QAction::triggered, area, [area, child] { area->setActiveSubWindow(child); });
  }
}

namespace {

class DaysFieldFilter : public QObject {
 public:
  DaysFieldFilter(QLineEdit* field, char16_t firstRefused) : QObject(field), field_(field), first_(firstRefused) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != field_) return false;
    if (event->type() == QEvent::FocusIn) {
      QTimer::singleShot(0, field_, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::KeyPress) {
      const QString text = static_cast<QKeyEvent*>(event)->text();
      if (!text.isEmpty() && text.front().unicode() >= first_) {
        QApplication::beep();
        return true;
      }
    }
    return false;
  }

 private:
  QLineEdit* field_;
  char16_t first_;
};

}  // namespace

void FilterDaysField(QLineEdit* field, char16_t firstRefused) {
  field->installEventFilter(new DaysFieldFilter(field, firstRefused));
}

namespace {

// The application's pointer. Holds of the hourglass and modal dialogs are numbered in the order
// they begin. The pointer is the hourglass while a hold is in force that began after the newest
// dialog still open opened: a dialog shows the normal pointer over the work that showed it, work
// that the dialog's own commands do shows the hourglass over it, and when the dialog closes the
// hourglass of the work it interrupted, or of work of its own that goes on, is back. The dialogs
// are seen as the application shows and hides them, so every way a command opens one (the
// prompter's boxes, its own dialogs) counts; progress windows, which are not modal, stay under the
// hourglass of the work they show.
class PointerState : public QObject {
 public:
  // The application's state, made on first use; it lives as long as the application.
  static PointerState& Of() {
    if (!instance_) instance_ = new PointerState;
    return *instance_;
  }
  static PointerState* Existing() { return instance_; }

  // A hold of the hourglass; returns its number.
  quint64 Hold() {
    holds_.insert(++serial_);
    Apply();
    return serial_;
  }
  void Release(quint64 hold) {
    holds_.erase(hold);
    Apply();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      const auto* w = static_cast<const QWidget*>(watched);
      const auto open = [w](const Dialog& d) { return d.window == w; };
      if (w->isWindow() && w->isModal() && std::none_of(dialogs_.begin(), dialogs_.end(), open)) {
        dialogs_.push_back({w, ++serial_});
        // A dialog deleted while shown closes too.
        connect(w, &QObject::destroyed, this, &PointerState::Close, Qt::UniqueConnection);
        Apply();
      }
    } else if (event->type() == QEvent::Hide) {
      Close(watched);
    }
    return false;
  }

 private:
  struct Dialog {
    const QObject* window;
    quint64 opened;
  };

  PointerState() : QObject(QCoreApplication::instance()) { QCoreApplication::instance()->installEventFilter(this); }

  void Close(QObject* window) {
    const auto gone =
        std::remove_if(dialogs_.begin(), dialogs_.end(), [window](const Dialog& d) { return d.window == window; });
    if (gone == dialogs_.end()) return;
    dialogs_.erase(gone, dialogs_.end());
    Apply();
  }

  // The hourglass is the one override pointer of the application while it shows; otherwise
  // there is none, and every control shows its own pointer.
  void Apply() {
    const quint64 newestDialog = dialogs_.empty() ? 0 : dialogs_.back().opened;
    const bool wait = !holds_.empty() && *holds_.rbegin() > newestDialog;
    if (wait == waiting_) return;
    waiting_ = wait;
    if (wait) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      QApplication::restoreOverrideCursor();
    }
  }

  static inline QPointer<PointerState> instance_;
  std::set<quint64> holds_;
  std::vector<Dialog> dialogs_;  // in the order they opened
  quint64 serial_ = 0;
  bool waiting_ = false;
};

}  // namespace

BusyCursor::BusyCursor() : hold_(PointerState::Of().Hold()) {}

BusyCursor::~BusyCursor() {
  if (PointerState* state = PointerState::Existing()) state->Release(hold_);
}

namespace {

const char* const kLayoutFontSize = "kwLayoutFontSize";
const char* const kControlDesignSize = "kwDesignFontSize";
const char* const kDesignSize = "kwDesignSizeTwips";
const char* const kWholeDesignSize = "kwOpensAtWholeDesignSize";
const char* const kFrameBottomMargin = "kwFrameBottomMarginTwips";

enum class FaceKind { Sans, Fixed, Serif };

// The faces the windows are designed in, by kind; letter case is ignored.
std::optional<FaceKind> DesignFaceKind(const QString& family) {
  static const QHash<QString, FaceKind> kFaces = {
      {QStringLiteral("ms sans serif"), FaceKind::Sans}, {QStringLiteral("microsoft sans serif"), FaceKind::Sans},
      {QStringLiteral("ms shell dlg"), FaceKind::Sans},  {QStringLiteral("ms shell dlg 2"), FaceKind::Sans},
      {QStringLiteral("arial"), FaceKind::Sans},         {QStringLiteral("tahoma"), FaceKind::Sans},
      {QStringLiteral("verdana"), FaceKind::Sans},       {QStringLiteral("segoe ui"), FaceKind::Sans},
      {QStringLiteral("small fonts"), FaceKind::Sans},   {QStringLiteral("courier new"), FaceKind::Fixed},
      {QStringLiteral("courier"), FaceKind::Fixed},      {QStringLiteral("lucida console"), FaceKind::Fixed},
      {QStringLiteral("fixedsys"), FaceKind::Fixed},     {QStringLiteral("times new roman"), FaceKind::Serif},
      {QStringLiteral("times"), FaceKind::Serif},        {QStringLiteral("ms serif"), FaceKind::Serif},
  };
  const auto it = kFaces.constFind(family.trimmed().toLower());
  if (it == kFaces.constEnd()) return std::nullopt;
  return *it;
}

// The desktop's serif family: whatever the font configuration gives for a serif request.
QString SerifFamily() {
  QFont serif(QStringLiteral("serif"));
  serif.setStyleHint(QFont::Serif);
  return QFontInfo(serif).family();
}

double DpiOf(const QWidget* w) { return w ? w->logicalDpiX() : 96.0; }

// How scaling treats a control.
enum class Kind { Sized, Combo, Fixed, MoveOnly };

Kind KindOf(const QWidget* w) {
  if (qobject_cast<const QMenuBar*>(w)) return Kind::Fixed;
  if (qobject_cast<const QComboBox*>(w)) return Kind::Combo;
  if (qobject_cast<const QRadioButton*>(w)) return Kind::MoveOnly;
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
      qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QLabel*>(w) || qobject_cast<const QPushButton*>(w) ||
      qobject_cast<const QToolButton*>(w) || qobject_cast<const QCheckBox*>(w) || qobject_cast<const QGroupBox*>(w) ||
      qobject_cast<const QTableView*>(w) || qobject_cast<const DataGrid*>(w))
    return Kind::Sized;
  return Kind::MoveOnly;
}

// Plain widgets, plain frames and group boxes hold controls of the window; any other widget is
// one control, whose inner parts are its own business.
bool IsContainer(const QWidget* w) {
  const QMetaObject* m = w->metaObject();
  return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject || qobject_cast<const QGroupBox*>(w);
}

void CollectControls(QWidget* parent, QList<QWidget*>& out) {
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow()) continue;
    out << w;
    if (IsContainer(w)) CollectControls(w, out);
  }
}

bool LayoutHolds(const QLayout* layout, const QWidget* w) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == w) return true;
    if (item->layout() && LayoutHolds(item->layout(), w)) return true;
  }
  return false;
}

bool InLayout(const QWidget* w) {
  const QWidget* p = w->parentWidget();
  return p && p->layout() && LayoutHolds(p->layout(), w);
}

int Scaled(int v, double factor) { return static_cast<int>(std::lround(v * factor)); }

void ScaleControl(QWidget* w, double factor) {
  const Kind kind = KindOf(w);
  if (kind == Kind::Fixed) return;
  if (InLayout(w)) {
    // The layout places the control; what the window fixed of its size scales.
    if (kind == Kind::MoveOnly) return;
    const QSize min = w->minimumSize();
    const QSize max = w->maximumSize();
    const int minH = kind == Kind::Combo ? min.height() : Scaled(min.height(), factor);
    w->setMinimumSize(Scaled(min.width(), factor), minH);
    const int maxW = max.width() >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : Scaled(max.width(), factor);
    const int maxH =
        max.height() >= QWIDGETSIZE_MAX || kind == Kind::Combo ? max.height() : Scaled(max.height(), factor);
    w->setMaximumSize(maxW, maxH);
    return;
  }
  const QRect g = w->geometry();
  const QPoint at(Scaled(g.x(), factor), Scaled(g.y(), factor));
  switch (kind) {
    case Kind::Sized:
      w->setGeometry(QRect(at, QSize(Scaled(g.width(), factor), Scaled(g.height(), factor))));
      break;
    case Kind::Combo:
      w->setGeometry(QRect(at, QSize(Scaled(g.width(), factor), g.height())));
      break;
    default:
      w->move(at);
      break;
  }
}

// The text a control shows, for the font fit; nullopt for controls without one.
std::optional<QString> ControlText(const QWidget* w) {
  if (const auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
  if (const auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
  if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (qobject_cast<const QRadioButton*>(w)) return std::nullopt;
  if (const auto* b = qobject_cast<const QPushButton*>(w)) return b->text();
  if (const auto* b = qobject_cast<const QCheckBox*>(w)) return b->text();
  return std::nullopt;
}

// The widest line of a text (of a word, for a label that wraps its words), in twips.
double TextWidthTwips(const QString& text, const QFont& font, const QWidget* w, bool words) {
  const QFontMetricsF metrics(font);
  double widest = 0;
  const QStringList parts =
      text.split(words ? QRegularExpression(QStringLiteral("\\s+")) : QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  for (const QString& part : parts) widest = std::max(widest, metrics.horizontalAdvance(part));
  return widest * 1440.0 / DpiOf(w);
}

}  // namespace

QString DesktopFontFamily(const QString& designFamily) {
  const std::optional<FaceKind> kind = DesignFaceKind(designFamily);
  if (!kind) return designFamily;
  switch (*kind) {
    case FaceKind::Fixed:
      return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    case FaceKind::Serif:
      return SerifFamily();
    case FaceKind::Sans:
      break;
  }
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont DesignFont(const QString& designFamily, double pointSize, bool bold, bool italic) {
  QFont font(DesktopFontFamily(designFamily));
  font.setPointSizeF(pointSize);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

void UseDesktopFonts(QWidget* form) {
  if (!form) return;
  QList<QWidget*> widgets = form->findChildren<QWidget*>();
  widgets.prepend(form);
  for (QWidget* w : widgets) {
    // Fonts that a widget only inherits follow its parent's.
    if (!w->testAttribute(Qt::WA_SetFont)) continue;
    QFont font = w->font();
    const QString family = DesktopFontFamily(font.family());
    if (family == font.family()) continue;
    font.setFamily(family);
    w->setFont(font);
  }
}

void ShareFormFont(QWidget* form) {
  if (!form) return;
  QList<QWidget*> controls;
  CollectControls(form, controls);
  for (QWidget* w : controls) {
    if (w->testAttribute(Qt::WA_SetFont) || qobject_cast<QMenuBar*>(w)) continue;
    // A frame's controls take the window's font, not the frame's.
    w->setFont(form->font());
  }
}

namespace {

// The width a control placed by hand needs to show its caption whole; 0 for controls without one.
int CaptionWidth(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w))
    return label->wordWrap() || label->text().isEmpty() ? 0 : label->sizeHint().width();
  if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) return w->sizeHint().width();
  if (const auto* button = qobject_cast<const QPushButton*>(w)) {
    const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    const QString text = QString(button->text()).remove(QLatin1Char('&'));
    return static_cast<int>(std::ceil(QFontMetricsF(button->font()).horizontalAdvance(text))) + 2 * frame + 4;
  }
  return 0;
}

}  // namespace

void WidenToCaptions(QWidget* form) {
  QList<QWidget*> controls;
  CollectControls(form, controls);
  for (QWidget* w : controls) {
    if (InLayout(w)) continue;
    const int lack = CaptionWidth(w) - w->width();
    if (lack <= 0) continue;
    QRect g = w->geometry();
    const auto* label = qobject_cast<const QLabel*>(w);
    if (label && (label->alignment() & Qt::AlignRight))
      g.setLeft(g.left() - lack);
    else if (qobject_cast<const QPushButton*>(w))
      g.adjust(-lack / 2, 0, lack - lack / 2, 0);
    else
      g.setRight(g.right() + lack);
    w->setGeometry(g);
  }
}

void SetDesignSize(QWidget* form, double widthTwips, double heightTwips) {
  form->setProperty(kDesignSize, QSizeF(widthTwips, heightTwips));
  form->resize(WantedSize(form));
}

QSize WantedSize(const QWidget* form) {
  const QVariant design = form->property(kDesignSize);
  if (!design.isValid()) return form->size();
  const QVariant layoutSize = form->property(kLayoutFontSize);
  const double scale = layoutSize.isValid() ? layoutSize.toDouble() / kDesignFontSize : 1.0;
  const QSizeF twips = design.toSizeF() * scale;
  return QSize(TwipsToPixels(twips.width(), form), TwipsToPixels(twips.height(), form));
}

void OpenAtWholeDesignSize(QWidget* form) { form->setProperty(kWholeDesignSize, true); }

Qt::WindowFlags BorderHints(Border border) {
  const Qt::WindowFlags always =
      Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  return always | (border == Border::Sizable ? Qt::WindowMinMaxButtonsHint : Qt::MSWindowsFixedSizeDialogHint);
}

int RunModal(QDialog& dialog) {
  const kw::session::LettingEventsRun events;
  return dialog.exec();
}

void SetDialogBorder(QWidget* dialog, Border border) {
  dialog->setWindowFlags(Qt::Dialog | BorderHints(border));
  if (border == Border::Sizable) return;
  if (auto* box = qobject_cast<QDialog*>(dialog)) box->setSizeGripEnabled(false);
  FixSize(dialog);
}

void FixSize(QWidget* window) {
  if (window->layout()) window->layout()->activate();
  window->setFixedSize(window->size().expandedTo(window->minimumSizeHint()));
}

void PlaceChildWindow(QMdiSubWindow* sub) {
  QWidget* window = sub ? sub->widget() : nullptr;
  QMdiArea* area = sub ? sub->mdiArea() : nullptr;
  if (!window || !area) return;
  QSize inner = WantedSize(window);
  if (window->layout()) inner = inner.expandedTo(window->minimumSizeHint());
  QMargins frame = sub->contentsMargins();
  if (sub->layout()) frame += sub->layout()->contentsMargins();
  QSize outer = inner + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
  // A frame that is not shown has no visible area to keep to.
  const QRect visible = area->isVisible() ? area->viewport()->rect() : QRect();
  if (!visible.isEmpty() && !window->property(kWholeDesignSize).toBool()) outer = outer.boundedTo(visible.size());
  sub->resize(outer);
  // A hidden frame lays its windows out only when shown; the window takes its size now.
  window->resize(outer - QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
  if (visible.isEmpty()) return;
  // Inside the area as far as it fits; a window larger than the area begins at its top left.
  const int x = std::max(visible.left(), std::min(sub->x(), visible.right() + 1 - outer.width()));
  const int y = std::max(visible.top(), std::min(sub->y(), visible.bottom() + 1 - outer.height()));
  sub->move(x, y);
}

void FitToFrameOnActivation(QWidget* form, double bottomMarginTwips) {
  form->setProperty(kFrameBottomMargin, bottomMarginTwips);
}

void FitToFrame(QMdiSubWindow* sub) {
  QWidget* window = sub ? sub->widget() : nullptr;
  QMdiArea* area = sub ? sub->mdiArea() : nullptr;
  if (!window || !area || sub->isMinimized() || sub->isMaximized()) return;
  const QVariant margin = window->property(kFrameBottomMargin);
  if (!margin.isValid()) return;
  const QSize room = area->viewport()->size();
  const QSize size(room.width() - TwipsToPixels(300, window), room.height() - TwipsToPixels(margin.toDouble(), window));
  // Never smaller than its controls need.
  sub->setGeometry(QRect(QPoint(0, 0), size.expandedTo(sub->minimumSizeHint())));
}

int TwipsToPixels(double twips, const QWidget* widget) {
  return static_cast<int>(std::lround(twips * DpiOf(widget) / 1440.0));
}

double PixelsToTwips(int pixels, const QWidget* widget) { return pixels * 1440.0 / DpiOf(widget); }

float GetFormFontSize(QWidget* form) {
  const QVariant v = form->property(kLayoutFontSize);
  if (v.isValid()) return v.toFloat();
  SetFormFontSize(form, static_cast<float>(kDesignFontSize));
  return static_cast<float>(kDesignFontSize);
}

void SetFormFontSize(QWidget* form, float size) { form->setProperty(kLayoutFontSize, size); }

void ScaleForm(QWidget* form, double screenFontSize) {
  if (!form || screenFontSize <= 0) return;
  UseDesktopFonts(form);
  const double factor = static_cast<float>(screenFontSize / GetFormFontSize(form));
  SetFormFontSize(form, static_cast<float>(screenFontSize));
  QList<QWidget*> controls;
  CollectControls(form, controls);
  for (QWidget* w : controls) ScaleControl(w, factor);
  if (form->property(kDesignSize).isValid()) form->resize(WantedSize(form));
  if (form->layout()) form->layout()->activate();
  // A window not shown yet lays out only its own layout; the frames inside it are laid out here
  // too, parents first, so that each control is measured in the room it gets.
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (w->layout() && !w->isWindow()) w->layout()->activate();
  }
  for (QWidget* w : controls) FitControlFont(form, w);
}

void FitControlFont(QWidget* form, QWidget* control) {
  const auto text = ControlText(control);
  if (!text) return;
  QVariant design = control->property(kControlDesignSize);
  if (!design.isValid()) {
    if (control->font().pointSizeF() <= 0) return;
    design = control->font().pointSizeF();
    control->setProperty(kControlDesignSize, design);
  }
  double size = std::nearbyint(design.toDouble());
  const bool managed = InLayout(control);
  const auto* label = qobject_cast<const QLabel*>(control);
  const bool words = label && label->wordWrap();
  QFont font = control->font();
  while (size >= 3) {
    font.setPointSizeF(size);
    bool fits = false;
    if (managed) {
      // A hidden control that a layout places has no room to measure: it keeps its size.
      if (!control->isVisibleTo(form)) break;
      control->setFont(font);
      fits = control->minimumSizeHint().width() <= control->width();
    } else {
      QFont measure = form->font();
      measure.setPointSizeF(size);
      fits = TextWidthTwips(*text, measure, control, words) < PixelsToTwips(control->width(), control) - 400;
    }
    if (fits) break;
    size -= 1;
  }
  font.setPointSizeF(size);
  control->setFont(font);
}

void SetGridDefaults(QWidget* form) {
  for (DataGrid* grid : form->findChildren<DataGrid*>()) {
    grid->SetAllowArrows(true);
    grid->SetTabAcrossSplits(true);
    grid->SetWrapCellPointer(true);
    grid->SetTabAction(2);
    grid->SetAllowDelete(true);
  }
}

void PasteOnCtrlV(QWidget* form, QAction* paste) {
  const QPointer<QAction> action(paste);
  for (DataGrid* grid : form->findChildren<DataGrid*>()) {
    grid->SetPasteCommand([action] {
      if (action) action->trigger();
    });
  }
}

void FitRowsToFont(QTableView* table) {
  if (!table) return;
  // Room for the text and the cell's focus frame above and below it.
  const int margin = 2 * table->style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, table);
  const int height = QFontMetrics(table->font()).lineSpacing() + std::max(margin, 2);
  QHeaderView* rows = table->verticalHeader();
  rows->setMinimumSectionSize(height);
  rows->setDefaultSectionSize(height);
}

std::optional<QString> CopyGridToClipboard(DataGrid& grid, bool allRows, bool transposed, bool withCaptions,
                                           bool fieldNames) {
  try {
    // The column range first: selecting every row below would select every column too.
    const int selStart = grid.SelStartCol();
    const int selEnd = grid.SelEndCol();
    QList<int> rows = grid.SelBookmarks();
    if (allRows || rows.isEmpty()) {
      grid.SelectAllRows();
      rows.clear();
      for (int r = 0; r < grid.RowCount(); ++r) rows << r;
    }
    if (rows.isEmpty()) {
      grid.prompter().message(QStringLiteral("Select one or more rows to be copied"));
      return std::nullopt;
    }
    const int last = grid.ColumnCount() - 1;
    const int first = selStart < 0 ? 0 : selStart;
    const int end = selEnd < 0 ? last : selEnd;
    QStringList headings;
    for (int c = first; c <= end; ++c) {
      QString heading = fieldNames && !grid.DataField(c).isEmpty() ? grid.DataField(c) : grid.Caption(c);
      heading.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
      headings << heading;
    }
    TableCells cells;
    for (const int r : rows) {
      QStringList line;
      for (int c = first; c <= end; ++c) line << grid.ValueText(r, c);
      cells.push_back(line);
    }
    const QString text = GridCopyText(headings, cells, transposed, withCaptions, end == last);
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    if (clipboard->text() != text) throw std::runtime_error("The clipboard could not be set.");
    return text;
  } catch (const std::exception& e) {
    grid.prompter().message(kw::session::FailureText(e, QString::fromStdString(e.what())));
    return std::nullopt;
  }
}

std::optional<QString> SaveTextFile(Prompter& prompter, const QString& text, const QString& path, bool ask) {
  QString target = path;
  if (ask) {
    const auto chosen = AskSaveFile(
        prompter, {QStringLiteral("Save file"), QStringLiteral("Txt files (*.txt)"), path, QStringLiteral("txt"), {}});
    if (!chosen) return std::nullopt;
    target = *chosen;
    try {
      WriteTextFile(target, text + CrLf);
    } catch (const std::exception& e) {
      prompter.message(kw::session::FailureText(e, QString::fromStdString(e.what())));
      return std::nullopt;
    }
  } else {
    WriteTextFile(target, text + CrLf);
  }
  prompter.message(QStringLiteral("Text written to file ") + target);
  return target;
}

bool LoadTextIntoGrid(CellArray& array, DataGrid& grid, QString& text, bool transposed, bool skipHeader) {
  // A row being entered belongs to the cells shown now, not to the text loaded over them.
  if (!grid.CommitPendingRow()) return false;
  text = TrimBlanks(text);
  if (text.isEmpty()) text = QApplication::clipboard()->text();
  const bool loaded = LoadTextIntoCells(array, text, transposed, skipHeader);
  if (grid.Array() != &array) grid.BindArray(array);
  grid.ResetColumns();
  return loaded;
}

bool CloseDocumentWindow(QWidget* window) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub->close();
  return window->close();
}

void CloseGraphWindows(Prompter& prompter) {
  try {
    QSet<QWidget*> closed;
    for (;;) {
      QList<QWidget*> windows;
      for (QWidget* top : QApplication::topLevelWidgets()) {
        windows << top;
        for (QMdiArea* area : top->findChildren<QMdiArea*>()) {
          for (QMdiSubWindow* sub : area->subWindowList()) windows << sub;
        }
      }
      QWidget* target = nullptr;
      for (QWidget* w : windows) {
        const QString caption = w->windowTitle();
        if (closed.contains(w) || (w->isWindow() && !w->isVisible())) continue;
        if (caption.startsWith(QLatin1String("Spreads")) || caption.startsWith(QLatin1String("Graph :"))) {
          target = w;
          break;
        }
      }
      if (!target) return;
      closed.insert(target);
      if (!target->close()) return;
    }
  } catch (const std::exception& e) {
    prompter.message(kw::session::FailureText(e, QStringLiteral("Error when removing forms: ") + QString::fromStdString(e.what())));
  }
}

}  // namespace kw::gui::session
