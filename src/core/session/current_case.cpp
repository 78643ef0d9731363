#include "session/current_case.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

#include "session/dates.h"
#include "session/prompter.h"
#include "session/schema_upkeep.h"
#include "session/text.h"

namespace kw::session {

namespace {

struct CaseColumn {
  const char* name;
  ColumnType type;
  int size;
};
const CaseColumn kCaseColumns[] = {
    {"MONTH", ColumnType::Byte, 0},       {"DAY", ColumnType::Byte, 0},
    {"NOOFDAYS", ColumnType::Long, 0},    {"CUSTOMERNO", ColumnType::Text, 1},
    {"SPOTPRICE", ColumnType::Single, 1}, {"MARGINALLOSSES", ColumnType::Single, 1},
};

// A row's value by column name; invalid when the row has no such column.
QVariant Field(const QSqlQuery& q, const char* name) {
  const int i = q.record().indexOf(QString::fromLatin1(name));
  return i < 0 ? QVariant() : q.value(i);
}

// Reads a column into a variable when it holds a value that converts; leaves it otherwise.
bool ReadText(const QSqlQuery& q, const char* name, QString& out) {
  const QVariant v = Field(q, name);
  if (IsNull(v)) return false;
  out = v.toString();
  return true;
}
template <typename T>
bool ReadNumber(const QSqlQuery& q, const char* name, T& out) {
  const QVariant v = Field(q, name);
  if (IsNull(v)) return false;
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok) return false;
  if constexpr (std::is_integral_v<T>) {
    out = static_cast<T>(std::nearbyint(d));
  } else {
    out = static_cast<T>(d);
  }
  return true;
}

void SetDefaults(CurrentCase& c) {
  c.CurrentCountryId = QStringLiteral("NO");
  c.CurrentCalendarId = QStringLiteral("STANDARD");
  c.CurrentCaseId = QStringLiteral("*");
  c.CurrentClimateId = QStringLiteral("6910");
  c.CurrentGridId = QStringLiteral("STANDARD");
  c.CaseDescription.clear();
  c.CaseYear = 1995;
  c.CaseConfidence = 99.9f;
  c.IntervalsPerDay = 24;
  c.CaseSnle = true;
  c.CaseSpotPrice = 0;
  c.CaseMarginalLosses = 1.0f;
  c.CaseStartMonth = 1;
  c.CaseStartDay = 1;
  c.CaseNoOfDays = DaysInYear(1995);
  c.CasePartialPeriod = false;
}

}  // namespace

void AddCaseFields(Connection& db, Prompter& prompter) {
  prompter.message(QStringLiteral(
      "New fields are created in the Case table: MONTH, DAY and NOOFDAYS AND CUSTOMERNO. The fields will be used "
      "when defining a Simple case."));
  for (const CaseColumn& col : kCaseColumns) {
    if (!db.column(QStringLiteral("CASEDATA"), QString::fromLatin1(col.name)))
      db.addColumn(QStringLiteral("CASEDATA"), QString::fromLatin1(col.name), col.type, col.size);
  }
  db.beginTransaction();
  try {
    // Rows without a start month get the whole year of their YEAR.
    QSqlQuery q = db.query(QStringLiteral("SELECT CASEID, \"YEAR\" FROM CASEDATA WHERE \"MONTH\" IS NULL"));
    std::vector<std::pair<QString, int>> rows;
    while (q.next()) rows.emplace_back(q.value(0).toString(), q.value(1).toInt());
    for (const auto& [id, year] : rows) {
      db.exec(QStringLiteral("UPDATE CASEDATA SET \"MONTH\" = 1, \"DAY\" = 1, NOOFDAYS = ?, CUSTOMERNO = 'B' "
                             "WHERE CASEID = ?"),
              {DaysInYear(year), id});
    }
    db.exec(QStringLiteral("UPDATE CASEDATA SET SPOTPRICE = 0 WHERE SPOTPRICE IS NULL"));
    db.exec(QStringLiteral("UPDATE CASEDATA SET MARGINALLOSSES = 1 WHERE MARGINALLOSSES IS NULL"));
    db.commit();
  } catch (...) {
    db.rollback();
    throw;
  }
}

