// The table text import and the profile text import on any bytes of a file, decoded as every text
// reader decodes its file (a text it cannot decode, UTF-16 among them, is refused). Whatever the
// text holds, the import stores all of it or nothing, ends its transaction and reports through
// the prompter; a stored profile curve holds numbers only; it never crashes.
//
// Input: a first line "TABLE LOCALE ANSWER" (MIXED, CLIMATEDATA, TARIFF or TOTALLOADDATA for the
// table text import, PROFILE for the profile text import into TOTALLOADDATA; a locale name such as
// de_DE or ar_EG; Yes, No or Cancel to the question about existing rows or the closing question),
// then the bytes of a text file. Each table holds one row before each run.

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

#include "customertypes/profile_text.h"
#include "fuzz_support.h"
#include "quiet_prompter.h"
#include "session/hvector.h"
#include "session/schema.h"
#include "session/session.h"
#include "session/table_text.h"
#include "session/text_file.h"

using namespace kw;

namespace {

class AnsweringPrompter : public bench::QuietPrompter {
 public:
  session::Button answer = session::Button::Yes;
  session::Button Ask(const QString&, session::Buttons, const QString&, session::Button, session::Icon) override {
    return answer;
  }
};

struct Table {
  QString name;
  QString firstRow;  // the row each run starts with
};

// Every kind of column the import reads, whole numbers of each width among them.
const QString kMixed = QStringLiteral(
    "CREATE TABLE MIXED (COUNTRYID VARCHAR(20) COLLATE NOCASE NOT NULL, ID INTEGER NOT NULL, "
    "NAME VARCHAR(50) COLLATE NOCASE, AMOUNT DOUBLE, SHARE FLOAT, DAY DATE, FLAG BOOLEAN, HVECTOR BLOB(192), "
    "SMALL SMALLINT, TINY TINYINT, PRIMARY KEY (COUNTRYID, ID))");

const Table kTables[] = {
    {"MIXED", "INSERT INTO MIXED VALUES ('NO', 1, 'one', 2.5, 0.5, '2004-01-01', 1, X'0001FFFF', 7, 8)"},
    {"CLIMATEDATA", "INSERT INTO CLIMATEDATA (CLIMATEID, DATE, TEMPERATURE) VALUES ('A', '2004-01-01', 1.5)"},
    {"TARIFF", "INSERT INTO TARIFF (COUNTRYID, TARIFFID, TARNAME) VALUES ('NO', 'T1', 'first')"},
    {"TOTALLOADDATA",
     "INSERT INTO TOTALLOADDATA (COUNTRYID, CUSTOMERID, TARIFFID, DAYTYPEID, SEASONID, TYPE, TEMPBANDID, INTERVALS, "
     "HMAX, HMIN, HVECTOR) VALUES ('NO', 'C', 'T', 'D', 'S', 'B', '*', 2, 2, 1, X'0001FFFF')"},
    {"CASEDATA",
     "INSERT INTO CASEDATA (COUNTRYID, CASEID, YEAR, MONTH, DAY, NOOFDAYS) VALUES ('NO', 'C1', 2005, 1, 1, 365)"},
};

struct World {
  AnsweringPrompter prompter;
  session::Session s{prompter};
  World() {
    s.MainConnection.openMemory();
    session::CreateSchema(s.MainConnection, session::DatabaseKind::Main);
    s.MainConnection.exec(kMixed);
    for (const Table& t : kTables) s.MainConnection.exec(t.firstRow);
    for (const char* plane : {"A", "B", "S"})
      s.MainConnection.exec(QStringLiteral("INSERT INTO DATATYPE (DATATYPEID, NAME) VALUES ('%1', '%1')").arg(plane));
    s.Case.CurrentCountryId = QStringLiteral("NO");
  }
  qlonglong rows(const QString& table) const {
    return s.MainConnection.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + session::QuoteIdent(table)).toLongLong();
  }
  // The stored profile rows, each as its keys and packed curve.
  QString curves() const {
    QString out;
    QSqlQuery q = s.MainConnection.query(
        QStringLiteral("SELECT * FROM TOTALLOADDATA ORDER BY COUNTRYID, CUSTOMERID, TARIFFID, DAYTYPEID, SEASONID, "
                       "TYPE, TEMPBANDID"));
    while (q.next()) {
      for (int i = 0; i < q.record().count(); ++i) out += q.value(i).toString() + QLatin1Char('|');
      out += QLatin1Char('\n');
    }
    return out;
  }
  bool finiteCurves() const {
    QSqlQuery q = s.MainConnection.query(QStringLiteral("SELECT HMAX, HMIN, HVECTOR, INTERVALS FROM TOTALLOADDATA"));
    while (q.next()) {
      const auto curve = session::DecodeHVector(q.value(0).toFloat(), q.value(1).toFloat(), q.value(2).toByteArray(),
                                                q.value(3).toInt());
      if (!curve) continue;
      for (const float v : *curve) {
        if (!std::isfinite(v)) return false;
      }
    }
    return true;
  }
};

session::Button AnswerOf(const QString& word) {
  if (word.compare(QLatin1String("No"), Qt::CaseInsensitive) == 0) return session::Button::No;
  if (word.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0) return session::Button::Cancel;
  return session::Button::Yes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartQt(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World w;
  const fuzz::Input in = fuzz::SplitInput(data, size);
  const QString name = fuzz::Word(in, 0, QStringLiteral("MIXED"));
  const Table* table = &kTables[0];
  for (const Table& t : kTables) {
    if (t.name == name) table = &t;
  }
  QLocale::setDefault(QLocale(fuzz::Word(in, 1, QStringLiteral("en_US"))));
  w.prompter.answer = AnswerOf(fuzz::Word(in, 2, QStringLiteral("Yes")));

  // Decoded as the imports decode a file: a text that cannot be decoded (UTF-16 among them) is
  // refused before any reader sees it.
  const std::optional<QString> decoded = fuzz::DecodedFile(in.rest);
  if (!decoded) return 0;
  const QString& text = *decoded;
  if (name == QLatin1String("PROFILE")) {
    const QString stored = w.curves();
    const customertypes::ProfileImport r =
        customertypes::ImportProfileText(w.s, customertypes::TotalLoadTable(), text, true, customertypes::ProfileKeys{},
                                         {}, session::ImportedFile(false));
    fuzz::Check(!w.s.MainConnection.inTransaction(), "the profile import ends its transaction");
    if (!r.Result) {
      fuzz::Check(w.curves() == stored, "a profile import that stored nothing leaves the curves as they were");
      return 0;
    }
    fuzz::Check(w.finiteCurves(), "every stored profile value is a number");
    w.s.MainConnection.exec(QStringLiteral("DELETE FROM TOTALLOADDATA"));
    w.s.MainConnection.exec(kTables[3].firstRow);
    return 0;
  }
  const qlonglong before = w.rows(table->name);
  const session::ImportResult r = session::ImportToTable(w.s, table->name, true, text);
  fuzz::Check(!w.s.MainConnection.inTransaction(), "the import ends its transaction");
  if (!r.committed) {
    fuzz::Check(w.rows(table->name) == before, "an import that stored nothing leaves the table as it was");
    return 0;
  }
  fuzz::Check(r.rowsWritten > 0, "a stored import wrote rows");
  w.s.MainConnection.exec(QStringLiteral("DELETE FROM ") + table->name);
  w.s.MainConnection.exec(table->firstRow);
  return 0;
}
