#include "common/graph_request.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "session/clipboard_table.h"
#include "session/format.h"
#include "session/locale_text.h"
#include "session/text.h"

namespace kw::common {

namespace {

const QChar kTab = QLatin1Char('\t');
const QString& CrLf = session::CrLf;
constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

// The week of the year: weeks begin on Sunday, week 1 holds 1 January.
int SundayWeekOfYear(const QDate& date) {
  const int firstWeekday = QDate(date.year(), 1, 1).dayOfWeek() % 7;  // Sunday 0
  return (date.dayOfYear() - 1 + firstWeekday) / 7 + 1;
}

// Sundays from the start of the Julian day count up to and including `date`.
qint64 SundaysUpTo(const QDate& date) {
  return (date.toJulianDay() + 1) / 7;  // Julian day 0 is a Monday, so Sundays are jd % 7 == 6
}

bool IsDataLike(const QString& cell) {
  const QString t = cell.trimmed();
  return t.isEmpty() || t == QLatin1String(".") || ReadNumber(t).has_value();
}

}  // namespace

GraphDrawing DrawingOf(int kind) {
  switch (kind) {
    case 0:
    case 1:
      return GraphDrawing::Bars;
    case 4:
    case 5:
      return GraphDrawing::Areas;
    case kGraphPie:
      return GraphDrawing::Pie;
    case kGraphXY:
      return GraphDrawing::Markers;
    default:
      return GraphDrawing::Lines;
  }
}

int GraphKindShown(int kind) { return kind < 0 || kind > 7 ? kGraphLine : kind; }

// ---- GraphSettings -------------------------------------------------------------------------------

GraphRequest GraphSettings::NewRequest() const {
  GraphRequest request;
  request.GraphTitle = GraphTitle;
  request.GraphXTitle = GraphXTitle;
  request.GraphYTitle = GraphYTitle;
  request.GraphType = GraphType;
  request.GraphSource = GraphSource;
  request.GraphHasConfidence = GraphHasConfidence;
  return request;
}

void GraphSettings::Opened(const GraphRequest& request) {
  GraphTitle = request.GraphTitle;
  GraphXTitle = request.GraphXTitle;
  GraphYTitle = request.GraphYTitle;
  GraphType = request.GraphType;
  GraphSource = request.GraphSource;
  GraphHasConfidence = request.GraphHasConfidence;
  GraphGridOn = false;
  GraphLabelsOn = request.GraphType == kGraphPie;
}

void GraphSettings::ExitButton() {
  GraphType = kGraphLine;
  GraphXTitle.clear();
  GraphYTitle.clear();
  GraphHasConfidence = false;
}

void GraphSettings::ExitMenu() { GraphType = kGraphLine; }

// ---- Reading labels ------------------------------------------------------------------------------

std::optional<QDateTime> ReadDateTime(const QString& text) { return session::LocaleDate(text); }

std::optional<double> ReadNumber(const QString& text) { return session::LocaleNumber(text.trimmed()); }

QString Round2Date(const QString& label) {
  const qsizetype colon = label.indexOf(QLatin1Char(':'));
  return colon < 0 ? label : label.left(colon);
}

bool IsTime(const QString& label) { return ReadDateTime(Round2Date(label)).has_value(); }

// ---- The time axis -------------------------------------------------------------------------------

QDateTime GraphTimeAxis::PointTime(int point) const { return origin.addSecs((point - 1) * stepSeconds); }

std::optional<GraphTimeAxis> GraphTimeAxisFor(const QStringList& labels, int points) {
  if (points < 1 || labels.size() < points) return std::nullopt;
  // The origin is the whole first label's date and time; cutting it at its first ":" would drop
  // the minutes and an AM/PM.
  const std::optional<QDateTime> d1 = ReadDateTime(labels.at(0));
  const std::optional<QDateTime> d2 = ReadDateTime(labels.at(points - 1));
  if (!d1 || !d2) return std::nullopt;
  // Points stand at their labels' times only while those run forward: points sorted by value (a
  // duration curve) keep their own labels but stand at their ranks.
  QDateTime previous = *d1;
  for (int j = 2; j <= points; ++j) {
    const std::optional<QDateTime> t = j == points ? d2 : ReadDateTime(labels.at(j - 1));
    if (!t) continue;
    if (*t < previous) return std::nullopt;
    previous = *t;
  }
  GraphTimeAxis axis;
  axis.origin = *d1;
  if (points == SundaysUpTo(d2->date()) - SundaysUpTo(d1->date()) + 1) {
    axis.unit = GraphTimeUnit::Week;
    axis.stepSeconds = 7 * 86400;
  } else if (points == d1->date().daysTo(d2->date()) + 1) {
    axis.unit = GraphTimeUnit::Day;
  } else {
    axis.unit = GraphTimeUnit::Hour;
    // Labels an even step apart other than an hour (quarter hours, compressed periods) keep their
    // step, so that the axis and the copied values show the labels' own times.
    const qint64 span = d1->secsTo(*d2);
    axis.stepSeconds = points > 1 && span > 0 && span % (points - 1) == 0 ? span / (points - 1) : 3600;
  }
  return axis;
}

namespace {

constexpr qint64 kHourSeconds = 3600;
constexpr qint64 kDaySeconds = 24 * kHourSeconds;

const QString kLocaleDateAndTime = QStringLiteral("%c");

// What a label format tells apart, finest first.
enum class LabelDetail { Time, Day, Month, Year };

LabelDetail DetailOf(const QString& format) {
  if (format == kLocaleDateAndTime) return LabelDetail::Time;
  if (format.contains(QLatin1String("%d")) || format.contains(QLatin1String("%A"))) return LabelDetail::Day;
  if (format.contains(QLatin1String("%b"))) return LabelDetail::Month;
  return LabelDetail::Year;
}

// The locale's pattern of a format without "%c": day of the month, abbreviated month name,
// four-digit year, full weekday name.
QString LocalePattern(QString format) {
  format.replace(QLatin1String("%d"), QLatin1String("dd"));
  format.replace(QLatin1String("%b"), QLatin1String("MMM"));
  format.replace(QLatin1String("%Y"), QLatin1String("yyyy"));
  format.replace(QLatin1String("%A"), QLatin1String("dddd"));
  return format;
}

}  // namespace

QString GraphTimeFormat(const GraphTimeAxis& axis, int points) {
  const QString dayMonthYear = QStringLiteral("%d %b %Y");
  switch (axis.unit) {
    case GraphTimeUnit::Week:
      return dayMonthYear;
    case GraphTimeUnit::Day:
      return points < 93 ? dayMonthYear : points < 1460 ? QStringLiteral("%b %Y") : QStringLiteral("%Y");
    case GraphTimeUnit::Hour:
      break;
  }
  // An hourly axis has as many hours as points; quarter hours and other steps count the hours
  // they span, so that a day of quarter hours reads like a day of hours.
  const qint64 hours = (static_cast<qint64>(points) * axis.stepSeconds + kHourSeconds / 2) / kHourSeconds;
  if (hours <= 24) return kLocaleDateAndTime;
  if (hours < 168) return QStringLiteral("%d %b");
  if (hours == 168) return QStringLiteral("%A");
  return dayMonthYear;
}

QString GraphTimeLabel(const GraphTimeAxis& axis, int points, int point) {
  const QLocale locale;
  const QString format = GraphTimeFormat(axis, points);
  const QString pattern = format == kLocaleDateAndTime ? locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') +
                                                             locale.timeFormat(QLocale::ShortFormat)
                                                       : LocalePattern(format);
  return locale.toString(axis.PointTime(point), pattern);
}

namespace {

// A step between labels: a number of seconds (a whole number of days counted from the origin's
// date for a day or more), or a number of months (labels on the first of those months).
struct LabelStep {
  qint64 seconds = 0;
  int months = 0;
};

// The points (1 …) whose times are round for `step`; stops counting past `limit`.
std::vector<int> RoundPoints(const GraphTimeAxis& axis, int points, LabelStep step, size_t limit) {
  const qint64 start = axis.origin.time().msecsSinceStartOfDay() / 1000;
  std::vector<int> found;
  for (int j = 1; j <= points && found.size() <= limit; ++j) {
    const qint64 since = start + static_cast<qint64>(j - 1) * axis.stepSeconds;  // from the origin's midnight
    bool round = false;
    if (step.months > 0) {
      if (since % kDaySeconds == 0) {
        const QDate date = axis.origin.date().addDays(since / kDaySeconds);
        round = date.day() == 1 && (date.year() * 12 + date.month() - 1) % step.months == 0;
      }
    } else if (step.seconds < kDaySeconds) {
      round = (since % kDaySeconds) % step.seconds == 0;
    } else {
      round = since % kDaySeconds == 0 && (since / kDaySeconds) % (step.seconds / kDaySeconds) == 0;
    }
    if (round) found.push_back(j);
  }
  return found;
}

}  // namespace

std::vector<GraphAxisLabel> GraphTimeLabels(const GraphTimeAxis& axis, int points, int maxLabels) {
  const size_t most = static_cast<size_t>(std::max(maxLabels, 1));
  // Labels stand only at times that their format tells apart, so that no two read the same and
  // each names the time it stands at: the time of day, the day, the month or the year.
  const LabelDetail detail = DetailOf(GraphTimeFormat(axis, points));
  std::vector<LabelStep> steps;
  if (detail == LabelDetail::Time)
    for (const qint64 s : {900LL, 1800LL, kHourSeconds, 2 * kHourSeconds, 3 * kHourSeconds, 4 * kHourSeconds,
                           6 * kHourSeconds, 12 * kHourSeconds})
      steps.push_back({s, 0});
  if (detail <= LabelDetail::Day)
    for (const qint64 s : {kDaySeconds, 2 * kDaySeconds, 7 * kDaySeconds, 14 * kDaySeconds}) steps.push_back({s, 0});
  // Month starts are points only on axes of days or finer.
  if (axis.stepSeconds <= kDaySeconds)
    for (const int m : {1, 2, 3, 6, 12, 24, 60, 120, 240, 600})
      if (detail != LabelDetail::Year || m % 12 == 0) steps.push_back({0, m});

  std::vector<int> chosen;
  for (const LabelStep& step : steps) {
    if (step.months == 0 && step.seconds < axis.stepSeconds) continue;
    std::vector<int> round = RoundPoints(axis, points, step, most);
    if (!round.empty() && round.size() <= most) {
      chosen = std::move(round);
      break;
    }
  }
  if (chosen.empty()) {
    const int every = static_cast<int>((static_cast<size_t>(points) + most - 1) / most);
    for (int j = 1; j <= points; j += std::max(every, 1)) chosen.push_back(j);
  }
  std::vector<GraphAxisLabel> labels;
  labels.reserve(chosen.size());
  for (const int j : chosen) labels.push_back({j, GraphTimeLabel(axis, points, j)});
  return labels;
}

// ---- The "Spreadsheet" source --------------------------------------------------------------------

QString GraphError::message() const { return QStringLiteral("Error in graph: %1: %2").arg(code_).arg(description_); }

ClipboardCells LoadClipboardCells(const QString& text) {
  ClipboardCells cells = session::ParseClipboardTable(text);
  qsizetype width = 0;
  for (const QStringList& line : cells) width = std::max(width, line.size());
  for (QStringList& line : cells)
    while (line.size() < width) line.append(QString());
  if (!cells.empty() && width > 0) {
    QString& last = cells.back().last();
    last = last.trimmed();
  }
  // Empty trailing lines, then empty trailing columns.
  auto emptyLine = [](const QStringList& line) {
    return std::all_of(line.begin(), line.end(), [](const QString& c) { return c.isEmpty(); });
  };
  while (!cells.empty() && emptyLine(cells.back())) cells.pop_back();
  while (width > 0 &&
         std::all_of(cells.begin(), cells.end(), [width](const QStringList& l) { return l.at(width - 1).isEmpty(); })) {
    --width;
    for (QStringList& line : cells) line.removeLast();
  }
  if (width == 0) cells.clear();
  return cells;
}

DataBlock FindDataBlock(const ClipboardCells& cells) {
  const int lmax = static_cast<int>(cells.size()) - 1;
  const int cmax = cells.empty() ? -1 : static_cast<int>(cells.front().size()) - 1;
  DataBlock block;
  block.FirstColumn = 0;
  block.LastColumn = cmax;
  for (int line = lmax; line >= 0; --line) {
    const QStringList& cell = cells[line];
    int e = 0;
    for (int c = cmax; c >= 0; --c)
      if (IsDataLike(cell.at(c))) {
        e = c;
        break;
      }
    int t = 0;
    for (int c = e; c >= 0; --c)
      if (!IsDataLike(cell.at(c))) {
        t = c;
        break;
      }
    block.FirstColumn = std::max(block.FirstColumn, t);
    block.LastColumn = std::min(block.LastColumn, e);
  }
  block.FirstColumn += 1;
  if (block.LastColumn < block.FirstColumn) block.LastColumn = cmax;
  int textLine = -1;
  for (int line = lmax; line >= 0 && textLine < 0; --line)
    for (int c = block.LastColumn; c >= block.FirstColumn; --c)
      if (!IsDataLike(cells[line].at(c))) {
        textLine = line;
        break;
      }
  block.FirstLine = std::min(textLine + 1, lmax);
  block.LastLine = lmax;
  return block;
}

void LoadValuesIntoYarray(const ClipboardCells& cells, const DataBlock& block, GraphRequest& request) {
  if (cells.empty()) throw GraphError(2, QStringLiteral("The clipboard holds no table."));
  const int points = block.LastColumn - block.FirstColumn + 1;
  const int series = block.LastLine - block.FirstLine + 1;
  request.GraphValues = GraphValueArray(points, series);
  for (int j = 1; j <= series; ++j)
    for (int k = 1; k <= points; ++k)
      request.GraphValues(k, j) = session::ToNumber(cells[block.FirstLine + j - 1].at(block.FirstColumn + k - 1));

  request.GraphXLabels.clear();
  for (int k = 1; k <= points; ++k) {
    QString label;
    for (int line = 0; line < block.FirstLine; ++line)
      label += cells[line].at(block.FirstColumn + k - 1).trimmed() + QLatin1Char(' ');
    request.GraphXLabels.append(label.trimmed());
  }
  request.GraphSeriesNames.clear();
  for (int j = 1; j <= series; ++j) {
    QString name;
    for (int c = 0; c < block.FirstColumn; ++c) {
      const QString& cell = cells[block.FirstLine + j - 1].at(c);
      name += (ReadNumber(cell) ? session::GeneralNumber(session::ToNumber(cell)) : cell.trimmed()) + QLatin1Char(' ');
    }
    request.GraphSeriesNames.append(name.trimmed());
  }
}

// ---- Opening a graph -----------------------------------------------------------------------------

GraphOpening OpenGraph(GraphRequest request, const QString& clipboardText, const QString& programName) {
  GraphOpening opening;
  GraphPlot& plot = opening.plot;
  plot.Title = request.GraphTitle;
  plot.Footer = request.GraphFooter.isEmpty() ? programName : request.GraphFooter;
  plot.ListIndex = GraphKindShown(request.GraphType);

  const bool fromArray = request.GraphSource == kGraphSourceArray;
  const bool fromTable = request.GraphSource == kGraphSourceSpreadsheet;
  try {
    if (fromTable) {
      const ClipboardCells cells = LoadClipboardCells(clipboardText);
      LoadValuesIntoYarray(cells, FindDataBlock(cells), request);
    }
    if (!request.GraphValues.isDimensioned()) throw GraphError(1, QStringLiteral("The graph request holds no values."));
  } catch (const GraphError& e) {
    opening.errorMessage = e.message();
    return opening;
  }

  if (fromArray || fromTable) {
    const GraphValueArray& values = request.GraphValues;
    const int points = values.points();
    if (points < 1) {
      plot.Hidden = true;
      return opening;
    }
    const int series = values.series();
    const QStringList& labels = request.GraphXLabels;
    plot.PointCount = points;
    plot.SeriesCount = series;
    if (!values.hasXColumn()) plot.TimeAxis = GraphTimeAxisFor(labels, points);

    plot.X.resize(points);
    for (int j = 1; j <= points; ++j) {
      double& x = plot.X[j - 1];
      x = j;
      if (values.hasXColumn()) {
        x = values(j, 0);
      } else if (request.GraphType == kGraphXY || j > labels.size()) {
        // An XY graph without X values keeps each point at its number.
      } else if (IsTime(labels.at(j - 1))) {
        // A date and time off a time axis (points sorted by value) is the point's own label.
        if (!plot.TimeAxis && ReadDateTime(labels.at(j - 1))) plot.PointLabels.append(labels.at(j - 1));
      } else if (const std::optional<double> number = ReadNumber(labels.at(j - 1))) {
        x = *number;
      } else {
        plot.PointLabels.append(labels.at(j - 1));
      }
    }

    // A single series is not named; names beyond the request's list stay empty.
    for (int i = 1; i <= series; ++i)
      plot.SeriesNames.append(series > 1 && i <= request.GraphSeriesNames.size() ? request.GraphSeriesNames.at(i - 1)
                                                                                 : QString());
    plot.Y.resize(static_cast<size_t>(series) * points);
    for (int i = 1; i <= series; ++i)
      for (int j = 1; j <= points; ++j) plot.Y[static_cast<size_t>(i - 1) * points + (j - 1)] = values(j, i);

    if (request.GraphHasConfidence) {
      const GraphConfidenceArray& confidence = request.GraphConfidence;
      plot.HasBands = true;
      plot.BandUpper.assign(plot.Y.size(), kMissing);
      plot.BandLower.assign(plot.Y.size(), kMissing);
      for (int i = 1; i <= series; ++i)
        for (int j = 1; j <= points; ++j) {
          if (!confidence.contains(j, i)) continue;
          const size_t at = static_cast<size_t>(i - 1) * points + (j - 1);
          plot.BandUpper[at] = plot.Y[at] + confidence(j, i);
          plot.BandLower[at] = plot.Y[at] - confidence(j, i);
        }
    }
  }
  plot.XTitle = request.GraphXTitle;
  plot.YTitle = request.GraphYTitle;
  plot.AxisTitlesSet = true;
  return opening;
}

std::array<int, 3> GraphSeriesColor(int series) {
  // Series 20 and 21 are purple and teal: a paler peach than 13 and a second goldenrod beside 15
  // could not be told apart in a legend.
  static constexpr std::array<std::array<int, 3>, 23> kColors = {{
      {255, 0, 0},     {0, 255, 0},     {255, 165, 0},  {0, 0, 255},   {255, 255, 0},  {255, 0, 255},
      {173, 255, 47},  {155, 228, 196}, {70, 130, 180}, {255, 215, 0}, {255, 20, 147}, {0, 255, 127},
      {255, 218, 185}, {64, 224, 208},  {218, 165, 32}, {255, 99, 71}, {127, 255, 0},  {250, 128, 114},
      {65, 105, 225},  {128, 0, 128},   {0, 128, 128},  {0, 255, 255}, {165, 42, 42},
  }};
  if (series >= 1 && series <= 23) return kColors[series - 1];
  const int grey = std::clamp(3 * series, 0, 255);
  return {grey, grey, grey};
}

bool AllWhole(const std::vector<double>& values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isnan(v) || v == std::floor(v); });
}

