#pragma once
// The series a graph window draws its data with, made from what the window drew: lines, markers,
// stacked areas, the bars' legend entries, the pie and the confidence bands.

#include <QList>
#include <QPointF>
#include <QStringList>
#include <vector>

#include "common/graph_request.h"
#include "gui/common/graph_items.h"
#include "gui/layer_names.h"

class QAbstractSeries;
class QLineSeries;
class QObject;
class QPieSeries;

namespace kw::gui::common {

// The points of series `series` (1 …) of `values` (laid out as the plot's Y), open points left out.
QList<QPointF> SeriesPoints(const GraphPlot& plot, const std::vector<double>& values, int series);

// Series `series` drawn as `drawing` (not the pie); `stacked` is the running sum of the areas
// drawn so far, which an area adds to.
QAbstractSeries* MakeValueSeries(const GraphPlot& plot, GraphDrawing drawing, int series, std::vector<double>& stacked);
// One slice per series, from the first point, labelled with its share of their total; `texts`
// gets the labels as plain text.
QPieSeries* MakePie(const GraphPlot& plot, QStringList& texts);
// The bars of every series around each point, `slot` apart.
std::vector<GraphBars::Bar> MakeBars(const GraphPlot& plot, double slot);
// The confidence bands, upper then lower for each series, hidden.
QList<QLineSeries*> MakeBands(const GraphPlot& plot, QObject* parent);

// The smallest and largest value drawn as `drawing` (stacked areas: their sums; bars from 0),
// the bands' values too when `bands`; lo > hi when there are none.
std::pair<double, double> ValuesDrawn(const GraphPlot& plot, GraphDrawing drawing, bool bands);

}  // namespace kw::gui::common
