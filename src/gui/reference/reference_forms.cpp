#include "gui/reference/reference_forms.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "gui/session/form_helpers.h"
#include "gui/session/guarded.h"
#include "session/cell_validation.h"
#include "session/format.h"
#include "session/text.h"

namespace kw::gui::reference {

QMenuBar* MakeMenuBar(QWidget* window) {
  auto* bar = new QMenuBar(window);
  bar->setObjectName(QStringLiteral("menuBar"));
  return bar;
}

QPushButton* MakeExitButton(session::Session& s, QWidget* window, QAction* exitItem) {
  QPushButton* exit = session::MakeButton(window, "Command1", QStringLiteral("Exit"));
  const auto close = [window] { session::CloseDocumentWindow(window); };
  session::ConnectGuarded(exit, &QPushButton::clicked, window, s, close);
  session::ConnectGuarded(exitItem, &QAction::triggered, window, s, close);
  return exit;
}

QVBoxLayout* LayOutUnderExit(QWidget* window, QMenuBar* bar, QPushButton* exit) {
  auto* top = new QHBoxLayout;
  top->addWidget(exit);
  top->addStretch(1);
  auto* layout = new QVBoxLayout(window);
  layout->setMenuBar(bar);
  layout->addLayout(top);
  return layout;
}

QGroupBox* MakeLabelFrame(QWidget* parent, const char* frameName, const char* labelName, const QString& text,
                          QLabel*& label) {
  QGroupBox* frame = session::MakeFrame(parent, frameName, QString());
  label = new QLabel(text, frame);
  label->setObjectName(QString::fromLatin1(labelName));
  label->setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 12, true));
  label->setWordWrap(true);
  (new QVBoxLayout(frame))->addWidget(label);
  return frame;
}

session::DataGrid* MakeModelGrid(session::Session& s, QWidget* parent, const char* name) {
  auto* grid = new session::DataGrid(s.prompter(), parent);
  grid->setObjectName(QString::fromLatin1(name));
  grid->SetCellValidator(kw::session::ModelCellValidator(s));
  grid->SetAllowAddNew(true);
  return grid;
}

void FitColumnsToCaptions(session::DataGrid* grid) {
  QHeaderView* header = grid->view()->horizontalHeader();
  for (int c = 0; c < grid->ColumnCount(); ++c)
    grid->SetColumnWidth(c, std::max(grid->ColumnWidth(c), header->sectionSizeHint(c)));
}

bool PrintFramedGrids(QPrinter& printer, const std::vector<const session::DataGrid*>& grids) {
  std::vector<session::DataGrid::PrintedGrid> printed;
  for (const session::DataGrid* grid : grids) {
    const auto* frame = qobject_cast<const QGroupBox*>(grid->parentWidget());
    printed.push_back({grid, frame ? QStringList{frame->title()} : QStringList{}});
  }
  return session::DataGrid::PrintGrids(printer, printed);
}

QGroupBox* MakeGridFrame(session::Session& s, QWidget* parent, const char* frameName, const QString& caption,
                         const char* gridName, session::DataGrid*& grid) {
  QGroupBox* frame = session::MakeFrame(parent, frameName, caption);
  grid = MakeModelGrid(s, frame, gridName);
  (new QVBoxLayout(frame))->addWidget(grid);
  return frame;
}

session::Where CountryRows(const QString& countryId) {
  return session::Where().eq(QStringLiteral("COUNTRYID"), kw::session::TrimBlanks(countryId));
}

void FillEmpty(session::GridRow& row, const QString& column, const QString& value) {
  if (row.isEmpty(column)) row.values.insert(column, value);
}

QStringList GridPrintHeading(const QString& title) {
  return {QString(),
          QStringLiteral("Output from Kwentra at: ") + kw::session::GeneralDate(QDateTime::currentDateTime()), title,
          QString()};
}

QMenu* AddWindowMenu(QMenuBar* bar, QWidget* window) {
  QMenu* menu = session::MakeMenu(bar, "MnuWindow", QStringLiteral("Window"));
  QObject::connect(menu, &QMenu::aboutToShow, window, [menu, window] { session::FillWindowMenu(menu, window); });
  return menu;
}

QAction* AddHelpItem(QMenuBar* bar, const char* name) {
  QAction* help = bar->addAction(QStringLiteral("Help"));
  help->setObjectName(QString::fromLatin1(name));
  help->setEnabled(false);
  return help;
}

}  // namespace kw::gui::reference
