#include "gui/casesetup/frm_central_network.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "casesetup/central_network.h"
#include "casesetup/row_values.h"
#include "gui/session/form_helpers.h"
#include "gui/session/frm_startup.h"
#include "gui/session/guarded.h"
#include "session/text.h"

namespace kw::gui::casesetup {

FrmCentralNetwork::FrmCentralNetwork(session::Session& session, session::FrmStartup& frame, QWidget* parent)
    : CaseTableWindow(session, frame, "FrmCentralNetwork", QStringLiteral("Central network"), parent) {
  menuBar->setVisible(false);
  Command1 = session::MakeButton(this, "Command1", QStringLiteral("Exit"));
  auto* top = new QHBoxLayout;
  top->addWidget(Command1, 0, Qt::AlignTop);
  top->addWidget(Frame2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(TDBGrid1, 1);
  session::SetDesignSize(this, 9000, 4500);
  session::ConnectGuarded(Command1, &QPushButton::clicked, this, session_, [this] { close(); });
}

void FrmCentralNetwork::Load() {
  setWindowIcon(frame_.windowIcon());
  const kw::session::CurrentCase& c = session_.Case;
  Label1->setText(kw::casesetup::CentralNetworkExplanatoryText(c.CurrentCaseId));
  try {
    session::ScaleForm(this, session_.ScreenFontSize);
    setWindowTitle(CaseCaption());
    const QString country = kw::session::TrimBlanks(c.CurrentCountryId);
    const QString caseId = kw::session::TrimBlanks(c.CurrentCaseId);
    BindGrid({QStringLiteral("CENTRALNETWORK"),
              {QStringLiteral("COUNTRYID"), QStringLiteral("CASEID"), QStringLiteral("POWERPRICEPR"),
               QStringLiteral("ENERGYPRICEPR"), QStringLiteral("REACTIVEPOWERPRICE"), QStringLiteral("COSPHI")},
              kw::session::Where().eq(QStringLiteral("COUNTRYID"), country).eq(QStringLiteral("CASEID"), caseId),
              {}});
    session::DataGrid& g = *TDBGrid1;
    for (int col = 2; col < g.ColumnCount(); ++col)
      g.SetCaption(col, kw::casesetup::CentralNetworkHeading(g.DataField(col), session_.LocalCurrency));
    g.SetColumnVisible(g.ColumnIndex(QStringLiteral("COUNTRYID")), false);
    g.SetColumnVisible(g.ColumnIndex(QStringLiteral("CASEID")), false);
    // The rows belong to the case that was current when the window opened.
    g.SetRowHook([country, caseId](session::GridRow& row) {
      kw::casesetup::SetIfEmpty(row.values, QStringLiteral("COUNTRYID"), country);
      kw::casesetup::SetIfEmpty(row.values, QStringLiteral("CASEID"), caseId);
      return true;
    });
    g.SetAllowAddNew(true);
  } catch (const std::exception& e) {
    session_.prompter().message(kw::session::FailureText(e, QStringLiteral("Error in Central network form: ") + QString::fromStdString(e.what())));
  }
}

}  // namespace kw::gui::casesetup
