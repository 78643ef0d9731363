/*
 * Stands in for the user and reads databases back as text while a family runs. The answering
 * prompter logs every text it is shown and picks each answer from the case's queued inputs, its
 * button rules and its chosen files, or else from a default. A cap on repeats stops a command that
 * keeps asking. TakeAnswers fills the queue and the rules before a command runs. DumpDatabase
 * opens a connection of its own and hands each table to DumpTable, which writes rows in key order
 * so that two runs line up. StepClock measures processor time, not wall time.
 */
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <ctime>

#include "driver.h"
#include "packing.h"

namespace kw::compare {

namespace {

// Each Show adds one to the prompter's progressSteps and passes the unit text on to onProgress. It
// keeps only a reference, so the prompter must outlive every reporter it hands out.
class CountingProgress : public session::ProgressReporter {
 public:
  explicit CountingProgress(AnsweringPrompter& p) : p_(p) {}

 protected:
  void Show(const QString&, const QString& unitText, double) override {
    ++p_.progressSteps;
    if (p_.onProgress) p_.onProgress(unitText);
  }

 private:
  AnsweringPrompter& p_;
};

}  // namespace

std::unique_ptr<session::ProgressReporter> AnsweringPrompter::progress(const QString&) {
  return std::make_unique<CountingProgress>(*this);
}

// Counts each exact text for as long as the prompter lives; the count never resets. Ask and Input
// share it, so for a given text the first three askings return false and the fourth and later
// return true.
bool AnsweringPrompter::tooOften(const QString& text) { return ++asked_[text] > 3; }

void AnsweringPrompter::Message(const QString& text, const QString&, session::Icon) {
  log << QStringLiteral("message: ") + text;
  if (onTold) onTold();
}

session::Button AnsweringPrompter::Ask(const QString& text, session::Buttons choice, const QString&,
                                       session::Button defaultButton, session::Icon) {
  log << QStringLiteral("question: ") + text;
  if (onTold) onTold();
  // Rules are tried before the repeat count, so a question a rule answers is never counted or
  // cancelled. The map is ordered by key, so when several keys match, the first in key order wins.
  for (const auto& [key, button] : buttons)
    if (text.contains(key)) return button;
  // Ok is always answered Ok. YesNo gets Yes until the fourth asking of the same text, then No.
  // YesNoCancel follows a default of No and otherwise says Yes. RetryCancel and AbortRetryIgnore
  // never retry.
  const bool cancel = tooOften(text);
  switch (choice) {
    case session::Buttons::Ok:
      return session::Button::Ok;
    case session::Buttons::OkCancel:
      return cancel ? session::Button::Cancel : session::Button::Ok;
    case session::Buttons::YesNo:
      return cancel ? session::Button::No : session::Button::Yes;
    case session::Buttons::YesNoCancel:
      return cancel ? session::Button::Cancel
                    : (defaultButton == session::Button::No ? session::Button::No : session::Button::Yes);
    case session::Buttons::RetryCancel:
      return session::Button::Cancel;
    case session::Buttons::AbortRetryIgnore:
      return session::Button::Abort;
  }
  // Reached only for a choice that the switch does not list.
  return defaultButton;
}

std::optional<QString> AnsweringPrompter::Input(const QString& prompt, const QString&, const QString& defaultText) {
  log << QStringLiteral("input: ") + prompt + QStringLiteral(" [") + defaultText + ']';
  // Each queued answer is used up by one box, "<cancel>" included. Once the queue is empty, the
  // proposal is accepted three times per prompt text and cancelled after that.
  if (!inputs.empty()) {
    const QString a = inputs.front();
    inputs.pop_front();
    if (a == QLatin1String("<cancel>")) return std::nullopt;
    log << QStringLiteral("  answered: ") + a;
    return a;
  }
  if (tooOften(prompt)) return std::nullopt;
  return defaultText;
}

std::optional<QString> AnsweringPrompter::OpenFile(const session::FileDialogRequest& request) {
  log << QStringLiteral("open: ") + request.title;
  // With no files chosen, the dialog is cancelled; otherwise only the first file is opened.
  if (files.isEmpty()) return std::nullopt;
  return files.first();
}

QStringList AnsweringPrompter::OpenFiles(const session::FileDialogRequest& request) {
  log << QStringLiteral("open: ") + request.title;
  return files;
}

std::optional<QString> AnsweringPrompter::SaveFile(const session::FileDialogRequest& request) {
  log << QStringLiteral("save: ") + request.title;
  if (saveAs.isEmpty()) return std::nullopt;
  return saveAs;
}

std::optional<session::FontChoice> AnsweringPrompter::ChooseFont(const session::FontChoice&) { return std::nullopt; }

void TakeAnswers(AnsweringPrompter& p, const QStringList& answers) {
  for (const QString& a : answers) {
    if (!a.startsWith(QLatin1String("button:"))) {
      p.inputs.push_back(a);
      continue;
    }
    // Skips the seven characters of "button:" and splits at the last '=', so the text may itself
    // hold '='. For example, "button:a=b?=No" gives the key "a=b?" and No. Any word other than
    // Yes, No or Cancel answers Ok. A later rule with the same key replaces an earlier one.
    const QString rule = a.mid(7);
    const qsizetype eq = rule.lastIndexOf('=');
    const QString key = rule.left(eq), which = rule.mid(eq + 1);
    const session::Button b = which == QLatin1String("Yes")      ? session::Button::Yes
                              : which == QLatin1String("No")     ? session::Button::No
                              : which == QLatin1String("Cancel") ? session::Button::Cancel
                                                                 : session::Button::Ok;
    p.buttons[key] = b;
  }
}

void AnsweringPrompter::LetEventsRun() {
  if (onYield) onYield();
}

QStringList DumpTable(session::Connection& db, const QString& table, const QString& where, const QVariantList& values) {
  QStringList out;
  // The key columns first, in the order the primary key names them.
  QStringList keys, others;
  {
    QSqlQuery info = db.query(QStringLiteral("PRAGMA table_info(%1)").arg(session::QuoteIdent(table)));
    std::vector<std::pair<int, QString>> pk;
    while (info.next()) {
      const QString column = info.value(1).toString();
      // In table_info, column 5 is the column's place in the primary key, and 0 means it is not
      // part of the key. Sorting by that place keeps a composite key in its declared order.
      if (info.value(5).toInt() > 0) {
        pk.emplace_back(info.value(5).toInt(), column);
      } else {
        others << column;
      }
    }
    std::sort(pk.begin(), pk.end());
    for (const auto& [i, c] : pk) keys << c;
  }
  // A table that table_info does not know gives no columns, and so no lines.
  if (keys.isEmpty() && others.isEmpty()) return out;
  QStringList columns = keys + others;
  QStringList quoted;
  for (const QString& c : columns) quoted << session::QuoteIdent(c);
  // Orders by the key columns, or by every column when there is no key, so that rows come out in
  // the same order in every run.
  const QString order = (keys.isEmpty() ? quoted : quoted.mid(0, keys.size())).join(',');
  QSqlQuery q = db.query(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                             .arg(quoted.join(','), session::QuoteIdent(table),
                                  where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where, order),
                         values);
  // Rows are unpacked only when all four curve columns are present.
  const bool curve = columns.contains(QStringLiteral("HMAX")) && columns.contains(QStringLiteral("HMIN")) &&
                     columns.contains(QStringLiteral("HVECTOR")) && columns.contains(QStringLiteral("INTERVALS"));
  while (q.next()) {
    QStringList key, rest;
    std::map<QString, QString> cells;
    for (int i = 0; i < columns.size(); ++i) {
      const QVariant v = q.value(i);
      // In LOCALHOURS only the last two digits are kept, so a stored 1234 is shown as 34.
      QString cell = v.isNull()                            ? QStringLiteral("∅")
                     : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                           : v.toString();
      // The mark of a day's clock: its hours, as every release reads them.
      if (columns[i] == QLatin1String("LOCALHOURS") && !v.isNull()) cell = QString::number(v.toLongLong() % 100);
      (i < keys.size() ? key : rest) << columns[i] + '=' + cell;
      cells[columns[i]] = cell;
    }
    if (curve) {
      // The values the stored bytes stand for, unpacked by the comparison's own reading of them.
      const Unpacked values = UnpackCells(cells);
      QStringList shown;
      // Prints each value as a float with 7 significant digits, so differences finer than that do
      // not show; a row that cannot be read is marked instead.
      for (const double x : values.values) shown << QString::number(static_cast<float>(x), 'g', 7);
      rest << QStringLiteral("values=") + (values.readable() ? shown.join(' ') : QStringLiteral("(bad row)"));
    }
    out << table + ' ' + key.join(' ') + QStringLiteral(" : ") + rest.join(' ');
  }
  return out;
}

QStringList DeclaredColumns(session::Connection& db, const QString& table) {
  QStringList out;
  QSqlQuery info = db.query(QStringLiteral("PRAGMA table_info(%1)").arg(session::QuoteIdent(table)));
  while (info.next()) {
    // Column 4 is the declared default; a NULL default is written as ∅ so that it differs from an
    // empty text.
    out << QStringLiteral("%1 %2 : type=%3 notnull=%4 pk=%5 default=%6")
               .arg(table, info.value(1).toString(), info.value(2).toString(), info.value(3).toString(),
                    info.value(5).toString(), info.value(4).isNull() ? QStringLiteral("∅") : info.value(4).toString());
  }
  return out;
}

QStringList DumpDatabase(const QString& path, const QStringList& tables) {
  QStringList out;
  // A fresh name for each call keeps this connection apart from any other connection open in the
  // process. The block ends the queries and the connection before the lines are returned.
  const QString name = QStringLiteral("dump-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  {
    session::Connection db(name);
    db.open(path);
    QStringList names = tables;
    if (names.isEmpty()) {
      QSqlQuery q = db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
      while (q.next()) names << q.value(0).toString();
    }
    for (const QString& t : names) {
      // SQLite's own tables are skipped, even when they are named.
      if (t.startsWith(QLatin1String("sqlite_"))) continue;
      // A table that throws becomes a single line naming its error, and the remaining tables are
      // still dumped.
      try {
        out += DumpTable(db, t);
      } catch (const std::exception& e) {
        out << t + QStringLiteral(" : (not read: ") + e.what() + ')';
      }
    }
    db.close();
  }
  return out;
}

namespace {

double ProcessMs() {
  timespec t{};
  // Processor time used by every thread of this process, converted from seconds and nanoseconds to
  // milliseconds.
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

void StepClock::restart() { start_ = ProcessMs(); }

double StepClock::lap() {
  const double now = ProcessMs();
  const double ms = now - start_;
  start_ = now;
  return ms;
}

bool CopyFresh(const QString& from, const QString& to) {
  // QFile::copy does not overwrite an existing file, so the old file is removed first; removing a
  // file that does not exist is harmless.
  QFile::remove(to);
  return QFile::copy(from, to);
}

// The exception's text is decoded as local 8-bit.
QString Thrown(const std::exception& e) { return QStringLiteral("thrown: ") + QString::fromLocal8Bit(e.what()); }

}  // namespace kw::compare
