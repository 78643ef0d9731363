/*
 * Shows the metered customer register of one analysis database in a grid and keeps the analysed
 * profile's recipe in settings_. Load opens the database, binds the grid, reads the recipe,
 * reapplies its stored selection, and swaps the case's calendar for the recipe's. RestoreCalendar
 * puts the case's calendar back once, on exit, close or destruction. Grid filter changes rewrite
 * the recipe's selection. Analysis asks its parameters through the host's shared dialog values and
 * keeps the run's recipe only when a profile is made. Exit stores a changed recipe. The commands
 * wait for loaded_ and are disabled while the session is busy.
 */
#include "gui/analysis/frm_analyse_scust.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <cmath>

#include "analysis/analysis_window.h"
#include "analysis/model_diff.h"
#include "analysis/selection_filter.h"
#include "analysis/statistical_addition.h"
#include "analysis/total_demand.h"
#include "gui/analysis/analysis_host.h"
#include "gui/common/frm_graph.h"
#include "gui/common/frm_spreadsheet.h"
#include "gui/metered/metered_host.h"
#include "gui/session/form_helpers.h"
#include "gui/session/frm_startup.h"
#include "gui/session/guarded.h"
#include "model/analysis_settings.h"
#include "session/current_case.h"
#include "session/dates.h"
#include "session/metered_writers.h"
#include "session/open_database.h"
#include "session/text.h"

namespace kw::gui::analysis {

namespace an = kw::analysis;

namespace {

QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

// AdjustToContents lets the season and daytype boxes widen to their entries when the form is
// scaled.
QComboBox* NamedCombo(QWidget* parent, const char* name) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return combo;
}

// The current database path is appended to this question when the user changes the database.
const QString kChangeQuestion =
    QStringLiteral(" Note: Changes to the structure of the database") +
    QStringLiteral(" can lead to problems when the program tries to read from e.g. an non existing") +
    QStringLiteral(" column. Data can be copied from one database to an other by e.g. starting two ") +
    QStringLiteral(" versions of the program simultaneously. Thereafter you can copy and paste data") +
    QStringLiteral(" into the new database.") + QStringLiteral(" Name of current database file is:");

// These two texts are passed to ProfileStillStored as what was not done, for its message.
const QString kAnalysisNotRun = QStringLiteral("The analysis is not run.");
const QString kSettingsNotStored = QStringLiteral("Its analysis settings are not stored.");

}  // namespace

