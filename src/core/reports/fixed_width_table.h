#pragma once
// The fixed-width text tables of the result reports: cells of eight characters (FormatColumn),
// titles in capitals with their underlines, times of day as "hh:nn"; the line graph the reports
// ask for; and the report runner that hands a report's text and graphs to the frame only when the
// report ran to its end.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "common/graph_request.h"
#include "reports/report_frame.h"

namespace kw::reports {

// The picture of every heading cell.
inline const QString kHeadingPicture = QStringLiteral("@@@@@@@@@@");

// A cell of eight characters: the value in the picture, aligned ("l", "r", "e", "s").
QString Cell(const QVariant& value, const QString& picture, const QString& alignment);

// The first cell of a line stands alone; every further cell is followed by a tab.
inline void AddCell(QString& line, const QString& cell) {
  line += cell;
  line += QLatin1Char('\t');
}

// Cells joined by tabs, as one line.
QString Line(const QStringList& cells);

// A heading cell of `width` characters in the heading picture, aligned ("l", "r", "e", "s").
QString Heading(const QString& text, int width, const QString& alignment = QStringLiteral("s"));

// A title in capitals and its underline of one "-" per character, each a line of its own.
QString TitleLine(const QString& title);
QString UnderlineOf(const QString& title);

// The time of day `minutes` after midnight as "hh:nn" (a whole day on wraps round to 00:00).
QString ClockText(int minutes);

// Minutes in one interval of a day of `intervalsPerDay` intervals.
inline double IntervalMinutes(int intervalsPerDay) { return 24.0 / intervalsPerDay * 60.0; }

// The number of the week that holds `day`, counted in whole weeks from 1 January of `year`
// (1 to 7 January give 1; the days before that 1 January give 1 down to 0 and less).
int WeekFromNewYear(const QDate& day, int year);

// A two-dimensional line graph of the request's values, one series per name; the caller
// dimensions the values.
common::GraphRequest LineGraph(const QString& title, const QString& xTitle, const QString& yTitle,
                               const QStringList& series);

// What one report adds to the frame's text and graphs.
struct ReportPiece {
  QString Text;
  std::vector<common::GraphRequest> Graphs;
};

// Runs a report that builds a piece. When it ran to its end the piece is handed to the job; when
// it threw, the job keeps nothing of it, the user sees `errorTitle` followed by the error's
// description, and the job's Ok is cleared.
void RunReportPiece(ReportJob& job, const QString& errorTitle,
                    const std::function<void(ReportJob&, ReportPiece&)>& report);

}  // namespace kw::reports
