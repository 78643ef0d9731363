#pragma once
// The one rule of the program's file dialogs: which filters a request lists, which one the dialog
// opens on, the folder it opens in, and the question before a save replaces a file.
//
// A filter is a name followed by its patterns in brackets, separated by blanks: "Gs2 files (*.GS2)".
// Matching ignores letter case, so "*.txt" lists a.txt, B.TXT and c.Txt alike. The dialog opens on
// the first filter listed: the one that lists the proposed pattern when the request proposes one,
// else the request's first filter. A filter that lists every file ("*", or "*.*", which as the
// dialog matches it would hide a file whose name has no suffix) keeps its name and lists them by
// "*": "Alle filer (*.*)" becomes "Alle filer (*)"; a request proposing every file opens on it.
// "All files (*)" ends every list that has no such filter.

#include <QString>
#include <QStringList>
#include <optional>

#include "session/prompter.h"

namespace kw::session {

// The patterns of one filter as the dialog reads them: the blank-separated words between its
// brackets ("Gs2 files (*.GS2 *.exp)" gives *.GS2 and *.exp); a text without brackets is its own
// list of patterns.
QStringList FilterPatterns(const QString& filter);

// The filters the dialog of `request` lists, in order; the first is the one it opens on. A pattern
// proposed as the file name (several separated by ";" or blanks) lists the files it names first: a
// filter of the request with the same patterns (in any letter case or order) comes first, else the
// patterns become a first filter of their own, named as the request's first filter.
QStringList DialogFilters(const FileDialogRequest& request);

// The folder the dialog opens in: the folder of the proposed name, when it has one, else the
// request's folder; empty when neither gives one (the dialog then opens in the folder last used).
QString DialogFolder(const FileDialogRequest& request);

// The file name the dialog proposes: the proposed name without its folder, empty for a pattern.
QString DialogFileName(const FileDialogRequest& request);

// A file name that a save dialog proposes, built from ids the user typed (a customer type, a
// station): a name, never a path nor a pattern, so every character that a dialog or a path reads
// specially ("/", "*", "?" and the double quote) becomes "_".
QString ProposedFileName(QString name);

// The save dialog of `request`, then, when the chosen file exists, the question "The file … exists
// already. Do you want to replace it?" (No is the default). The chosen path, or nullopt after
// Cancel or No.
std::optional<QString> AskSaveFile(Prompter& prompter, FileDialogRequest request);

}  // namespace kw::session
