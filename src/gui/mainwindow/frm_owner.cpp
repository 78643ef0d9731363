#include "gui/mainwindow/frm_owner.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "gui/session/form_helpers.h"
#include "gui/session/guarded.h"
#include "session/model_writers.h"

namespace kw::gui::mainwindow {

frmOWNER::frmOWNER(kw::session::Session& session, QLabel* organisationLabel, QWidget* parent)
    : QDialog(parent), session_(session), organisationLabel_(organisationLabel) {
  setObjectName(QStringLiteral("frmOWNER"));
  setWindowTitle(QStringLiteral("OWNER"));

  lblLabels3 = new QLabel(QStringLiteral("OWNER:"), this);
  lblLabels3->setObjectName(QStringLiteral("lblLabels(3)"));
  txtFields0 = new QLineEdit(this);
  txtFields0->setObjectName(QStringLiteral("txtFields(0)"));
  txtFields0->setMinimumWidth(session::TwipsToPixels(3375, this));

  picButtons = new QWidget(this);
  picButtons->setObjectName(QStringLiteral("picButtons"));
  cmdUpdate = session::MakeButton(picButtons, "cmdUpdate", QStringLiteral("&Update"));
  cmdRefresh = session::MakeButton(picButtons, "cmdRefresh", QStringLiteral("&Refresh"));
  cmdClose = session::MakeButton(picButtons, "cmdClose", QStringLiteral("&Exit"));
  auto* buttons = new QHBoxLayout(picButtons);
  buttons->setContentsMargins(0, 0, 0, 0);
  for (QPushButton* b : {cmdUpdate, cmdRefresh, cmdClose}) buttons->addWidget(b);

  auto* field = new QHBoxLayout;
  field->addWidget(lblLabels3);
  field->addWidget(txtFields0, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addStretch(1);
  layout->addLayout(field);
  layout->addStretch(2);
  layout->addWidget(picButtons);
  session::SetDesignSize(this, 6330, 2595);
  session::SetDialogBorder(this, session::Border::FixedSingle);

  session::ConnectGuarded(cmdUpdate, &QPushButton::clicked, this, session_, [this] { Update(); });
  session::ConnectGuarded(cmdRefresh, &QPushButton::clicked, this, session_, [this] { Refresh(); });
  session::ConnectGuarded(cmdClose, &QPushButton::clicked, this, session_, [this] { ExitDialog(); });
  Load();
}

void frmOWNER::Load() { txtFields0->setText(session_.UserOrganisation); }

void frmOWNER::Update() {
  const QString organisation = txtFields0->text();
  try {
    kw::session::UpdateOwner(session_, 0, organisation, session_.Case.CurrentCaseId);
  } catch (...) {
    // Not stored: the box shows the organisation stored, which Exit keeps.
    txtFields0->setText(session_.UserOrganisation);
    throw;
  }
  session_.CurrentOwnerId = 0;
  session_.UserOrganisation = organisation;
}

void frmOWNER::Refresh() {
  const QVariant stored = session_.MainConnection.scalar(QStringLiteral("SELECT OWNER FROM OWNER ORDER BY OWNERID"));
  txtFields0->setText(kw::session::TextOf(stored));
}

void frmOWNER::ExitDialog() {
  session_.UserOrganisation = txtFields0->text();
  if (organisationLabel_) organisationLabel_->setText(session_.UserOrganisation);
  accept();
}

}  // namespace kw::gui::mainwindow