FrmAnalyseSCust::FrmAnalyseSCust(session::Session& session, AnalysisHost& host, QWidget* parent)
    : QWidget(parent), session_(session), host_(host), openedOn_(session) {
  setObjectName(QStringLiteral("FrmAnalyseSCust"));
  setWindowTitle(QStringLiteral("Form1"));
  setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 8.25));
  // Every dialog this window asks goes through the host, so its values are the host's and persist
  // from one opening to the next.
  AskParameters = [this](an::AnalyseDialogValues& v) { host_.AskParameters(session_, v); };

  menuBar = new QMenuBar(this);
  MnuFile = session::MakeMenu(menuBar, "MnuFile", QStringLiteral("File"));
  MnuPrint = session::MakeAction(MnuFile, "MnuPrint", QStringLiteral("Print"));
  MnuChangeDatabase = session::MakeAction(MnuFile, "MnuChangeDatabase", QStringLiteral("Change Database"));
  MnuExit = session::MakeAction(MnuFile, "MnuExit", QStringLiteral("Exit"));
  MnuEdit = session::MakeMenu(menuBar, "MnuEdit", QStringLiteral("Edit"));
  MnuCopy = session::MakeAction(MnuEdit, "MnuCopy", QStringLiteral("Copy"));
  MnuWindow = session::MakeMenu(menuBar, "MnuWindow", QStringLiteral("Window"));
  MnuHelp = menuBar->addAction(QStringLiteral("Help"));
  MnuHelp->setObjectName(QStringLiteral("MnuHelp"));
  // No help file exists on this platform.
  MnuHelp->setEnabled(false);

  Command1 = session::MakeButton(this, "Command1", QStringLiteral("Exit"));
  Command5 = session::MakeButton(this, "Command5", QStringLiteral("Analysis"));
  Command7 = session::MakeButton(this, "Command7", QStringLiteral("Find Total Demand"));
  CmdDifferanseAnalyse = session::MakeButton(this, "CmdDifferanseAnalyse", QStringLiteral("Analyse Differences"));
  Command2 = session::MakeButton(this, "Command2", QStringLiteral("Select"));
  Command4 = session::MakeButton(this, "Command4", QStringLiteral("Single customers"));
  Command3 = session::MakeButton(this, "Command3", QStringLiteral("Deselect"));
  Command6 = session::MakeButton(this, "Command6", QStringLiteral("SQL"));
  // The design hides these commands.
  for (QPushButton* hidden : {Command7, CmdDifferanseAnalyse, Command2, Command4, Command3, Command6})
    hidden->setVisible(false);

  Frame1 = session::MakeFrame(this, "Frame1", QString());
  Label1 = NamedLabel(Frame1, "Label1", QString());
  Label1->setWordWrap(true);
  (new QVBoxLayout(Frame1))->addWidget(Label1);

  Frame2 = session::MakeFrame(this, "Frame2", QString());
  Check1 = new QCheckBox(QStringLiteral("Show data"), Frame2);
  Check1->setObjectName(QStringLiteral("Check1"));
  Label2 = NamedLabel(Frame2, "Label2", QStringLiteral("Show season"));
  Combo1 = NamedCombo(Frame2, "Combo1");
  Label3 = NamedLabel(Frame2, "Label3", QStringLiteral("Show daytype"));
  Combo2 = NamedCombo(Frame2, "Combo2");
  auto* show = new QHBoxLayout(Frame2);
  show->addWidget(Check1);
  show->addWidget(Label2);
  show->addWidget(Combo1);
  show->addWidget(Label3);
  show->addWidget(Combo2);
  show->addStretch(1);

  TDBGrid2 = new session::DataGrid(session_.prompter(), this);
  TDBGrid2->setObjectName(QStringLiteral("TDBGrid2"));
  TDBGrid2->SetAutoFilter(false);
  TDBGrid2->SetFilterRule(session::FilterRule::WildcardsOrExact);
  // The grid's own copy command runs Copy, so the grid and the Edit menu put the same text on the
  // clipboard.
  TDBGrid2->SetCopyCommand([this] { Copy(); });

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Command1, Command5, Command7, CmdDifferanseAnalyse, Command2, Command4, Command3, Command6})
    buttons->addWidget(b);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addLayout(buttons);
  layout->addWidget(Frame1);
  layout->addWidget(Frame2);
  layout->addWidget(TDBGrid2, 1);
  // It ends 1000 twips above the frame's bottom.
  session::FitToFrameOnActivation(this, 1000);

  session::ConnectGuarded(Command1, &QPushButton::clicked, this, session_, &FrmAnalyseSCust::ExitWindow);
  session::ConnectGuarded(Command5, &QPushButton::clicked, this, session_, &FrmAnalyseSCust::Analysis);
  session::ConnectGuarded(Command7, &QPushButton::clicked, this, session_, &FrmAnalyseSCust::FindTotalDemand);
  session::ConnectGuarded(CmdDifferanseAnalyse, &QPushButton::clicked, this, session_,
                          &FrmAnalyseSCust::AnalyseDifferences);
  session::ConnectGuarded(Command2, &QPushButton::clicked, this, session_, &FrmAnalyseSCust::Select);
  session::ConnectGuarded(Command4, &QPushButton::clicked, this, session_, &FrmAnalyseSCust::SingleCustomers);
  session::ConnectGuarded(MnuExit, &QAction::triggered, this, session_, &FrmAnalyseSCust::MenuExit);
  session::ConnectGuarded(MnuChangeDatabase, &QAction::triggered, this, session_, &FrmAnalyseSCust::ChangeDatabase);
  session::ConnectGuarded(MnuCopy, &QAction::triggered, this, session_, &FrmAnalyseSCust::Copy);
  session::ConnectGuarded(MnuPrint, &QAction::triggered, this, session_, &FrmAnalyseSCust::Print);
  session::ConnectGuarded(TDBGrid2, &session::DataGrid::FilterChange, this, session_, &FrmAnalyseSCust::FilterChange);
  connect(MnuWindow, &QMenu::aboutToShow, this, [this] { session::FillWindowMenu(MnuWindow, this); });
  // Commands are re-enabled or disabled whenever the session's busy state changes, as well as once
  // at construction.
  connect(&session_.Busy, &session::BusyState::BusyChanged, this, &FrmAnalyseSCust::UpdateCommands);
  UpdateCommands();
}

