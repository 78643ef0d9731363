#pragma once
// The time-series import dialog: the files to import and the values an import applies to every
// day it writes. The caller sets the parameters, shows the dialog modally and reads `Status`;
// Ok stores the boxes' values into the parameters, Cancel and the close box set Status 1.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/layer_names.h"
#include "metered/time_series.h"
#include "session/session.h"

namespace kw::gui::metered {

class FrmTimeSeriesDialog : public QDialog {
  Q_OBJECT
 public:
  // Prepares the dialog from `p`: the lists from the register of the metered database `metered`,
  // the rows the parameters ask for, the file name and the heading.
  FrmTimeSeriesDialog(session::Session& session, const session::Connection& metered,
                      kw::metered::TimeSeriesParameters& p, QWidget* parent = nullptr);

  void SelectFile();       // "Select file"
  void Ok();               // "Ok"
  void reject() override;  // "Cancel", Escape and the close box
  // False when the lists it offers could not be read (the failure was told): the dialog is not
  // shown, so nothing is imported under a key the user was never offered.
  bool Prepared() const { return prepared_; }

  QPushButton* Command1;
  QPushButton* Command2;
  QLabel* Label2;
  QLabel* Label1;
  QLineEdit* Text2;
  QPushButton* Command3;
  QLabel* Label3;
  QComboBox* Combo4;
  QLabel* Label6;
  QLineEdit* Text1;
  QLabel* Label8;
  QComboBox* Combo3;
  QLabel* Label4;
  QComboBox* Combo5;
  QLabel* Label5;
  QComboBox* Combo1;
  QLabel* Label7;
  QComboBox* Combo2;

 private:
  void ShowFileNames();

  session::Session& session_;
  kw::metered::TimeSeriesParameters& p_;
  bool prepared_ = false;
};

}  // namespace kw::gui::metered
