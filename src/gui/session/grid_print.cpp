// Printing of a data grid: its visible columns and rows as a table, page by page, with the
// caption row on every page, optional lines above the rows and an optional page footer.

#include <QAbstractPrintDialog>
#include <QHeaderView>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStyle>
#include <cmath>

#include "gui/session/data_grid.h"
#include "gui/session/modal.h"

namespace kw::gui::session {

namespace {

QString FooterText(QString pattern, int page, int pages) {
  pattern.replace(QStringLiteral("\\p"), QString::number(page));
  pattern.replace(QStringLiteral("\\P"), QString::number(pages));
  return pattern;
}

}  // namespace

QPrinter& DataGrid::Printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

DataGrid::PaperColumns DataGrid::ColumnsOnPaper(const QPrinter& printer) const {
  const QFont font = this->font();
  QFont bold = font;
  bold.setBold(true);
  const QFontMetricsF metrics(font, &printer);
  const QFontMetricsF boldMetrics(bold, &printer);
  const double pad = metrics.averageCharWidth() / 2;

  // Each column as wide as on screen, and wider where the printer's font sets a text that the
  // screen shows whole wider than that: the page holds whole what the screen shows whole. A text
  // that the screen cuts is cut on the page too, rather than widening the grid.
  const QFontMetricsF cellsOnScreen(view()->font());
  const QFontMetricsF captionsOnScreen(view()->horizontalHeader()->font());
  const double cellMargin = view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view()) + 1;
  const double captionMargin = view()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view());
  PaperColumns paper;
  paper.pad = pad;
  paper.line = std::ceil(metrics.height() * 1.3);
  const double toPrinter = printer.resolution() / static_cast<double>(logicalDpiX());
  for (int c = 0; c < ColumnCount(); ++c) {
    if (!ColumnVisible(c)) continue;
    paper.columns.push_back(c);
    double width = ColumnWidth(c) * toPrinter;
    const auto fits = [&](const QString& text, const QFontMetricsF& on) {
      return on.horizontalAdvance(text) + 2 * pad <= width;
    };
    const auto widen = [&](const QString& text, const QFontMetricsF& on) {
      width = std::max(width, std::ceil(on.horizontalAdvance(text) + 2 * pad));
    };
    for (int row = 0; row < RowCount(); ++row) {
      const QString text = Text(row, c);
      if (!fits(text, metrics) && cellsOnScreen.horizontalAdvance(text) <= ColumnWidth(c) - 2 * cellMargin)
        widen(text, metrics);
    }
    // A caption stands on one line while it fits the column there; else its lines stand one under
    // the other, as the header shows them.
    QStringList lines = Caption(c).split(QLatin1Char('\n'));
    const QString oneLine = lines.join(QLatin1Char(' '));
    if (fits(oneLine, boldMetrics)) {
      lines = QStringList{oneLine};
    } else {
      double widest = 0;
      for (const QString& line : lines) widest = std::max(widest, captionsOnScreen.horizontalAdvance(line));
      if (widest <= ColumnWidth(c) - 2 * captionMargin) {
        for (const QString& line : lines) widen(line, boldMetrics);
      }
    }
    paper.captionLines = std::max(paper.captionLines, static_cast<int>(lines.size()));
    paper.captions.push_back(lines);
    paper.widths.push_back(width);
    paper.total += width;
  }
  return paper;
}

bool DataGrid::PrintTo(QPrinter& printer) const { return PrintGrids(printer, {{this, printSettings_.headerLines}}); }

