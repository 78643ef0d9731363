#pragma once
// Reading the current case from CASEDATA and the owner from OWNER.

#include <QObject>
#include <QString>
#include <optional>

#include "session/opened_database.h"
#include "session/session.h"

namespace kw::session {

// Status of ReadCase.
enum ReadCaseStatus : int {
  kCaseRead = 0,      // the case asked for, or the table's first case, was read
  kCaseDefaults = 1,  // the table has no case: built-in defaults were set
  kCaseFailed = -2,   // the database has no case table or could not be read (a message was shown)
};

// Reads the case `c.CurrentCaseId` (trimmed; letter case ignored) into `c`, or the table's
// first case when it does not exist. Adds the newer case columns to an older table first.
// This reads a row only; the session's current case is read through ReadCurrentCase.
int ReadCase(Connection& db, Prompter& prompter, CurrentCase& c, bool economicsEnabled = true);

// The refusal of a case whose stored period cannot be estimated: no days ("The case TWO has no
// days to estimate: its number of days is 0.") or a first day that does not exist ("The case TWO
// starts on a day that does not exist: year 2025, month 4, day 31."); nothing for a sound period.
std::optional<QString> CasePeriodRefusal(const CurrentCase& c);

// What a read of the session's current case leaves as it was: the analysis reads the case's
// climate (and calendar) apart, for the analysis's own use.
enum class CaseKeep {
  Nothing,
  ClimateAndCalendar,
};

// Reads the session's current case again (ReadCase on the main database): the case
// `s.Case.CurrentCaseId`, or the table's first case when that row is gone, becomes the current
// case, but for what `keep` names; a failed read leaves the case as it was. `read`, when given,
// receives the row as read. Every read of the current case passes through here, so the windows
// that name it are told at once (CaseEvents), whatever command read it. Returns ReadCase's status.
int ReadCurrentCase(Session& s, CaseKeep keep = CaseKeep::Nothing, CurrentCase* read = nullptr);

// Makes `c`, read by ReadCase from the database now open, the current case and tells the windows
// that name it.
void TakeCurrentCase(Session& s, const CurrentCase& c);

// The caption of the windows that name a case: "Current Case: <case> Database: <path>".
QString CaseCaption(const QString& caseId, const QString& database);
// The caption of the windows that name the current case and the main database.
QString CurrentCaseCaption(const Session& s);

// Whether two reads of a case give the same case with the same settings.
bool SameCase(const CurrentCase& a, const CurrentCase& b);
// Whether two cases have the same country and id as the database tells its rows apart (SameKeyValue):
// the same case, whatever its settings.
bool SameCaseId(const CurrentCase& a, const CurrentCase& b);

// The current case as a window shows it. A window shows the current case of the database it was
// opened on: what it lists, the keys its new rows get, the case it names. Reads of the case while
// another database is open are not the window's; when its own file is selected again, that file's
// current case is the one to show. A read of the case shown that finds other settings (its
// description edited, the analysis's calendar) is no other case: the window keeps its rows and
// what is being typed, and takes the settings where it shows them.
class ShownCase : public QObject {
  Q_OBJECT
 public:
  // The session's current case, on the database open now.
  explicit ShownCase(Session& s, QObject* parent = nullptr);

  const CurrentCase& Case() const { return case_; }
  const OpenedDatabase& OpenedOn() const { return openedOn_; }
  // Whether the window's database is open and holds another current case than the one shown:
  // another case id or country.
  bool Behind() const;
  // Whether the window's database is open and its current case is the one shown, read with other
  // settings.
  bool SettingsBehind() const;
  // The session's current case is the one shown from now on.
  void Take();
  // The window is the open database's from now on, showing its current case.
  void TakeOpenDatabase();

 signals:
  // A read of the case made Behind() true.
  void Changed();
  // A read of the case shown made SettingsBehind() true.
  void SettingsChanged();

 private:
  Session& s_;
  OpenedDatabase openedOn_;
  CurrentCase case_;
};

// The owner's organisation, last case and currency.
struct OwnerInfo {
  QString UserOrganisation;
  QString CaseId;
  QString LocalCurrency;
};
// Reads the owner row into `owner`; true when a row was read. Without a row the defaults
// "Unknown", "*" and "NOK" are set; on an error the values keep what they held.
bool readOwner(Connection& db, Prompter& prompter, int ownerId, OwnerInfo& owner);

// Adds the case columns MONTH, DAY, NOOFDAYS, CUSTOMERNO, SPOTPRICE and MARGINALLOSSES that are
// missing and fills them in every row. Throws DbError when the database refuses.
void AddCaseFields(Connection& db, Prompter& prompter);

}  // namespace kw::session
