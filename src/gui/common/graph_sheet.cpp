#include "gui/common/graph_sheet.h"

#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kw::gui::common {

using LegendPlace = GraphLayout::LegendPlace;

QRectF SheetSource(const GraphLayout& layout) {
  // The chart and every text of it that reaches past its right edge.
  const QChart* chart = layout.parts.chart;
  QRectF source = chart->sceneBoundingRect();
  const double right = source.right();
  for (const QGraphicsItem* item : chart->scene()->items())
    if (item->isVisible() && chart->isAncestorOf(item) &&
        (item->type() == QGraphicsTextItem::Type || item->type() == QGraphicsSimpleTextItem::Type))
      source.setRight(std::max(source.right(), std::ceil(item->sceneBoundingRect().right())));
  source.setRight(std::min(source.right(), right + 0.25 * source.width()));
  return source;
}

QSizeF SheetBasis(const GraphSheet& sheet) {
  // A window made small, flat or narrow would give a sheet its shape: the sheet starts from the
  // window's chart, made as wide and as high as the chart's design size where it is less. (A chart
  // narrower than the screen's would lose labels of its X axis.) A chart narrower than its design
  // gives the sheet the design's shape: the height a narrow and high window adds is no shape for
  // paper, which would set the chart narrower on a landscape page and hold its names beside a
  // narrowed plot on a portrait one, both at the cost of labels of the X axis.
  QChart* chart = sheet.layout.parts.chart;
  const QSizeF design = sheet.design.isEmpty() ? sheet.layout.Wanted() : sheet.design;
  if (chart->size().isEmpty())  // never shown: the chart as the window's design would hold it
    chart->resize(design);
  return chart->size().width() < design.width() ? design : chart->size().expandedTo(design);
}