FrmAnalyseSCust::~FrmAnalyseSCust() { RestoreCalendar(); }

// Analysis, Find Total Demand and Analyse Differences need a completed Load and a free session.
// Exit, Select, Change Database and the Exit menu item need only a free session.
void FrmAnalyseSCust::UpdateCommands() {
  const bool free = !session_.Busy.IsBusy();
  for (QPushButton* b : {Command5, Command7, CmdDifferanseAnalyse}) b->setEnabled(loaded_ && free);
  for (QWidget* w : std::initializer_list<QWidget*>{Command1, Command2}) w->setEnabled(free);
  MnuChangeDatabase->setEnabled(free);
  MnuExit->setEnabled(free);
}

void FrmAnalyseSCust::ShowTexts() {
  // The caption, label and Single customers text come from the profile and the database path, so
  // they are redone after each opening or database change.
  const an::AnalysisWindowTexts t = an::WindowTexts(profile_, LdbMeteredLoad);
  setWindowTitle(t.Caption);
  Command4->setText(t.SingleCustomersCaption);
  Label1->setText(t.Label);
}

bool FrmAnalyseSCust::BindGrid() {
  session::GridSource source{QStringLiteral("SINGLECUSTINFO"), {}, {}, {{QStringLiteral("SINGLECUSTID")}}};
  try {
    // Bind returning false, or throwing, ends this and makes the caller stop before anything is
    // read into the grid.
    if (!TDBGrid2->Bind(metered_, source)) return false;
  } catch (const session::DbError& e) {
    session_.prompter().message(kw::session::FailureText(e, e.description()));
    return false;
  }
  // The columns that tell the customers apart show whole.
  TDBGrid2->SetWholeTextColumns({QStringLiteral("SINGLECUSTID"), QStringLiteral("ALIAS"), QStringLiteral("NAME"),
                                 QStringLiteral("EAN"), QStringLiteral("KUNDENR")});
  // The register is shown in the grid's group view, with its filter bar.
  TDBGrid2->SetGroupView(true, QStringLiteral("customers"));
  TDBGrid2->SetFilterBarVisible(true);
  // A fresh binding shows no filter texts, so the last shown filter is cleared with it.
  shownFilter_.clear();
  return true;
}

void FrmAnalyseSCust::FillLists() {
  // Each list is refilled from scratch and only the first column of each row is shown. If another
  // program holds the file, the list is emptied and the error rethrown to the caller of FillLists.
  // Any other failure keeps the rows read before it.
  auto fill = [this](QComboBox* combo, const QString& sql, const QVariantList& values) {
    combo->clear();
    try {
      QSqlQuery q = session_.MainConnection.query(sql, values);
      while (q.next()) combo->addItem(session::TextOf(q.value(0)));
    } catch (const session::DbError& e) {
      // A file another program holds is told; the list offers nothing read from it.
      if (kw::session::InUseByAnotherProgram(e)) {
        combo->clear();
        throw;
      }
      // The list stays as far as it was read.
    }
    // The first entry is selected, or none when the list is empty.
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
  };
  // Seasons depend on the country and the current calendar, while daytypes depend on the country
  // only. Both ids are trimmed before they are bound.
  const QString country = session::TrimBlanks(session_.Case.CurrentCountryId);
  fill(Combo1,
       QStringLiteral("SELECT SEASONID, NAME FROM SEASONDEF WHERE COUNTRYID = ? AND CALID = ? ORDER BY SEASONID"),
       {country, session::TrimBlanks(session_.Case.CurrentCalendarId)});
  fill(Combo2, QStringLiteral("SELECT DAYTYPEID, NAME FROM DAYTYPEDEF WHERE COUNTRYID = ? ORDER BY DAYTYPEID"),
       {country});
}

