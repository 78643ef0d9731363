#pragma once
// What an input holds and the outcome it must have, so that a run of one build is checked against
// what is true and not only against another build: a fault both builds share, or one in an input
// just beside the corpus's others, shows as a break of the truth.
//
// The corpus writes a truth beside each input it knows the answer of, as claims, a line each: a
// keyword and its fields separated by tabs. The check reads a run's outcome of the input (the
// sections the driver wrote, see outcome.h) and lists every claim the outcome breaks.
//
// Claims:
//   expect  stored | refused [why] | stored-or-refused | readback | unchanged | as-written
//       stored:   the input holds nothing wrong and its values must be stored as the day claims say
//       refused:  the input holds a fault: nothing may be stored, and a message must name it (names)
//       stored-or-refused: written in a notation the reader's locale does not write (another
//                 locale's words, digits or marks), or a file that fits two readings and holds
//                 nothing that tells them apart: stored as the day claims say, or nothing stored
//                 and a message naming it (names); never stored otherwise
//       readback: the rows the driver wrote as "written" must be "read back" alike
//       unchanged: reading back what the program wrote of its own rows (a table text, the calendar
//                 file, a window's Copy then Paste, the metered-load file) leaves every stored row
//                 as it was, cell by cell, an unset cell (∅) apart from the empty text: the
//                 "stored" section's "was"/"now" rows (those taken away or changed, and those
//                 added or changed) must be none
//       as-written: a table text another hand wrote or edited ("text-head", "text-line"): its row
//                 is stored as it holds it, each cell read as its column is declared ("columns":
//                 text as written, trimmed; a number as that number; an empty cell unset or the
//                 column's default), or the text is refused naming its line (names) and nothing
//                 changes; a cell that is no value of its column, or reads two ways ("1,000"),
//                 must be refused. The rows stored under the text's key are "text rows"
//   empty-is COLUMN VALUE         an empty cell of an as-written text's column that stands for a value
//                                 in the text's layout (a row without its country: the country the
//                                 text was written of)
//   table   TABLE                 the table an as-written text goes into
//   text-head C1 C2 …             the header of that text; text-line N c1 c2 …: its line N
//   names   alternative|alternative|…   a refusal names one of these (a line, a value, a date)
//   refused-day DATE alternative|…  a day whose own file holds a fault, in a command that reads each
//                                 file alone: no day of that date stored, and a refusal names one
//                                 of the alternatives (one claim for each thing to name)
//   blank   missing | zero        what an empty cell of the file is stored as (missing: -100)
//   within  DATE T                the values of that day lie within T of the day claims, where the
//                                 store's rounding of its span would allow more (a value that is
//                                 no reading of the meter beside its own)
//   written-unit U                the file went through a text that writes its values to U (an
//                                 export's picture of one decimal: 0.1): each value may also be off
//                                 by half of U (of rows read back unchanged: the values of their
//                                 packed curves, which are compared in place of their bytes)
//   day     CUSTOMER DATE v1 v2 …  a metered day as stored: its 24 hours (a local day's repeated hour
//                                 summed, its skipped hour 0), "-" for a missing value; the stored
//                                 values are those its bytes stand for by the packing's own formula
//                                 (packing.h), and bytes the packing never writes break
//   climate STATION DATE MEAN     a day's temperature as it must be stored (the mean of its hours)
//   climate-lacking DATE TEXT     a day the input does not hold whole enough: not stored, stored
//                                 without a temperature, or named
//   climate-missing STATION DATE marked|either
//                                 a day the station did not measure (every hour -100 or empty):
//                                 stored without a temperature (marked), or also not stored
//                                 (either); never with a temperature
//   partial-day DATE              a day the input holds only in part: stored as its day claim says,
//                                 or left out where a message names it
//   figure  NAME PATTERN          the figures line "NAME : value" shows a value the pattern matches
//                                 whole (a regular expression)
//   told    alternative|…         a message names one of these, whatever was stored
//   reading NAME CLAIM…           a claim of one reading of an input that allows several: the outcome
//                                 must hold to the claims of one reading beside the claims all share
//   questions none | once         the user is never asked, or at most once
//   check   holds | texts | spread | result-after-failure
//       holds:  every hold the driver took left the files as before with one message, or gave the
//               command's whole result (the "holds" section)
//       texts:  every text the driver read off a window stands whole (the "texts" section)
//       spread: every series is drawn with the spread its values hold (the "spread" section)

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

#include "outcome.h"

namespace kw::compare {

struct Truth {
  std::vector<QStringList> claims;  // each: its keyword, then its fields

  void add(const QStringList& claim) { claims.push_back(claim); }
  // The fields of every claim of that keyword (the keyword left out).
  std::vector<QStringList> all(const QString& keyword) const;
  // The first field of the first claim of that keyword; empty when there is none.
  QString first(const QString& keyword) const;
  bool has(const QString& keyword, const QString& field) const;
  bool empty() const { return claims.empty(); }
};

QString TruthText(const Truth& truth);
// The truth of a text the program wrote of its own rows, read back on the machine that wrote it:
// every row as it was, and no question about the order of its dates.
Truth UnchangedRows();
Truth ParseTruth(const QString& text);

// Where the truth of a case lies in the corpus folder.
QString TruthPath(const QString& corpus, const QString& family, const QString& name);
void WriteTruth(const QString& corpus, const QString& family, const QString& name, const Truth& truth);
std::optional<Truth> ReadTruth(const QString& corpus, const QString& family, const QString& name);

// A claim an outcome breaks.
struct TruthBreak {
  QString group;  // what kind of break: "refused though it holds nothing wrong", …
  QString input;  // family/name
  QString about;  // what the input is
  QStringList detail;
};

// The breaks of one outcome against its truth. `input` is family/name.
std::vector<TruthBreak> CheckCase(const Truth& truth, const CaseText& outcome, const QString& input);

struct TruthCheck {
  int checked = 0;    // inputs with a truth that the run has an outcome of
  int unchecked = 0;  // outcomes without a truth (compared only with another build)
  std::vector<TruthBreak> breaks;
  // The inputs that break, each once.
  int inputsBroken() const;
};

// Every outcome of the run against the truth of its input in the corpus. An input with a truth but
// no outcome breaks ("not run"). With the run of a build before (`before`), an input that build
// stored with no break and this run refuses breaks as well ("stored right before, refused now").
TruthCheck CheckRun(const QString& corpus, const QString& run, const QString& before = {});
// That break of one input: its outcome in the build before and now.
std::optional<TruthBreak> RefusedNowThatWasStored(const Truth& truth, const CaseText& before, const CaseText& now,
                                                  const QString& input);

// The breaks grouped, each naming its input, and a line of counts.
QString TruthReportText(const TruthCheck& check, const QString& label, int detailLines = 8);

// ---- Exposed for the tool's tests

// A line of a dumped table ("TABLE K=v … : C=v …") as its columns, each trimmed.
std::map<QString, QString> DumpedColumns(const QString& line);
// The same, each cell as it stands.
std::map<QString, QString> DumpedCells(const QString& line);
// The ISO dates a date cell of a table text may be read as: one, or two where day and month may
// stand either way; none where it is no date.
QStringList DateReadings(const QString& cell);
// How far a stored value may lie from the value written: half a code step of the day's span as the
// store packs it, and what single precision keeps of the largest value.
double StoreRounding(const std::vector<double>& day);

}  // namespace kw::compare
