#pragma once
// Customer lines of a case kept as a series of years, one line per customer group and year:
// filled from a text file of yearly energies, and projected ten years ahead into the case "PROGN"
// by each group's growth in customers.
//
// The yearly-energy text: cells separated by tabs (or by ";" where a line has no tab left); line 1
// the heading of the year column and each group's DESCRIPTION, line 2 a heading and each group's
// CUSTOMERID, then one line per year: the year and each group's energy in GWh. Line 2 sets the
// columns (up to its first empty cell, at most the year and 19 groups); the data end at the end
// of the text or at the first empty line. Heading lines end at a comma.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "session/session.h"

namespace kw::casesetup {

inline constexpr int kMaxYearlyColumns = 20;  // the year column and 19 groups

// What every imported or projected line gets.
inline const QString kYearlyTariffId = QStringLiteral("T3");
inline const QString kYearlyClimateId = QStringLiteral("1870");
inline const QString kTransmissionCustomerId = QStringLiteral("31");  // the one group on level 2
inline constexpr int kTransmissionLevel = 2;
inline constexpr int kDistributionLevel = 5;

inline const QString kPrognosisCaseId = QStringLiteral("PROGN");
inline constexpr int kPrognosisYears = 10;

inline const QString kNoFieldsInFile = QStringLiteral("No fields in file !");

// The voltage level of a yearly line: 2 for the customer type "31", else 5.
int YearlyLevelOf(const QString& customerId);

// One data line: the year and the energy of each group, GWh.
struct YearlyEnergyLine {
  int Year = 0;
  std::vector<double> Energies;  // [j − 2] for column j = 2 … m
};

struct YearlyEnergyFile {
  QStringList Descriptions;  // [j − 2]; "" beyond the end of line 1
  QStringList CustomerIds;   // [j − 2], upper-case
  std::vector<YearlyEnergyLine> Lines;
};

// The file read, or the message that refuses it: "No fields in file !" when line 1 or 2 begins
// with an empty cell, or the line and cell of the first year or energy that is no number.
struct YearlyEnergyRead {
  std::optional<YearlyEnergyFile> File;
  QString Refusal;
};
YearlyEnergyRead ReadYearlyEnergyText(const QString& text);

struct YearlyEnergyImport {
  bool Committed = false;
  int Lines = 0;  // lines stored
};

// Appends one line to the current case for each energy cell of the text: its group's DESCRIPTION
// and CUSTOMERID, the line's year, the energy, no customers, level 2 or 5, tariff "T3", climate
// "1870". A cell the line writer refuses (an energy of 0, a group without a description) is
// skipped with the writer's message, numbered from the case's highest LINENO on. The whole text is
// stored in one transaction or not at all: a refused text stores nothing. Holds the session busy.
YearlyEnergyImport ImportYearlyEnergyText(session::Session& s, const QString& text);
// The same for a file the user picks ("Import Quelmo data"); Cancel ends quietly.
YearlyEnergyImport ImportYearlyEnergies(session::Session& s);

struct PrognosisOutcome {
  bool Written = false;  // the old "PROGN" lines were replaced
  int Lines = 0;         // lines stored
};

// Growth factor of a series over the n − 1 steps from its first to its last year.
double PrognosisGrowth(double first, double last, int years);

// Replaces the lines of the case "PROGN" of the current country, in one transaction, by ten years
// beyond the current case's last year for each group (DESCRIPTION and CUSTOMERID) of the case:
// the NUMBER of the group's last year grown by the group's growth factor year by year, with the
// tariff of the group's latest line. A group's series is the NUMBER of each year of the lines of
// its DESCRIPTION; a group without a positive number in the first or the last year gets no lines.
// Ends with a message and without writing for the case "PROGN" itself, a case without lines, a
// line without YEAR or NUMBER, and lines of one year only.
PrognosisOutcome Prognosis(session::Session& s);

}  // namespace kw::casesetup
