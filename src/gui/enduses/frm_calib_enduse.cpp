/*
 * Builds the total graph window of end uses and runs its commands. Load copies the selection's
 * customer type into customer_, shows its heading, and fills the day-type and season lists and the
 * period from the case. listed_ then refills them whenever another case becomes current. Each
 * graph command packs the lists, the period fields and the detail choice into a TotalGraphChoice
 * and hands it, with customer_, to EndUseTotalGraph, whose result opens in a graph window of the
 * frame. The graph and copy commands first check through openedOn_ that the window's main database
 * is still the open one. All buttons and the menu bar are disabled while the session is busy.
 */
#include "gui/enduses/frm_calib_enduse.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "enduses/total_graph.h"
#include "gui/common/frm_graph.h"
#include "gui/enduses/enduse_host.h"
#include "gui/session/form_helpers.h"
#include "gui/session/frm_startup.h"
#include "gui/session/guarded.h"

namespace kw::gui::enduses {

using session::Button;
using session::Buttons;

namespace {

// Gives the label an object name, so it can be found by name like the window's other controls.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

}  // namespace

// openedOn_ is taken from the session here, so it records the main database that was open when the
// window was made, and later commands compare against it.
FrmCalibEndUse::FrmCalibEndUse(session::Session& session, EndUseHost& host, QWidget* parent)
    : QWidget(parent), session_(session), host_(host), openedOn_(session) {
  setObjectName(QStringLiteral("FrmCalibEndUse"));
  setWindowTitle(QStringLiteral("Total Graph of end uses"));
  setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 8.25, true));
  // The menus come before the controls because BuildControls hands menuBar to the layout. Connect
  // comes last because it wires widgets that both steps made.
  BuildMenus();
  BuildControls();
  Connect();
}

void FrmCalibEndUse::BuildMenus() {
  menuBar = new QMenuBar(this);
  menuBar->setObjectName(QStringLiteral("menuBar"));
  MnuFile = session::MakeMenu(menuBar, "MnuFile", QStringLiteral("File"));
  MnuExit = session::MakeAction(MnuFile, "MnuExit", QStringLiteral("Exit"));
  MnuWindow = session::MakeMenu(menuBar, "MnuWindow", QStringLiteral("Window"));
  MnuHelp = menuBar->addAction(QStringLiteral("Help"));
  MnuHelp->setObjectName(QStringLiteral("MnuHelp"));
  // No help file exists on this platform.
  MnuHelp->setEnabled(false);
}

// Lays out a frame with the heading label, a four-row grid of choices and a row of buttons. The
// residual, tariff and copy controls are made and placed, but hidden.
void FrmCalibEndUse::BuildControls() {
  Frame1 = session::MakeFrame(this, "Frame1", QString());
  Label1 = MakeLabel(Frame1, "Label1", QString());
  Label1->setWordWrap(true);
  (new QVBoxLayout(Frame1))->addWidget(Label1);
  Label2 = MakeLabel(this, "Label2", QStringLiteral("Select daytype"));
  Combo1 = new QComboBox(this);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Label3 = MakeLabel(this, "Label3", QStringLiteral("Select Season"));
  Combo2 = new QComboBox(this);
  Combo2->setObjectName(QStringLiteral("Combo2"));
  Label4 = MakeLabel(this, "Label4", QStringLiteral("Starting date"));
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Label5 = MakeLabel(this, "Label5", QStringLiteral("Number of days"));
  Text2 = new QLineEdit(this);
  Text2->setObjectName(QStringLiteral("Text2"));
  Option1 = new QRadioButton(QStringLiteral("Show detailed end uses"), this);
  Option1->setObjectName(QStringLiteral("Option1"));
  Option2 = new QRadioButton(QStringLiteral("Show groups of end uses"), this);
  Option2->setObjectName(QStringLiteral("Option2"));
  // Groups are the default. ShowGraph passes only Option1's state, so an untouched window draws by
  // groups.
  Option2->setChecked(true);
  Command1 = session::MakeButton(this, "Command1", QStringLiteral("Exit"));
  Command3 = session::MakeButton(this, "Command3", QStringLiteral("Average day profile"));
  Command4 = session::MakeButton(this, "Command4", QStringLiteral("Energy distribution"));
  Command5 = session::MakeButton(this, "Command5", QStringLiteral("Customer->end-use"));
  Label6 = MakeLabel(this, "Label6", QStringLiteral("Estimate residual"));
  Check1 = new QCheckBox(this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Label7 = MakeLabel(this, "Label7", QStringLiteral("Select tariff"));
  Combo3 = new QComboBox(this);
  Combo3->setObjectName(QStringLiteral("Combo3"));
  for (QWidget* hidden : std::initializer_list<QWidget*>{Command5, Label6, Check1, Label7, Combo3})
    hidden->setVisible(false);

  auto* choices = new QGridLayout;
  choices->addWidget(Label2, 0, 0);
  choices->addWidget(Combo1, 0, 1);
  choices->addWidget(Label3, 1, 0);
  choices->addWidget(Combo2, 1, 1);
  choices->addWidget(Label4, 2, 0);
  choices->addWidget(Text1, 2, 1);
  choices->addWidget(Label5, 3, 0);
  choices->addWidget(Text2, 3, 1);
  choices->addWidget(Option1, 0, 2);
  choices->addWidget(Option2, 1, 2);
  choices->addWidget(Label6, 2, 2);
  choices->addWidget(Check1, 2, 3);
  choices->addWidget(Label7, 3, 2);
  choices->addWidget(Combo3, 3, 3);
  // Column 4 takes the spare width, which keeps the choice columns at their natural widths.
  choices->setColumnStretch(4, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Command1, Command3, Command4, Command5}) buttons->addWidget(b);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addWidget(Frame1);
  layout->addLayout(choices);
  layout->addLayout(buttons);
  layout->addStretch(1);
  session::SetDesignSize(this, 10500, 6600);
}