int ReadCase(Connection& db, Prompter& prompter, CurrentCase& c, bool economicsEnabled) {
  try {
    if (!db.hasTable(QStringLiteral("CASEDATA"))) {
      prompter.message(QStringLiteral("Error in ReadCase: the database has no case table CASEDATA."));
      return kCaseFailed;
    }
    for (const CaseColumn& col : kCaseColumns) {
      if (!db.column(QStringLiteral("CASEDATA"), QString::fromLatin1(col.name))) {
        AddCaseFields(db, prompter);
        break;
      }
    }

    QSqlQuery q = db.query(QStringLiteral("SELECT * FROM CASEDATA WHERE CASEID = ?"), {c.CurrentCaseId.trimmed()});
    if (!q.next()) {
      q = db.query(QStringLiteral("SELECT * FROM CASEDATA ORDER BY COUNTRYID, CASEID"));
      if (!q.next()) {
        SetDefaults(c);
        prompter.message(QStringLiteral("Non existing case: ") + c.CurrentCaseId);
        return kCaseDefaults;
      }
    }

    ReadText(q, "COUNTRYID", c.CurrentCountryId);
    ReadText(q, "CALID", c.CurrentCalendarId);
    if (!ReadText(q, "CLIMATEID", c.CurrentClimateId)) c.CurrentClimateId.clear();
    if (ReadText(q, "CASEID", c.CurrentCaseId)) c.CurrentGridId = c.CurrentCaseId;
    ReadText(q, "DESCRIPTION", c.CaseDescription);
    ReadNumber(q, "YEAR", c.CaseYear);
    ReadNumber(q, "CONFIDENCE", c.CaseConfidence);
    ReadNumber(q, "INTEGRATIONPERIOD", c.IntegrationMinutes);
    ReadNumber(q, "SNLE", c.CaseSnle);
    // Whole intervals per day; a half goes to the even neighbour.
    c.IntervalsPerDay =
        c.IntegrationMinutes < 1 ? 96 : static_cast<int>(std::nearbyint(60.0 / c.IntegrationMinutes * 24.0));
    if (economicsEnabled) {
      float spot = 0;
      if (ReadNumber(q, "SPOTPRICE", spot)) {
        c.CaseSpotPrice = spot / 1000.0f;
        ReadNumber(q, "MARGINALLOSSES", c.CaseMarginalLosses);
      }
    }
    ReadNumber(q, "MONTH", c.CaseStartMonth);
    ReadNumber(q, "DAY", c.CaseStartDay);
    ReadNumber(q, "NOOFDAYS", c.CaseNoOfDays);
    c.CasePartialPeriod = !(c.CaseNoOfDays == DaysInYear(c.CaseYear) && c.CaseStartDay == 1 && c.CaseStartMonth == 1);
    if (ReadText(q, "CUSTOMERNO", c.CaseInputMode)) c.CaseInputMode = c.CaseInputMode.toUpper();
    if (!ReadNumber(q, "NCL", c.CaseNcl)) c.CaseNcl = 1000;
    return kCaseRead;
  } catch (const DbError& e) {
    prompter.message(FailureText(e, QStringLiteral("Error in ReadCase: ") + e.description()));
    return kCaseFailed;
  }
}

std::optional<QString> CasePeriodRefusal(const CurrentCase& c) {
  const QString caseText = QStringLiteral("The case ") + c.CurrentCaseId;
  if (c.CaseNoOfDays < 1)
    return caseText + QStringLiteral(" has no days to estimate: its number of days is %1.").arg(c.CaseNoOfDays);
  if (!c.CaseStartDate().isValid())
    return caseText + QStringLiteral(" starts on a day that does not exist: year %1, month %2, day %3.")
                          .arg(c.CaseYear)
                          .arg(c.CaseStartMonth)
                          .arg(c.CaseStartDay);
  return std::nullopt;
}

