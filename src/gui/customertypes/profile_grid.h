#pragma once
// The grid of a profile editor (the customer types' and the end uses'): the stored day curves of a
// profile table in cells held by the window, one row per curve with its six keys and one column
// per interval of the case's day. The columns exist before any row is shown, so that a first row
// can be typed. An edited row is stored when the cursor leaves it; deleted rows are removed from
// the database; the filter bar chooses the rows shown.
//
// The grid keeps the country, calendar and intervals a day of the case that was current when it
// was made: another case made current later does not change what its rows are, so they are stored
// as they are shown, whole and under their own country. When a command replaces every curve of the
// profile the editor was opened for (an analysis of its type), an edit under way is stored first
// and the rows are read again afterwards; a command on another profile leaves the editor alone.

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "customertypes/profile_rows.h"
#include "gui/layer_names.h"
#include "gui/session/data_grid.h"
#include "session/cell_array.h"
#include "session/opened_database.h"
#include "session/session.h"

namespace kw::gui::customertypes {

class ProfileGrid : public QObject {
  Q_OBJECT
 public:
  // Stores an edited row; `stored` is the row as stored before the edit (null for a new row).
  using Commit = std::function<kw::customertypes::RowCommit(const kw::customertypes::EditorProfile* stored,
                                                            kw::customertypes::EditorProfile& row)>;

  // The drop-down list of a key column: rows of a table, the id the cell takes first and the
  // columns that describe it beside it.
  struct KeyList {
    enum class Rows { All, OfCountry, OfCalendar };  // OfCalendar: of the current country and calendar
    const char* column;                              // the key column's caption
    const char* table;
    std::vector<const char*> shown;  // the id column, then the columns that describe it
    Rows rows = Rows::All;
  };
  // The lists both editors give their day type, season and plane columns.
  static std::vector<KeyList> SharedKeyLists();

  // The cells hold the values as stored (EditorCells); `shownPicture` shows them. The rows are
  // those of the current case's country at its intervals per day. `profile` names the profile the
  // editor was opened for: its customer type and tariff, or its end use and customer type (its
  // table and country are the grid's).
  ProfileGrid(session::Session& session, session::DataGrid& grid, const kw::customertypes::ProfileTable& table,
              QString shownPicture, kw::session::ProfileOf profile);

  // Binds the grid to the window's cells at the case's intervals per day and sets up its columns:
  // captions, widths and pictures. `commit` stores edited rows.
  void Bind(Commit commit);
  // Reads a key column's drop-down list and gives it to the column. Throws DbError, the column
  // keeping the list it had; each window tells a failure in its own words.
  void AttachList(const KeyList& list);
  // The picture the values are shown in, from the next filling of the grid on.
  void SetShownPicture(const QString& picture) { shownPicture_ = picture; }

  // Fills the grid with the rows of the grid's country that `filter` selects. False, with a beep
  // and the grid as it was, when no row matches; false, said why, when the window's database is no
  // longer the open one.
  bool Query(const session::Where& filter);
  // The filter of the rows shown.
  const session::Where& Filter() const { return filter_; }

  // Each grid row as it is stored, in grid order.
  const std::vector<kw::customertypes::EditorProfile>& Stored() const { return stored_; }
  // The intervals a day and the country of the rows shown.
  int Intervals() const;
  const QString& Country() const { return shown_.CurrentCountryId; }
  // The calendar of the case the rows are shown for: the key rows its edits and imports refer to
  // are added to it.
  const QString& Calendar() const { return shown_.CurrentCalendarId; }

  // Runs after a row was stored; `before` is its stored form before the edit (null when new).
  std::function<void(const kw::customertypes::EditorProfile* before, const kw::customertypes::EditorProfile& after)>
      AfterStore;

 private:
  void SetUpColumns();
  // The rows of the grid's country that `filter` selects; unreadable ones are told and left out.
  std::vector<kw::customertypes::EditorProfile> ReadRows(const session::Where& filter);
  // Shows the rows, as stored.
  void Show(std::vector<kw::customertypes::EditorProfile> rows);
  // Shows the rows that the filter in force selects, also when there is none.
  void ShowStored();
  bool CommitRow(session::GridRow& row);
  void RemoveDeletedRows();
  // Whether the grid is the editor of `profile` in the database open now.
  bool Edits(const kw::session::ProfileOf& profile) const;

  session::Session& session_;
  session::DataGrid& grid_;
  const kw::customertypes::ProfileTable& table_;
  // The case the rows are shown for: its country, calendar and intervals a day.
  const kw::session::CurrentCase shown_;
  QString shownPicture_;
  // The profile the editor was opened for.
  kw::session::ProfileOf profile_;
  Commit commit_;
  session::CellArray cells_;
  std::vector<kw::customertypes::EditorProfile> stored_;
  std::vector<int> deleting_;
  session::Where filter_;
  // The main database the rows were read from: edits and deletes are stored there or nowhere.
  kw::session::OpenedDatabase openedOn_;
};

}  // namespace kw::gui::customertypes
