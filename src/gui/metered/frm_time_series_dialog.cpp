/*
 * Builds a modal dialog that edits a TimeSeriesParameters held by reference, so every change lands
 * directly in the caller's object. The constructor creates a top row (buttons and heading) and a
 * grid of labelled boxes. Inside a guarded block it reads the offered lists, shows or hides rows
 * according to the parameters' flags and fills the boxes. Ok checks the factor, writes the boxes'
 * trimmed values back, asks again while the file names still hold a pattern, resolves the names
 * against InitDir and accepts. reject marks Status 1, and SelectFile replaces the file names only
 * when something was picked.
 */
#include "gui/metered/frm_time_series_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "gui/session/form_helpers.h"
#include "gui/session/guarded.h"
#include "session/text.h"

namespace kw::gui::metered {

using session::Button;
using session::Buttons;

namespace {

// Every plain label of the dialog goes through here, so they share one object-name scheme and the
// same design font.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 9.75));
  return label;
}

// Boxes come out editable, so the user may type a value the list does not offer; the coupling box
// turns this off after creation.
QComboBox* MakeCombo(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(true);
  box->setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 9.75));
  return box;
}

// Fills a box with a list and shows its first entry; an empty list leaves the box empty.
void Fill(QComboBox* box, const QStringList& items) {
  box->addItems(items);
  if (!items.isEmpty()) box->setCurrentIndex(0);
}

}  // namespace

FrmTimeSeriesDialog::FrmTimeSeriesDialog(session::Session& session, const session::Connection& metered,
                                         kw::metered::TimeSeriesParameters& p, QWidget* parent)
    : QDialog(parent), session_(session), p_(p) {
  setObjectName(QStringLiteral("FrmTimeSeriesDialog"));
  setWindowTitle(QStringLiteral("Set time series parameters"));
  session::SetDialogBorder(this, session::Border::Sizable);
  setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 12));
  Command1 = session::MakeButton(this, "Command1", QStringLiteral("Ok"));
  Command1->setDefault(true);
  Command2 = session::MakeButton(this, "Command2", QStringLiteral("Cancel"));
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 12, true));
  Label1 = MakeLabel(this, "Label1", QStringLiteral("File name"));
  Text2 = new QLineEdit(this);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text2->setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 8.25));
  Command3 = session::MakeButton(this, "Command3", QStringLiteral("Select file"));
  Label3 = MakeLabel(this, "Label3", QStringLiteral("Climate ID"));
  Combo4 = MakeCombo(this, "Combo4");
  Label6 = MakeLabel(this, "Label6", QStringLiteral("Multiplication factor"));
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 8.25));
  // Digits, signs and decimal marks pass; letters after "A" are refused with a beep.
  session::FilterDaysField(Text1, u'B');
  Label8 = MakeLabel(this, "Label8", QStringLiteral("Type of coupling"));
  Combo3 = MakeCombo(this, "Combo3");
  // The coupling box must hold only listed types, because Ok stores its index (plus one) as
  // TypeOfCoupling rather than its text.
  Combo3->setEditable(false);
  Label4 = MakeLabel(this, "Label4", QStringLiteral("Building type"));
  Combo5 = MakeCombo(this, "Combo5");
  Label5 = MakeLabel(this, "Label5", QStringLiteral("EnduseID"));
  Combo1 = MakeCombo(this, "Combo1");
  Label7 = MakeLabel(this, "Label7", QStringLiteral("Name of owner"));
  Combo2 = MakeCombo(this, "Combo2");

  auto* top = new QHBoxLayout;
  top->addWidget(Command1);
  top->addWidget(Command2);
  top->addWidget(Label2, 1);
  auto* rows = new QGridLayout;
  rows->addWidget(Label1, 0, 0);
  rows->addWidget(Text2, 0, 1);
  rows->addWidget(Command3, 0, 2);
  // The rows in the order they are packed: a hidden row takes no room.
  const std::pair<QLabel*, QWidget*> packed[] = {{Label3, Combo4}, {Label6, Text1},  {Label8, Combo3},
                                                 {Label4, Combo5}, {Label5, Combo1}, {Label7, Combo2}};
  // Row 0 holds the file name, so the packed rows start at 1: Label3 and Combo4 land on row 1,
  // Label7 and Combo2 on row 6.
  int r = 1;
  for (const auto& [label, box] : packed) {
    rows->addWidget(label, r, 0);
    rows->addWidget(box, r, 1);
    ++r;
  }
  // Only the box column takes extra width when the dialog is resized.
  rows->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(rows);
  // The stretch keeps the rows at the top when the dialog is made taller.
  layout->addStretch(1);

  session::ConnectGuarded(Command1, &QPushButton::clicked, this, session_, &FrmTimeSeriesDialog::Ok);
  session::ConnectGuarded(Command2, &QPushButton::clicked, this, session_, [this] { reject(); });
  session::ConnectGuarded(Command3, &QPushButton::clicked, this, session_, &FrmTimeSeriesDialog::SelectFile);

  // Preparation.
  session::Guarded(session_, [&] {
    // If reading the lists throws, the rest of this block is skipped and prepared_ stays false, so
    // Prepared() reports the failure.
    const kw::metered::TimeSeriesLists lists = kw::metered::PrepareTimeSeriesLists(session_, metered, p_);
    // The building-type and owner rows follow showEnduseId, while the enduse row itself follows
    // lists.enduseRow.
    for (auto [label, box] : {std::pair<QLabel*, QWidget*>{Label4, Combo5}, {Label7, Combo2}}) {
      label->setVisible(p_.showEnduseId);
      box->setVisible(p_.showEnduseId);
    }
    Label5->setVisible(lists.enduseRow);
    Combo1->setVisible(lists.enduseRow);
    // Hidden boxes are filled as well, and Ok reads every box whether shown or not, so a hidden
    // box yields its first entry or empty text.
    Fill(Combo1, lists.enduseIds);
    Fill(Combo5, lists.buildingTypes);
    Fill(Combo2, lists.names);
    Label6->setVisible(p_.ShowMultiplicationFactor);
    Text1->setVisible(p_.ShowMultiplicationFactor);
    // The factor text is set only when its row shows; with the row hidden, Ok stores 0.
    if (p_.ShowMultiplicationFactor) Text1->setText(kw::metered::FactorText(p_.MultiplicationFactor));
    Fill(Combo4, lists.climateIds);
    Label8->setVisible(p_.ShowCoupling);
    Combo3->setVisible(p_.ShowCoupling);
    if (p_.ShowCoupling) {
      Combo3->addItems(kw::metered::kCouplingTypes);
      // TypeOfCoupling counts from 1: a value of 1 selects the first listed type, while 0 or a
      // value past the list gives index -1 (no selection), which Ok stores back as 0.
      const int index = p_.TypeOfCoupling - 1;
      Combo3->setCurrentIndex(index >= 0 && index < Combo3->count() ? index : -1);
    }
    ShowFileNames();
    Label2->setText(p_.title);
    // Set last, so it is true only when every step above ran.
    prepared_ = true;
  });
  // Runs outside the guarded block, so the dialog is scaled even when preparation failed.
  session::ScaleForm(this, session_.ScreenFontSize);
}

