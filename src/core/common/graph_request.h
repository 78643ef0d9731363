#pragma once
// The graph request: what a caller hands to a new graph window, and everything the window works
// out from it before drawing (series, X values, the time axis, confidence bands, the values text
// of its "Copy values" command). Nothing here needs a screen.
//
// Who owns what:
// - `GraphRequest` is a value. The caller fills one and passes it to a new graph window, which
//   keeps its own copy; the caller may build the next request at once.
// - `GraphSettings` is the session's graph state (one per Session, `Session::Graph`): the flags
//   that every open graph window reads when its Show menu is used, and the titles, kind and source
//   that a later graph starts from (`NewRequest`). The spreadsheet window's graph command draws
//   under the titles its opener left there; the graph windows' Exit commands reset some of them.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kw::common {

inline const QString kGraphSourceArray = QStringLiteral("Array");
inline const QString kGraphSourceSpreadsheet = QStringLiteral("Spreadsheet");

// The texts of the graph kind list, by `GraphType` 0 to 7.
inline const QStringList kGraphKindTexts = {
    QStringLiteral("3d bar"),  QStringLiteral("2d bar"),  QStringLiteral("3d line"), QStringLiteral("2d line"),
    QStringLiteral("3d area"), QStringLiteral("2d area"), QStringLiteral("2d Pie"),  QStringLiteral("2d XY")};
inline constexpr int kGraphLine = 3;  // the kind drawn for a value outside 0 to 7
inline constexpr int kGraphPie = 6;
inline constexpr int kGraphXY = 7;

// How a graph kind is drawn. The 3-D kinds (0, 2, 4) are drawn as their 2-D counterparts.
enum class GraphDrawing { Bars, Lines, Areas, Pie, Markers };
GraphDrawing DrawingOf(int kind);
// The kind actually drawn (and shown in the kind list): `kind`, or 3 when outside 0 to 7.
int GraphKindShown(int kind);

// A table of points 1 … points by series 1 … series, stored point by point in one block. With an
// X column, series index 0 holds each point's X value. A default-made array is "not dimensioned":
// a request that carries no values at all.
template <typename T>
class GraphArray {
 public:
  GraphArray() = default;
  GraphArray(int points, int series, bool xColumn = false) { Resize(points, series, xColumn); }

  bool isDimensioned() const { return dimensioned_; }
  int points() const { return points_; }
  int series() const { return series_; }
  bool hasXColumn() const { return xColumn_; }
  bool contains(int point, int series) const {
    return point >= 1 && point <= points_ && series >= (xColumn_ ? 0 : 1) && series <= series_;
  }

  // Point 1 … points, series 1 … series (0 for the X column). Throws std::out_of_range outside.
  T& operator()(int point, int series) { return cells_[Index(point, series)]; }
  T operator()(int point, int series) const { return cells_[Index(point, series)]; }

  // New bounds, keeping the cells that lie inside both the old and the new ones (new cells are 0).
  void Resize(int points, int series, bool xColumn) {
    std::vector<T> cells(static_cast<size_t>(std::max(points, 0)) * static_cast<size_t>(std::max(series, 0) + 1), T{});
    for (int j = 1; j <= std::min(points, points_); ++j)
      for (int i = xColumn && xColumn_ ? 0 : 1; i <= std::min(series, series_); ++i)
        cells[static_cast<size_t>(j - 1) * (std::max(series, 0) + 1) + i] = cells_[Index(j, i)];
    cells_ = std::move(cells);
    points_ = std::max(points, 0);
    series_ = std::max(series, 0);
    xColumn_ = xColumn;
    dimensioned_ = true;
  }

 private:
  size_t Index(int point, int series) const {
    if (!contains(point, series)) throw std::out_of_range("graph array index out of range");
    return static_cast<size_t>(point - 1) * (series_ + 1) + series;
  }
  int points_ = 0;
  int series_ = 0;
  bool xColumn_ = false;
  bool dimensioned_ = false;
  std::vector<T> cells_;
};

using GraphValueArray = GraphArray<double>;
using GraphConfidenceArray = GraphArray<float>;