bool DataGrid::PrintGrids(QPrinter& printer, const std::vector<PrintedGrid>& grids) {
  if (grids.empty()) return false;
  std::vector<PaperColumns> papers;
  double total = 0;
  bool landscapeWhenWider = false;
  for (const PrintedGrid& g : grids) {
    papers.push_back(g.grid->ColumnsOnPaper(printer));
    total = std::max(total, papers.back().total);
    landscapeWhenWider = landscapeWhenWider || g.grid->printSettings_.landscapeWhenWider;
  }
  const auto paintSize = [&printer] { return printer.pageLayout().paintRectPixels(printer.resolution()).size(); };
  if (landscapeWhenWider && total > paintSize().width() && printer.pageLayout().orientation() == QPageLayout::Portrait)
    printer.setPageOrientation(QPageLayout::Landscape);

  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QSize page = paintSize();
  // The widest grid sets the scale: the grids of one print share it.
  const double scale = total > page.width() ? page.width() / total : 1.0;
  painter.scale(scale, scale);
  const double width = page.width() / scale;
  const double height = page.height() / scale;
  const QString& footerPattern = grids.front().grid->printSettings_.pageFooter;
  const double footerLine = papers.front().line;
  const double footer = footerPattern.isEmpty() ? 0 : footerLine * 1.5;

  // The grids one under the other, a line apart, each under its heading lines and with its caption
  // row again on each page it reaches; a grid starts on a new page where its captions and a row
  // would not fit. Laid out once to count the pages (`draw` false), then drawn.
  const auto lay = [&](bool draw, int count) {
    int p = 0;
    double y = 0;
    const auto newPage = [&] {
      if (draw) {
        if (!footerPattern.isEmpty())
          painter.drawText(QRectF(0, height - footerLine, width, footerLine), Qt::AlignCenter,
                           FooterText(footerPattern, p + 1, count));
        printer.newPage();
      }
      ++p;
      y = 0;
    };
    for (size_t k = 0; k < grids.size(); ++k) {
      const DataGrid& grid = *grids[k].grid;
      const PaperColumns& paper = papers[k];
      const double line = paper.line;
      const double bottom = height - footer;
      QFont font = grid.font();
      QFont bold = font;
      bold.setBold(true);
      // A row of cells `lines` lines high; texts(i) gives the lines of the i-th printed column.
      const auto drawRow = [&](int lines, const std::function<QStringList(size_t)>& texts) {
        if (draw) {
          const QFontMetricsF on(painter.font(), &printer);
          double x = 0;
          for (size_t i = 0; i < paper.columns.size(); ++i) {
            painter.drawRect(QRectF(x, y, paper.widths[i], lines * line));
            double top = y;
            for (const QString& text : texts(i)) {
              const QRectF inner(x + paper.pad, top, paper.widths[i] - 2 * paper.pad, line);
              painter.drawText(inner, Qt::AlignVCenter | Qt::AlignLeft,
                               on.elidedText(text, Qt::ElideRight, inner.width()));
              top += line;
            }
            x += paper.widths[i];
          }
        }
        y += lines * line;
      };
      const auto captionRow = [&] {
        if (draw) painter.setFont(bold);
        drawRow(paper.captionLines, [&](size_t i) { return paper.captions[i]; });
        if (draw) painter.setFont(font);
      };
      if (k > 0) y += line;
      const double heading = static_cast<double>(grids[k].headerLines.size()) * line;
      if (k > 0 && y + heading + (paper.captionLines + 1) * line > bottom) newPage();
      if (draw) painter.setFont(font);
      for (const QString& text : grids[k].headerLines) {
        if (draw) painter.drawText(QRectF(0, y, width, line), Qt::AlignVCenter | Qt::AlignLeft, text);
        y += line;
      }
      captionRow();
      bool rowOnPage = false;  // a page holds at least one row, however little room it has
      for (int row = 0; row < grid.RowCount(); ++row) {
        if (rowOnPage && y + line > bottom) {
          newPage();
          captionRow();
        }
        drawRow(1, [&](size_t i) { return QStringList{grid.Text(row, paper.columns[i])}; });
        rowOnPage = true;
      }
    }
    if (draw && !footerPattern.isEmpty())
      painter.drawText(QRectF(0, height - footerLine, width, footerLine), Qt::AlignCenter,
                       FooterText(footerPattern, p + 1, count));
    return p + 1;
  };
  lay(true, lay(false, 0));
  return painter.end();
}

void DataGrid::Print() {
  if (!PrintTo(Printer())) ShowError(QStringLiteral("The printer could not be started."));
}

void DataGrid::PrintPreview() {
  QPrintPreviewDialog dialog(&Printer(), this);
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) { PrintTo(*printer); });
  RunModal(dialog);
}

void DataGrid::PageSetup(bool landscape) {
  if (landscape) Printer().setPageOrientation(QPageLayout::Landscape);
  QPageSetupDialog dialog(&Printer(), this);
  RunModal(dialog);
}

bool DataGrid::SelectPrinter() {
  QPrintDialog dialog(&Printer(), this);
  dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
  return RunModal(dialog) == QDialog::Accepted;
}

}  // namespace kw::gui::session
