#pragma once
// What a grid asks of the program's rules while the user edits it: whether an edited cell may
// be stored, and how a table text pasted into a bound grid is imported. The rules live in core;
// the grid calls them through these hooks.

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

namespace kw::session {

// An edited cell that is about to be stored.
struct CellEdit {
  QString table;  // the table the grid edits ("" for a grid of cells held in memory)
  QString field;  // the column's field name (the caption for an unbound column)
  QString caption;
  int column = -1;
  int row = -1;
  QVariant oldValue;  // the stored value (Null when empty)
  QString newText;    // the text entered
  int dataWidth = 0;  // the characters the column's field holds (0 when unknown)
  // A cell of a pasted row: the row's cells by field name (as pasted, trimmed), which a rule that
  // reads the row's other cells takes in place of the grid's row; null for a typed cell.
  const QVariantMap* pastedRow = nullptr;
};

// The verdict on an edited cell.
struct CellVerdict {
  enum class Outcome {
    Accept,    // store the text as entered
    Refuse,    // keep the old value
    Replace,   // store `value` instead of the text entered
    Unjudged,  // the check cannot read what it needs now (another program holds the database):
               // the entry is not stored until it has been judged
  };
  Outcome outcome = Outcome::Accept;
  QVariant value{};   // for Replace
  QString message{};  // shown to the user (with a beep) when not empty

  static CellVerdict Accepted() { return {}; }
  static CellVerdict Refused(const QString& message) { return {Outcome::Refuse, {}, message}; }
  static CellVerdict Replaced(const QVariant& value, const QString& message) {
    return {Outcome::Replace, value, message};
  }
  static CellVerdict NotJudged(const QString& message) { return {Outcome::Unjudged, {}, message}; }
};

// Judges an edited cell; a grid without one accepts every entry.
using CellValidator = std::function<CellVerdict(const CellEdit&)>;

// Imports a table text (the clipboard's, with a first line of column names) into a table of
// the grid's connection; returns true when it wrote rows. Reports its own messages.
using TableImporter = std::function<bool(const QString& table, const QString& text)>;

}  // namespace kw::session
