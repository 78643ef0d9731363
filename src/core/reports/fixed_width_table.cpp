#include "reports/fixed_width_table.h"

#include "estimation/display_units.h"
#include "estimation/estimation_result.h"
#include "session/clipboard_table.h"
#include "session/dates.h"
#include "session/text.h"

namespace kw::reports {

QString Cell(const QVariant& value, const QString& picture, const QString& alignment) {
  return estimation::FormatColumn(value, picture, 8, alignment);
}

QString Line(const QStringList& cells) { return cells.join(QLatin1Char('\t')) + session::CrLf; }

QString Heading(const QString& text, int width, const QString& alignment) {
  return estimation::FormatColumn(text, kHeadingPicture, width, alignment);
}

QString TitleLine(const QString& title) { return title.toUpper() + session::CrLf; }

QString UnderlineOf(const QString& title) { return session::RepeatText(title, QStringLiteral("-")) + session::CrLf; }

QString ClockText(int minutes) {
  const int m = ((minutes % 1440) + 1440) % 1440;
  return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
}

int WeekFromNewYear(const QDate& day, int year) {
  return static_cast<int>(session::MakeDate(year, 1, 1).daysTo(day) / 7) + 1;
}

common::GraphRequest LineGraph(const QString& title, const QString& xTitle, const QString& yTitle,
                               const QStringList& series) {
  common::GraphRequest g;
  g.GraphTitle = title;
  g.GraphXTitle = xTitle;
  g.GraphYTitle = yTitle;
  g.GraphType = common::kGraphLine;
  g.GraphSeriesNames = series;
  g.GraphSource = common::kGraphSourceArray;
  return g;
}

void RunReportPiece(ReportJob& job, const QString& errorTitle,
                    const std::function<void(ReportJob&, ReportPiece&)>& report) {
  ReportPiece piece;
  try {
    report(job, piece);
  } catch (const estimation::EstimationError& e) {
    job.Session.prompter().message(kw::session::FailureText(e, errorTitle + e.description()));
    job.Ok = false;
    return;
  } catch (const std::exception& e) {
    job.Session.prompter().message(kw::session::FailureText(e, errorTitle + QString::fromStdString(e.what())));
    job.Ok = false;
    return;
  }
  job.Text.AppendReportText(piece.Text);
  for (common::GraphRequest& g : piece.Graphs) job.Graphs.push_back(std::move(g));
}

}  // namespace kw::reports