void FrmAnalyseSCust::Load() {
  setWindowIcon(host_.Frame().windowIcon());
  Check1->setChecked(false);
  profile_ = an::SelectedProfile(session_, AnalyseCustomerData);
  // Opened and Usable are separate outcomes. The texts follow the file that was opened even when
  // it cannot be used, and the rest of Load runs only on a usable one.
  const an::MeteredOpening opened = an::OpenAnalysisDatabase(session_, LdbMeteredLoad, metered_, false);
  if (opened.Opened) ShowTexts();
  if (!opened.Usable) return;
  const int intervals = session_.Case.IntervalsPerDay;
  // The interval length in minutes, rounded. For example, 96 intervals give 24 / 96 × 60 = 15, and
  // 7 give 205.71, which becomes 206. The guard keeps a zero count from dividing.
  if (intervals > 0) session_.Case.IntegrationMinutes = static_cast<int>(std::nearbyint(24.0 / intervals * 60));
  if (!BindGrid()) return;
  // The lists first, so that the scaling fits the boxes to their entries.
  FillLists();
  session::SetGridDefaults(this);
  Label1->setFont(session::DesignFont(QStringLiteral("MS Sans Serif"), 12));
  session::ScaleForm(this, session_.ScreenFontSize);
  // A recipe that cannot be read leaves the window without one: its commands wait for a new
  // opening rather than store defaults over it.
  try {
    settings_ = model::ReadProfileAnalysisSettings(session_, profile_.CustomerId, profile_.TariffId, profile_.EndUseId,
                                                   profile_.CustomerMode);
    // storedAtLoad_ decides later whether a missing profile was removed or had never been stored.
    storedAtLoad_ = an::ProfileStored(session_, profile_);
  } catch (const session::DbError& e) {
    session_.prompter().message(kw::session::FailureText(e, e.description()));
    return;
  }
  // The stored selection is applied before loaded_ is set, so the grid opens on the customers the
  // recipe names.
  ApplySavedFilter(settings_.SqlStmt);
  // The case's calendar id and the whole case are saved before the recipe's calendar replaces it.
  // calendarTaken_ tells RestoreCalendar there is something to put back. loaded_ is set last, so
  // the commands are enabled only after everything has been read.
  savedCalendarId_ = session_.Case.CurrentCalendarId;
  caseAtLoad_ = session_.Case;
  session_.Case.CurrentCalendarId = settings_.Calendar;
  calendarTaken_ = true;
  loaded_ = true;
  UpdateCommands();
}

void FrmAnalyseSCust::ApplySavedFilter(const QString& stored) {
  QStringList columns;
  for (int c = 0; c < TDBGrid2->ColumnCount(); ++c) columns << TDBGrid2->DataField(c);
  // The grid's field names are passed so that the stored selection can be split into cells per
  // column.
  const an::SavedFilter saved = an::ApplySavedFilter(stored, columns);
  if (!saved.ok()) {
    // The selection stays as stored, so that no analysis runs on more customers than it names.
    session_.prompter().message(saved.Error);
    settings_.SqlStmt = stored;
    return;
  }
  // All filter texts are cleared first, so that columns the stored selection does not name show
  // none. Cells whose field is not a grid column are skipped.
  for (int c = 0; c < TDBGrid2->ColumnCount(); ++c) TDBGrid2->SetFilterText(c, QString());
  for (const an::SelectionCell& cell : saved.Cells) {
    const int column = TDBGrid2->ColumnIndex(cell.Field);
    if (column >= 0) TDBGrid2->SetFilterText(column, cell.Text);
  }
  // FilterChange rebinds the grid and rebuilds settings_.SqlStmt from the texts just set.
  FilterChange();
}

void FrmAnalyseSCust::FilterChange() {
  // With no table bound there is nothing to filter, and the recipe's selection is left alone.
  if (!TDBGrid2->Table()) return;
  std::vector<an::SelectionCell> cells;
  QStringList texts;
  for (int c = 0; c < TDBGrid2->ColumnCount(); ++c) {
    texts << TDBGrid2->FilterText(c);
    const QString field = TDBGrid2->DataField(c);
    // Every column adds its text, so texts stays aligned with column indexes for shownFilter_.
    // Only columns with a field become selection cells.
    if (!field.isEmpty()) cells.push_back({field, texts.back()});
  }
  // Customers that cannot be read are no selection: the grid, its filter and the recipe's
  // selection stay as they were, and the failure is told once.
  const auto keepShown = [this] {
    // shownFilter_.value gives an empty text for a column beyond the saved list, for example after
    // a binding with more columns.
    for (int c = 0; c < TDBGrid2->ColumnCount(); ++c) TDBGrid2->SetFilterText(c, shownFilter_.value(c));
  };
  try {
    if (!TDBGrid2->RebindThrough(an::SelectionWhere(cells))) {
      keepShown();
      return;
    }
  } catch (const session::DbError& e) {
    session_.prompter().message(kw::session::FailureText(e, session::kProgramTitle + QStringLiteral(":\n") + e.description()));
    keepShown();
    return;
  }
  // The shown filter and the recipe's selection change only after the grid has rebound through the
  // new selection.
  shownFilter_ = texts;
  settings_.SqlStmt = an::BuildFilterText(cells);
}