int ReadCurrentCase(Session& s, CaseKeep keep, CurrentCase* read) {
  CurrentCase c = s.Case;
  const int status = ReadCase(s.MainConnection, s.prompter(), c, s.EconomicsEnabled);
  if (read) *read = c;
  if (status != kCaseFailed) {
    if (keep == CaseKeep::ClimateAndCalendar) {
      c.CurrentClimateId = s.Case.CurrentClimateId;
      c.CurrentCalendarId = s.Case.CurrentCalendarId;
    }
    s.Case = c;
  }
  // Also after a failure: the caller may have named the case to read, and that is current now.
  emit s.CaseEvents.CaseRead();
  return status;
}

void TakeCurrentCase(Session& s, const CurrentCase& c) {
  s.Case = c;
  emit s.CaseEvents.CaseRead();
}

QString CaseCaption(const QString& caseId, const QString& database) {
  return QStringLiteral("Current Case: ") + caseId + QStringLiteral(" Database: ") + database;
}

QString CurrentCaseCaption(const Session& s) { return CaseCaption(s.Case.CurrentCaseId, s.MainDbPath); }

bool SameCaseId(const CurrentCase& a, const CurrentCase& b) {
  return SameKeyValue(a.CurrentCountryId, b.CurrentCountryId) && SameKeyValue(a.CurrentCaseId, b.CurrentCaseId);
}

bool SameCase(const CurrentCase& a, const CurrentCase& b) {
  return a.CurrentCountryId == b.CurrentCountryId && a.CurrentCaseId == b.CurrentCaseId &&
         a.CurrentClimateId == b.CurrentClimateId && a.CurrentGridId == b.CurrentGridId &&
         a.CurrentCalendarId == b.CurrentCalendarId && a.CaseDescription == b.CaseDescription &&
         a.CaseInputMode == b.CaseInputMode && a.CaseYear == b.CaseYear && a.CaseStartMonth == b.CaseStartMonth &&
         a.CaseStartDay == b.CaseStartDay && a.CaseNoOfDays == b.CaseNoOfDays && a.CaseConfidence == b.CaseConfidence &&
         a.IntervalsPerDay == b.IntervalsPerDay && a.IntegrationMinutes == b.IntegrationMinutes &&
         a.CaseSnle == b.CaseSnle && a.CaseSpotPrice == b.CaseSpotPrice &&
         a.CaseMarginalLosses == b.CaseMarginalLosses && a.CasePartialPeriod == b.CasePartialPeriod &&
         a.CaseNcl == b.CaseNcl;
}

ShownCase::ShownCase(Session& s, QObject* parent) : QObject(parent), s_(s), openedOn_(s), case_(s.Case) {
  connect(&s.CaseEvents, &CurrentCaseEvents::CaseRead, this, [this] {
    if (Behind()) {
      emit Changed();
    } else if (SettingsBehind()) {
      emit SettingsChanged();
    }
  });
}

bool ShownCase::Behind() const { return openedOn_.IsOpenIn(s_.MainConnection) && !SameCaseId(case_, s_.Case); }

bool ShownCase::SettingsBehind() const {
  return openedOn_.IsOpenIn(s_.MainConnection) && SameCaseId(case_, s_.Case) && !SameCase(case_, s_.Case);
}

void ShownCase::Take() { case_ = s_.Case; }

void ShownCase::TakeOpenDatabase() {
  openedOn_ = OpenedDatabase(s_);
  Take();
}

bool readOwner(Connection& db, Prompter& prompter, int ownerId, OwnerInfo& owner) {
  try {
    QSqlQuery q = db.query(QStringLiteral("SELECT * FROM OWNER WHERE OWNERID = ?"), {ownerId});
    if (!q.next()) {
      owner.UserOrganisation = QStringLiteral("Unknown");
      owner.CaseId = QStringLiteral("*");
      owner.LocalCurrency = QStringLiteral("NOK");
      return false;
    }
    owner.UserOrganisation = TextOf(Field(q, "OWNER"));
    owner.CaseId = TextOf(Field(q, "CASEID"));
    ReadText(q, "LOCALCURRENCY", owner.LocalCurrency);
    if (owner.LocalCurrency.isEmpty()) owner.LocalCurrency = QStringLiteral("NOK");
    return true;
  } catch (const DbError& e) {
    prompter.message(kw::session::FailureText(e, QStringLiteral("Error in readOwner:") + e.description()));
    return false;
  }
}

}  // namespace kw::session
