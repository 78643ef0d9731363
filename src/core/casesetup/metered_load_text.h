#pragma once
// The metered load of a case as text (METEREDLOAD.TXT): tab-separated, a first line of column
// labels, then one day per line. Written at the case's intervals with the labels COUNTRYID,
// CASEID, DATE, INTERVALS and the interval numbers; read back with those labels in any order, or
// with the "H-hh/k" interval captions of the calibration grid's copy.

#include <QDate>
#include <QString>
#include <QStringView>
#include <array>
#include <bitset>
#include <vector>

#include "metered/import_source.h"
#include "metered/local_days.h"
#include "session/locale_text.h"
#include "session/session.h"

namespace kw::casesetup {

inline constexpr int kMaxMeteredLoadLabels = 106;
inline constexpr int kMaxDayValues = 96;
// A line may give more: the day summer time ends in quarter hours, 100 of them, stored as its 96.
inline constexpr int kMaxLineValues = 100;

inline const QString kMeteredLoadFileName = QStringLiteral("METEREDLOAD.TXT");

// The text of the current case's days at its intervals: each stored day brought to them as the
// calibration grid shows it (a coarser day repeated, a finer one averaged), with INTERVALS the
// number of values written, so that the text imports back onto the same days. A day stored as
// laid out for a change of the clock is written as the 25 or 23 hours a meter on local time gives
// (metered::AsLocalHours), under columns that then run to a 25th hour, so that it imports back
// with its mark. Values are MW with three decimals and the user's decimal mark; lines end in
// CR LF. A stored day whose curve cannot be read is left out and counted in `skipped`. Throws
// DbError when the table cannot be read.
QString ExportMeteredLoad(session::Session& s, int* skipped = nullptr);

// One day line as read.
struct MeteredLoadLine {
  QString CountryId;
  QString CaseId;
  QDate Date;
  int Count = 0;                               // the day's number of values
  std::array<float, kMaxLineValues> Values{};  // value of interval j at [j − 1]
  // The change of the clock the day was laid out for (its 25 hours folded or 23 filled).
  metered::ClockChange Laid = metered::ClockChange::None;
  // The day's largest value as the line writes it, for the refusal of a day that cannot be packed.
  metered::LargestNoted Noted;
};

// Reads METEREDLOAD.TXT lines under the labels of its first line.
class MeteredLoadReader {
 public:
  // Takes the labels of line 1 (cut at tabs, at most 106, trimmed and upper-cased, up to the
  // first empty one). False when the first label is empty.
  bool ReadLabels(const QString& labelLine);
  int LabelCount() const { return static_cast<int>(labels_.size()); }

  // Reads day line number `lineNo` (the first day line is 1), its DATE read as `dates`, into `day`,
  // whose ids come in as the
  // line before left them (a line without a COUNTRYID or CASEID cell keeps them). Returns the
  // message that refuses the line, or an empty text when the day was read: an unknown label, an
  // interval number or count outside 1 … 96, a missing or surplus interval, a DATE that is no
  // date or an INTERVALS that is no whole number. A meter on local time gives 25 hours (25, 50, 75
  // or 100 values) on the day summer time ends and 23 on the day it begins: read as the 24 hours
  // of the day (the hour repeated holding both passes, the hour skipped 0), at the line's
  // resolution; such a count on another day refuses the line, as does a value after the last
  // labelled column (a written 0 there, or beyond a day's hours in such columns, is read as the
  // empty cell is).
  QString ReadDay(QStringView line, int lineNo, const session::DateReading& dates, MeteredLoadLine& day) const;

 private:
  struct Label {
    enum class Kind { CountryId, CaseId, Date, Intervals, Number, HourPart, Unknown };
    Kind kind = Kind::Unknown;
    QString text;
    int number = 0;  // Number: the interval; HourPart: the hour
    int part = 0;    // HourPart: the part of the hour
  };
  QString labelLine_;
  std::vector<Label> labels_;
  bool toTwentyFifthHour_ = false;  // the columns of a meter on local time: empty beyond a day's hours
  bool everyColumn_ = false;        // the labels name every column of the label line
};

// What an import did.
struct MeteredLoadImport {
  bool Ok = false;  // the user committed the import
  int Days = 0;     // day lines stored
};

// Imports METEREDLOAD.TXT into METEREDLOAD in one transaction that the user commits ("Save all
// changes?") or discards. With `fromClipboard` the text is `clipboardText` ("Clipboard empty"
// when there is none); else the user picks a file ("Import METEREDLOAD data"; cancelling ends
// quietly). Pasted text is read to its end, and an empty line before further lines is a refused
// line; a file ends at its first empty line, and the lines after it that were not read are
// counted in a message before the question. Empty lines at the very end end either text. Each day
// is stored under the ids its line gives (the current case's where it gives none), overwriting a
// stored day; the current case stays as it is. A refused line stops the import with a message
// naming it, and the table is as it was. Holds the session busy.
MeteredLoadImport ImportMeteredLoad(session::Session& s, bool fromClipboard, const QString& clipboardText = {});
// The same for a text at hand, read as a file's text unless `pasted`.
MeteredLoadImport ImportMeteredLoadText(session::Session& s, const QString& text, bool pasted = false);

}  // namespace kw::casesetup
