#pragma once
// What the benchmarks share: a prompter that shows nothing and rows written by bound inserts.

#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

#include "session/database.h"
#include "session/hvector.h"
#include "session/prompter.h"

namespace kw::bench {

class QuietProgress : public session::ProgressReporter {
 public:
  void ShowProgress(const QString&, const QString&, double) override {}
};

// Answers nothing and shows nothing; counts the messages, which a sound run never gives.
class QuietPrompter : public session::Prompter {
 public:
  int messages = 0;
  QString last;
  void message(const QString& text, const QString&, session::Icon) override {
    ++messages;
    last = text;
  }
  session::Button ask(const QString&, session::Buttons, const QString&, session::Button b, session::Icon) override {
    return b;
  }
  std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
  std::optional<QString> openFile(const session::FileDialogRequest&) override { return std::nullopt; }
  QStringList openFiles(const session::FileDialogRequest&) override { return {}; }
  std::optional<QString> saveFile(const session::FileDialogRequest&) override { return std::nullopt; }
  std::optional<double> chooseFontSize(double) override { return std::nullopt; }
  std::unique_ptr<session::ProgressReporter> progress(const QString&) override {
    return std::make_unique<QuietProgress>();
  }
};

inline void Insert(session::Connection& db, const QString& table, const QStringList& columns,
                   const QVariantList& values) {
  QStringList marks;
  for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  db.exec(QStringLiteral("INSERT INTO ") + session::QuoteIdent(table) + QStringLiteral(" (") + columns.join(',') +
              QStringLiteral(") VALUES (") + marks.join(',') + QStringLiteral(")"),
          values);
}

// A packed day curve with its keys.
inline void InsertCurve(session::Connection& db, const QString& table, const QStringList& keyColumns,
                        const QVariantList& keys, const std::vector<float>& values) {
  const session::PackedCurve c = session::EncodeHVector(values);
  Insert(db, table, keyColumns + QStringList{"HMAX", "HMIN", "HVECTOR", "INTERVALS"},
         keys + QVariantList{c.hmax, c.hmin, c.codes, c.intervals});
}

}  // namespace kw::bench
