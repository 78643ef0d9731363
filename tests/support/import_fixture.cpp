/*
 * Supports metered import tests. It writes input files into the scratch folder, runs them through
 * the import pipeline with the fixture's session and database, and reads stored days back by
 * decoding the packed values and the clock mark. dump renders register and day rows as text lines,
 * byte columns as hex, for comparison before and after an import. ForTwoRegisteredSpellings runs a
 * test body four times, each on a new fixture.
 */
#include "import_fixture.h"

#include "metered/clock_mark.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

#include "session/hvector.h"

namespace kw::test {

QString HourValues(int first, const QString& separator) {
  QStringList v;
  // first 5 gives the values 5 through 28.
  for (int h = 0; h < 24; ++h) v << QString::number(first + h);
  return v.join(separator);
}

QByteArray TeeHeader(int days) {
  // Twelve filler characters take positions 1–12, so the day count lands right-justified in 13–15,
  // followed by divisor and multiplier. A count over 999 is not cut and shifts the later fields.
  return ("xxxxxxxxxxxx" + QByteArray::number(days).rightJustified(3, ' ') + "1000 100  ").leftJustified(392, ' ');
}

QByteArray TeeRecord(const QByteArray& date, const std::array<int, 96>& counts) {
  QByteArray r = date.leftJustified(6, ' ');
  // Field j holds the count of quarter hour 97 − j.
  for (int j = 1; j <= 96; ++j) r += QByteArray::number(counts[static_cast<size_t>(96 - j)]).rightJustified(4, ' ');
  return r.leftJustified(392, ' ');
}

QString ImportFixture::file(const QString& name, const QByteArray& bytes) {
  const QString path = model.env.path(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}

QByteArray ImportFixture::lines(const QStringList& text) {
  QByteArray out;
  // Every line, the last included, ends with CR LF, and the text is written as UTF-8.
  for (const QString& l : text) out += l.toUtf8() + "\r\n";
  return out;
}

metered::FileOutcome ImportFixture::import(
    const QString& path,
    const std::function<void(metered::TextSource&, metered::DayWriter&, metered::ImportProgress&)>& read,
    const metered::FileImportOptions& options) {
  return metered::ImportTextFile(s, db(), path, options, read);
}

StoredDay ImportFixture::day(const QString& id, const QDate& date) {
  StoredDay out;
  QSqlQuery q;
  // A database without LOCALHOURS selects the literal 0 in its place, so column 5 is there for
  // MarkOfRow either way.
  const QString columns = QString("HMAX, HMIN, HVECTOR, INTERVALS, ESTIMATED, %1 FROM METEREDDATA")
                              .arg(db().column("METEREDDATA", "LOCALHOURS") ? "LOCALHOURS" : "0");
  // Under the alias layout days are keyed by the register's ALIAS, so the alias is first looked up
  // from the id.
  if (byAlias) {
    const QVariant alias = db().scalar("SELECT ALIAS FROM SINGLECUSTINFO WHERE SINGLECUSTID = ?", {id});
    q = db().query("SELECT " + columns + " WHERE ALIAS = ? AND DATO = ?", {alias, date.toString(Qt::ISODate)});
  } else {
    q = db().query("SELECT " + columns + " WHERE SINGLECUSTID = ? AND DATO = ?", {id, date.toString(Qt::ISODate)});
  }
  // Without a row the result keeps found false and empty values.
  if (!q.next()) return out;
  out.found = true;
  out.intervals = q.value(3).toInt();
  // Column 3 gives the number of intervals, which the decoder needs to unpack HMAX, HMIN and the
  // HVECTOR bytes into that many values.
  out.values =
      *session::DecodeHVector(q.value(0).toFloat(), q.value(1).toFloat(), q.value(2).toByteArray(), out.intervals);
  out.estimated = q.value(4).toBool();
  // The mark as it holds for the day's curve: 0 for none, or for a mark of another curve.
  switch (metered::MarkOfRow(q, 0, 5)) {
    case metered::ClockChange::RepeatsAnHour:
      out.localHours = 25;
      break;
    case metered::ClockChange::SkipsAnHour:
      out.localHours = 23;
      break;
    case metered::ClockChange::None:
      break;
  }
  return out;
}

std::vector<float> ImportFixture::values(const QString& id, const QDate& date, int decimals) {
  std::vector<float> v = day(id, date).values;
  const double scale = std::pow(10.0, decimals);
  // With decimals 2, 1.23456 becomes round(123.456) / 100 = 1.23, which evens out the small step
  // the packing leaves.
  for (float& x : v) x = static_cast<float>(std::round(x * scale) / scale);
  return v;
}

QStringList ImportFixture::dump() {
  QStringList out;
  for (const char* table : {"SINGLECUSTINFO", "METEREDDATA"}) {
    // Ordering by the first three columns gives the lines a stable order, so two dumps can be
    // compared line by line.
    QSqlQuery q = db().query(QString("SELECT * FROM %1 ORDER BY 1, 2, 3").arg(table));
    while (q.next()) {
      QStringList cells{table};
      for (int i = 0; i < q.record().count(); ++i) {
        const QVariant v = q.value(i);
        cells << (v.typeId() == QMetaType::QByteArray ? QString(v.toByteArray().toHex()) : v.toString());
      }
      out << cells.join('|');
    }
  }
  return out;
}

int ImportFixture::rows() { return db().scalar("SELECT COUNT(*) FROM METEREDDATA").toInt(); }

QString LowerSpelling() { return QString::fromUtf8("øst"); }
QString UpperSpelling() { return QString::fromUtf8("ØST"); }

void ForTwoRegisteredSpellings(const std::function<void(ImportFixture& f, bool upperFirst)>& run) {
  for (const bool byAlias : {true, false}) {
    for (const bool upperFirst : {false, true}) {
      // SCOPED_TRACE names the key layout and the spelling first in any failure of the run.
      SCOPED_TRACE(QString("%1, %2 first")
                       .arg(byAlias ? "alias" : "id", upperFirst ? UpperSpelling() : LowerSpelling())
                       .toStdString());
      ImportFixture f(byAlias);
      f.addCustomer(LowerSpelling(), 1);
      f.addCustomer(UpperSpelling(), 2);
      run(f, upperFirst);
    }
  }
}

}  // namespace kw::test
