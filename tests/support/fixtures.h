#pragma once
// Small databases and sessions for tests, built by code.

#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include "scripted_prompter.h"
#include "session/session.h"

namespace kw::test {

// Inserts one row; `values` maps column names to values (dates as QDate, yes/no as bool).
void AddRow(session::Connection& db, const QString& table, const QVariantMap& values);

// Copies a case under another id with everything keyed by it: its lines, central network,
// metered load and the voltage levels of its grid (a case's grid carries the case's id).
void CopyCase(session::Connection& db, const QString& from, const QString& to);

// Stores the days after a station's last stored day up to `last`, each with the temperature of its
// day a year before (as a station's file read in the new year would bring them).
void ExtendClimate(session::Connection& db, const QString& climateId, const QDate& last);

// A scratch folder that also holds the session's settings file.
class TestEnv {
 public:
  TestEnv();
  QString path(const QString& name) const { return dir_.filePath(name); }
  // A new main database file with the full schema and, when given, cases of the default kind.
  QString newMainDatabase(const QString& name = QStringLiteral("kwentra_test.db"), const QStringList& cases = {}) const;
  // Inserts a CASEDATA row; `values` override the defaults of a one-year hourly case.
  static void addCase(session::Connection& db, const QString& caseId, const QVariantMap& values = {});
  // A new demo database, as a new user gets it, opened as the session's main database with the
  // demo case current (its id only: the case is not read).
  void openDemoDatabase();

  ScriptedPrompter prompter;
  // A session whose settings file and program folder are in the scratch folder and whose exit
  // is recorded instead of ending the test program.
  session::Session session{prompter};
  int exitCalls = 0;

 private:
  QTemporaryDir dir_;
};

}  // namespace kw::test
