/*
 * Shows the calendar tables of one country in eight DataGrids. The two season grids are bound to
 * the country and to the calendar chosen in Combo1; the six others are bound to the country alone.
 * Load fills the list and binds the grids, then has listed_ call ListCalendars again whenever the
 * current case changes. calendar_ and calendarShown_ record which calendar the season grids show,
 * and the list is put back to calendarShown_ whenever a choice cannot be acted on. Commands write
 * only while openedOn_ finds the main database still open, and Export, Import and New calendar are
 * disabled while the session is busy.
 */
#include "gui/reference/frm_calendar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPrinter>
#include <QVBoxLayout>

#include "gui/reference/reference_forms.h"
#include "gui/session/form_helpers.h"
#include "gui/session/guarded.h"
#include "model/calendar.h"
#include "reference/calendar_copy.h"
#include "reference/calendar_file.h"
#include "session/text.h"

namespace kw::gui::reference {

using session::DataGrid;
using session::GridRow;
using session::SortKey;

namespace {

// Column names shared by several tables; kCountry is hidden in every grid and filled into each new
// row.
const QString kCountry = QStringLiteral("COUNTRYID");
const QString kCalendar = QStringLiteral("CALID");
const QString kDaytype = QStringLiteral("DAYTYPEID");
const QString kSeason = QStringLiteral("SEASONID");

}  // namespace

FrmCalendar::FrmCalendar(session::Session& session, QWidget* parent)
    : QWidget(parent), session_(session), openedOn_(session) {
  setObjectName(QStringLiteral("FrmCalendar"));
  setWindowTitle(QStringLiteral("Calendar definition"));

  menuBar = MakeMenuBar(this);
  MnuFile = session::MakeMenu(menuBar, "MnuFile", QStringLiteral("File"));
  MnuExport = session::MakeAction(MnuFile, "MnuExport", QStringLiteral("Export"));
  MnuImport = session::MakeAction(MnuFile, "MnuImport", QStringLiteral("Import"));
  MnuPrint = session::MakeAction(MnuFile, "MnuPrint", QStringLiteral("Print"));
  MnuExit = session::MakeAction(MnuFile, "MnuExit", QStringLiteral("Exit"));
  MnuWindow = AddWindowMenu(menuBar, this);
  MnuHelp = AddHelpItem(menuBar, "MnuHelp");

  Command1 = MakeExitButton(session_, this, MnuExit);
  Label2 = new QLabel(QStringLiteral("Select calendar"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Combo1 = new QComboBox(this);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  Command2 = session::MakeButton(this, "Command2", QStringLiteral("New calendar"));
  Frame1 = MakeLabelFrame(this, "Frame1", "Label1",
                          QStringLiteral("This window is used to allocate season type and day type to days during "
                                         "week and year. ") +
                              QStringLiteral(" Total load and end-use load patterns for the different day types and "
                                             "season types used must be defined."),
                          Label1);

  BuildLayout();
  session::FitToFrameOnActivation(this);

  // Every command acts on the country and calendar the grids show.
  const auto on = [this](auto* sender, auto signal, auto handler) {
    session::ConnectCommand(sender, signal, this, session_, listed_, handler);
  };
  on(Command2, &QPushButton::clicked, &FrmCalendar::NewCalendar);
  on(MnuExport, &QAction::triggered, &FrmCalendar::Export);
  on(MnuImport, &QAction::triggered, &FrmCalendar::Import);
  on(MnuPrint, &QAction::triggered, &FrmCalendar::Print);
  // A choice is acted on only while listed_.Current() holds. Otherwise the list goes back to the
  // entry the grids show: a calendarShown_ of -1 clears the selection, and one past the list
  // leaves it as it is.
  connect(Combo1, &QComboBox::activated, this, [this](int index) {
    session::Guarded(session_, [&] {
      if (listed_.Current()) {
        SelectCalendar(index);
      } else if (calendarShown_ < Combo1->count()) {
        Combo1->setCurrentIndex(calendarShown_);
      }
    });
  });
  // A season or day type stored, changed or deleted shows at once in the lists of the grids that
  // choose from it.
  for (auto [grid, refresh] :
       {std::pair{TDBGrid5, &FrmCalendar::ReadSeasonList}, std::pair{TDBGRID6, &FrmCalendar::ReadDaytypeList}}) {
    session::ConnectGuarded(grid, &DataGrid::AfterInsert, this, session_, refresh);
    session::ConnectGuarded(grid, &DataGrid::AfterUpdate, this, session_, refresh);
    session::ConnectGuarded(grid, &DataGrid::AfterDelete, this, session_, refresh);
  }
  // Each change of the session's busy state enables or disables the commands again.
  connect(&session_.Busy, &kw::session::BusyState::BusyChanged, this, &FrmCalendar::UpdateCommands);
}

FrmCalendar::~FrmCalendar() = default;

void FrmCalendar::BuildLayout() {
  auto* top = new QHBoxLayout;
  top->addWidget(Command1);
  top->addSpacing(12);
  top->addWidget(Label2);
  top->addWidget(Combo1);
  top->addWidget(Command2);
  top->addStretch(1);

  auto* grids = new QGridLayout;
  // Each entry refers to the grid member itself, so the grid made for a frame ends up in that
  // member.
  const struct {
    const char* frame;
    const char* caption;
    const char* name;
    DataGrid*& grid;
  } frames[] = {{"Frame2", "Season Definition", "TDBGrid5", TDBGrid5},
                {"Frame3", "Month type allocation", "TDBGrid1", TDBGrid1},
                {"Frame4", "Day type definition", "TDBGRID6", TDBGRID6},
                {"Frame5", "Day type allocation during week", "TDBGrid2", TDBGrid2},
                {"Frame6", "Fixed holidays", "TDBGrid3", TDBGrid3},
                {"Frame7", "Moveable holidays", "TDBGrid4", TDBGrid4},
                {"Frame8", "Summer holiday", "TDBGrid7", TDBGrid7},
                {"Frame9", "Special dates", "TDBGrid8", TDBGrid8}};
  // Two columns of four frames, left before right.
  for (int i = 0; i < 8; ++i)
    grids->addWidget(MakeGridFrame(session_, this, frames[i].frame, QString::fromLatin1(frames[i].caption),
                                   frames[i].name, frames[i].grid),
                     i / 2, i % 2);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addLayout(top);
  layout->addWidget(Frame1);
  layout->addLayout(grids, 1);
}

void FrmCalendar::Load() {
  session::BusyCursor busy;
  session::ScaleForm(this, session_.ScreenFontSize);
  session::SetGridDefaults(this);
  ListCalendars(true);
  // Following a case lists again without load, so the case's calendar is never replaced by the
  // first one listed.
  listed_.Follow({TDBGrid5, TDBGrid1, TDBGRID6, TDBGrid2, TDBGrid3, TDBGrid4, TDBGrid7, TDBGrid8}, [this] {
    session::BusyCursor following;
    ListCalendars(false);
  });
  UpdateCommands();
}

void FrmCalendar::ListCalendars(bool load) {
  calendar_ = listed_.Calendar();
  // Cleared first, so until a calendar is shown the list has no entry to fall back on.
  calendarShown_ = -1;
  // The country grids go first because they do not depend on which calendar is shown.
  BindCountryGrids();
  const model::CalendarIdList list = model::ListCalendarIds(session_);
  Combo1->clear();
  Combo1->addItems(list.ids);
  // The list names the case's calendar also before it has seasons.
  Combo1->setPlaceholderText(calendar_);
  // The case's calendar is in the list at list.selected; it is shown without writing anything to
  // the case.
  if (list.listed) {
    Combo1->setCurrentIndex(list.selected);
    ShowCalendar(list.selected);
  } else if (load && !list.ids.isEmpty()) {
    // Opened on a calendar without seasons, the window makes the first one listed current.
    Combo1->setCurrentIndex(0);
    // Unlike ShowCalendar, this also makes the entry the case's calendar, provided the main
    // database is still open.
    SelectCalendar(0);
  } else {
    Combo1->setCurrentIndex(-1);
    // No entry is selected, yet the season grids are still bound to calendar_ as listed_ gave it.
    BindSeasonGrids();
  }
}

void FrmCalendar::BindGrid(DataGrid* grid, const QString& table, const QStringList& columns, std::vector<SortKey> order,
                           bool calendar) {
  const QString country = listed_.Country();
  // Copied so that the defaults and the row hook keep the country and calendar of this binding,
  // and rows typed after a later change still go under them.
  const QString calendarId = calendar_;
  session::Where rows = CountryRows(country);
  // The filter compares against the id trimmed of blanks, while the defaults and the hook below
  // use calendar_ as it stands.
  if (calendar) rows.eq(kCalendar, kw::session::TrimBlanks(calendarId));
  try {
    grid->Bind(session_.MainConnection, session::GridSource{table, columns, rows, std::move(order)});
  } catch (const session::DbError& e) {
    // A failed bind is reported and the rest is skipped, so the grid gets no hidden column,
    // defaults or hook.
    session_.prompter().message(kw::session::FailureText(e, e.description()));
    return;
  }
  grid->SetColumnVisible(grid->ColumnIndex(kCountry), false);
  FitColumnsToCaptions(grid);
  // The ids and names that tell seasons, day types and holidays apart show whole.
  grid->SetWholeTextColumns({kSeason, kDaytype, kCalendar, QStringLiteral("NAME")});
  QVariantMap defaults{{kCountry, country}};
  if (calendar) defaults.insert(kCalendar, calendarId);
  grid->SetInsertDefaults(defaults);
  // The hook fills the country (and calendar) into the row through FillEmpty and lets every row
  // through.
  grid->SetRowHook([country, calendarId, calendar](GridRow& row) {
    FillEmpty(row, kCountry, country);
    if (calendar) FillEmpty(row, kCalendar, calendarId);
    return true;
  });
}

void FrmCalendar::BindSeasonGrids() {
  BindGrid(TDBGrid5, QStringLiteral("SEASONDEF"), {kSeason, "NAME", kCalendar, "Default", kCountry}, {}, true);
  BindGrid(TDBGrid1, QStringLiteral("SEASON"), {"MONTHNO", kSeason, "NAME", kCalendar, kCountry}, {{"MONTHNO"}}, true);
  // The caption is set after binding, because ColumnIndex needs the bound columns, and the columns
  // are fitted again for the longer caption.
  TDBGrid1->SetCaption(TDBGrid1->ColumnIndex(QStringLiteral("MONTHNO")), QStringLiteral("MONTHNO/WEEKNO"));
  FitColumnsToCaptions(TDBGrid1);
  // Read after binding so the season column of TDBGrid1 exists to take the list.
  ReadSeasonList();
}

void FrmCalendar::BindCountryGrids() {
  BindGrid(TDBGRID6, QStringLiteral("DAYTYPEDEF"), {kDaytype, "NAME", "Default", kCountry}, {}, false);
  BindGrid(TDBGrid2, QStringLiteral("DAYTYPE"), {"DAYNO", kDaytype, "NAME", kCountry}, {}, false);
  BindGrid(TDBGrid3, QStringLiteral("FHOLIDAY"), {"MONTH", "DAY", kDaytype, "NAME", kCountry}, {{"MONTH"}, {"DAY"}},
           false);
  BindGrid(TDBGrid4, QStringLiteral("DHOLIDAY"), {"DAYINTERVAL", kDaytype, "NAME", kCountry}, {{"DAYINTERVAL"}}, false);
  BindGrid(TDBGrid7, QStringLiteral("SHOLIDAY"), {"START", "END", kDaytype, kCountry}, {}, false);
  BindGrid(TDBGrid8, QStringLiteral("XHOLIDAY"), {"DATE", kDaytype, "NAME", kCountry}, {{"DATE"}}, false);
  ReadDaytypeList();
}

void FrmCalendar::ReadSeasonList() {
  session::Where rows = CountryRows(listed_.Country());
  // Filtered like the season grids, by both country and calendar; only TDBGrid1 chooses a season.
  rows.eq(kCalendar, kw::session::TrimBlanks(calendar_));
  TDBGrid1->SetColumnList(TDBGrid1->ColumnIndex(kSeason),
                          session::LookupList(session_.MainConnection, QStringLiteral("SEASONDEF"),
                                              {kSeason, QStringLiteral("NAME")}, rows));
}

void FrmCalendar::ReadDaytypeList() {
  const std::vector<session::ListItem> items =
      session::LookupList(session_.MainConnection, QStringLiteral("DAYTYPEDEF"), {kDaytype, QStringLiteral("NAME")},
                          CountryRows(listed_.Country()));
  // Day types belong to the country, so the five grids that choose one share a single list.
  for (DataGrid* grid : {TDBGrid2, TDBGrid3, TDBGrid4, TDBGrid7, TDBGrid8})
    grid->SetColumnList(grid->ColumnIndex(kDaytype), items);
}

void FrmCalendar::SelectCalendar(int index) {
  if (index < 0 || index >= Combo1->count()) return;
  if (!openedOn_.MainStillOpen(session_)) {
    // The list keeps naming the calendar the grids show.
    Combo1->setCurrentIndex(calendarShown_);
    return;
  }
  // The case's calendar is written before the grids switch to it.
  session_.Case.CurrentCalendarId = Combo1->itemText(index);
  ShowCalendar(index);
}

void FrmCalendar::ShowCalendar(int index) {
  calendarShown_ = index;
  calendar_ = Combo1->itemText(index);
  BindSeasonGrids();
}

void FrmCalendar::NewCalendar() {
  if (!openedOn_.MainStillOpen(session_)) return;
  QStringList listed;
  // The names already listed are passed along with the country and calendar shown.
  for (int i = 0; i < Combo1->count(); ++i) listed << Combo1->itemText(i);
  const int shown = Combo1->currentIndex();
  // The new calendar copies the one the grids show, for the country they show.
  const auto added = kw::reference::NewCalendar(session_, listed_.Country(), calendar_, listed);
  if (!added) return;
  // The list keeps showing the calendar the grids show.
  const QSignalBlocker quiet(Combo1);
  Combo1->addItem(*added);
  Combo1->setCurrentIndex(shown);
}

void FrmCalendar::Export() {
  if (!openedOn_.MainStillOpen(session_)) return;
  std::optional<QString> text;
  {
    session::BusyCursor busy;
    // The export text is built under the busy cursor, and the cursor is restored before the save
    // dialog opens.
    text = kw::reference::ExportCalendar(session_, listed_.Country());
  }
  // An empty optional leaves nothing to save.
  if (text) session::SaveTextFile(session_.prompter(), *text, kw::reference::kCalendarFileName, true);
}

void FrmCalendar::Import() {
  if (!openedOn_.MainStillOpen(session_)) return;
  {
    session::BusyCursor busy;
    kw::reference::ImportCalendar(session_, listed_.Country());
  }
  // An import can change any of the tables, so every grid is bound again, the country grids first.
  BindCountryGrids();
  BindSeasonGrids();
}

void FrmCalendar::Print() {
  // One printer is made on first use and kept, so its settings carry over to later prints.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // A print that fails leaves nothing to do: the window stays as it is.
  PrintTo(*printer_);
}

bool FrmCalendar::PrintTo(QPrinter& printer) {
  // In the order the window shows them, left before right.
  return PrintFramedGrids(printer, {TDBGrid5, TDBGrid1, TDBGRID6, TDBGrid2, TDBGrid3, TDBGrid4, TDBGrid7, TDBGrid8});
}

void FrmCalendar::UpdateCommands() {
  // Print and Exit stay enabled while busy; only Export, Import and New calendar are disabled.
  const bool free = !session_.Busy.IsBusy();
  for (QAction* a : {MnuExport, MnuImport}) a->setEnabled(free);
  Command2->setEnabled(free);
}

}  // namespace kw::gui::reference