// One graph's request.
struct GraphRequest {
  QString GraphTitle;                    // heading; the window caption is "Graph :" followed by it
  QString GraphXTitle;                   // X axis title
  QString GraphYTitle;                   // value axis title
  QStringList GraphSeriesNames;          // series i is entry i - 1
  QStringList GraphXLabels;              // point j is entry j - 1: a date, date and time, number or any text
  GraphValueArray GraphValues;           // points × series; with an X column, the X value of each point
  GraphConfidenceArray GraphConfidence;  // half-width of the band around each value
  bool GraphHasConfidence = false;
  QString GraphFooter;                      // empty: the program's name
  int GraphType = kGraphLine;               // 0 to 7, see kGraphKindTexts
  QString GraphSource = kGraphSourceArray;  // "Array", "Spreadsheet" (the clipboard table), else no data
};

// The session's graph state, shared by all graph windows of the session.
struct GraphSettings {
  // Show menu state of every open graph window: each opening sets both (grid off; labels on for
  // a pie), and a toggle in any window starts from what the last opening or toggle left.
  bool GraphGridOn = false;
  bool GraphLabelsOn = false;
  // Read by the band toggle of every window: set by each opening from its request, cleared by an
  // Exit button.
  bool GraphHasConfidence = false;
  // What a later graph starts from when its caller does not set it.
  QString GraphTitle;
  QString GraphXTitle;
  QString GraphYTitle;
  int GraphType = kGraphLine;
  QString GraphSource = kGraphSourceArray;

  // A request without data that carries the titles, kind, source and band flag above.
  GraphRequest NewRequest() const;
  // A window opens on `request`: its titles, kind, source and band flag become the session's,
  // the grid is off and the labels are on for a pie.
  void Opened(const GraphRequest& request);
  // The Exit button of a graph window: kind 3, no axis titles, no bands.
  void ExitButton();
  // The Exit menu of a graph window: kind 3.
  void ExitMenu();
};

// ---- Reading labels and cells --------------------------------------------------------------------

// The date, or date and time, that a text reads as: the program's one reading of typed dates
// (session::LocaleDate), so that a label reads as the date a grid or an import would store.
std::optional<QDateTime> ReadDateTime(const QString& text);
// The number a whole text reads as (trimmed): the program's one reading of typed numbers
// (session::LocaleNumber), "," or "." as the decimal mark, optional sign and exponent.
std::optional<double> ReadNumber(const QString& text);
// True when the text before the label's first ":" (the whole label without one) reads as a date.
bool IsTime(const QString& label);
// The text before the first ":" of a label, or the label when it has none.
QString Round2Date(const QString& label);

// ---- The time axis -------------------------------------------------------------------------------

enum class GraphTimeUnit { Week, Day, Hour };

struct GraphTimeAxis {
  QDateTime origin;  // wall-clock date and time of point 1 (in UTC, so no zone rule moves it)
  GraphTimeUnit unit = GraphTimeUnit::Day;
  // The seconds from one point to the next: a week, a day, an hour, or on an axis of times the
  // even step of its labels (15 minutes for quarter-hour labels).
  qint64 stepSeconds = 86400;
  // Point j stands j - 1 units after the origin.
  QDateTime PointTime(int point) const;
};

// The time axis of P points labelled by `labels` (point j is entry j - 1), or none when the first
// and the P-th label do not both read as dates or a dated label lies before the one before it
// (points sorted by value).
std::optional<GraphTimeAxis> GraphTimeAxisFor(const QStringList& labels, int points);

// A label of the X axis: the point it stands at (1 … P, where the point or the bar's centre is
// drawn) and its text.
struct GraphAxisLabel {
  int point = 1;
  QString text;
};

// The format of a time axis's labels, in the notation of the C library's strftime, chosen by the
// unit and the number of points: weeks "%d %b %Y"; days below 93 "%d %b %Y", 93 to 1459
// "%b %Y", 1460 and more "%Y"; hours up to 24 "%c" (the locale's date and time), 25 to 167
// "%d %b", exactly 168 "%A", more "%d %b %Y". An axis of times a step other than an hour apart
// counts the hours it spans.
QString GraphTimeFormat(const GraphTimeAxis& axis, int points);
// The label of point `point` in the axis's format; every graph kind labels a time axis alike.
QString GraphTimeLabel(const GraphTimeAxis& axis, int points, int point);
// The labels of a time axis of P points, at most `maxLabels` of them (at least one): at the points
// whose times are round for the smallest step that keeps within the number and that the format
// tells apart (a quarter hour, an hour, … where it shows the time of day; a day, a week where it
// shows the day; the first of a month, of every n-th month, where it shows the month; the first
// of a year where it shows the year alone), else at every n-th point from the first.
std::vector<GraphAxisLabel> GraphTimeLabels(const GraphTimeAxis& axis, int points, int maxLabels);

