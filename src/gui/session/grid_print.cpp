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

bool DataGrid::PrintTo(QPrinter& printer) const {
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
  std::vector<int> columns;
  std::vector<double> widths;
  std::vector<QStringList> captions;  // the lines of each column's caption on the page
  const double toPrinter = printer.resolution() / static_cast<double>(logicalDpiX());
  double total = 0;
  int captionLines = 1;
  for (int c = 0; c < ColumnCount(); ++c) {
    if (!ColumnVisible(c)) continue;
    columns.push_back(c);
    double width = ColumnWidth(c) * toPrinter;
    const auto fits = [&](const QString& text, const QFontMetricsF& paper) {
      return paper.horizontalAdvance(text) + 2 * pad <= width;
    };
    const auto widen = [&](const QString& text, const QFontMetricsF& paper) {
      width = std::max(width, std::ceil(paper.horizontalAdvance(text) + 2 * pad));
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
    captionLines = std::max(captionLines, static_cast<int>(lines.size()));
    captions.push_back(lines);
    widths.push_back(width);
    total += width;
  }
  const auto paintSize = [&printer] { return printer.pageLayout().paintRectPixels(printer.resolution()).size(); };
  if (printSettings_.landscapeWhenWider && total > paintSize().width() &&
      printer.pageLayout().orientation() == QPageLayout::Portrait)
    printer.setPageOrientation(QPageLayout::Landscape);

  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QSize page = paintSize();
  const double scale = total > page.width() ? page.width() / total : 1.0;
  painter.scale(scale, scale);
  const double width = page.width() / scale;
  const double height = page.height() / scale;

  painter.setFont(font);
  const double line = std::ceil(metrics.height() * 1.3);
  const double footer = printSettings_.pageFooter.isEmpty() ? 0 : line * 1.5;
  const double header = static_cast<double>(printSettings_.headerLines.size()) * line;

  // Rows per page: the first page also holds the header lines.
  const auto rowsOn = [&](double top) {
    return std::max(1, static_cast<int>((height - footer - top - captionLines * line) / line));
  };
  std::vector<std::pair<int, int>> pages;
  for (int row = 0, p = 0; row < RowCount() || pages.empty(); ++p) {
    const int n = rowsOn(p == 0 ? header : 0);
    pages.emplace_back(row, std::min(RowCount(), row + n));
    row += n;
  }

  // A row of cells `lines` lines high; texts(i) gives the lines of the i-th printed column.
  const auto drawRow = [&](double y, int lines, const std::function<QStringList(size_t)>& texts) {
    const QFontMetricsF paper(painter.font(), &printer);
    double x = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
      painter.drawRect(QRectF(x, y, widths[i], lines * line));
      double top = y;
      for (const QString& text : texts(i)) {
        const QRectF inner(x + pad, top, widths[i] - 2 * pad, line);
        painter.drawText(inner, Qt::AlignVCenter | Qt::AlignLeft,
                         paper.elidedText(text, Qt::ElideRight, inner.width()));
        top += line;
      }
      x += widths[i];
    }
  };

  const int count = static_cast<int>(pages.size());
  for (int p = 0; p < count; ++p) {
    if (p > 0) printer.newPage();
    double y = 0;
    if (p == 0) {
      for (const QString& text : printSettings_.headerLines) {
        painter.drawText(QRectF(0, y, width, line), Qt::AlignVCenter | Qt::AlignLeft, text);
        y += line;
      }
    }
    painter.setFont(bold);
    drawRow(y, captionLines, [&](size_t i) { return captions[i]; });
    painter.setFont(font);
    y += captionLines * line;
    for (int row = pages[static_cast<size_t>(p)].first; row < pages[static_cast<size_t>(p)].second; ++row) {
      drawRow(y, 1, [&](size_t i) { return QStringList{Text(row, columns[i])}; });
      y += line;
    }
    if (!printSettings_.pageFooter.isEmpty())
      painter.drawText(QRectF(0, height - line, width, line), Qt::AlignCenter,
                       FooterText(printSettings_.pageFooter, p + 1, count));
  }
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
