/*
 * ProfileGrid sits between a DataGrid and one profile table. cells_ holds six key columns plus one
 * column per interval of the case's day, and stored_ keeps, at the same index, the profile each
 * grid row was read or stored as, so a commit can pass the previous row and a delete can find its
 * keys. Bind has to come first: it sets the commit function, the grid hooks and the columns that
 * AttachList and every read rely on. Edits reach the database through CommitRow and deletes
 * through RemoveDeletedRows, each only while the database it was opened on is still the main one.
 * Profile events from elsewhere make it store its pending edit before the same profile is
 * replaced, and read its rows again afterwards.
 */
#include "gui/customertypes/profile_grid.h"

#include <QApplication>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "gui/session/form_helpers.h"
#include "gui/session/guarded.h"
#include "session/format.h"
#include "session/hvector.h"
#include "session/locale_text.h"
#include "session/text.h"

namespace kw::gui::customertypes {

using kw::customertypes::EditorProfile;
using kw::customertypes::ProfileKeys;
using kw::customertypes::RowCommit;

namespace {

// The grid's first six columns are key fields; interval values begin at this column index.
constexpr int kKeyColumns = 6;

}  // namespace

ProfileGrid::ProfileGrid(session::Session& session, session::DataGrid& grid,
                         const kw::customertypes::ProfileTable& table, QString shownPicture,
                         kw::session::ProfileOf profile)
    : QObject(&grid),
      session_(session),
      grid_(grid),
      table_(table),
      shown_(session.Case),
      shownPicture_(std::move(shownPicture)),
      profile_(std::move(profile)),
      openedOn_(session) {
  // The caller gives the customer and tariff keys; the profile's table and country are completed
  // here from the table and the shown case.
  profile_.Table = table_.Name;
  profile_.CountryId = shown_.CurrentCountryId;
  // Before another part replaces this same profile, the edit in progress is stored so it is not
  // lost; after the replacement the rows are read anew.
  connect(&session_.Profiles, &session::ProfileEvents::Replacing, this, [this](const session::ProfileOf& p) {
    if (Edits(p)) session::Guarded(session_, [this] { grid_.CommitPendingRow(); });
  });
  connect(&session_.Profiles, &session::ProfileEvents::Replaced, this, [this](const session::ProfileOf& p) {
    if (Edits(p)) session::Guarded(session_, [this] { ShowStored(); });
  });
}

// A count below one gives one interval and a count above the maximum is cut to
// MaxHVectorIntervals: a case with 0 intervals gives 1.
int ProfileGrid::Intervals() const { return std::clamp(shown_.IntervalsPerDay, 1, session::MaxHVectorIntervals); }

bool ProfileGrid::Edits(const session::ProfileOf& p) const {
  using kw::session::SameKeyValue;
  // An event matches only once Bind has set commit_, only while the connection is still the one
  // the grid was opened on, and only when all five keys agree under SameKeyValue.
  return commit_ && openedOn_.IsOpenIn(session_.MainConnection) && SameKeyValue(p.Table, profile_.Table) &&
         SameKeyValue(p.CountryId, profile_.CountryId) && SameKeyValue(p.CustomerId, profile_.CustomerId) &&
         SameKeyValue(p.TariffId, profile_.TariffId) && SameKeyValue(p.EndUseId, profile_.EndUseId);
}

std::vector<ProfileGrid::KeyList> ProfileGrid::SharedKeyLists() {
  return {{"DAYTYPEID", "DAYTYPEDEF", {"DAYTYPEID", "NAME"}, KeyList::Rows::OfCountry},
          {"SEASONID", "SEASONDEF", {"SEASONID", "NAME"}, KeyList::Rows::OfCalendar},
          {"TYPE", "DATATYPE", {"DATATYPEID", "NAME"}}};
}

void ProfileGrid::Bind(Commit commit) {
  commit_ = std::move(commit);
  // The cell array starts with no rows but already as wide as the columns, so the grid has its
  // columns before any read.
  cells_.ReDim(0, kKeyColumns + Intervals());
  grid_.BindArray(cells_);
  grid_.SetCellValidator([this](const session::CellEdit& edit) {
    return kw::customertypes::ValidateProfileCell(session_, edit.caption, edit.newText, table_);
  });
  grid_.SetRowHook([this](session::GridRow& row) { return CommitRow(row); });
  // A delete is accepted only while the database is still open; the row index is kept until
  // AfterDelete, when all collected rows are removed in one pass.
  grid_.SetDeleteHook([this](int row) {
    if (!openedOn_.MainStillOpen(session_)) return false;
    deleting_.push_back(row);
    return true;
  });
  connect(&grid_, &session::DataGrid::AfterDelete, this,
          [this] { session::Guarded(session_, [this] { RemoveDeletedRows(); }); });
  grid_.SetAllowAddNew(true);
  grid_.SetFilterBarVisible(true);
  SetUpColumns();
}

void ProfileGrid::SetUpColumns() {
  session::DataGrid& g = grid_;
  const QStringList captions =
      kw::customertypes::EditorKeyCaptions(table_) + kw::customertypes::IntervalCaptions(Intervals());
  QWidget* form = g.window();
  // Widths follow the screen font against the design font: a screen font twice the design size
  // doubles every width.
  const double scale = session_.ScreenFontSize / session::kDesignFontSize;
  // An interval column holds at least a negative value with two decimals in the grid's font.
  const int valueWidth = g.view()->fontMetrics().horizontalAdvance(QStringLiteral("-00.00")) +
                         2 * g.view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 6;
  for (int c = 0; c < g.ColumnCount() && c < captions.size(); ++c) {
    g.SetCaption(c, captions[c]);
    g.SetDataField(c, captions[c]);
    // Widths in twips: 1500 for the first key column, 900 for the other keys and 600 for
    // intervals, the last raised to valueWidth when the font needs more.
    const double twips = c == 0 ? 1500 : c < kKeyColumns ? 900 : 600;
    const int width = session::TwipsToPixels(twips * scale, form);
    g.SetColumnWidth(c, c < kKeyColumns ? width : std::max(width, valueWidth));
    if (c >= kKeyColumns) {
      // A cell that parses as a local number is shown in shownPicture_; any other text is shown
      // unchanged.
      g.SetColumnFormat(c, [this](const QVariant& v) {
        const auto n = session::LocaleNumber(v.toString());
        return n ? session::Format(*n, shownPicture_) : v.toString();
      });
    }
  }
  g.SetWholeTextColumns(captions.mid(0, kKeyColumns));
}

void ProfileGrid::AttachList(const KeyList& list) {
  // The list's column is found by name among the key captions; a name not found, or one past the
  // grid's columns, leaves the list unattached.
  const int column = static_cast<int>(kw::customertypes::EditorKeyCaptions(table_).indexOf(QLatin1String(list.column)));
  if (column < 0 || column >= grid_.ColumnCount()) return;
  QStringList shown;
  for (const char* field : list.shown) shown << QLatin1String(field);
  session::Where rows;
  // OfCountry lists are limited to the grid's country, and OfCalendar lists to the case's calendar
  // as well.
  if (list.rows != KeyList::Rows::All) rows.eq(QStringLiteral("COUNTRYID"), session::TrimBlanks(Country()));
  if (list.rows == KeyList::Rows::OfCalendar)
    rows.eq(QStringLiteral("CALID"), session::TrimBlanks(shown_.CurrentCalendarId));
  grid_.SetColumnList(column, session::LookupList(session_.MainConnection, QLatin1String(list.table), shown, rows));
}

std::vector<EditorProfile> ProfileGrid::ReadRows(const session::Where& filter) {
  kw::customertypes::EditorRows rows;
  {
    const session::BusyCursor busy;
    // Only the database read runs under the busy cursor; unreadable rows are reported afterwards,
    // and the readable rows are still returned.
    rows = kw::customertypes::QueryProfileRows(session_, table_, Country(), filter, Intervals());
  }
  if (!rows.Unreadable.isEmpty())
    session_.prompter().message(kw::customertypes::UnreadableRowsMessage(rows.Unreadable));
  return std::move(rows.Rows);
}

// Cells and stored_ are rebuilt together from the same rows, keeping grid row i paired with
// stored_[i].
void ProfileGrid::Show(std::vector<EditorProfile> rows) {
  cells_.Clear();
  cells_.ReDim(0, kKeyColumns + Intervals());
  for (const EditorProfile& row : rows) cells_.AppendRow(kw::customertypes::EditorCells(row));
  stored_ = std::move(rows);
  grid_.Rebind();
}

bool ProfileGrid::Query(const session::Where& filter) {
  // After a switch another file's rows would show under the window's own.
  if (!openedOn_.MainStillOpen(session_)) return false;
  // The filter is remembered even when nothing matches, so later re-reads use the last one asked
  // for.
  filter_ = filter;
  // The row being entered or edited is stored before the rows are read again.
  if (!grid_.CommitPendingRow()) return false;
  std::vector<EditorProfile> rows = ReadRows(filter);
  // An empty result leaves the grid and stored_ as they were.
  if (rows.empty()) {
    QApplication::beep();
    return false;
  }
  Show(std::move(rows));
  return true;
}

// Unlike Query, this shows the result even when it is empty, so rows removed elsewhere disappear
// from the grid.
void ProfileGrid::ShowStored() {
  if (!openedOn_.MainStillOpen(session_) || !grid_.CommitPendingRow()) return;
  Show(ReadRows(filter_));
}

bool ProfileGrid::CommitRow(session::GridRow& row) {
  QStringList cells;
  for (int c = 0; c < grid_.ColumnCount(); ++c) cells << row.values.value(grid_.DataField(c)).toString();
  // Cells are read by data field and turned into a profile with the case's number of intervals;
  // the country is always the grid's, whatever the row holds.
  EditorProfile edited = kw::customertypes::ProfileOfCells(cells, Intervals());
  edited.Keys[ProfileKeys::Country] = Country();
  // A row is known only if it is not the new-row line and its index lies inside stored_; otherwise
  // the commit receives null as the previous row.
  const bool known = !row.isNew && row.row >= 0 && row.row < static_cast<int>(stored_.size());
  const EditorProfile* before = known ? &stored_[static_cast<size_t>(row.row)] : nullptr;
  // With the database switched, the row counts as failed and commit_ is not called.
  const RowCommit result = openedOn_.MainStillOpen(session_) ? commit_(before, edited) : RowCommit::Failed;
  if (result == RowCommit::Stored) {
    // Key k goes to column k - 1, so the keys from Customer on fill the key columns with the
    // values the commit stored.
    for (int k = ProfileKeys::Customer; k < ProfileKeys::Count; ++k)
      row.values.insert(grid_.DataField(k - 1), edited.Keys[k]);
    if (AfterStore) AfterStore(before, edited);
    if (known) {
      stored_[static_cast<size_t>(row.row)] = edited;
    } else {
      stored_.push_back(edited);
    }
    return true;
  }
  // A row whose stored row is gone goes from the grid too: the rows are read again once the grid
  // has left the row.
  if (result == RowCommit::Gone) {
    // The re-read is deferred to the event loop because the grid is still on this row; returning
    // false keeps the row until then.
    QTimer::singleShot(0, this, [this] { session::Guarded(session_, [this] { ShowStored(); }); });
    return false;
  }
  // A row not stored shows what is stored; a new row stays on the new-row line.
  if (!known) return false;
  // A known row that was not stored gets its stored cells back and is accepted, so the edit is
  // undone rather than kept.
  const QStringList stored = kw::customertypes::EditorCells(*before);
  for (int c = 0; c < grid_.ColumnCount() && c < stored.size(); ++c) row.values.insert(grid_.DataField(c), stored[c]);
  return true;
}

void ProfileGrid::RemoveDeletedRows() {
  // Indices are sorted high to low and duplicates dropped, so erasing one row never shifts another
  // still to be erased: deleting rows 1, 3 and 3 erases 3, then 1.
  std::sort(deleting_.begin(), deleting_.end(), std::greater<>());
  deleting_.erase(std::unique(deleting_.begin(), deleting_.end()), deleting_.end());
  std::vector<ProfileKeys> keys;
  for (const int r : deleting_) {
    // Indices past stored_, such as the new-row line, have no stored row and are skipped.
    if (r < static_cast<int>(stored_.size())) keys.push_back(stored_[static_cast<size_t>(r)].Keys);
  }
  const bool removed = kw::customertypes::DeleteProfileRows(session_, table_, keys);
  // Nothing was removed where the delete failed: the rows as they were, should the database that
  // refused it keep them from being read again as well.
  std::vector<EditorProfile> before = removed ? std::vector<EditorProfile>{} : stored_;
  for (const int r : deleting_) {
    if (r < static_cast<int>(stored_.size())) stored_.erase(stored_.begin() + r);
  }
  // The pending list is emptied whether or not the delete succeeded.
  deleting_.clear();
  if (removed) return;
  // Rows that could not be removed come back.
  try {
    Query(filter_);
  } catch (const kw::session::DbError& e) {
    // Another program holds the database, as the refusal of the delete has told.
    if (!kw::session::InUseByAnotherProgram(e)) throw;
    Show(std::move(before));
  }
}

}  // namespace kw::gui::customertypes
