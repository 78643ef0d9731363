// Every window of the window list on a fresh demo: its picture at design size; a graph window also
// maximised and at its smallest size, and printed from each size on A4 and Letter, portrait and
// landscape — the pages' words and pictures.

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QTextDocument>
#include <QtCharts/QChart>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QPieSeries>
#include <QtCharts/QValueAxis>
#include <cmath>

#include "driver.h"
#include "gui/common/frm_graph.h"
#include "pdf_text.h"
#include "window_list.h"

namespace kw::compare {

namespace {

// Texts that differ from run to run whatever the build: the folder a run works in, and the time of
// day a status line gives. They are written alike before a picture is taken.
QString Steady(QString text, const QString& scratch) {
  static const QRegularExpression folder(QStringLiteral("/Kwentra-[A-Za-z0-9]{6}/"));
  static const QRegularExpression clock(QStringLiteral("\\b\\d{1,2}:\\d{2}:\\d{2}\\b"));
  text.replace(scratch, QStringLiteral("<scratch>"));
  // The folder the driver runs from, which each build has of its own.
  text.replace(QCoreApplication::applicationDirPath(), QStringLiteral("<program>"));
  text.replace(folder, QStringLiteral("/Kwentra-XXXXXX/"));
  text.replace(clock, QStringLiteral("hh:mm:ss"));
  return text;
}

void SteadyTexts(QWidget* root, const QString& scratch) {
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets << root;
  for (QWidget* w : widgets) {
    if (!w->windowTitle().isEmpty()) w->setWindowTitle(Steady(w->windowTitle(), scratch));
    if (auto* label = qobject_cast<QLabel*>(w)) {
      const QString t = Steady(label->text(), scratch);
      if (t != label->text()) label->setText(t);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      const QString t = Steady(edit->text(), scratch);
      if (t != edit->text()) edit->setText(t);
    }
  }
}

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The pages of a PDF as pictures (at a coarse resolution: what is laid out where, not the glyphs'
// edges), through pdftoppm; none where it is not installed.
std::vector<QImage> PagePictures(const QString& pdf, const QString& scratch) {
  std::vector<QImage> pages;
  const QString prefix = scratch + QStringLiteral("/page");
  QDir(scratch).removeRecursively();
  QDir().mkpath(scratch);
  QProcess p;
  p.start(QStringLiteral("pdftoppm"),
          {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), pdf, prefix});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return pages;
  QStringList files = QDir(scratch).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
  for (const QString& f : files) pages.push_back(QImage(scratch + '/' + f));
  return pages;
}

void CheckGraphTexts(const QStringList& texts, const QStringList& runs, const QString& place, Outcome& o);

void Print(gui::common::FrmGraph& graph, const QString& size, const QString& scratch, Outcome& o,
           const QStringList& texts = {}) {
  QDir().mkpath(scratch);
  const std::pair<QString, QPageSize::PageSizeId> papers[] = {{QStringLiteral("A4"), QPageSize::A4},
                                                              {QStringLiteral("Letter"), QPageSize::Letter}};
  for (const auto& [paper, id] : papers) {
    for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
      const QString label =
          QStringLiteral("%1 %2 %3").arg(size, paper, orientation == QPageLayout::Portrait ? "portrait" : "landscape");
      const QString pdf = scratch + QStringLiteral("/print.pdf");
      QFile::remove(pdf);
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      printer.setPageSize(QPageSize(id));
      printer.setPageOrientation(orientation);
      StepClock t;
      const bool printed = graph.PrintTo(printer);
      o.time(QStringLiteral("print ") + label, t.lap());
      if (!printed) {
        o.add(QStringLiteral("printed"), label + QStringLiteral(" : not printed"));
        continue;
      }
      const std::vector<QStringList> pages = test::PdfPageTexts(pdf);
      QStringList runs;
      for (std::size_t i = 0; i < pages.size(); ++i) {
        o.add(QStringLiteral("printed"),
              QStringLiteral("%1 page %2 : ").arg(label).arg(i + 1) + pages[i].join(QStringLiteral(" | ")));
        for (const QString& r : pages[i]) runs << r.simplified();
      }
      if (!texts.isEmpty()) CheckGraphTexts(texts, runs, QStringLiteral("printed ") + label, o);
      const std::vector<QImage> pictures = PagePictures(pdf, scratch + QStringLiteral("/pages"));
      for (std::size_t i = 0; i < pictures.size(); ++i)
        o.picture(QStringLiteral("%1 page %2").arg(label).arg(i + 1), pictures[i]);
    }
  }
}

// ---- Texts that must stand whole, and series drawn with their spread

// A text as a chart names it: its HTML escapes read, its blanks made one.
QString Plain(const QString& text) {
  QTextDocument doc;
  doc.setHtml(text);
  return doc.toPlainText().simplified();
}

// The texts a graph must show whole: its title, its axis titles, its series' names (the legend) and
// its slices' labels with their shares.
QStringList GraphTexts(const gui::common::FrmGraph& g) {
  QStringList texts;
  const auto add = [&texts](const QString& t) {
    const QString p = Plain(t);
    if (!p.isEmpty() && !texts.contains(p)) texts << p;
  };
  QChart* chart = g.chart();
  if (!chart) return texts;
  add(chart->title());
  for (QAbstractAxis* axis : chart->axes())
    if (axis->isVisible() && axis->isTitleVisible()) add(axis->titleText());
  for (QAbstractSeries* series : chart->series()) {
    if (auto* pie = qobject_cast<QPieSeries*>(series)) {
      for (const QPieSlice* slice : pie->slices())
        if (slice->isLabelVisible()) add(slice->label());
    }
  }
  for (const QString& name : g.plot().SeriesNames) add(name);
  return texts;
}

// The texts drawn by a widget as it stands: its picture drawn into a PDF, read back as runs of text.
QStringList DrawnTexts(QWidget* w, const QString& scratch) {
  QDir().mkpath(scratch);
  const QString pdf = scratch + QStringLiteral("/screen.pdf");
  QFile::remove(pdf);
  {
    QPdfWriter writer(pdf);
    writer.setResolution(96);
    writer.setPageSize(QPageSize(QSizeF(w->width() * 0.75, w->height() * 0.75), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    w->render(&painter);
  }
  QStringList runs;
  for (const QStringList& page : test::PdfPageTexts(pdf))
    for (const QString& r : page) runs << r.simplified();
  return runs;
}

// How a text stands among the runs drawn: whole where a run holds it; cut where a run gives its
// beginning and an ellipsis in place of the rest; else not drawn at all (a legend entry scrolled out
// of its list's view, which the list shows whole on scrolling).
QString Standing(const QString& text, const QStringList& runs) {
  const QString joined = runs.join(' ');
  if (joined.contains(text)) return text;
  for (const QString& r : runs) {
    QString head = r;
    if (head.endsWith(QStringLiteral("..."))) {
      head.chop(3);
    } else if (head.endsWith(QChar(0x2026))) {
      head.chop(1);
    } else {
      continue;
    }
    head = head.trimmed();
    if (!head.isEmpty() && head.size() < text.size() && text.startsWith(head)) return r;
  }
  return {};
}

// The texts of a graph on screen or paper, each cut one as "place : text ⇒ as drawn".
void CheckGraphTexts(const QStringList& texts, const QStringList& runs, const QString& place, Outcome& o) {
  int whole = 0, unseen = 0;
  for (const QString& t : texts) {
    const QString drawn = Standing(t, runs);
    if (drawn == t) {
      ++whole;
    } else if (drawn.isEmpty()) {
      ++unseen;
    } else {
      o.add(QStringLiteral("texts"), QStringLiteral("%1 : %2 ⇒ %3").arg(place, t, drawn));
    }
  }
  o.add(QStringLiteral("texts"),
        QStringLiteral("%1 whole %2, not in view %3, of %4").arg(place).arg(whole).arg(unseen).arg(texts.size()));
}

// The grid cells that tell rows apart (a column whose shown values differ from row to row), and
// the labels, that do not stand whole in their room.
void CheckWidgetTexts(QWidget* root, const QString& place, Outcome& o) {
  int checked = 0;
  for (QTableView* view : root->findChildren<QTableView*>()) {
    if (!view->isVisible() || !view->model()) continue;
    const QAbstractItemModel* m = view->model();
    const int rows = std::min(m->rowCount(), 40), columns = m->columnCount();
    for (int c = 0; c < columns; ++c) {
      if (view->isColumnHidden(c) || view->columnWidth(c) <= 0) continue;
      QStringList cells;
      for (int r = 0; r < rows; ++r) cells << m->index(r, c).data(Qt::DisplayRole).toString();
      QStringList distinct = cells;
      distinct.removeDuplicates();
      if (rows < 2 || distinct.size() != cells.size() || cells.contains(QString())) continue;
      const QFontMetrics fm(view->font());
      const int room =
          view->columnWidth(c) - 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
      for (int r = 0; r < rows; ++r) {
        ++checked;
        const QString& text = cells[r];
        if (fm.horizontalAdvance(text) <= room) continue;
        o.add(QStringLiteral("texts"), QStringLiteral("%1 %2 row %3 column %4 : %5 ⇒ %6")
                                           .arg(place, view->objectName())
                                           .arg(r + 1)
                                           .arg(c + 1)
                                           .arg(text, fm.elidedText(text, Qt::ElideRight, room)));
      }
    }
  }
  for (QLabel* label : root->findChildren<QLabel*>()) {
    if (!label->isVisible() || label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText ||
        !label->pixmap().isNull())
      continue;
    const QString text = label->text().simplified();
    if (text.contains('<')) continue;
    ++checked;
    const QFontMetrics fm(label->font());
    const int room = label->contentsRect().width() - 2 * label->margin() - 2 * label->indent();
    if (fm.horizontalAdvance(label->text()) > room + 1)
      o.add(QStringLiteral("texts"),
            QStringLiteral("%1 label %2 : %3 ⇒ %4")
                .arg(place, label->objectName(), text, fm.elidedText(text, Qt::ElideRight, room)));
  }
  o.add(QStringLiteral("texts"), QStringLiteral("%1 cells and labels checked %2").arg(place).arg(checked));
}

// Each value series of a graph: the spread of its values beside the value axis it is drawn on.
void Spreads(const gui::common::FrmGraph& g, Outcome& o) {
  const auto& plot = g.plot();
  QChart* chart = g.chart();
  if (!chart || plot.PointCount < 2) return;
  const QList<QAbstractAxis*> vertical = chart->axes(Qt::Vertical);
  const auto* axis = vertical.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(vertical.front());
  if (!axis) return;
  for (int i = 1; i <= plot.SeriesCount; ++i) {
    double lo = INFINITY, hi = -INFINITY;
    for (int j = 1; j <= plot.PointCount; ++j) {
      const double v = plot.y(i, j);
      if (!std::isfinite(v)) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    if (!std::isfinite(lo)) continue;
    o.add(QStringLiteral("spread"), QStringLiteral("series %1 %2 : values %3 %4 axis %5 %6")
                                        .arg(i)
                                        .arg(plot.SeriesNames.value(i - 1))
                                        .arg(lo, 0, 'g', 12)
                                        .arg(hi, 0, 'g', 12)
                                        .arg(axis->min(), 0, 'g', 12)
                                        .arg(axis->max(), 0, 'g', 12));
  }
}

// Graphs of the corpus's own beside those of the window list: a line of a million kW that varies by
// ±50 kW, one of 100 000 kW ±5, one whose values differ only in their last digits as stored, and a
// pie whose slices have long names.
std::optional<common::GraphRequest> OwnGraph(const QString& name) {
  common::GraphRequest r;
  r.GraphXTitle = QStringLiteral("Time");
  r.GraphYTitle = QStringLiteral("kW");
  r.GraphType = 3;
  const auto line = [&r](double level, double swing) {
    constexpr int kPoints = 168;
    r.GraphSeriesNames = {QStringLiteral("Load")};
    r.GraphValues = common::GraphValueArray(kPoints, 1);
    for (int h = 0; h < kPoints; ++h) {
      r.GraphXLabels
          << QStringLiteral("%1.01.2025 %2:00").arg(6 + h / 24, 2, 10, QChar('0')).arg(h % 24, 2, 10, QChar('0'));
      r.GraphValues(h + 1, 1) = level + swing * std::sin(2 * M_PI * h / 24.0);
    }
  };
  if (name == QLatin1String("graph-flat-million")) {
    r.GraphTitle = QStringLiteral("A load of a million kW, ±50 kW");
    line(1e6, 50);
  } else if (name == QLatin1String("graph-flat-100000")) {
    r.GraphTitle = QStringLiteral("A load of 100 000 kW, ±5 kW");
    line(1e5, 5);
  } else if (name == QLatin1String("graph-last-digits")) {
    r.GraphTitle = QStringLiteral("A factor that differs only in its last digits");
    line(0.948, 3e-6);
  } else if (name == QLatin1String("graph-pie-long-names")) {
    r.GraphTitle = QStringLiteral("Energy by customer type");
    r.GraphType = common::kGraphPie;
    r.GraphSeriesNames = {QStringLiteral("Kommunale administrasjonsbygg og skoler under 1 MW, Stordalen nord"),
                          QStringLiteral("Energy demand during night-time"),
                          QStringLiteral("Energy demand during day-time"),
                          QStringLiteral("Households with electric heating and heat pumps")};
    r.GraphValues = common::GraphValueArray(1, 4);
    const double shares[] = {12, 39, 40, 9};
    for (int i = 1; i <= 4; ++i) r.GraphValues(1, i) = shares[i - 1];
  } else {
    return std::nullopt;
  }
  return r;
}

}  // namespace

QStringList OwnGraphNames() {
  return {QStringLiteral("graph-flat-million"), QStringLiteral("graph-flat-100000"),
          QStringLiteral("graph-last-digits"), QStringLiteral("graph-pie-long-names")};
}

void RunWindows(const RunContext& ctx) {
  const std::vector<test::ProgramWindow>& windows = test::ProgramWindows();
  for (const CorpusCase& c : ctx.cases) {
    const QString& name = c.name;
    const auto entry =
        std::find_if(windows.begin(), windows.end(), [&](const test::ProgramWindow& w) { return w.name == name; });
    Outcome o(c.family, c.name, c.about);
    const std::optional<common::GraphRequest> own = OwnGraph(name);
    if (entry == windows.end() && !own) {
      o.add(QStringLiteral("messages"), QStringLiteral("this build's window list has no window ") + name);
      ctx.write(o);
      continue;
    }
    test::Opened program(test::DefaultScreenFontSize());
    AnsweringPrompter prompter;
    program.session.setPrompter(prompter);
    StepClock t;
    QWidget* window = !program.started ? nullptr
                      : own            ? gui::common::FrmGraph::Show(program.session, *own, &program.frame)
                                       : entry->open(program);
    Settle();
    o.time(QStringLiteral("open"), t.lap());
    if (!window) {
      o.add(QStringLiteral("messages"), prompter.log);
      o.add(QStringLiteral("messages"), QStringLiteral("the window did not open"));
      ctx.write(o);
      continue;
    }
    QWidget* picture = test::PictureOf(window);
    auto* graph = qobject_cast<gui::common::FrmGraph*>(window);
    if (!graph) graph = window->findChild<gui::common::FrmGraph*>();
    const QSize design = picture->size();
    const auto shoot = [&](const QString& size) {
      Settle();
      SteadyTexts(picture, ctx.scratch);
      Settle();
      o.picture(size, picture->grab().toImage());
      o.add(QStringLiteral("figures"),
            QStringLiteral("%1 size : %2×%3").arg(size).arg(picture->width()).arg(picture->height()));
      CheckWidgetTexts(picture, size, o);
      QStringList texts;
      if (graph) {
        texts = GraphTexts(*graph);
        CheckGraphTexts(texts, DrawnTexts(graph, ctx.scratch + QStringLiteral("/screen")),
                        QStringLiteral("screen ") + size, o);
        if (size == QLatin1String("design")) Spreads(*graph, o);
      }
      if (graph) Print(*graph, size, ctx.scratch + QStringLiteral("/print"), o, texts);
    };
    shoot(QStringLiteral("design"));
    if (graph) {
      auto* sub = qobject_cast<QMdiSubWindow*>(picture);
      StepClock r;
      if (sub) {
        sub->showMaximized();
      } else {
        picture->resize(picture->screen() ? picture->screen()->availableSize() : QSize(1920, 1080));
      }
      Settle();
      o.time(QStringLiteral("maximise"), r.lap());
      shoot(QStringLiteral("maximised"));
      if (sub) sub->showNormal();
      QSize smallest = picture->minimumSize().expandedTo(QSize(1, 1));
      if (smallest.width() <= 1 || smallest.height() <= 1) smallest = picture->minimumSizeHint();
      picture->resize(smallest);
      Settle();
      o.time(QStringLiteral("shrink"), r.lap());
      shoot(QStringLiteral("smallest"));
      // Dragged flat and wide, and narrow and high.
      picture->resize(QSize(std::max(design.width() * 2, 1400), std::max(picture->minimumSizeHint().height(), 300)));
      Settle();
      shoot(QStringLiteral("flat-and-wide"));
      picture->resize(QSize(std::max(picture->minimumSizeHint().width(), 604), std::max(design.height() * 3 / 2, 972)));
      Settle();
      shoot(QStringLiteral("narrow-and-high"));
      picture->resize(design);
    }
    o.add(QStringLiteral("messages"), prompter.log);
    ctx.write(o);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(picture)) sub->close();
    window->close();
    Settle();
  }
}

}  // namespace kw::compare
