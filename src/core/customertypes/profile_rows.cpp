/*
 * Moves profile rows between the database and the editor grid. QueryProfileRows reads one
 * country's stored curves and resamples each to the case's intervals, and EditorCells and
 * ProfileOfCells turn a row into grid cells and back. IntervalCaptions names the value columns,
 * which ValidateProfileCell treats as numbers. StoreProfileRow writes an edited row after checking
 * that its stored original still exists and after asking about lost finer values and replaced
 * rows; CommitProfileRow fills the customer editor's empty keys before calling it. Every lookup,
 * write and delete finds its row through ProfileKeyWhere, which matches every key column, the
 * country included.
 */
#include "customertypes/profile_rows.h"

#include "customertypes/profile_writer.h"
#include "model/resample.h"
#include "session/cell_validation.h"
#include "session/format.h"
#include "session/hvector.h"
#include "session/locale_text.h"
#include "session/table_rows.h"
#include "session/text.h"

namespace kw::customertypes {

using session::Button;
using session::Buttons;
using session::Session;
using session::TrimBlanks;

namespace {

const QString kWildcard = QStringLiteral("*");
// Grid cells 0 to 5 hold the keys, so in ProfileOfCells interval i sits in cell 6 + i.
constexpr int kKeyColumns = 6;  // the keys after the country

// Tells interval columns from key columns by the captions IntervalCaptions makes: "H-" hours, or
// plain interval numbers read by the locale's number rules.
bool IsIntervalCaption(const QString& caption) {
  return caption.startsWith(QLatin1String("H-")) || session::LocaleNumber(caption).has_value();
}

}  // namespace

session::Where ProfileKeyWhere(const ProfileTable& table, const ProfileKeys& keys) {
  session::Where w;
  // Every key column, the country's included, gets one condition on its key trimmed of blanks.
  for (int k = 0; k < ProfileKeys::Count; ++k) w.eq(table.KeyColumns[k], TrimBlanks(keys[k]));
  return w;
}

EditorRows QueryProfileRows(Session& s, const ProfileTable& table, const session::Where& filter, int intervals) {
  return QueryProfileRows(s, table, s.Case.CurrentCountryId, filter, intervals);
}

EditorRows QueryProfileRows(Session& s, const ProfileTable& table, const QString& country, const session::Where& filter,
                            int intervals) {
  // The caller's conditions are added to the country's, so the rows always come from that one
  // country.
  session::Where where = session::Where().eq(QStringLiteral("COUNTRYID"), TrimBlanks(country));
  session::AppendConditions(where, filter);
  EditorRows out;
  ForEachStoredProfile(s, table, where, [&](const ProfileKeys& keys, const std::vector<float>* curve) {
    // A null curve marks a stored row whose values could not be decoded; only its key text is
    // kept, for the caller to report.
    if (!curve) {
      out.Unreadable << keys.Text();
      return;
    }
    // StoredIntervals keeps the stored length so that StoreProfileRow can ask before a finer curve
    // is stored coarser; Values is sized to the case's intervals before the curve is resampled
    // into it.
    EditorProfile row{keys, static_cast<int>(curve->size()), std::vector<float>(static_cast<size_t>(intervals))};
    model::ResampleDay(*curve, row.Values);
    out.Rows.push_back(std::move(row));
  });
  return out;
}

QStringList EditorKeyCaptions(const ProfileTable& table) { return table.KeyColumns.mid(ProfileKeys::Customer); }

QStringList IntervalCaptions(int intervalsPerDay) {
  QStringList captions;
  // A day that hours do not divide gets plain numbers, so 36 intervals give 1 … 36. Zero intervals
  // pass this test and yield an empty list below.
  if (intervalsPerDay % 24 != 0) {
    for (int i = 1; i <= intervalsPerDay; ++i) captions << QString::number(i);
    return captions;
  }
  // For 96 intervals a day, parts is 4 and the captions run H-01/1, H-01/2 … H-24/4; for 24, parts
  // is 1 and each hour is named alone.
  const int parts = intervalsPerDay / 24;
  for (int h = 1; h <= 24; ++h) {
    const QString hour = QStringLiteral("H-%1").arg(h, 2, 10, QLatin1Char('0'));
    if (parts == 1) {
      captions << hour;
      continue;
    }
    for (int k = 1; k <= parts; ++k) captions << hour + QLatin1Char('/') + QString::number(k);
  }
  return captions;
}

QStringList EditorCells(const EditorProfile& row) {
  QStringList cells;
  // The country stays out of the grid, so the first key after it lands in cell 0.
  for (int k = ProfileKeys::Customer; k < ProfileKeys::Count; ++k) cells << row.Keys[k];
  for (const float v : row.Values) cells << session::NumberText(v);
  return cells;
}

EditorProfile ProfileOfCells(const QStringList& cells, int intervals) {
  EditorProfile row;
  // Cell k−1 holds key k, the reverse of EditorCells; QStringList::value gives empty text past the
  // list's end, so a short row reads as empty keys and values.
  for (int k = ProfileKeys::Customer; k < ProfileKeys::Count; ++k) row.Keys[k] = cells.value(k - 1);
  row.Values.resize(static_cast<size_t>(intervals));
  for (int i = 0; i < intervals; ++i)
    row.Values[static_cast<size_t>(i)] = session::ToSingle(cells.value(kKeyColumns + i));
  return row;
}

session::Where ProfileFilter(const std::vector<session::FilterCell>& cells, const QStringList& filtering) {
  std::vector<session::FilterCell> keys;
  for (const session::FilterCell& c : cells) {
    // The caption serves as both the label and the column of the filter; cells whose captions are
    // not listed are dropped.
    if (filtering.contains(c.caption)) keys.push_back({c.caption, c.caption, c.text});
  }
  return session::BuildGridFilter(keys, session::FilterRule::StartsWith);
}

session::Where ProfileFilter(const std::vector<session::FilterCell>& cells) {
  // The labels from the customer up to, but not including, the band.
  return ProfileFilter(cells, ProfileKeyLabels().mid(ProfileKeys::Customer, ProfileKeys::Band - ProfileKeys::Customer));
}

session::CellVerdict ValidateProfileCell(Session& s, const QString& caption, const QString& text,
                                         const ProfileTable& table) {
  if (IsIntervalCaption(caption)) {
    // Blank text is passed on as an empty string, so an interval of only blanks counts as no value
    // rather than as an unreadable number.
    return session::ValidateNumberCell(TrimBlanks(text).isEmpty() ? QString() : text);
  }
  return session::ValidateGridCell(s, s.MainConnection, table.Name, caption, text);
}

RowCommit CommitProfileRow(Session& s, const EditorProfile* stored, EditorProfile& row, const QString& customerId) {
  ProfileKeys& k = row.Keys;
  // Only empty keys are filled and typed keys are kept; the editor's customer type stands in for a
  // missing customer id.
  if (TrimBlanks(k[ProfileKeys::Customer]).isEmpty()) k[ProfileKeys::Customer] = customerId;
  for (const int wildcard : {ProfileKeys::Tariff, ProfileKeys::Daytype, ProfileKeys::Season, ProfileKeys::Band}) {
    if (TrimBlanks(k[wildcard]).isEmpty()) k[wildcard] = kWildcard;
  }
  if (TrimBlanks(k[ProfileKeys::Type]).isEmpty()) k[ProfileKeys::Type] = QStringLiteral("B");
  return StoreProfileRow(s, TotalLoadTable(), stored, row);
}

RowCommit StoreProfileRow(Session& s, const ProfileTable& table, const EditorProfile* stored, EditorProfile& row) {
  ProfileKeys& k = row.Keys;
  // The country is completed and every key trimmed before any lookup, so the checks below and the
  // write use the same keys.
  CompleteCountry(s, k);
  for (QString& id : k.ids) id = TrimBlanks(id);

  session::Prompter& p = s.prompter();
  session::Connection& db = s.MainConnection;
  if (stored) {
    // The original row is looked for in the country the row is written to.
    ProfileKeys read = stored->Keys;
    read[ProfileKeys::Country] = k[ProfileKeys::Country];
    try {
      // This runs before any question, so a row deleted elsewhere is refused at once and never
      // written back.
      if (!session::RowExists(db, table.Name, ProfileKeyWhere(table, read))) {
        p.message(session::RowGoneMessage(QStringLiteral("The profile ") + read.Text()));
        return RowCommit::Gone;
      }
    } catch (const session::DbError& e) {
      p.message(session::FailureText(e, QStringLiteral("Error: ") + session::NumberAndDescription(e)));
      return RowCommit::Failed;
    }
  }
  const int n = static_cast<int>(row.Values.size());
  // Example: a row stored at 96 intervals and edited in a 24-interval case would lose its
  // quarter-hour detail, so storing it needs Yes; No is the default.
  if (stored && stored->StoredIntervals > n) {
    const QString question = QStringLiteral("The profile ") + stored->Keys.Text() + QStringLiteral(" is stored with ") +
                             QString::number(stored->StoredIntervals) +
                             QStringLiteral(" values a day. Store it with the case's ") + QString::number(n) +
                             QStringLiteral(" values a day? The finer values are lost.");
    if (p.ask(question, Buttons::YesNo, QString(), Button::No) != Button::Yes) return RowCommit::Kept;
  }
  // A row whose keys changed is written under its new keys, and its old row is removed below.
  const bool moved = stored && !stored->Keys.SameRow(k);
  // A failing step of the write shows "Error: " with the error's number; the store itself tells
  // the description alone, as the profile writers do.
  try {
    // For a new or moved row, the target keys may already hold another row; an unchanged row only
    // replaces itself and needs no question.
    if ((!stored || moved) && session::RowExists(db, table.Name, ProfileKeyWhere(table, k))) {
      const QString question = QStringLiteral("A profile is stored under ") + k.Text() +
                               QStringLiteral(" already. Replace it with this row?");
      if (p.ask(question, Buttons::YesNo, QString(), Button::No) != Button::Yes) return RowCommit::Kept;
    }
    // The write and, for a moved row, the delete of its old keys share this transaction, which
    // commits only after both.
    session::TransactionScope transaction(db);
    try {
      ProfileRowWriter(db, table).Save(k, row.Values, true);
    } catch (const session::ValueNotHeld& e) {
      // Named with the profile and the intervals' captions, the values as the grid shows them.
      session::NotHeldNames names;
      // Built from n, the row's length, so the captions name the intervals the row is written at.
      names.places = IntervalCaptions(n);
      p.message(session::NotHeldText(e, QStringLiteral("the profile ") + k.Text(), names) +
                QStringLiteral(". The row is kept as stored."));
      return RowCommit::Failed;
    } catch (const std::exception& e) {
      p.message(kw::session::FailureText(e, QString::fromStdString(e.what())));
      return RowCommit::Failed;
    }
    // The delete comes after the write, so the old row goes only when the new one was written.
    if (moved) {
      ProfileKeys old = stored->Keys;
      old[ProfileKeys::Country] = k[ProfileKeys::Country];
      const session::Where where = ProfileKeyWhere(table, old);
      db.exec(QStringLiteral("DELETE FROM ") + session::QuoteIdent(table.Name) + where.sql(), where.values());
    }
    transaction.Commit();
  } catch (const std::exception& e) {
    p.message(session::FailureText(e, QStringLiteral("Error: ") + session::NumberAndDescription(e)));
    return RowCommit::Failed;
  }
  // The row now stands stored at n intervals, so a later commit of it asks no question about finer
  // values.
  row.StoredIntervals = n;
  return RowCommit::Stored;
}

bool DeleteProfileRows(Session& s, const ProfileTable& table, const std::vector<ProfileKeys>& rows) {
  session::Connection& db = s.MainConnection;
  try {
    session::TransactionScope transaction(db);
    // The keys are copied, so completing the country leaves the caller's list unchanged.
    for (ProfileKeys keys : rows) {
      CompleteCountry(s, keys);
      const session::Where w = ProfileKeyWhere(table, keys);
      db.exec(QStringLiteral("DELETE FROM ") + session::QuoteIdent(table.Name) + w.sql(), w.values());
    }
    transaction.Commit();
  } catch (const session::DbError& e) {
    s.prompter().message(session::FailureText(e, e.description()));
    return false;
  }
  return true;
}

}  // namespace kw::customertypes
