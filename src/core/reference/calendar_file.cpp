#include "reference/calendar_file.h"

#include <optional>
#include <vector>

#include "session/clipboard_table.h"
#include "session/table_text.h"
#include "session/text.h"
#include "session/text_file.h"

namespace kw::reference {

using session::CrLf;
using session::Session;

namespace {

const QString kTableName = QStringLiteral("TableName: ");

// The table block of a closed block whose first line stands at `firstLine` of the file; nullopt
// when the reading ends here.
std::optional<session::TableBlock> BlockOf(const QString& block, int firstLine) {
  QStringView rest = block;
  const QString first = session::NextLine(rest);
  const qsizetype colon = first.indexOf(QLatin1Char(':'));
  if (colon < 0) return std::nullopt;
  const QString table = session::TrimTabs(session::TrimBlanks(first.mid(colon + 1)));
  if (rest.isEmpty() || table.isEmpty()) return std::nullopt;
  // Any table of the database may have a block: the table import checks the name and the header
  // against the catalog.
  return session::TableBlock{table, rest.toString(), firstLine + 1};
}

}  // namespace

QString CalendarFileText(Session& s, const QString& countryId) {
  const session::Where rows = session::Where().eq(QStringLiteral("COUNTRYID"), session::TrimBlanks(countryId));
  QString text;
  for (const QString& table : kCalendarTables)
    text += kTableName + table + CrLf + session::ExportTableToText(s, table, s.MainConnection, rows) + CrLf;
  return text;
}

std::optional<QString> ExportCalendar(Session& s, const QString& countryId) {
  if (s.prompter().ask(QStringLiteral("A copy of calendar data will be made."), session::Buttons::OkCancel) !=
      session::Button::Ok)
    return std::nullopt;
  return CalendarFileText(s, countryId);
}

void ImportCalendarText(Session& s, QString text, const QString& countryId) {
  // The blocks are read first and stored together: the file is stored whole or not at all.
  std::vector<session::TableBlock> blocks;
  QString block;
  int lineNo = 0;
  int blockLine = 1;  // the file's line of the block's first line
  QStringView rest = text;
  while (!rest.isEmpty()) {
    const QString line = session::NextLine(rest);
    ++lineNo;
    const bool last = rest.isEmpty();
    if (!line.isEmpty()) block += last ? line : line + CrLf;
    // An empty line closes the block, and so does the file's last line.
    if (!line.isEmpty() && !last) continue;
    std::optional<session::TableBlock> read = BlockOf(block, blockLine);
    if (!read) break;
    blocks.push_back(std::move(*read));
    block.clear();
    blockLine = lineNo + 1;
  }
  if (!blocks.empty()) session::ImportTableBlocks(s, blocks, countryId);
}

void ImportCalendar(Session& s, const QString& countryId) {
  session::FileDialogRequest request;
  request.title = QStringLiteral("Import data");
  request.filter = QStringLiteral("Txt files (*.txt)");
  request.initialName = QStringLiteral("CalendarData*.TXT");
  request.defaultSuffix = QStringLiteral("txt");
  const auto path = s.prompter().openFile(request);
  if (!path || path->isEmpty()) return;
  const session::BusyGuard busy(s.Busy, session::kTaskImport);
  try {
    ImportCalendarText(s, session::ReadTextFile(*path), countryId);
  } catch (const std::exception& e) {
    s.prompter().message(kw::session::FailureText(e, QStringLiteral("Error when importing calendar:") + QString::fromStdString(e.what())));
  }
}

}  // namespace kw::reference
