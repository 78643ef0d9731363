#pragma once
// The values that the time-series import dialog asks for: the files to import and what the import
// applies to every day it writes (climate id, the factor to kWh/h, and for logger imports the type
// of coupling, building type, end use and owner). The calling command sets what it needs, shows
// the dialog and reads `Status`; the values persist from one use to the next.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "session/session.h"

namespace kw::metered {

// The entries of the coupling list, for TypeOfCoupling 1 to 3.
inline const QStringList kCouplingTypes = {QStringLiteral("One ore more single loads"),
                                           QStringLiteral("Three phase coupling"), QStringLiteral("Hot Water Heater")};

struct TimeSeriesParameters {
  // ---- Set by the caller before the dialog is shown ----
  QString title;       // heading of the dialog and title of the file dialog
  QString Filter;      // file-type filter of the file dialog ("Txt files (*.txt)")
  QString defaultExt;  // default extension of the file dialog
  QString InitDir;     // start folder of the file dialog; also the folder of a bare file name
  bool showEnduseId = false;
  bool ShowCoupling = false;
  bool ShowMultiplicationFactor = false;
  // ---- Set before and read after ----
  // Before: the initial name or pattern ({"*.txt"}); after Ok: the chosen files as full paths.
  QStringList Filename;
  double MultiplicationFactor = 0;  // 0 after Ok when the factor row is hidden
  int TypeOfCoupling = 0;           // 1 to 3; 0 after Ok when none is chosen
  QString ENDUSEID;
  QString OwnerName;
  // ---- Read after Ok ----
  QString CLIMATEID;
  QString BuildingType;
  int Status = 0;  // 0 Ok, 1 cancelled
  // ---- Stored and returned only ----
  bool QualityCheck = false;
  bool Normalise = false;
  bool ClimateCorr = false;
  bool ABA = false;
  QDate SelectedDate;
  QDate EndDate;
  QDate PeriodBefore;  // nothing sets it

  // StartDate also sets SelectedDate.
  void SetStartDate(const QDate& day) { SelectedDate = day; }
};

// The lists the dialog offers, read from the register of the window's metered database.
struct TimeSeriesLists {
  bool enduseRow = false;  // the end-use row is shown (showEnduseId, and the register holds end uses)
  QStringList enduseIds;
  QStringList buildingTypes;
  QStringList names;
  QStringList climateIds;
};
// With showEnduseId, a register without end uses is said once, and its row is left out; the
// building type and owner rows are still filled.
TimeSeriesLists PrepareTimeSeriesLists(session::Session& s, const session::Connection& db,
                                       const TimeSeriesParameters& p);

// The factor box's text of a factor, and the factor of a text ("," or "." as the decimal mark);
// nullopt when the text is empty or no number, or a grouped number (session::TypedNumber).
QString FactorText(double factor);
std::optional<double> ReadFactor(const QString& text);
// Why Ok refuses a shown factor box's text: a grouped number as ambiguous, saying how to write it;
// any other text that is no number naming it; empty when the text is a number other than 0.
QString FactorRefusal(const QString& text);

// The file dialog of the dialog's "Select file": the caller's title, filters and proposed name
// (the first of `Filename`), its default extension without "*." and its start folder `InitDir`.
session::FileDialogRequest TimeSeriesFileRequest(const TimeSeriesParameters& p);

// True while the file list still holds a pattern: no file has been chosen.
bool HoldsPattern(const QStringList& files);
// The files as full paths: a bare file name (without a folder) is taken in `initDir`.
QStringList ResolveFileNames(const QStringList& files, const QString& initDir);

}  // namespace kw::metered