// The host's shared values are refilled from the recipe before each dialog that depends on the
// recipe.
an::AnalyseDialogValues& FrmAnalyseSCust::PrepareDialog() {
  an::AnalyseDialogValues& v = host_.DialogValues();
  an::FillDialogFromRecipe(settings_, v);
  return v;
}

FrmAnalyseSCust::ProfileCheck FrmAnalyseSCust::ProfileStillStored(const QString& notDone) {
  // An end use without its link when the window opened gets its name row with the recipe, as the
  // end-use window gives a new link its name row.
  if (!storedAtLoad_ && !profile_.CustomerMode) return ProfileCheck::Stored;
  // There are three outcomes. Stored lets the command go on. Unread means the check itself failed
  // and its message was shown. Gone means the profile is missing, with a message that differs by
  // whether it was stored at load.
  try {
    if (an::ProfileStored(session_, profile_)) return ProfileCheck::Stored;
  } catch (const session::DbError& e) {
    session_.prompter().message(session::FailureText(e, e.description()));
    return ProfileCheck::Unread;
  }
  session_.prompter().message(storedAtLoad_ ? an::ProfileGoneMessage(profile_, notDone)
                                            : an::ProfileNotStoredMessage(profile_, notDone));
  return ProfileCheck::Gone;
}

QString FrmAnalyseSCust::DatabaseText() const {
  return model::RecipeDatabaseText(session_, settings_.Database, LdbMeteredLoad);
}

bool FrmAnalyseSCust::SaveSettings() {
  // Nothing is written once the main database this window opened on is no longer open.
  if (!openedOn_.MainStillOpen(session_)) return false;
  try {
    model::WriteProfileAnalysisSettings(session_, profile_.CustomerId, profile_.TariffId, profile_.EndUseId,
                                        profile_.CustomerMode, settings_, profile_.CountryId);
  } catch (const session::DbError& e) {
    // A store refused, or one that cannot even find the row because another program holds the
    // file, is said; any other failure to store the settings passes without a message.
    if (!dynamic_cast<const session::ChangeRefused*>(&e) && !session::InUseByAnotherProgram(e)) return true;
    // Only a refused store or a file held by another program reaches this point. Both show their
    // message and return false, which stops the caller.
    session_.prompter().message(kw::session::FailureText(e, e.description()));
    return false;
  }
  return true;
}

// The stored recipe is read again and written only when it differs from settings_. A failed read
// shows its message and returns false, which keeps the window open.
bool FrmAnalyseSCust::StoreChangedSettings() {
  try {
    const session::StoredAnalysisSettings stored =
        model::ReadProfileAnalysisSettings(session_, profile_.CustomerId, profile_.TariffId, profile_.EndUseId,
                                           profile_.CustomerMode, {}, 0, profile_.CountryId);
    if (model::SameRecipe(stored, settings_)) return true;
  } catch (const session::DbError& e) {
    session_.prompter().message(kw::session::FailureText(e, e.description()));
    return false;
  }
  return SaveSettings();
}

