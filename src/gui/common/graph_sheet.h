#pragma once
// A graph on a sheet: the printed pages and the picture that Copy puts on the clipboard. The chart
// is laid out for the sheet, whatever the window's size, and back for the screen afterwards.

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>

#include "gui/common/graph_layout.h"

class QPainter;

namespace kw::gui::common {

struct GraphSheet {
  GraphLayout& layout;
  QString footer;
  QSizeF design;     // the chart's size in the window at its design size; empty: the layout's wanted size
  double screenDpi;  // the logical dots per inch of the window's screen
};

// The chart's size a sheet starts from, whatever the window's size.
QSizeF SheetBasis(const GraphSheet& sheet);
// What of the scene a sheet shows: the chart and its texts.
QRectF SheetSource(const GraphLayout& layout);

// The graph drawn on the pages of `painter`'s device within `page` (device pixels): the chart laid
// out for the page, its texts at their own sizes, the footer below it and, when the chart's own
// legend does not hold them, the names of the series below in columns at the page's text size.
// `newPage` starts the next page (false when it could not). False when a page could not be started.
bool DrawSheets(const GraphSheet& sheet, QPainter& painter, const QRectF& page, const std::function<bool()>& newPage);
// The graph as DrawSheets draws it on a sheet as wide as the chart on screen, one pixel to a pixel
// of the screen, as high as it needs, its footer and names in `text`.
QImage SheetPicture(const GraphSheet& sheet, const QFont& text);

}  // namespace kw::gui::common
