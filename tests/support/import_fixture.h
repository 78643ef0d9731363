#pragma once
// Metered imports in tests: small files written by the test, the days they stored read back, and a
// dump of the metered tables to show that a refused file left every row as it was.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "metered/import_pipeline.h"
#include "metered_fixture.h"

namespace kw::test {

// The 24 values first, first + 1, … joined by the separator.
QString HourValues(int first = 1, const QString& separator = QStringLiteral("\t"));

// TEE records of 392 characters: a header of N days (positions 13–15), divisor 1000, multiplier
// 100 and a blank factor, so s = 0.01 kWh a count; a day record of its date (yymmdd) and the counts
// of quarter hours 1 … 96, each in the field that holds it (the last quarter hour first).
QByteArray TeeHeader(int days);
QByteArray TeeRecord(const QByteArray& date, const std::array<int, 96>& counts = {});

// A stored day as read back.
struct StoredDay {
  bool found = false;
  int intervals = 0;
  std::vector<float> values;
  bool estimated = false;
  // The clock's mark, LOCALHOURS, as it holds for the day's curve (0: none, a mark of another
  // curve, or a database without the column).
  int localHours = 0;
};

struct ImportFixture : MeteredFixture {
  explicit ImportFixture(bool byAlias = true, int intervalMinutes = 60) : MeteredFixture(byAlias, intervalMinutes) {}

  // Writes the bytes as a file of the scratch folder; returns its path.
  QString file(const QString& name, const QByteArray& bytes);
  // Lines joined with CR LF, each ended by one.
  static QByteArray lines(const QStringList& text);

  // Imports one file through the pipeline with a reader of a text source, as the commands do.
  metered::FileOutcome import(
      const QString& path,
      const std::function<void(metered::TextSource&, metered::DayWriter&, metered::ImportProgress&)>& read,
      const metered::FileImportOptions& options = {});

  // A customer's stored day (by the database's key: its register ALIAS, else its id).
  StoredDay day(const QString& id, const QDate& date);
  // Its values rounded to `decimals` (packing leaves a small step).
  std::vector<float> values(const QString& id, const QDate& date, int decimals = 2);
  // Every stored day of the database and every register row, one text line each, in order.
  QStringList dump();
  // The number of day rows.
  int rows();
  // The message texts shown so far.
  QStringList messages() { return prompter().messages(); }
};

// One id in two spellings, "øst" and "ØST", which older versions (or the grid) may have left in
// the register as rows of their own.
QString LowerSpelling();
QString UpperSpelling();
// Runs the case for each key layout and each order of a file (the upper-case spelling first, or
// the lower-case one), on a fixture whose register holds both spellings: "øst" with ALIAS 1,
// "ØST" with ALIAS 2.
void ForTwoRegisteredSpellings(const std::function<void(ImportFixture& f, bool upperFirst)>& run);

}  // namespace kw::test