void FrmAnalyseSCust::Analysis() {
  // A second press while the analysis runs, or a press after the main database closed, does
  // nothing.
  if (!loaded_ || session_.Busy.IsBusy() || !openedOn_.MainStillOpen(session_)) return;
  // The analysis stores the profile and the recipe of the type the window names, in its country.
  if (ProfileStillStored(kAnalysisNotRun) != ProfileCheck::Stored) return;
  if (const std::optional<QString> other = an::OtherCountryMessage(session_, profile_)) {
    session_.prompter().message(*other);
    return;
  }
  session::CloseGraphWindows(session_.prompter());
  if (!an::ReadCaseForAnalysis(session_)) return;
  // Season and daytype are taken only when Show data is ticked. Otherwise the values from an
  // earlier run stay.
  if (Check1->isChecked()) {
    showSeasonId_ = Combo1->currentText();
    showDaytypeId_ = Combo2->currentText();
  }
  an::AnalyseDialogValues& v = PrepareDialog();
  // The analysis dialog offers the calendar list with the recipe's calendar, unlike the
  // total-demand and difference dialogs.
  v.Calendar = settings_.Calendar;
  v.UsesCalendar = true;
  AskParameters(v);
  if (v.Status == an::kDialogCancelled) return;
  // The answers make this run's recipe, which the window keeps only with the profile it makes.
  session::StoredAnalysisSettings recipe = settings_;
  an::TakeDialogAnswers(v, recipe);
  const an::AnalysisPeriod period =
      an::PeriodOf(an::AbaOf(v), v.SelectedDate, v.NumberOfDays, QDate::currentDate(), an::PeriodUse::Analysis);
  recipe.ABA = period.ABA;
  recipe.Date = period.Date;
  recipe.Calendar = v.Calendar;
  recipe.Database = DatabaseText();
  // The case runs on the chosen calendar during the analysis. The else branch below puts back the
  // recipe's calendar when no recipe is kept.
  session_.Case.CurrentCalendarId = v.Calendar;

  an::AnalysisRequest r = an::RecipeRequest(recipe, period, profile_);
  r.ShowData = Check1->isChecked();
  r.ShowSeasonId = showSeasonId_;
  r.ShowDaytypeId = showDaytypeId_;
  r.ShowResults = true;
  // The recipe goes with the profile it makes, in its transaction: a run that makes none (said
  // why), that a read stops or whose store the database refuses stores neither.
  r.Recipe = recipe;
  an::AnalysisOutcome out;
  {
    session::BusyCursor busy;
    out = an::AnalyseMeteredLoad(session_, metered_, r);
  }
  // Even a completed run with Show data ticked leaves settings_ as it was. A kept recipe takes its
  // customer count from the run.
  if (out.Status == an::kAnalysisDone && !r.ShowData) {
    settings_ = recipe;
    settings_.NoOfCustomers = out.NoOfCustomers;
  } else {
    // No profile made, no recipe: the window's stays, its calendar with it.
    session_.Case.CurrentCalendarId = settings_.Calendar;
  }
  // Graphs and the report are shown whatever the status, as far as the outcome carries them.
  for (common::GraphRequest& g : out.Graphs) common::FrmGraph::Show(session_, std::move(g), &host_.Frame());
  if (out.ShowReport) common::SpreadsheetHost::Of(host_.Frame()).ShowTable(session_, out.ReportText);
}

// Exit, close and the destructor all call this, and calendarTaken_ makes it act once. The saved
// calendar returns only while the same main database is open and the same case is current.
void FrmAnalyseSCust::RestoreCalendar() {
  if (!calendarTaken_) return;
  // A case made current meanwhile (or another file's) came with its own calendar.
  if (openedOn_.IsOpenIn(session_.MainConnection) && session::SameCaseId(caseAtLoad_, session_.Case))
    session_.Case.CurrentCalendarId = savedCalendarId_;
  calendarTaken_ = false;
}

void FrmAnalyseSCust::ExitWindow() {
  if (loaded_) {
    if (openedOn_.MainStillOpen(session_)) {
      // The recipe records the current database before its check and store.
      settings_.Database = DatabaseText();
      // A recipe that could not be read or stored (said) leaves the window open, to be left again.
      const ProfileCheck check = ProfileStillStored(kSettingsNotStored);
      if (check == ProfileCheck::Unread) return;
      // A profile that is missing goes on to close without storing. Unread, or a store that fails
      // with a message, keeps the window open.
      if (check == ProfileCheck::Stored && !StoreChangedSettings()) return;
    }
    // The file stays the one of its kind: an end-use file never becomes the metered-data window's.
    (profile_.CustomerMode ? session_.MeteredLoadDbPath : session_.EndUseMeteredLoadDbPath) = LdbMeteredLoad;
  }
  session::CloseGraphWindows(session_.prompter());
  RestoreCalendar();
  session::CloseDocumentWindow(this);
}

// This closes without storing the recipe or the path. The calendar is still restored by closeEvent
// or the destructor.
void FrmAnalyseSCust::MenuExit() {
  session::CloseGraphWindows(session_.prompter());
  session::CloseDocumentWindow(this);
}

void FrmAnalyseSCust::closeEvent(QCloseEvent* event) {
  // The analysis reads the metered database while it lets events run.
  if (session_.Busy.IsBusy() && !session_.Ending()) {
    event->ignore();
    return;
  }
  RestoreCalendar();
  // The metered database is closed with the window, after the calendar is put back.
  metered_.close();
  QWidget::closeEvent(event);
}

