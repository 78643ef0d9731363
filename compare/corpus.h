#pragma once
// The corpus the build comparison runs through both builds: inputs of every kind users have, written
// by code from a seed into a folder on demand (never committed as data). Each input is a case of a
// family (the door it goes in by) with its files, the answers its questions get and a line that says
// what it is, so that a difference found names the input that shows it.

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace kw::compare {

struct CorpusCase {
  QString family;       // metered, locale, climate, tables, register, ...
  QString name;         // unique within its family
  QString command;      // the door: which import, paste or window command reads it
  QStringList files;    // relative to the corpus folder
  QStringList answers;  // the answers its questions get, in order
  QString about;        // what the input is: meter, clock, layout variant, locale
  QString locale = {};  // the locale it is read under; empty: the run's own
};

// ---- Meters

enum class Clock { Normal, Local };

// A day as a meter measures it: its hours in time order (23, 24 or 25 on a meter on local time),
// `perHour` values each; a NaN value is a reading the meter did not give (an empty cell), a day
// without values is a day the file leaves out.
struct MeterDay {
  QDate day;
  std::vector<double> values;
  // The values (by index) that are a meter's error codes, not readings: a day that holds one cannot
  // be stored as measured, and its file must be refused naming it.
  std::vector<int> codes;
};

// The meter kinds of the corpus: ordinary, idle, negative, zero, pump, heatpump, solar, standby,
// spikes, gaps.
const QStringList& MeterKinds();
// A meter's days over [first, last] on its clock, deterministic for the seed.
std::vector<MeterDay> MeterDays(const QString& kind, Clock clock, const QDate& first, const QDate& last,
                                std::uint32_t seed, int perHour = 1);

// The last Sundays of March and October: the days the clock changes in the corpus's zone.
QDate SpringDay(int year);
QDate AutumnDay(int year);

// ---- The corpus

// Writes the whole corpus under `folder` (its manifest too) and returns its cases. `demoDatabase`,
// when given, is a demo database file whose tables the table texts of the corpus are written from;
// `writeTableTexts` turns such a file into the texts (the driver passes the program's export).
struct CorpusOptions {
  std::uint32_t seed = 1;
  // Returns the table text of `table` of the database at `path` (empty when the table cannot be
  // exported); unset: no table texts are written.
  std::function<QString(const QString& path, const QString& table)> tableText;
  QString demoDatabase;  // copied into the corpus as demo.db
  QStringList tables;    // the tables to write texts of
  // The calendar file of the database at `path` (the calendar window's export); unset: none.
  std::function<QString(const QString& path)> calendarText;
  // Writes a metered database of `customers` register rows at `path`; unset: no register.
  std::function<void(const QString& path, int customers)> writeRegister;
  // Writes a workbook of one sheet whose row `firstRow` + i holds rows[i] in columns A and B (the
  // customer workbooks of the Excel import); unset: no workbooks.
  std::function<bool(const QString& path, const std::vector<std::pair<double, double>>& rows, int firstRow)>
      writeWorkbook;
  // The families to write (metered, locale, climate, tables, register); empty: all.
  QStringList families;
};
std::vector<CorpusCase> WriteCorpus(const QString& folder, const CorpusOptions& options);

// The manifest: one case a line, fields separated by tabs, lists by "|".
QString ManifestText(const std::vector<CorpusCase>& cases);
std::vector<CorpusCase> ReadManifest(const QString& folder);

// A stable hash of a text (FNV-1a), for seeds of a case.
std::uint32_t TextHash(const QString& text);

}  // namespace kw::compare
