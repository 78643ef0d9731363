#pragma once
// The session: what the whole run shares — settings, the database connections, the owner and
// the current case. Owned by main and passed by reference to whatever needs it.

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>

#include "common/graph_request.h"
#include "model/records.h"
#include "session/busy.h"
#include "session/database.h"
#include "session/prompter.h"

namespace kw::session {

// The current case, as `ReadCase` fills it from a CASEDATA row.
struct CurrentCase {
  QString CurrentCountryId;
  QString CurrentCaseId;
  QString CurrentClimateId;
  QString CurrentGridId;
  QString CurrentCalendarId;
  QString CaseDescription;
  QString CaseInputMode;  // "E" energy, "N" number, "B" both
  int CaseYear = 0;
  int CaseStartMonth = 0;
  int CaseStartDay = 0;
  int CaseNoOfDays = 0;
  float CaseConfidence = 0;
  int IntervalsPerDay = 0;
  int IntegrationMinutes = 0;
  bool CaseSnle = false;
  float CaseSpotPrice = 0;
  float CaseMarginalLosses = 0;
  bool CasePartialPeriod = false;
  float CaseNcl = 0;

  // The first day of the period (invalid when the year, month and day make no date).
  QDate CaseStartDate() const { return QDate(CaseYear, CaseStartMonth, CaseStartDay); }
};

// What the windows select before opening the next window.
struct CurrentSelection {
  QString CurrentCustomerId;
  QString CurrentTariffId;
  QString CurrentEndUseId;
  QString CurrentDaytypeId;
  QString CurrentSeasonId;
  double CurrentMultiple = 0;
  QString SelectedClimateId;
  QString SelectedSingleCustId;
  int SelectedAlias = -1;  // the ALIAS of SelectedSingleCustId (databases keyed by it)
};

// Tells the windows that name the current case (the main window's caption) that it was read
// again: a read may find another case than the one asked for (its row was deleted), or none.
class CurrentCaseEvents : public QObject {
  Q_OBJECT
 signals:
  void CaseRead();
};

// One profile of a profile table in a country: the curves of a customer type and tariff
// (TOTALLOADDATA), or of an end use of a customer type (ENDUSEDATA).
struct ProfileOf {
  QString Table;
  QString CountryId;
  QString CustomerId;
  QString TariffId;  // TOTALLOADDATA
  QString EndUseId;  // ENDUSEDATA
};

// Tells the windows that show stored day curves that a command replaces every curve of one
// profile: before, so that the editor of that profile stores its edit under way first and does not
// write it over the new curves later, and after, so that it shows what is stored. The editors of
// other profiles are not concerned: their edits stay theirs to store or cancel.
class ProfileEvents : public QObject {
  Q_OBJECT
 signals:
  void Replacing(const ProfileOf& profile);
  void Replaced(const ProfileOf& profile);
};

class Session {
 public:
  explicit Session(Prompter& prompter);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Prompter& prompter() const { return *prompter_; }
  void setPrompter(Prompter& p) { prompter_ = &p; }

  // The settings file's name and the folder it lives in.
  static inline const QString IniFileName = QStringLiteral("kwentra.INI");
  // Full path of the settings file (the user's configuration folder unless set otherwise).
  QString IniPath;
  // Folder that relative database paths are taken from (the program's folder).
  QString ProgramFolder;
  // The folder of the database file last opened or chosen: a database dialog starts there when no
  // database of its kind is open.
  QString DatabaseFolder;

  // Settings.
  double ScreenFontSize = 14;
  QString MainDbPath;
  QString MeteredLoadDbPath;
  QString EndUseMeteredLoadDbPath;
  int CurrentOwnerId = 0;
  QString LocalCurrency;
  QString ShortDateFormat;
  bool EconomicsEnabled = true;

  // Owner of the open main database (read when the user selects a database).
  QString UserOrganisation;

  // The main database. Each window that works on a metered database holds its own
  // (MeteredDatabase); `MeteredLoadDbPath` names the one the metered-data window opens.
  Connection MainConnection{QStringLiteral("main")};
  bool RemoveEstimatedDays = true;

  // Read through ReadCurrentCase (current_case.h), which tells CaseEvents.
  CurrentCase Case;
  CurrentCaseEvents CaseEvents;
  ProfileEvents Profiles;
  CurrentSelection Selection;

  // The calendar in use (temperature bands and load types), rebuilt by kw::model::ReadCalendar.
  kw::model::ModelState Model;
  // The graph state shared by the graph windows and the callers that open them.
  kw::common::GraphSettings Graph;

  // Held by long work for its length (see busy.h).
  BusyState Busy;

  // Result of the last store or read routine, and the step of a long run in progress.
  int DbStatus = 0;
  QString ErrorContext;

  // The resolved file path of a database setting: a path without "/" is taken relative to
  // the program's folder.
  QString ResolveDbPath(const QString& path) const;

  // Writes the settings back to the settings file.
  void SaveDefaults() const;

  // Ends the program (the main window unloads, or a progress window's stop command): saves the
  // settings, rolls back any open transaction, closes the databases and asks the application's
  // event loop to end, so that the windows and the session are destroyed in order and every file
  // is closed. A second call does nothing.
  void EndProgram();
  // True once EndProgram has run: long work still under way must stop (see ProgramEnding).
  bool Ending() const { return ending_; }
  // How the program exits; tests replace it.
  std::function<void(int)> ExitProgram;

 private:
  void CloseDatabases();
  Prompter* prompter_;
  bool ending_ = false;
};

// Thrown out of a long run's progress display or yield once the program is ending, so that the
// run unwinds instead of going on against closed databases. Deliberately not a std::exception:
// the steps' error handlers, which report what they catch, let it pass, and the windows' guard
// ends it quietly.
struct ProgramEnding {};

// The default settings-file path: kwentra.INI in the user's configuration folder.
QString DefaultIniPath();

}  // namespace kw::session