// Several files show on one line; for example {"a.txt", "b.txt"} shows as "a.txt; b.txt".
void FrmTimeSeriesDialog::ShowFileNames() { Text2->setText(p_.Filename.join(QStringLiteral("; "))); }

void FrmTimeSeriesDialog::SelectFile() {
  const QStringList chosen = session_.prompter().openFiles(kw::metered::TimeSeriesFileRequest(p_));
  // An empty result from the picker keeps the names already chosen.
  if (chosen.isEmpty()) return;
  p_.Filename = chosen;
  ShowFileNames();
}

void FrmTimeSeriesDialog::Ok() {
  // The factor is checked before any box is stored, so a refused factor leaves p_ untouched and
  // the dialog open with focus on the factor.
  if (p_.ShowMultiplicationFactor) {
    const QString refusal = kw::metered::FactorRefusal(Text1->text());
    if (!refusal.isEmpty()) {
      session_.prompter().message(refusal);
      Text1->setFocus();
      return;
    }
    // ReadFactor is dereferenced only after FactorRefusal found nothing to refuse in the same
    // text.
    p_.MultiplicationFactor = *kw::metered::ReadFactor(Text1->text());
  } else {
    p_.MultiplicationFactor = 0;
  }
  p_.ENDUSEID = session::TrimBlanks(Combo1->currentText());
  p_.OwnerName = session::TrimBlanks(Combo2->currentText());
  // From here on the boxes are stored, so choosing Retry below returns with the dialog open while
  // these values already sit in p_.
  p_.Status = 0;
  p_.TypeOfCoupling = Combo3->currentIndex() + 1;
  p_.CLIMATEID = session::TrimBlanks(Combo4->currentText());
  p_.BuildingType = session::TrimBlanks(Combo5->currentText());
  if (kw::metered::HoldsPattern(p_.Filename)) {
    if (session_.prompter().ask(QStringLiteral("Please select a file name before exit"), Buttons::RetryCancel, {},
                                Button::Retry) == Button::Retry)
      return;
    // Cancel at the question still closes the dialog as accepted, but with Status 1, the same mark
    // reject leaves.
    p_.Status = 1;
  }
  // File names are resolved against InitDir only on the way out.
  p_.Filename = kw::metered::ResolveFileNames(p_.Filename, p_.InitDir);
  done(QDialog::Accepted);
}

void FrmTimeSeriesDialog::reject() {
  // Cancel, Escape and the close box all end here, so any of them leaves Status 1 for the caller.
  p_.Status = 1;
  QDialog::reject();
}

}  // namespace kw::gui::metered
