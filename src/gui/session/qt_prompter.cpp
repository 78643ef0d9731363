#include "gui/session/qt_prompter.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QVBoxLayout>

#include "gui/session/frm_progress_bar.h"
#include "session/file_dialogs.h"

namespace kw::gui::session {

namespace {

QMessageBox::Icon IconOf(Icon icon) {
  switch (icon) {
    case Icon::Information:
      return QMessageBox::Information;
    case Icon::Question:
      return QMessageBox::Question;
    case Icon::Warning:
      return QMessageBox::Warning;
    case Icon::Critical:
      return QMessageBox::Critical;
    case Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsOf(Buttons b) {
  switch (b) {
    case Buttons::Ok:
      return QMessageBox::Ok;
    case Buttons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel:
      return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore:
      return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
  }
  return QMessageBox::Ok;
}

QMessageBox::StandardButton StandardOf(Button b) {
  switch (b) {
    case Button::Ok:
      return QMessageBox::Ok;
    case Button::Cancel:
      return QMessageBox::Cancel;
    case Button::Abort:
      return QMessageBox::Abort;
    case Button::Retry:
      return QMessageBox::Retry;
    case Button::Ignore:
      return QMessageBox::Ignore;
    case Button::Yes:
      return QMessageBox::Yes;
    case Button::No:
      return QMessageBox::No;
    case Button::None:
      break;
  }
  return QMessageBox::NoButton;
}

Button ButtonOf(int standard) {
  switch (standard) {
    case QMessageBox::Ok:
      return Button::Ok;
    case QMessageBox::Cancel:
      return Button::Cancel;
    case QMessageBox::Abort:
      return Button::Abort;
    case QMessageBox::Retry:
      return Button::Retry;
    case QMessageBox::Ignore:
      return Button::Ignore;
    case QMessageBox::Yes:
      return Button::Yes;
    case QMessageBox::No:
      return Button::No;
    default:
      return Button::Cancel;
  }
}

QString TitleOr(const QString& title) { return title.isEmpty() ? kProgramTitle : title; }

// Sets up a file dialog from a request by the rule of every file dialog (session/file_dialogs.h):
// its filters, the first one chosen, matching that ignores letter case, and the start folder,
// which is `lastFolder` where the request gives none.
void Prepare(QFileDialog& d, const FileDialogRequest& r, const QString& lastFolder) {
  d.setWindowTitle(r.title);
  d.setFilter(d.filter() & ~QDir::CaseSensitive);
  const QStringList filters = DialogFilters(r);
  d.setNameFilters(filters);
  d.selectNameFilter(filters.first());
  QString folder = DialogFolder(r);
  if (folder.isEmpty()) folder = lastFolder;
  if (!folder.isEmpty()) d.setDirectory(folder);
  const QString name = DialogFileName(r);
  if (!name.isEmpty()) d.selectFile(name);
}

}  // namespace

void QtPrompter::Message(const QString& text, const QString& title, Icon icon) {
  QMessageBox box(IconOf(icon), TitleOr(title), text, QMessageBox::Ok, parent_);
  box.exec();
}

Button QtPrompter::Ask(const QString& text, Buttons buttons, const QString& title, Button defaultButton, Icon icon) {
  QMessageBox box(IconOf(icon), TitleOr(title), text, ButtonsOf(buttons), parent_);
  if (defaultButton != Button::None) box.setDefaultButton(StandardOf(defaultButton));
  return ButtonOf(box.exec());
}

std::optional<QString> QtPrompter::Input(const QString& prompt, const QString& title, const QString& defaultText) {
  bool ok = false;
  const QString text = QInputDialog::getText(parent_, TitleOr(title), prompt, QLineEdit::Normal, defaultText, &ok);
  if (!ok) return std::nullopt;
  return text;
}

QStringList QtPrompter::RunFileDialog(const FileDialogRequest& request, QFileDialog::FileMode mode) {
  QFileDialog d(parent_);
  Prepare(d, request, lastFolder_);
  d.setFileMode(mode);
  d.setAcceptMode(mode == QFileDialog::AnyFile ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Only a save adds the default suffix to a name typed without one: an open dialog would then
  // miss an existing file whose name has no suffix.
  if (mode == QFileDialog::AnyFile && !request.defaultSuffix.isEmpty()) d.setDefaultSuffix(request.defaultSuffix);
  d.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
  if (d.exec() != QDialog::Accepted) return {};
  const QStringList chosen = d.selectedFiles();
  if (!chosen.isEmpty()) lastFolder_ = QFileInfo(chosen.front()).absolutePath();
  return chosen;
}

std::optional<QString> QtPrompter::OpenFile(const FileDialogRequest& request) {
  const QStringList chosen = RunFileDialog(request, QFileDialog::ExistingFile);
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.front();
}

QStringList QtPrompter::OpenFiles(const FileDialogRequest& request) {
  return RunFileDialog(request, QFileDialog::ExistingFiles);
}

std::optional<QString> QtPrompter::SaveFile(const FileDialogRequest& request) {
  const QStringList chosen = RunFileDialog(request, QFileDialog::AnyFile);
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.front();
}

std::optional<FontChoice> QtPrompter::ChooseFont(const FontChoice& current) {
  // The desktop's font choice, with its effects (underline, strikeout), and the colour of the text
  // from the sixteen basic colours.
  QDialog dialog(parent_);
  dialog.setWindowTitle(QStringLiteral("Font"));
  auto* fonts = new QFontDialog(&dialog);
  fonts->setWindowFlags(Qt::Widget);
  fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
  QFont font = QApplication::font();
  if (!current.family.isEmpty()) font.setFamily(current.family);
  if (current.pointSize > 0) font.setPointSizeF(current.pointSize);
  font.setBold(current.bold);
  font.setItalic(current.italic);
  font.setUnderline(current.underline);
  font.setStrikeOut(current.strikeOut);
  fonts->setCurrentFont(font);

  static const std::pair<const char*, unsigned int> kColours[] = {
      {"Black", 0x000000},  {"Maroon", 0x800000},  {"Green", 0x008000}, {"Olive", 0x808000},
      {"Navy", 0x000080},   {"Purple", 0x800080},  {"Teal", 0x008080},  {"Gray", 0x808080},
      {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},     {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
      {"Blue", 0x0000FF},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF},  {"White", 0xFFFFFF}};
  auto* colours = new QComboBox(&dialog);
  colours->setObjectName(QStringLiteral("Colour"));
  const auto addColour = [colours](const QString& name, unsigned int rgb) {
    QPixmap swatch(16, 16);
    swatch.fill(QColor::fromRgb(rgb));
    colours->addItem(QIcon(swatch), name, rgb);
  };
  for (const auto& [name, rgb] : kColours) addColour(QString::fromLatin1(name), rgb);
  if (colours->findData(current.colour) < 0) addColour(QStringLiteral("Custom"), current.colour);
  colours->setCurrentIndex(colours->findData(current.colour));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* colourRow = new QHBoxLayout;
  colourRow->addWidget(new QLabel(QStringLiteral("Color:"), &dialog));
  colourRow->addWidget(colours);
  colourRow->addStretch(1);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(fonts);
  layout->addLayout(colourRow);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;

  const QFont chosen = fonts->currentFont();
  FontChoice choice;
  choice.family = chosen.family();
  choice.pointSize = chosen.pointSizeF();
  choice.bold = chosen.bold();
  choice.italic = chosen.italic();
  choice.underline = chosen.underline();
  choice.strikeOut = chosen.strikeOut();
  choice.colour = colours->currentData().toUInt();
  return choice;
}

std::unique_ptr<ProgressReporter> QtPrompter::progress(const QString& caption) {
  Session* session = session_;
  std::function<void()> stop;
  if (session) stop = [session] { session->EndProgram(); };
  auto* window = new frmProgressBar(*this, std::move(stop));
  if (!caption.isEmpty()) window->setWindowTitle(caption);
  window->show();
  return std::unique_ptr<ProgressReporter>(new ProgressWindowReporter(window, session));
}

void QtPrompter::LetEventsRun() {
  QCoreApplication::processEvents();
  if (session_ && session_->Ending()) throw ProgramEnding{};
}

}  // namespace kw::gui::session