// Exit and File > Exit go through ConnectGuarded only. The graph and copy buttons go through
// ConnectCommand, which is also given listed_.
void FrmCalibEndUse::Connect() {
  // Every command simulates the case the window shows.
  const auto on = [this](auto* sender, auto signal, auto handler) {
    session::ConnectCommand(sender, signal, this, session_, listed_, handler);
  };
  const auto close = [this] { session::CloseDocumentWindow(this); };
  session::ConnectGuarded(Command1, &QPushButton::clicked, this, session_, close);
  session::ConnectGuarded(MnuExit, &QAction::triggered, this, session_, close);
  on(Command3, &QPushButton::clicked, &FrmCalibEndUse::AverageDayProfile);
  on(Command4, &QPushButton::clicked, &FrmCalibEndUse::EnergyDistribution);
  on(Command5, &QPushButton::clicked, &FrmCalibEndUse::CopyToEndUse);
  // The Window menu is rebuilt each time it opens, so it lists the windows open at that moment.
  connect(MnuWindow, &QMenu::aboutToShow, this, [this] { session::FillWindowMenu(MnuWindow, this); });
  connect(&session_.Busy, &session::BusyState::BusyChanged, this, &FrmCalibEndUse::UpdateCommands);
}

// The whole menu bar and every button, Exit included, are disabled while busy, so no second
// command can start. The lists and text fields stay editable.
void FrmCalibEndUse::UpdateCommands() {
  const bool free = !session_.Busy.IsBusy();
  menuBar->setEnabled(free);
  for (QPushButton* b : {Command1, Command3, Command4, Command5}) b->setEnabled(free);
}

// The order matters here. ShowCustomerType sets customer_ before any heading or graph reads it,
// and the first fill from ReadTotalGraphStart comes before listed_ starts following the case.
void FrmCalibEndUse::Load() {
  setWindowIcon(host_.Frame().windowIcon());
  Label1->setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 12, true));
  ShowCustomerType();
  {
    const session::BusyCursor busy;
    // The braces end the busy cursor before Follow is set up.
    FillChoices(kw::enduses::ReadTotalGraphStart(session_));
  }
  // Following the case reads it as it was read, and writes nothing of the session.
  const auto showCase = [this] {
    ShowHeading();
    const session::BusyCursor busy;
    FillChoices(kw::enduses::ListTotalGraphChoices(session_));
  };
  // showCase is passed for both callbacks, so either one reloads the heading and the lists for the
  // case.
  listed_.Follow({}, showCase, showCase);
  // Sets the commands once for the present busy state, since BusyChanged only reports later
  // changes.
  UpdateCommands();
}

