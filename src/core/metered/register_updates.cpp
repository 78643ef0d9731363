#include "metered/register_updates.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <functional>
#include <vector>

#include "metered/import_source.h"
#include "session/dates.h"
#include "session/locale_text.h"
#include "session/table_rows.h"
#include "session/text.h"
#include "session/text_file.h"

namespace kw::metered {

using session::Button;
using session::Buttons;
using session::Connection;
using session::DbError;
using session::MeteredDatabase;
using session::Session;
using session::SingleCustRegisterEntry;

namespace {

const QString kRegister = QStringLiteral("SINGLECUSTINFO");
const QString kHousehold = QStringLiteral("HUSHOLDNING");
const QString kBusiness = QStringLiteral("N\u00c6RING");
const QString kBlank = QStringLiteral(" ");
// The two commands as a change refused while they run names them.
const QString kTaskCisRead = QStringLiteral("a read of CIS data");
const QString kTaskMvsUpdate = QStringLiteral("an update from an MVS file");

// The register columns both updates write.
const QStringList kRegisterColumns = {
    QStringLiteral("EAN"),    QStringLiteral("NAME"),      QStringLiteral("ADRESS"),  QStringLiteral("GATENR"),
    QStringLiteral("POSTNR"), QStringLiteral("Poststed"),  QStringLiteral("Styring"), QStringLiteral("Kundetype"),
    QStringLiteral("Kraft"),  QStringLiteral("Nettariff"), QStringLiteral("KUNDENR"), QStringLiteral("SluttDato")};

// The columns of the register table that ReadCisData reads.
const QStringList kCisColumns = {
    QStringLiteral("MAALEPUNKTID"), QStringLiteral("KUNDENR"),  QStringLiteral("ETTERNAMN"),
    QStringLiteral("FORNAMN"),      QStringLiteral("ADRESSE"),  QStringLiteral("KHUSNR"),
    QStringLiteral("POSTNR"),       QStringLiteral("POSTSTAD"), QStringLiteral("RESEPTID"),
    QStringLiteral("OHTEM"),        QStringLiteral("OHTEU"),    QStringLiteral("AVRPULJENR")};

const QDate kCisEndDate(2006, 1, 1);

// The names of `wanted` that the table lacks; all of them when it is missing.
QStringList MissingColumns(const Connection& db, const QString& table, const QStringList& wanted) {
  if (!db.hasTable(table)) return wanted;
  QStringList missing;
  for (const QString& c : wanted) {
    if (!db.column(table, c)) missing << c;
  }
  return missing;
}

// Says which columns a table lacks; true when it has them all.
// Whether the table has the columns; says why not. A catalog that cannot be read is told, with
// `source` (ImportedFile) the file of which nothing is stored.
bool HasColumns(Session& s, const Connection& db, const QString& table, const QStringList& wanted,
                const QString& source = {}) {
  try {
    if (!db.hasTable(table)) {
      s.prompter().message(QStringLiteral("The single customer database has no table %1.").arg(table));
      return false;
    }
    const QStringList missing = MissingColumns(db, table, wanted);
    if (missing.isEmpty()) return true;
    s.prompter().message(QStringLiteral("The table %1 of the single customer database has no column %2.")
                             .arg(table, missing.join(QStringLiteral(", "))));
  } catch (const DbError& e) {
    s.prompter().message(session::ImportFailureText(e, e.description(), source));
  }
  return false;
}

QString Cell(const QVariantMap& row, const QString& column) { return session::TextOf(row.value(column)); }

// A cell's value as a whole-number text where it holds a whole number ("15" for 15.0).
QString CodeText(const QVariantMap& row, const QString& column) {
  const QString text = session::TrimBlanks(Cell(row, column));
  const std::optional<double> number = session::LocaleNumber(text);
  if (number && *number == std::floor(*number)) return QString::number(static_cast<qlonglong>(*number));
  return text;
}

bool IsOne(const QVariantMap& row, const QString& column) { return CodeText(row, column) == QLatin1String("1"); }

QString BlankWhenEmpty(const QString& text) { return text.isEmpty() ? kBlank : text; }

QString LastEight(const QString& ean) { return session::TrimBlanks(ean).right(8); }

// Runs `body` in one transaction on the metered database; a failure rolls back.
bool InTransaction(Connection& db, const std::function<bool()>& body) {
  session::TransactionScope transaction(db);
  if (!body()) return false;
  transaction.Commit();
  return true;
}

// The lines of a file's text; a line break at the very end starts no further line.
QStringList TextLines(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = t.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

SingleCustRegisterEntry CisRegisterEntry(const QVariantMap& row) {
  SingleCustRegisterEntry e;
  e.KundeNr = Cell(row, QStringLiteral("KUNDENR"));
  e.SluttDato = kCisEndDate;
  const QString lastName = Cell(row, QStringLiteral("ETTERNAMN"));
  e.Name = lastName.isEmpty() ? kBlank : lastName + kBlank + Cell(row, QStringLiteral("FORNAMN"));
  e.Adress = Cell(row, QStringLiteral("ADRESSE"));
  e.GateNr = Cell(row, QStringLiteral("KHUSNR"));
  e.PostNr = Cell(row, QStringLiteral("POSTNR"));
  e.PostSted = Cell(row, QStringLiteral("POSTSTAD"));
  if (session::TrimBlanks(Cell(row, QStringLiteral("RESEPTID"))) == QLatin1String("OHSMS")) {
    e.Nettariff = QStringLiteral("OHSMS");
    e.Styring = QStringLiteral("SKMS");
  } else {
    e.Nettariff = QStringLiteral("OH");
    e.Styring = QStringLiteral("SKUS");
  }
  if (IsOne(row, QStringLiteral("OHTEM"))) {
    e.Nettariff = QStringLiteral("OHTEM");
    e.Styring = QStringLiteral("SKMS");
  }
  if (IsOne(row, QStringLiteral("OHTEU"))) {
    e.Nettariff = QStringLiteral("OHTEU");
    e.Styring = QStringLiteral("SKUS");
  }
  const QString pool = CodeText(row, QStringLiteral("AVRPULJENR"));
  static const QStringList kHouseholdPools = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"),
                                              QStringLiteral("15"), QStringLiteral("18")};
  if (!pool.isEmpty()) e.Kundetype = kHouseholdPools.contains(pool) ? kHousehold : kBusiness;
  e.Kraft = kBlank;
  for (QString* text : {&e.Name, &e.Adress, &e.GateNr, &e.PostNr, &e.PostSted, &e.Styring})
    *text = BlankWhenEmpty(*text);
  return e;
}

MvsLine ReadMvsLine(const QString& line, const session::DateReading& dates) {
  // Every field counts, an empty one too, so that one left empty moves no value into the wrong
  // column.
  const QStringList fields = line.split(QLatin1Char(';'));
  const auto field = [&fields](int n) { return n <= fields.size() ? session::TrimBlanks(fields[n - 1]) : QString(); };
  MvsLine m;
  m.Ean = field(19);
  SingleCustRegisterEntry& e = m.Entry;
  e.SingleCustId = LastEight(m.Ean);
  e.Name = field(20).left(50);
  e.Adress = field(21);
  e.GateNr = field(22);
  e.Nettariff = field(23).toUpper();
  e.KundeNr = field(31);
  e.Kraft = field(33).toUpper();
  e.PostNr = field(34);
  e.PostSted = field(35);
  // An end date that is no date leaves the customer's stored one; the update names the line.
  if (const auto day = session::LocaleDate(field(41), dates)) {
    e.SluttDato = day->date();
  } else {
    m.BadEndDate = field(41);
    e.KeepSluttDato = true;
  }
  static const QStringList kHouseholdTariffs = {QStringLiteral("OH"), QStringLiteral("OHTEM"), QStringLiteral("OHSMS"),
                                                QStringLiteral("OHTEU")};
  e.Kundetype = kHouseholdTariffs.contains(e.Nettariff) ? kHousehold : kBusiness;
  e.Styring = e.Nettariff == QLatin1String("OHTEU") || e.Nettariff == QLatin1String("OH") ? QStringLiteral("SKUS")
                                                                                          : QStringLiteral("SKMS");
  for (QString* text : {&e.Kraft, &e.PostNr, &e.GateNr, &e.KundeNr, &e.PostSted, &e.Name, &e.Nettariff, &e.Adress})
    *text = BlankWhenEmpty(*text);
  return m;
}

bool UpdateFromFjarnossKIS(Session& s, MeteredDatabase& db, const QString& singleCustId, const QString& ean) {
  QSqlQuery q = db.query(
      QStringLiteral("SELECT * FROM ") + session::QuoteIdent(kCisTable) + QStringLiteral(" WHERE MAALEPUNKTID = ?"),
      {LastEight(ean)});
  if (!q.next()) return true;
  QVariantMap row;
  const QSqlRecord record = q.record();
  for (int i = 0; i < record.count(); ++i) row.insert(record.fieldName(i).toUpper(), q.value(i));
  SingleCustRegisterEntry entry = CisRegisterEntry(row);
  entry.SingleCustId = singleCustId;
  return session::UpdateSingleCustRegisterByEan(s, db, entry, true, ean);
}

bool ReadCisData(Session& s, MeteredDatabase& db) {
  if (!HasColumns(s, db, kRegister, kRegisterColumns) || !HasColumns(s, db, kCisTable, kCisColumns)) return false;
  const session::BusyGuard busy(s.Busy, kTaskCisRead);
  try {
    struct Customer {
      QString id;
      QString ean;
    };
    std::vector<Customer> customers;
    QSqlQuery q = db.query(QStringLiteral("SELECT SINGLECUSTID, EAN FROM SINGLECUSTINFO"));
    while (q.next()) customers.push_back({session::TextOf(q.value(0)), session::TextOf(q.value(1))});
    return InTransaction(db, [&] {
      for (const Customer& c : customers) {
        s.Selection.SelectedSingleCustId = c.id;
        if (!session::TrimBlanks(c.ean).isEmpty() && !UpdateFromFjarnossKIS(s, db, c.id, c.ean)) return false;
        s.prompter().yield();
      }
      return true;
    });
  } catch (const DbError& e) {
    s.prompter().message(session::FailureText(e, e.description()));
    return false;
  }
}

bool UpdateFromMvs(Session& s, MeteredDatabase& db) {
  session::FileDialogRequest r;
  r.title = QStringLiteral("Update KIS data from MVS file");
  r.filter = QStringLiteral("MVS files (*.MVS)");
  r.defaultSuffix = QStringLiteral("MVS");
  r.initialName = QStringLiteral("*.MVS");
  const std::optional<QString> path = s.prompter().openFile(r);
  if (!path || path->isEmpty()) return false;
  return UpdateFromMvsFile(s, db, *path);
}

bool UpdateFromMvsFile(Session& s, MeteredDatabase& db, const QString& path) {
  session::Prompter& p = s.prompter();
  if (!HasColumns(s, db, kRegister, kRegisterColumns, session::ImportedFile(false))) return false;
  QStringList lines;
  try {
    // A file of bytes no text holds (a damaged or binary file) is refused here, naming its line.
    lines = TextLines(session::ReadTextFile(path));
  } catch (const std::exception& e) {
    p.message(kw::session::FailureText(e, QStringLiteral("The file %1 cannot be read: %2\nThe register was not changed.")
                  .arg(path, QString::fromStdString(e.what()))));
    return false;
  }
  // The end dates take the order of day and month that all of them tell.
  session::DateOrderScan scan;
  for (qsizetype n = 0; n < lines.size(); ++n) {
    const QStringList fields = lines[n].split(QLatin1Char(';'));
    if (fields.size() >= 41) scan.Add(fields[40], n + 1);
  }
  const session::DateOrderDecision order = session::DecideDateOrder(scan, p);
  if (!order.refusal.isEmpty()) {
    p.message(order.refusal + QStringLiteral("\nThe register was not changed."));
    return false;
  }
  std::vector<MvsLine> entries;
  entries.reserve(static_cast<size_t>(lines.size()));
  // An end date is a contract's, which may lie years ahead.
  const session::DateReading dates{order.order, session::TwoDigitYears::NearestCentury};
  for (const QString& line : lines) entries.push_back(ReadMvsLine(line, dates));

  const session::BusyGuard busy(s.Busy, kTaskMvsUpdate);
  QStringList keptEndDates;
  try {
    const bool stored = InTransaction(db, [&] {
      keptEndDates.clear();
      db.exec(QStringLiteral("UPDATE SINGLECUSTINFO SET Nettariff = ?, Kraft = ?, Styring = ?, ADRESS = ?, "
                             "Poststed = ?, POSTNR = ?, GATENR = ?, Kundetype = ?, KUNDENR = ?"),
              QVariantList(9, kBlank));
      for (std::size_t n = 0; n < entries.size(); ++n) {
        const MvsLine& m = entries[n];
        p.yield();
        if (session::TrimBlanks(m.Ean).isEmpty()) continue;
        // A line whose EAN no customer has (a heading among them) changes nothing.
        // A customer's line whose end date cannot be read still brings its other fields; only the
        // end date stays as stored, and the line is named once the update is done.
        if (!m.BadEndDate.isEmpty() &&
            session::RowExists(db, kRegister, session::Where().eq(QStringLiteral("EAN"), session::TrimBlanks(m.Ean)))) {
          keptEndDates << QStringLiteral("The end date %1 is no date\n Lineno :%2 Line: %3")
                              .arg(m.BadEndDate, QString::number(n + 1), lines[static_cast<qsizetype>(n)]);
        }
        if (!session::UpdateSingleCustRegisterByEan(s, db, m.Entry, false, m.Ean)) return false;
      }
      return true;
    });
    if (!stored) return false;
  } catch (const DbError& e) {
    p.message(session::ImportFailureText(e, e.description()));
    return false;
  }
  if (!keptEndDates.isEmpty()) {
    p.message(QStringLiteral("In file: %1\n%2\nThese customers keep the end date they had.")
                  .arg(path, keptEndDates.join(QLatin1Char('\n'))));
  }
  p.ask(QString::number(entries.size()) + QStringLiteral(" records read."), Buttons::OkCancel, {}, Button::Ok);
  return true;
}

}  // namespace kw::metered
