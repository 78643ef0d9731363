#pragma once
// What the climate imports share: the day rows a reader makes of a file, the bad line that stops
// it, the messages that name that line, and the one writer that stores the day rows.
//
// Every climate import reads its whole file first and stores nothing until the file has been
// read without fault; the writer then stores all its days in one transaction, so that a file is
// stored whole or not at all.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

#include "session/cell_validation.h"
#include "session/session.h"
#include "session/text.h"

namespace kw::reference {

// The mean temperature of one station on one day.
struct ImportedDay {
  int station = 0;  // index into ImportedDays::stations
  qint64 day = 0;   // Julian day number
  float temperature = 0;  // NaN: a row that holds no value (a copy of a temperature cleared in the grid)
};

// The days of a file in file order. A later day of the same station and date overwrites an
// earlier one, as it does in the database.
class ImportedDays {
 public:
  // The station ids, trimmed, in the order they first occur.
  const QStringList& Stations() const { return stations_; }
  const std::vector<ImportedDay>& Days() const { return days_; }
  bool empty() const { return days_.empty(); }
  size_t size() const { return days_.size(); }
  // The rows the days make in CLIMATEDATA: a station and date given twice is one row (station ids
  // compared as the table compares them, ASCII letter case ignored).
  int Rows() const;

  // The index of a station id (trimmed), added when new.
  int Station(QStringView id);
  void Add(int station, const QDate& date, float temperature) {
    days_.push_back({station, date.toJulianDay(), temperature});
  }

 private:
  QStringList stations_;
  QHash<QString, int> index_;
  std::vector<ImportedDay> days_;
};

// The closing note of a day import whose file gives days without a measured temperature (stored
// as -100): how many, and the first of them (with its station where the file has several). Empty
// when there are none.
QString DaysWithoutTemperatureNote(const ImportedDays& days);

// The line of a file (the row of a sheet) that stops an import, and the message naming it.
struct ImportFault {
  int line = 0;
  QString message;
};

// What a reader made of a file: its days, or the fault of its first bad line.
struct ClimateReading {
  ImportedDays days;
  std::optional<ImportFault> fault;
  int lines = 0;  // the data lines read

  bool ok() const { return !fault; }
};

// The temperature range of every climate import, both ends included (-100 marks a missing day):
// the rule of TEMPERATURE.
using session::kHighestTemperature;
using session::kLowestTemperature;

// The fault of a line that stops an import: `head` ("Invalid Value of Column in file: "), then
// the line number, the value, the column and the line, and that nothing of the file is stored.
ImportFault LineFault(const QString& head, int lineNo, const QString& value, const QString& column, QStringView line);

// The heads of the faults the readers name.
inline const QString kInvalidValue = QStringLiteral("Invalid Value of Column in file: ");
inline const QString kInvalidDate = QStringLiteral("Invalid date in file: ");
inline const QString kInvalidStation = QStringLiteral("Invalid station in file: ");

// Whether a station id, trimmed, can be stored: not empty and no longer than a CLIMATEID holds.
bool StorableStation(QStringView id);

// Whether a temperature read can be stored: a number within the rule of TEMPERATURE, -100 to 150
// (session::TemperatureInRule). Every climate reader refuses any other at its own line.
bool StorableTemperature(double temperature);

using session::TrimmedBlanks;

// The number a field holds, with "," or "." as decimal mark; nullopt for a text that is not a
// number (an empty field among them). Quick for the plain numbers that fill climate files.
std::optional<double> FieldNumber(QStringView field);

// A station number of five digits or more as a four-character climate id: the number divided by
// ten, the remainder dropped (18700 gives 1870). Smaller numbers are kept as they are.
qint64 FourDigitStation(qint64 number);

// The lines of a text: ended by CR LF, LF or CR; the last line needs no end. A reader walks them
// with Next until it returns false.
class TextLines {
 public:
  explicit TextLines(QStringView text) : text_(text), rest_(text) {}
  bool Next(QStringView& line) {
    if (rest_.isEmpty()) return false;
    line = session::CutLine(rest_);
    return true;
  }
  // Where the next line begins, in characters from the start.
  qsizetype Position() const { return text_.size() - rest_.size(); }

 private:
  QStringView text_;
  QStringView rest_;
};

// Stores the days in CLIMATEDATA as UpdateClimateData does — the temperature with one decimal (no
// value for NaN), a stored station and date overwritten — through one statement prepared once, in
// one transaction on the main database. With `registerStations` every station of the days that
// CLIMATE lacks is added in the same transaction (AddClimateIfMissing, which asks for its name). The
// rows stored (a day given twice counted once), or nullopt after telling why nothing was stored. A
// change the database refuses is told alone, or with `source` (ImportedFile), the file the days were
// read from, of which nothing is stored.
std::optional<int> StoreClimateDays(session::Session& s, const ImportedDays& days, bool registerStations = false,
                                    const QString& source = {});

}  // namespace kw::reference
