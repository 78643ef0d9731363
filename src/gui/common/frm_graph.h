#pragma once
// The graph window: one chart drawn from a graph request, with its commands (copy the picture,
// print, copy the values, change the graph kind, grid, labels and confidence bands).
//
// Every graph window has the objectName "FrmGraph" and the dynamic property kwGraphWindow = true,
// so that the windows that close all graph windows find them. Its caption is "Graph :" followed
// by the graph's title.

#include <QList>
#include <QMargins>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

#include "common/graph_request.h"
#include "gui/layer_names.h"
#include "session/session.h"

class QAbstractAxis;
class QAbstractSeries;
class QChart;
class QChartView;
class QComboBox;
class QGraphicsTextItem;
class QLabel;
class QLineSeries;
class QListWidget;
class QMenu;
class QPainter;
class QPieSeries;
class QPrinter;
class QValueAxis;

namespace kw::gui::session {
class FrmStartup;
}

namespace kw::gui::common {

class GraphBars;
class GraphLegend;
struct LegendEntry;

class FrmGraph : public QWidget {
  Q_OBJECT
 public:
  // Opens the window on `request`: the chart is drawn here, before the window is shown. Messages
  // go through the session's prompter; the session's graph settings record the opening.
  FrmGraph(session::Session& session, GraphRequest request, QWidget* parent = nullptr);
  ~FrmGraph() override;

  // Creates a graph window for `request` and shows it, as a document window of `frame` when one
  // is given, else as a window of its own. The window is deleted when it closes.
  static FrmGraph* Show(session::Session& session, GraphRequest request, session::FrmStartup* frame = nullptr);

  // What the window drew, and the chart it drew it in.
  const GraphPlot& plot() const { return plot_; }
  QChart* chart() const { return chart_; }
  // The kind drawn now (0 to 7).
  int graphKind() const { return kind_; }
  // The value series of the chart (one per series, or the one pie), and the band series
  // (2 × series count; none when the window drew no bands).
  QList<QAbstractSeries*> valueSeries() const;
  QList<QLineSeries*> bandSeries() const { return bands_; }

  // Draws the data as `kind` (0 to 7; any other value as 2-D lines). The data, colours and bands
  // stay; free labels are made anew for the pie.
  void SetGraphType(int kind);

  // Commands.
  void CopyPicture();               // "Copy": the graph's picture, as a sheet shows it, on the clipboard
  void Print();                     // "Print": asks for the printer, then PrintTo
  bool PrintTo(QPrinter& printer);  // the graph as one picture on the page; false when printing failed
  // The graph drawn on the pages of `painter`'s device within `page` (device pixels): the chart laid
  // out for the page, its texts at their own sizes, the footer below it and, when the chart's own
  // legend does not hold them, the names of the series below in columns at the page's text size.
  // `newPage` starts the next page (false when it could not). False when a page could not be started.
  bool DrawSheets(QPainter& painter, const QRectF& page, const std::function<bool()>& newPage);
  // The graph as DrawSheets draws it on a sheet as wide as the chart on screen, one pixel to a pixel
  // of the screen, as high as it needs.
  QImage Picture();
  void CopyValues();                // "CopyValues": the values text on the clipboard
  void CopyValuesButton();          // "Copy values" button: as CopyValues, then "Clipboard set."
  void ExitButton();                // closes, resetting kind, axis titles and the band flag of the session
  void ExitMenu();                  // closes, resetting the kind
  void ToggleGrid();
  void ToggleLabels();
  void ToggleConfidenceIntervals();

  // How Print chooses the printer: by default the print dialog; true to print.
  std::function<bool(QPrinter&)> choosePrinter;

