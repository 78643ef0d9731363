#include "gui/reference/frm_climate_coeff.h"

#include "gui/reference/reference_forms.h"
#include "gui/session/form_helpers.h"

namespace kw::gui::reference {

FrmClimateCoeff::FrmClimateCoeff(session::Session& session, QWidget* parent) : QWidget(parent), session_(session) {
  setObjectName(QStringLiteral("FrmClimateCoeff"));
  setWindowTitle(QStringLiteral("Form1"));

  menuBar = MakeMenuBar(this);
  MnuFile = session::MakeMenu(menuBar, "MnuFile", QStringLiteral("File"));
  MnuExit = session::MakeAction(MnuFile, "MnuExit", QStringLiteral("Exit"));
  MnuHelp = AddHelpItem(menuBar, "MnuHelp");

  Command1 = MakeExitButton(session_, this, MnuExit);
  Frame1 = MakeLabelFrame(this, "Frame1", "Label1", QString(), Label1);
  TDBGrid1 = MakeModelGrid(session_, this, "TDBGrid1");

  QVBoxLayout* layout = LayOutUnderExit(this, menuBar, Command1);
  layout->addWidget(Frame1);
  layout->addWidget(TDBGrid1, 1);
  session::SetDesignSize(this, 9600, 6000);
}

void FrmClimateCoeff::Load() {
  session::BusyCursor busy;
  session::ScaleForm(this, session_.ScreenFontSize);
  session::SetGridDefaults(this);
  Label1->setText(QStringList{
      QStringLiteral("CLIMATE COEFFICIENTS"),
      QStringLiteral("Enter data that defines coefficients to be multiplied with temperature data during simulation."),
      QStringLiteral("The coefficient TODAY will be multiplied with todays temperature."),
      QStringLiteral("The coefficient YESTERDAY will be multiplied with yesterdays temperature."),
      QStringLiteral("The coefficient DAYBEFOREYESTERDAY will be multiplied with temperature from the day before "
                     "yesterday.")}
                      .join(QLatin1Char('\n')));
  // The user types the country of a new row: a row of another country is stored for that one.
  TDBGrid1->Bind(session_.MainConnection,
                 session::GridSource{QStringLiteral("CLIMATECOEFF"), {}, CountryRows(listed_.Country())});
}

}  // namespace kw::gui::reference