WholeTicks WholeAxisTicks(double lo, double hi, double first, double unit, int maxTicks) {
  unit = std::max(std::round(unit), 1.0);
  const double span = std::max(hi - lo, 0.0);
  const int most = std::max(maxTicks, 1);
  // The smallest of 1, 2, 5, 10, 20, … units that leaves no more than `most` ticks on the axis.
  double step = unit;
  for (double decade = 1; std::isfinite(span) && std::floor(span / step) + 1 > most; decade *= 10)
    for (const double m : {1.0, 2.0, 5.0}) {
      step = unit * m * decade;
      if (std::floor(span / step) + 1 <= most) break;
    }
  // A point on the axis that is a multiple of the step, when one of the first step / unit points
  // is; else the first point.
  WholeTicks ticks{std::round(first), step};
  const int candidates = static_cast<int>(step / unit);
  for (int k = 0; k < candidates; ++k) {
    const double point = std::round(first) + k * unit;
    if (point > hi) break;
    if (std::fmod(point, step) == 0) {
      ticks.Anchor = point;
      break;
    }
  }
  return ticks;
}

QString PieLabelText(const QString& name, double value, double total) {
  if (total == 0) return name;
  const double share = std::round(100.0 * value / total * 10.0) / 10.0;
  QString number = QString::number(share, 'f', 1);
  number.replace(QLatin1Char('.'), QLocale().decimalPoint());
  return name + QLatin1Char(' ') + number + QLatin1Char('%');
}

QString GraphValuesText(const GraphPlot& plot) {
  const int series = plot.SeriesCount;
  const int points = plot.PointCount;
  QString text = plot.Title + CrLf + plot.YTitle + CrLf + plot.XTitle;
  for (int i = 1; i <= series; ++i) {
    const QString& name = plot.SeriesNames.value(i - 1);
    text += kTab + (name.isEmpty() ? session::GeneralNumber(static_cast<double>(i)) : name);
  }
  text += CrLf;
  for (int j = 1; j <= points; ++j) {
    if (plot.TimeAxis) {
      const QDateTime t = plot.TimeAxis->PointTime(j);
      text += plot.TimeAxis->unit == GraphTimeUnit::Week ? QString::number(SundayWeekOfYear(t.date()))
                                                         : session::GeneralDate(t);
    } else {
      text += session::GeneralNumber(plot.X[j - 1]);
    }
    // An open point (no value) is an empty cell, as a missing value is in every table text.
    for (int i = 1; i <= series; ++i) {
      const double v = plot.y(i, j);
      text += kTab + (std::isnan(v) ? QString() : session::GeneralNumber(v));
    }
    if (points > 1) text += CrLf;
  }
  return text;
}

}  // namespace kw::common
