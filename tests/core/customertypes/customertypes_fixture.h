#pragma once
// A model database for the customer-type library: the case "TEST" (country "NO", calendar "CAL",
// hourly unless the case values say otherwise) with the plane letters A, B and S, and helpers to
// write import files and read stored curves back.

#include <gtest/gtest.h>

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <cmath>
#include <optional>
#include <random>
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

  // Every row of a profile table as it is stored, sorted: each cell's text, numbers to the last
  // bit and the packed curve in hexadecimal.
  QStringList storedRows(const QString& table) {
    QStringList out;
    QSqlQuery q = db().query("SELECT * FROM " + table);
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < q.record().count(); ++i) {
        const QVariant v = q.value(i);
        cells << (v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                  : v.typeId() == QMetaType::Double   ? QString::number(v.toDouble(), 'g', 17)
                                                      : v.toString());
      }
      out << cells.join('|');
    }
    out.sort();
    return out;
  }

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

// A curve of `n` values drawn from `seed` over both signs and a magnitude of its own, from 10^-6
// (written with an exponent) to 10^5: packed and read back, its values take every digit a float
// holds.
inline std::vector<float> Jagged(int n, unsigned seed) {
  std::mt19937 draw(seed);
  const float scale = std::pow(10.0f, static_cast<float>(static_cast<int>(seed % 12) - 6));
  std::uniform_real_distribution<float> value(-0.3f, 1.0f);
  std::vector<float> v;
  for (int i = 0; i < n; ++i) v.push_back(value(draw) * scale);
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
