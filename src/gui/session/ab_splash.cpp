#include "gui/session/ab_splash.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "gui/session/form_helpers.h"
#include "gui/session/guarded.h"

namespace kw::gui::session {

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, double pointSize, bool bold = false,
                  bool italic = false) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setFont(DesignFont(QStringLiteral("Arial"), pointSize, bold, italic));
  return l;
}

QFrame* Divider(QWidget* parent, const char* name) {
  auto* line = new QFrame(parent);
  line->setObjectName(QString::fromLatin1(name));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace

AbSplash::AbSplash(Prompter& prompter, const VersionInfo& info, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
  setObjectName(QStringLiteral("AbSplash"));
  setFont(DesignFont(QStringLiteral("Arial"), 8.25));
  imgIcon = new QLabel(this);
  imgIcon->setObjectName(QStringLiteral("imgIcon"));
  imgIcon->setFixedSize(81, 81);
  imgIcon->setScaledContents(true);

  lblTitle = MakeLabel(this, "lblTitle", QStringLiteral("application title"), 27.75, true, true);
  lblCompanyName = MakeLabel(this, "lblCompanyName", {}, 6.75);
  lblVersion = MakeLabel(this, "lblVersion", QStringLiteral("version information"), 14.25);
  lblCopyright = MakeLabel(this, "lblCopyright", QStringLiteral("copyright information"), 8.25);
  lblTrademark = MakeLabel(this, "lblTrademark", QStringLiteral("trademark information"), 8.25);
  lblFileDescription = MakeLabel(this, "lblFileDescription", QStringLiteral("file description"), 8.25);
  auto* picture1 = new QWidget(this);
  picture1->setObjectName(QStringLiteral("Picture1"));
  lblUserName = MakeLabel(picture1, "lblUserName", QStringLiteral("user name"), 8.25);
  lblUserInfo = MakeLabel(picture1, "lblUserInfo", QStringLiteral("user information"), 8.25);
  lblPathEXE = MakeLabel(this, "lblPathEXE", QStringLiteral("path and exe information"), 8.25, true);
  lblPathEXE->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblWarning = MakeLabel(this, "lblWarning", QStringLiteral("warning message"), 8.25);
  lblWarning->setWordWrap(true);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
  cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));

  auto* users = new QVBoxLayout(picture1);
  users->setContentsMargins(0, 0, 0, 0);
  users->addWidget(lblUserName);
  users->addWidget(lblUserInfo);

  auto* head = new QGridLayout;
  head->addWidget(imgIcon, 0, 0, 3, 1, Qt::AlignTop);
  head->addWidget(lblTitle, 0, 1);
  head->addWidget(lblCompanyName, 1, 1);
  head->addWidget(lblVersion, 2, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdSysInfo);
  buttons->addStretch();
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(lblWarning, 1);
  bottom->addLayout(buttons);

  auto* all = new QVBoxLayout(this);
  all->addLayout(head);
  auto* divide0 = Divider(this, "linDivide0");
  all->addWidget(divide0);
  all->addWidget(lblCopyright);
  all->addWidget(lblTrademark);
  all->addWidget(lblFileDescription);
  all->addWidget(picture1);
  all->addWidget(lblPathEXE);
  all->addWidget(Divider(this, "linDivide1"));
  all->addLayout(bottom);

  connect(cmdOK, &QPushButton::clicked, this, &QDialog::hide);
  ConnectGuarded(cmdSysInfo, &QPushButton::clicked, this, prompter_, &AbSplash::LaunchSystemInfo);

  // The texts of the version information, set once.
  lblWarning->setText(QStringLiteral("generic warning information"));
  setWindowTitle(QStringLiteral("About ") + info.Title);
  lblTitle->setText(info.Title);
  lblCompanyName->setText(info.CompanyName.isEmpty() ? QString() : QStringLiteral("A product of ") + info.CompanyName);
  lblVersion->setText(QStringLiteral("Version %1.%2.%3 (%4-bit)")
                          .arg(info.Major)
                          .arg(info.Minor)
                          .arg(info.Revision)
                          .arg(int(sizeof(void*) * 8)));
  lblCopyright->setText(info.Copyright);
  lblTrademark->setText(info.Trademarks);
  lblFileDescription->setText(info.FileDescription);
  const QFileInfo exe(QCoreApplication::applicationFilePath());
  lblPathEXE->setText(exe.absolutePath() + QLatin1Char('/') + exe.completeBaseName() + QLatin1Char(' '));
  SetDesignSize(this, 6360, 4965);
  SetDialogBorder(this, Border::FixedSingle);
}

void AbSplash::Prepare(QWidget* parent, const QString& userName, const QString& userInfo) {
  if (parent) imgIcon->setPixmap(parent->windowIcon().pixmap(imgIcon->size()));
  cmdOK->setEnabled(true);
  cmdSysInfo->setEnabled(true);
  if (!userName.isEmpty()) {
    lblUserName->setText(userName);
    lblUserInfo->setText(userInfo);
  } else {
    lblUserName->setText(RegisteredUserName());
    lblUserInfo->setText(RegisteredCompanyName());
  }
  // A long user name widens the box.
  FixSize(this);
}

void AbSplash::About(QWidget* parent, const QString& userName, const QString& userInfo) {
  Prepare(parent, userName, userInfo);
  setModal(true);
  exec();
}

QString AbSplash::RegisteredUserName() { return QStringLiteral("USER INFORMATION NOT AVAILABLE"); }

QString AbSplash::RegisteredCompanyName() { return {}; }

void AbSplash::LaunchSystemInfo() {
  prompter_.message(QStringLiteral("System Information Is Unavailable At This Time"), windowTitle());
}

}  // namespace kw::gui::session