void FrmAnalyseSCust::ChangeDatabase() {
  // The change is stored in the recipe: refused before the database is left.
  if (loaded_ && (!openedOn_.MainStillOpen(session_) || ProfileStillStored(kSettingsNotStored) != ProfileCheck::Stored))
    return;
  if (session_.prompter().ask(kChangeQuestion + LdbMeteredLoad, session::Buttons::OkCancel,
                              QStringLiteral("Select new single load database")) != session::Button::Ok)
    return;
  // The previous path and alias flag are kept so that reopenPrevious can return the window to the
  // previous database whenever the new one is not taken.
  const QString previous = LdbMeteredLoad;
  const bool previousAlias = metered_.UsesAlias;
  auto reopenPrevious = [&] {
    LdbMeteredLoad = previous;
    QString path = previous;
    try {
      // OpenDatabase may change path. The window takes the path it returns, with the old alias
      // flag, and a failure leaves the window with no database.
      if (kw::session::OpenDatabase(session_, path, metered_)) {
        metered_.Path = path;
        metered_.UsesAlias = previousAlias;
      }
    } catch (const session::DbError&) {
      // The window stays without a database.
    }
  };
  try {
    metered_.close();
    // The new database is looked for with this pattern, replacing the previous path.
    LdbMeteredLoad = QStringLiteral("Single*.db");
    const an::MeteredOpening opened = an::OpenAnalysisDatabase(session_, LdbMeteredLoad, metered_, true);
    if (!opened.Opened) {
      reopenPrevious();
      return;
    }
    // A database that opens but cannot be used is closed again. The previous one is reopened and
    // the window closes.
    if (!opened.Usable) {
      metered_.close();
      reopenPrevious();
      session::CloseDocumentWindow(this);
      return;
    }
    session::FrmStartup::Maximize(this);
    ShowTexts();
    (profile_.CustomerMode ? session_.MeteredLoadDbPath : session_.EndUseMeteredLoadDbPath) = LdbMeteredLoad;
    if (!BindGrid()) return;
    // The selection applies to the new register as it did to the old one.
    ApplySavedFilter(settings_.SqlStmt);
    // The recipe records the new database only once a recipe has been loaded.
    if (loaded_) {
      settings_.Database = DatabaseText();
      SaveSettings();
    }
  } catch (const std::exception&) {
    // The command ends without a message.
  }
}

void FrmAnalyseSCust::Copy() {
  session::BusyCursor busy;
  session::CopyGridToClipboard(*TDBGrid2, false, false, true, true);
}

void FrmAnalyseSCust::Print() {
  session::GridPrintSettings& p = TDBGrid2->PrintSettings();
  // The printed header is a blank line, the program name with today's date in the locale's short
  // form, and another blank line.
  p.headerLines = {
      QString(),
      QStringLiteral("Output from Kwentra at: ") + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat),
      QString()};
  p.landscapeWhenWider = true;
  TDBGrid2->Print();
}

// Adds the grid's selected rows to the profile's customer class. An empty, trimmed tariff takes
// every selected row; otherwise only rows whose trimmed TARIFFID equals it. For example, with
// "T1", a selected row of tariff "T2" is skipped. Cancelling the prompt adds nothing.
void FrmAnalyseSCust::Select() {
  const std::optional<QString> answer = session_.prompter().input(
      QStringLiteral("Select customers with a certain tariff. (To select all customers, clear the tariff field)"),
      QStringLiteral("Select customers with tariffid."), QString());
  if (!answer) return;
  const QString tariff = session::TrimBlanks(*answer);
  for (const int row : TDBGrid2->SelBookmarks()) {
    const QString rowTariff = session::TextOf(TDBGrid2->Value(row, QStringLiteral("TARIFFID")));
    if (!tariff.isEmpty() && tariff != session::TrimBlanks(rowTariff)) continue;
    // The alias is read only from a database that uses aliases, and 0 is passed otherwise. The end
    // use is passed only in end-use mode.
    const int alias = metered_.UsesAlias ? TDBGrid2->Value(row, QStringLiteral("ALIAS")).toInt() : 0;
    const QString enduse =
        profile_.CustomerMode ? QString() : session::TextOf(TDBGrid2->Value(row, QStringLiteral("ENDUSEID")));
    kw::session::AddSingleCustClass(metered_, profile_.CustomerId, profile_.TariffId,
                                    session::TextOf(TDBGrid2->Value(row, QStringLiteral("SINGLECUSTID"))), alias,
                                    session::TextOf(TDBGrid2->Value(row, QStringLiteral("NAME"))), enduse);
  }
  // Events are let through once, after all the rows have been added.
  session_.prompter().yield();
}

