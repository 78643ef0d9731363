#pragma once
// Day curves of a profile table (TOTALLOADDATA of the customer types, ENDUSEDATA of the end uses)
// as profile text: a tab-separated label line, then one day curve per line. One reader stores a
// file or the clipboard's text in one transaction and lets the user keep or drop it at the end;
// one writer serves the exports.
//
// Reading the labels: the table's key columns are the keys, INTERVALS the number N of values of a
// line, a number the interval it names, and "H-hh/k" part k of hour hh ("H-hh" alone is part 1,
// as the profile editors caption an hourly day), at interval (hh − 1) × N / 24 + k. Without an
// INTERVALS column N is the number of interval columns. A line must give every interval 1 … N once
// and none beyond N.
//
// Imports only pass through the ids they store: the current country, day type and season stay as
// they are.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "session/database.h"
#include "session/session.h"

namespace kw::customertypes {

// A profile table and how its text reads. Both tables have seven keys: the country, two of their
// own (customer type and tariff, or end use and customer type), then day type, season, plane and
// temperature band.
struct ProfileTable {
  QString Name;
  QStringList KeyColumns;      // the seven key columns, in ProfileKeys order
  QStringList UnstoredLabels;  // labels a text may carry that are read and not stored
  int MaxLabels = 106;         // labels of a label line that are read
  // Messages write an interval number with the place of a sign before it.
  bool SignedIntervalNumbers = false;
  bool EmptySeasonIsAny = false;  // a line without a season is stored under "*"
  // The messages of a refused plane letter and of an unknown label name the line's number too.
  bool NumberedLabelAndTypeMessages = true;

  // "TOTALLOADDATA.TXT": the layout's name in messages.
  QString TextName() const { return Name + QStringLiteral(".TXT"); }
};

// The customer types' table.
const ProfileTable& TotalLoadTable();

// The seven keys of a profile row, in the order of the table's key columns.
struct ProfileKeys {
  // Slots 1 and 2 are the table's own keys: Customer and Tariff of TOTALLOADDATA (ENDUSEDATA holds
  // its end use and customer type there).
  enum Index { Country, Customer, Tariff, Daytype, Season, Type, Band, Count };
  std::array<QString, Count> ids{};

  QString& operator[](int i) { return ids[static_cast<size_t>(i)]; }
  const QString& operator[](int i) const { return ids[static_cast<size_t>(i)]; }
  friend bool operator==(const ProfileKeys&, const ProfileKeys&) = default;
  // The same row of the database: ids equal without regard to letter case and blanks around them.
  bool SameRow(const ProfileKeys& other) const;
  // The ids joined by "/", for messages.
  QString Text() const;
};

// Gives keys that name no country the current one.
void CompleteCountry(const session::Session& s, ProfileKeys& keys);

// The labels of the customer types' keys, in ProfileKeys order.
const QStringList& ProfileKeyLabels();

// What an import did.
struct ProfileImport {
  bool Result = false;    // the rows were committed
  int Lines = 0;          // data lines read
  QStringList Countries;  // the countries of the lines stored, each once
};

// Reads the lines of profile `text` into `table`, each stored with `overwrite`. A key column the
// label line lacks takes its value from `keys`, and so does an empty COUNTRYID; a text without one
// of the `required` key columns is refused naming it. `keysOut`, when given, receives the keys of
// the last line of a committed import. `source` names the text in the messages (ImportedFile).
ProfileImport ImportProfileText(session::Session& s, const ProfileTable& table, const QString& text, bool overwrite,
                                const ProfileKeys& keys, const std::vector<int>& required, const QString& source,
                                ProfileKeys* keysOut = nullptr);

// The file reader: a profile text file that the user picks (or `text` when `fromClipboard` is
// set; empty text gives "Clipboard empty"). Each line is stored with SaveTotalloadProfile and
// `overwrite`. A column the label line lacks gives every row the current day type or season, and
// `country` (the current country when empty), as does an empty COUNTRYID; a file without a
// CUSTOMERID, TARIFFID, TYPE or TEMPBANDID column is refused.
ProfileImport ImportTotalLoadData(session::Session& s, bool fromClipboard, bool overwrite, const QString& text = {},
                                  const QString& country = {});

// The profile editor's paste: the clipboard's `text`. A key column the text lacks takes the
// editor's key value (`editorKeys`, which then hold the keys of the last line read; COUNTRYID the
// current country when they name none); TYPE an empty value.
ProfileImport PasteTotalLoadData(session::Session& s, const QString& text, bool overwrite, ProfileKeys& editorKeys);

// ---- Stored rows ------------------------------------------------------------------------------

// Reads the rows of a profile table that `where` selects, sorted by the `descending` columns (each
// from the largest value down) or else in the order the database gives them, and hands each the
// trimmed texts of `columns` and its stored curve, or null when the curve cannot be decoded (an
// empty curve column, an interval count outside 1 … 96, too few code bytes). Throws DbError.
void ForEachStoredCurve(session::Session& s, const QString& table, const QStringList& columns,
                        const session::Where& where, const QStringList& descending,
                        const std::function<void(const QStringList& cells, const std::vector<float>* curve)>& row);

// The same with the table's seven keys.
void ForEachStoredProfile(session::Session& s, const ProfileTable& table, const session::Where& where,
                          const std::function<void(const ProfileKeys& keys, const std::vector<float>* curve)>& row);

// ---- Writing ------------------------------------------------------------------------------------

// Profile text being written: the label line of `columns`, INTERVALS and the interval numbers
// 1 … N, then one line per row. Each curve is written at the resolution it is stored at, so that
// its own text imports back whole: N is the number of values of the finest curve written, or
// `intervals` while no row is written. A curve stored coarser than another of the same text
// (which one label line cannot give fewer values) is written at N by repeating its values, power
// kept, which loses nothing of it.
struct ProfileText {
  explicit ProfileText(int intervals, const QStringList& columns = ProfileKeyLabels());
  QString text;
  int intervals = 0;  // N: the interval labels, the INTERVALS and the values of every line
  QStringList columns;
  int rows = 0;
  QStringList unreadable;  // the cells of the stored rows whose curve could not be decoded, left out
  QStringList last;        // the cells of the last row written

  // Appends the line of a row: its cells (one per column) and its stored curve.
  void Add(const QStringList& cells, const std::vector<float>& curve);

 private:
  struct Row {
    QStringList cells;
    std::vector<float> curve;
  };
  void AppendLine(const Row& row);
  std::vector<Row> written_;  // what the text holds, to write again at a finer N
};

// Appends a line for every row of the profile table `table` that `where` selects: the text's
// columns, INTERVALS and the stored curve (ProfileText), each value with the fewest digits that
// read back as the same single-precision number (NumberText), so that an export imports back
// unchanged. Throws DbError.
void AppendProfileRows(session::Session& s, const QString& table, const session::Where& where, ProfileText& out);

// The message that names the rows left out of an export; empty when none were.
QString UnreadableRowsMessage(const QStringList& unreadable);

}  // namespace kw::customertypes
