#pragma once
// The graph window: one chart drawn from a graph request, with its commands (copy the picture,
// print, copy the values, change the graph kind, grid, labels and confidence bands).
//
// Every graph window has the objectName "FrmGraph" and the dynamic property kwGraphWindow = true,
// so that the windows that close all graph windows find them. Its caption is "Graph :" followed
// by the graph's title.

#include <QImage>
#include <QList>
#include <QMargins>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <vector>

#include "common/graph_request.h"
#include "gui/common/graph_layout.h"
#include "gui/common/graph_sheet.h"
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
  void CopyValues();        // "CopyValues": the values text on the clipboard
  void CopyValuesButton();  // "Copy values" button: as CopyValues, then "Clipboard set."
  void ExitButton();        // closes, resetting kind, axis titles and the band flag of the session
  void ExitMenu();          // closes, resetting the kind
  void ToggleGrid();
  void ToggleLabels();
  void ToggleConfidenceIntervals();

  // How Print chooses the printer: by default the print dialog; true to print.
  std::function<bool(QPrinter&)> choosePrinter;

 private:
  void BuildLayout();
  void BuildAxes();
  // The steps of SetGraphType.
  void RemoveValueSeries();
  void AddPie();
  void AddValueSeries(GraphDrawing drawing);
  void AttachBands(bool attach);
  void HideBandMarkers();
  void UpdateRanges();
  // The sheet of the chart as the window holds it now.
  GraphSheet Sheet();
  void CloseWindow();
  void FillWindowMenu();

  session::Session& session_;
  GraphPlot plot_;
  // The chart's layout for its size; its parts are the window's chart, axes, pie and names.
  GraphLayout layout_;
  int kind_ = kGraphLine;
  bool listLoading_ = false;
  double slot_ = 1;      // distance of neighbouring points, for bars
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
  QSizeF designChart_;  // the chart's size in the window at its design size
  QList<QLineSeries*> bands_;
};

}  // namespace kw::gui::common