bool DrawSheets(const GraphSheet& sheet, QPainter& painter, const QRectF& page, const std::function<bool()>& newPage) {
  // The chart is laid out for the page, as the window would lay it out at the size the page gives
  // it: its texts keep their own sizes on paper, and the names that its own legend does not hold
  // follow below the footer in the page's text, in as many columns as the page's width holds, on
  // further pages when the page has no room left.
  GraphLayout& layout = sheet.layout;
  QChart* chart = layout.parts.chart;
  const QPaintDevice* device = painter.device();
  const double unit = device->logicalDpiY() / sheet.screenDpi;  // device pixels to a screen pixel
  const QFont text = painter.font();
  const QFontMetricsF paper(text, device);
  const double footerHeight = 2.0 * paper.height();
  const QSizeF basis = SheetBasis(sheet);
  const QSizeF screen = chart->size();
  // The texts of the chart may reach past its edge (the last label of the X axis): the chart is
  // set smaller by as much.
  std::vector<LegendEntry> names = layout.ForSheet(basis);
  const QSizeF reach = SheetSource(layout).size() - basis;
  const double fit = std::min((page.width() / unit - reach.width()) / basis.width(),
                              (page.height() - footerHeight) / unit / basis.height());
  names = layout.ForSheet(basis * fit);
  // A page narrower than the chart's basis (portrait) would give its X axis fewer labels: the
  // chart is laid out as large as the basis, and drawn smaller, while its texts keep at least this
  // share of their own size and its names keep their place.
  constexpr double kLeastTextShare = 0.8;
  double laid = fit;
  double drawn = 1;
  if (const double larger = std::min(1.0, fit / kLeastTextShare); larger > fit) {
    const LegendPlace atFit = layout.Place();
    std::vector<LegendEntry> below = layout.ForSheet(basis * larger);
    if (layout.Place() == atFit && below.size() == names.size()) {
      names = std::move(below);
      laid = larger;
      drawn = fit / larger;
    } else {
      names = layout.ForSheet(basis * fit);
    }
  }
  QSizeF size = basis * laid;

  GraphLegend columns(nullptr);
  columns.SetNames(names, text, chart->legend()->labelColor(), device);
  const double row = GraphLegend::ItemHeight(text, device);
  const int perColumn =
      FewestRows(static_cast<int>(names.size()), page.width(), [&columns](int rows) { return columns.WidthFor(rows); });
  // The runs of names below a chart `chartHeight` device pixels high and its footer: each as many
  // to a column as the room left on its page holds, in as many columns as the page's width holds.
  struct Run {
    size_t first;
    size_t count;
    int rows;
    double top;
    bool newPage;  // the run starts a page
  };
  const auto runs = [&](double chartHeight) {
    std::vector<Run> planned;
    double top = page.top() + chartHeight + footerHeight;
    bool fresh = false;
    for (size_t next = 0; next < names.size();) {
      const int rows = std::min(perColumn, static_cast<int>((page.bottom() - top) / row));
      if (rows < 1) {
        if (fresh) break;  // a page that holds no row
        fresh = true;
        top = page.top();
        continue;
      }
      size_t count = names.size() - next;
      while (columns.WidthFor(rows, next, count) > page.width() && count > static_cast<size_t>(rows))
        count -= (count - 1) % rows + 1;
      planned.push_back({next, count, rows, top, fresh});
      fresh = false;
      next += count;
      top = page.bottom();
    }
    return planned;
  };
  const auto pages = [&](double chartHeight) {
    const std::vector<Run> planned = runs(chartHeight * unit * drawn);
    return 1 + std::count_if(planned.begin(), planned.end(), [](const Run& r) { return r.newPage; });
  };
  // The chart gives the names below it room, down to half its height, where that saves a page; it
  // keeps its width, and so the labels of its X axis.
  if (!names.empty()) {
    const double full = size.height();
    const auto atFull = pages(full);
    const auto least = pages(full / 2);
    if (least < atFull) {
      double low = full / 2;
      double high = full;
      while (high - low > 0.5) {
        const double middle = (low + high) / 2;
        (pages(middle) == least ? low : high) = middle;
      }
      size.setHeight(std::floor(low));
      names = layout.ForSheet(size);
    }
  }

  const QRectF source = SheetSource(layout);
  // The texts of a chart laid out larger may reach further past its edge.
  drawn = std::min(drawn, page.width() / unit / source.width());
  const QRectF target(page.topLeft(), source.size() * unit * drawn);
  chart->scene()->render(&painter, target, source);
  layout.ForScreen(screen);
  // The footer stands centred below the chart, on the page's width when the chart is narrower.
  painter.setFont(text);
  const double footerWidth = std::clamp(paper.horizontalAdvance(sheet.footer), target.width(), page.width());
  const double footerLeft = std::clamp(target.center().x() - footerWidth / 2, page.left(), page.right() - footerWidth);
  painter.drawText(QRectF(footerLeft, target.bottom(), footerWidth, footerHeight), Qt::AlignCenter, sheet.footer);

  for (const Run& run : runs(target.height())) {
    if (run.newPage && !newPage()) return false;
    columns.LayOut(run.rows, run.first, run.count);
    painter.save();
    painter.translate(page.left(), run.top);
    columns.paint(&painter, nullptr, nullptr);
    painter.restore();
  }
  return true;
}

QImage SheetPicture(const GraphSheet& sheet, const QFont& text) {
  // A sheet as wide as the chart's basis: the chart at that size, the footer and every name.
  GraphLayout& layout = sheet.layout;
  const QSizeF basis = SheetBasis(sheet);
  const QSizeF screen = layout.parts.chart->size();
  const std::vector<LegendEntry> names = layout.ForSheet(basis);
  const double width = SheetSource(layout).width();
  layout.ForScreen(screen);
  QImage measure(1, 1, QImage::Format_RGB32);
  const int dotsPerMeter = static_cast<int>(std::lround(sheet.screenDpi / 0.0254));
  measure.setDotsPerMeterX(dotsPerMeter);
  measure.setDotsPerMeterY(dotsPerMeter);
  const QFontMetricsF metrics(text, &measure);
  double namesHeight = 0;
  if (!names.empty()) {
    GraphLegend columns(nullptr);
    columns.SetNames(names, text, Qt::black, &measure);
    const int rows = FewestRows(static_cast<int>(names.size()), width,
                                [&columns](int perColumn) { return columns.WidthFor(perColumn); });
    namesHeight = rows * GraphLegend::ItemHeight(text, &measure);
  }
  QImage image(QSizeF(width, basis.height() + 2.0 * metrics.height() + namesHeight).toSize(), QImage::Format_RGB32);
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(text);
  DrawSheets(sheet, painter, QRectF(image.rect()), [] { return false; });
  return image;
}

}  // namespace kw::gui::common