 private:
  void BuildLayout();
  void BuildAxes();
  // The labels of the X axis, at most `maxLabels` of them; LayOutLabels shows as many as the
  // axis has room for.
  std::vector<GraphAxisLabel> AxisLabels(int maxLabels) const;
  void LayOutLabels();
  // The labels the X axis shows on a plot `width` wide; the most ticks of a whole-numbered X axis.
  std::vector<GraphAxisLabel> LabelsFor(double width) const;
  int ValueTicksFor(double width) const;
  // How many labels or ticks the X axis shows on a plot `width` wide (0: as many at every width).
  int AxisLabelCount(double width) const;
  // How much further right the chart's margin must reach for the last label of the X axis, on a
  // plot `width` wide, to stand whole within `room` right of the plot.
  double LabelReach(double width, double room) const;
  // The steps of SetGraphType.
  void RemoveValueSeries();
  void AddPie();
  void AddValueSeries(GraphDrawing drawing);
  static QPen SeriesPen(int series);
  QAbstractSeries* MakeLine(int series, bool markersOnly) const;
  static QAbstractSeries* MakeBarLegendEntry(int series);
  QAbstractSeries* MakeStackedArea(int series, std::vector<double>& stacked) const;
  void AttachBands(bool attach);
  void HideBandMarkers();
  void UpdateRanges();
  // Chart content that follows the chart's size: the heading, the axes' titles, the ticks of a
  // numeric X axis and the pie's size.
  void FitTitle();
  void FitAxisTitles();
  void LayOutValueTicks();
  void FitPie();
  // Where the names of the series stand: nowhere (one series, or a pie showing its labels), in
  // the chart's own legend, in columns beside the plot, in columns below it, or in a list below it.
  // On a sheet, names that the chart's own legend does not hold stand below the chart (Sheet).
  enum class LegendPlace { None, Chart, Columns, ColumnsBelow, List, Sheet };
  // `plotLaidOut`: the chart has just laid its plot out for its size.
  void LayOutLegend(bool plotLaidOut = false);
  std::vector<LegendEntry> LegendEntries() const;
  // Fills the list with the names, in columns of the widest name; returns the height of a row.
  int FillLegendList();
  // Lays the chart out at `size` for a sheet; the names it leaves to the sheet.
  std::vector<LegendEntry> LayOutForSheet(QSizeF size);
  void LayOutForScreen(QSizeF size);
  // What of the scene a sheet shows: the chart and its texts.
  QRectF SheetSource() const;
  // The chart's size a sheet starts from, whatever the window's size.
  QSizeF SheetBasis();
  void ResizeChart(QSizeF size);
  void CloseWindow();
  void FillWindowMenu();
  QList<QPointF> Points(const std::vector<double>& values, int series) const;

  session::Session& session_;
  GraphPlot plot_;
  int kind_ = kGraphLine;
  bool listLoading_ = false;
  double slot_ = 1;  // distance of neighbouring points, for bars
  double xMin_ = 0;  // the X axis's range
  double xMax_ = 0;
  bool wholeX_ = false;  // the X values are whole numbers: ticks and labels of X stay whole
  bool wholeY_ = false;  // the values are whole numbers (counts): ticks and labels of Y stay whole

  QWidget* graph1_ = nullptr;
  QChartView* view_ = nullptr;
  QChart* chart_ = nullptr;
  QLabel* footer_ = nullptr;
  QComboBox* list1_ = nullptr;
  QMenu* windowList_ = nullptr;
  QAbstractAxis* axisX_ = nullptr;
  QValueAxis* axisY_ = nullptr;
  std::vector<QAbstractSeries*> values_;
  QPieSeries* pie_ = nullptr;
  GraphBars* bars_ = nullptr;
  GraphLegend* legend_ = nullptr;      // the legend in columns, for more series than one column holds
  QListWidget* legendList_ = nullptr;  // the legend in a list, for more than columns hold
  bool legendOn_ = false;              // the graph shows a legend
  LegendPlace legendPlace_ = LegendPlace::None;
  bool sheet_ = false;        // the chart is laid out for a sheet (print, copy)
  bool layingOut_ = false;    // LayOutLegend is running
  QSizeF designChart_;        // the chart's size in the window at its design size
  QSizeF plotInset_;          // the chart's size less its plot's and the names'
  QStringList pieTexts_;      // the pie's labels as plain text
  QMargins chartMargins_;  // the chart's own margins, without room for a legend in columns
  QList<QLineSeries*> bands_;
  QGraphicsTextItem* yTitle_ = nullptr;  // the value axis's title where the plot is lower than its length
  int yTitleRoom_ = 0;                   // the width it takes left of the axis
};

}  // namespace kw::gui::common