// Example: if Combo1 already lists exactly the new day types, it is left alone and its current
// choice stays. If any item differs, the box is cleared and refilled, and its choice falls to the
// first item.
void FrmCalibEndUse::FillChoices(const kw::enduses::TotalGraphStart& start) {
  // What the user chose stays as long as the lists and the period offer the same.
  const auto refill = [](QComboBox* list, const QStringList& items) {
    QStringList listed;
    for (int i = 0; i < list->count(); ++i) listed << list->itemText(i);
    if (listed == items) return;
    list->clear();
    list->addItems(items);
  };
  refill(Combo1, start.Daytypes);
  refill(Combo2, start.Seasons);
  // Only when start.Calendar tests true are the list fonts and the period set. Otherwise Text1 and
  // Text2 keep their text.
  if (start.Calendar) {
    for (QComboBox* list : {Combo1, Combo2})
      list->setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 10, true));
    // The period fields are overwritten only when the offered start or length differs from the
    // last offer. Dates the user typed therefore survive a refresh that offers the same period.
    if (start.StartText != offered_.StartText || start.DaysText != offered_.DaysText) {
      Text1->setText(start.StartText);
      Text2->setText(start.DaysText);
    }
  }
  // offered_ is replaced even when nothing was refilled, so the next comparison is made against
  // this offer.
  offered_ = start;
}

void FrmCalibEndUse::ShowCustomerType() {
  // Turned to a type of another file, the window would show that file's type over its own file.
  if (!openedOn_.MainStillOpen(session_)) return;
  // The ids are copied now. Later changes of the selection reach the heading, the graphs and the
  // copy only when ShowCustomerType runs again.
  customer_.CustomerId = session_.Selection.CurrentCustomerId;
  customer_.TariffId = session_.Selection.CurrentTariffId;
  customer_.Multiple = session_.Selection.CurrentMultiple;
  ShowHeading();
}

// The type is read under a busy cursor that ends before the label is set. Its name is kept in
// customer_.Description, so EndUseTotalGraph receives it with the rest of customer_.
void FrmCalibEndUse::ShowHeading() {
  const kw::enduses::TotalGraphType type = [this] {
    const session::BusyCursor busy;
    return kw::enduses::ReadTotalGraphType(session_, customer_.CustomerId, customer_.TariffId);
  }();
  customer_.Description = type.Name;
  Label1->setText(type.Heading);
}

// mode chooses the kind of graph. The period is passed as the text typed and the lists as their
// current text. An empty result opens no window.
void FrmCalibEndUse::ShowGraph(int mode) {
  if (!openedOn_.MainStillOpen(session_)) return;
  const kw::enduses::TotalGraphChoice choice{Text1->text(), Text2->text(), Combo1->currentText(), Combo2->currentText(),
                                             Option1->isChecked()};
  std::optional<common::GraphRequest> graph;
  {
    const session::BusyCursor busy;
    graph = kw::enduses::EndUseTotalGraph(session_, customer_, choice, mode);
  }
  if (graph) common::FrmGraph::Show(session_, std::move(*graph), &host_.Frame());
}

void FrmCalibEndUse::AverageDayProfile() { ShowGraph(kw::enduses::kAverageDayProfile); }

void FrmCalibEndUse::EnergyDistribution() { ShowGraph(kw::enduses::kEnergyDistribution); }

// Any answer but OK leaves the database untouched. The copy uses customer_'s type and tariff, the
// ones last shown, not the current selection.
void FrmCalibEndUse::CopyToEndUse() {
  if (!openedOn_.MainStillOpen(session_)) return;
  if (session_.prompter().ask(QStringLiteral("Make a copy of total load into an end use? \nThe profile can be used "
                                             "\n* To check if end-use segmentation is correct.\n* As a basis to "
                                             "estimating space heating."),
                              Buttons::OkCancel) != Button::Ok)
    return;
  // The busy cursor lasts until the copy returns.
  const session::BusyCursor busy;
  kw::enduses::CopyTotalLoadToEndUse(session_, customer_.CustomerId, customer_.TariffId);
}

}  // namespace kw::gui::enduses
