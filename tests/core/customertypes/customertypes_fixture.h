#pragma once
// A model database for the customer-type library: the case "TEST" (country "NO", calendar "CAL",
// hourly unless the case values say otherwise) with the plane letters A, B and S, and helpers to
// write import files and read stored curves back.

#include <gtest/gtest.h>

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <optional>
#include <vector>

#include "model_fixture.h"
#include "scoped_environment.h"
#include "session/hvector.h"
#include "session/text_file.h"

namespace kw::test {

class CustomerTypesFixture : public ::testing::Test {
 protected:
  explicit CustomerTypesFixture(const QVariantMap& caseValues = {}) : f(caseValues) {
    for (const char* plane : {"A", "B", "S"}) AddRow(db(), "DATATYPE", {{"DATATYPEID", plane}, {"NAME", plane}});
    for (const char* country : {"NO", "SE"}) AddRow(db(), "COUNTRY", {{"COUNTRYID", country}});
  }

  session::Session& s() { return f.s; }
  session::Connection& db() { return f.db(); }
  ScriptedPrompter& prompter() { return f.prompter(); }

  // Writes `text` to a file of the scratch folder and queues it as the next file the user picks.
  QString pickFile(const QString& name, const QString& text) {
    const QString path = f.env.path(name);
    session::WriteTextFile(path, text);
    prompter().answerFile(path);
    return path;
  }

  // The stored curve of a TOTALLOADDATA row of country NO, or nullopt without one.
  std::optional<std::vector<float>> curve(const QString& customer, const QString& tariff, const QString& daytype,
                                          const QString& season, const QString& plane, const QString& band) {
    QSqlQuery q = db().query(
        "SELECT HMAX, HMIN, HVECTOR, INTERVALS FROM TOTALLOADDATA WHERE COUNTRYID = 'NO' AND CUSTOMERID = ? AND "
        "TARIFFID = ? AND DAYTYPEID = ? AND SEASONID = ? AND TYPE = ? AND TEMPBANDID = ?",
        {customer, tariff, daytype, season, plane, band});
    if (!q.next()) return std::nullopt;
    return session::DecodeHVector(q.value(0).toFloat(), q.value(1).toFloat(), q.value(2).toByteArray(),
                                  q.value(3).toInt());
  }

  // One "|"-joined line per row of a query.
  QStringList rows(const QString& sql) {
    QStringList out;
    QSqlQuery q = db().query(sql);
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
      out << cells.join('|');
    }
    return out;
  }
  int count(const QString& table) { return db().scalar("SELECT COUNT(*) FROM " + table).toInt(); }

  ModelFixture f;
};

inline const QLocale kDecimalComma(QLocale::German, QLocale::Germany);

// Texts joined line by line, so that a failed comparison shows them readably.
inline std::string Lines(const QStringList& texts) { return texts.join('\n').toStdString(); }

// A curve of `n` values: base, base + step, …
inline std::vector<float> Ramp(int n, float base = 1, float step = 0.5f) {
  std::vector<float> v;
  for (int i = 0; i < n; ++i) v.push_back(base + step * static_cast<float>(i));
  return v;
}

// Compares two curves value by value within the packing's precision.
inline void ExpectCurve(const std::optional<std::vector<float>>& got, const std::vector<float>& want,
                        float tolerance = 1e-3f) {
  ASSERT_TRUE(got.has_value());
  ASSERT_EQ(got->size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR((*got)[i], want[i], tolerance) << "value " << i + 1;
}

}  // namespace kw::test