void FrmAnalyseSCust::SingleCustomers() {
  session::CloseGraphWindows(session_.prompter());
  metered::MeteredHost::Of(host_.Frame()).ShowSingleCust(session_);
}

void FrmAnalyseSCust::FindTotalDemand() {
  if (!loaded_ || session_.Busy.IsBusy() || !openedOn_.MainStillOpen(session_)) return;
  // The sum's period and options are its own: the recipe stays the one of the stored profile.
  an::AnalyseDialogValues& v = PrepareDialog();
  // The dialog shows only the current calendar and does not read the list. The sum uses the
  // recipe's selection and never changes settings_.
  v.UsesCalendar = false;
  AskParameters(v);
  if (v.Status == an::kDialogCancelled) return;
  const an::AnalysisPeriod period =
      an::PeriodOf(an::AbaOf(v), v.SelectedDate, v.NumberOfDays, QDate::currentDate(), an::PeriodUse::TotalDemand);
  an::TotalDemand sum;
  {
    session::BusyCursor busy;
    sum = an::FindTotalDemand(session_, metered_, settings_.SqlStmt, period.First, period.Last);
  }
  // A sum that fails shows neither its message nor its graph.
  if (!sum.Ok) return;
  session_.prompter().message(sum.Message);
  common::FrmGraph::Show(session_, std::move(sum.Graph), &host_.Frame());
}

void FrmAnalyseSCust::AnalyseDifferences() {
  // Before Load this still closes the graphs, and MakeModelDiff then does nothing.
  if (loaded_ && !openedOn_.MainStillOpen(session_)) return;
  session::CloseGraphWindows(session_.prompter());
  if (Check1->isChecked()) {
    showSeasonId_ = Combo1->currentText();
    showDaytypeId_ = Combo2->currentText();
  }
  bool showData = Check1->isChecked();
  MakeModelDiff(showData, true);
}

void FrmAnalyseSCust::MakeModelDiff(bool& showData, bool removeEstimated) {
  // showData is always reset to false, whether or not the comparison runs.
  showData = false;
  if (!loaded_ || session_.Busy.IsBusy() || !openedOn_.MainStillOpen(session_)) return;
  const QDate today = QDate::currentDate();
  an::AnalyseDialogValues& v = host_.DialogValues();
  // These fixed values overwrite the host's shared ones: quality check "Day demand > 0", no
  // normalisation, a range from 20 years before today to 20 years and a day after, 365 days, and
  // no period or day-count choice.
  v.QualityCheck = 1;
  v.Normalise = false;
  v.SetStartDate(today.addYears(-20));
  v.SelectedDate = today;
  v.EndDate = today.addYears(20).addDays(1);
  v.MsgText = QStringLiteral("Indicate date where new equipment was installed:");
  v.ShowBeforeAfter = false;
  v.ShowNumberOfDays = false;
  v.NumberOfDays = 365;
  v.UsesCalendar = false;
  // The comparison needs a dividing date: the dialog opens on a dated period.
  v.ABA = an::kPeriodAfter;
  AskParameters(v);
  // The comparison needs a real dividing date. An invalid date or the program's zero date ends it,
  // just as Cancel does.
  if (v.Status == an::kDialogCancelled || !v.SelectedDate.isValid() || v.SelectedDate == kw::session::ZeroDate) return;
  an::ModelDiffRequest r;
  r.CustomerId = profile_.CustomerId;
  r.TariffId = profile_.TariffId;
  r.DividingDate = v.SelectedDate;
  r.Today = today;
  r.QualityCheck = v.QualityCheck;
  r.CustomerFilter = settings_.SqlStmt;
  // Climate correction comes from the recipe, not from the dialog's check box. Estimated days are
  // removed whenever removeEstimated is true.
  r.ClimateCorr = settings_.ClimateCorr;
  r.RemoveEstimatedDays = removeEstimated;
  an::ModelDiffOutcome out;
  {
    session::BusyCursor busy;
    out = an::MakeModelDiff(session_, metered_, r);
  }
  // A comparison that fails shows no table.
  if (!out.Ok) return;
  common::SpreadsheetHost::Of(host_.Frame()).ShowTable(session_, out.ReportText);
}

}  // namespace kw::gui::analysis