// ---- The "Spreadsheet" source ----------------------------------------------------------------------

// A failure while a graph opens, shown as "Error in graph: " code ": " description.
class GraphError : public std::runtime_error {
 public:
  GraphError(int code, const QString& description)
      : std::runtime_error(description.toStdString()), code_(code), description_(description) {}
  int code() const { return code_; }
  QString description() const { return description_; }
  QString message() const;

 private:
  int code_;
  QString description_;
};

// The clipboard table as cells by text line and column: every line padded to the widest, the
// very last cell trimmed, and empty trailing lines and columns dropped.
using ClipboardCells = std::vector<QStringList>;
ClipboardCells LoadClipboardCells(const QString& text);

// The data block of a table: columns FirstColumn … LastColumn of lines FirstLine … LastLine.
struct DataBlock {
  int FirstColumn = 0;
  int LastColumn = 0;
  int FirstLine = 0;
  int LastLine = 0;
};
// Finds the block of numbers right of the label columns and below the heading lines.
DataBlock FindDataBlock(const ClipboardCells& cells);
// Turns the block into the request's values (one series per line, one point per column), point
// labels (from the heading lines) and series names (from the label columns). Throws GraphError
// when the table holds no block.
void LoadValuesIntoYarray(const ClipboardCells& cells, const DataBlock& block, GraphRequest& request);

// ---- Opening a graph -----------------------------------------------------------------------------

// What a graph window draws: its own copy of the data, worked out from the request.
struct GraphPlot {
  QString Title;
  QString Footer;
  QString XTitle;
  QString YTitle;
  int ListIndex = kGraphLine;  // the kind list's selection, also the kind drawn first
  bool AxisTitlesSet = false;  // false when the opening stopped before the axis titles
  bool Hidden = false;         // fewer than 1 point: the chart is hidden
  int PointCount = 0;          // P of the value series (0 when no data is drawn)
  int SeriesCount = 0;         // S of the value series (0 when no data is drawn)
  QStringList SeriesNames;     // S entries; empty when the series has no name (a single series)
  std::vector<double> X;       // X of each point; on a time axis, point j is at X = j
  std::vector<double> Y;       // series by series: Y[(i - 1) * P + (j - 1)]
  QStringList PointLabels;     // text labels of the X axis, the n-th at X = n
  std::optional<GraphTimeAxis> TimeAxis;
  bool HasBands = false;          // the window drew confidence bands
  std::vector<double> BandUpper;  // as Y; NaN where the band point is missing
  std::vector<double> BandLower;

  double y(int series, int point) const { return Y[static_cast<size_t>(series - 1) * PointCount + (point - 1)]; }
};

struct GraphOpening {
  GraphPlot plot;
  QString errorMessage;  // "Error in graph: …" when the opening stopped early; else empty
};

// The opening of a graph window on `request`. `clipboardText` is read for the "Spreadsheet"
// source; `programName` is the footer when the request has none.
GraphOpening OpenGraph(GraphRequest request, const QString& clipboardText, const QString& programName);

// The line colour of value series i (1 …): the colour table, then greys of 3 · i up to white.
// The first 24 colours are all told apart.
std::array<int, 3> GraphSeriesColor(int series);

// ---- Axes of whole numbers -----------------------------------------------------------------------

// True when every value is a whole number (missing values, NaN, left out).
bool AllWhole(const std::vector<double>& values);

// Ticks of a value axis that counts whole things (weeks, intervals, hours, days, customers): one
// every `Interval` from `Anchor` on, both whole numbers.
struct WholeTicks {
  double Anchor = 0;
  double Interval = 1;
};
// The ticks of an axis from `lo` to `hi` whose points stand at `first` + k · `unit` (a whole
// number of at least 1): at most `maxTicks` of them (one at least), a step of `unit` times 1, 2
// or 5 times a power of ten apart, each on a point, on round numbers where the points allow.
WholeTicks WholeAxisTicks(double lo, double hi, double first, double unit, int maxTicks);

// The free label of a pie slice: the name, a blank, the share of the total formatted "##0.0" and
// "%"; the name alone when the total is 0.
QString PieLabelText(const QString& name, double value, double total);

// The text that "Copy values" puts on the clipboard: heading, value-axis title, then the X-axis
// title and the series names (or numbers), then one line per point.
QString GraphValuesText(const GraphPlot& plot);

}  // namespace kw::common
