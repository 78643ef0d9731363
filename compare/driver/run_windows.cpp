// Every window of the window list on a fresh demo: its picture at design size; a graph window also
// maximised and at its smallest size, and printed from each size on A4 and Letter, portrait and
// landscape — the pages' words and pictures.

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QScreen>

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
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), pdf, prefix});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return pages;
  QStringList files = QDir(scratch).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
  for (const QString& f : files) pages.push_back(QImage(scratch + '/' + f));
  return pages;
}

void Print(gui::common::FrmGraph& graph, const QString& size, const QString& scratch, Outcome& o) {
  QDir().mkpath(scratch);
  const std::pair<QString, QPageSize::PageSizeId> papers[] = {{QStringLiteral("A4"), QPageSize::A4},
                                                              {QStringLiteral("Letter"), QPageSize::Letter}};
  for (const auto& [paper, id] : papers) {
    for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
      const QString label = QStringLiteral("%1 %2 %3")
                                .arg(size, paper, orientation == QPageLayout::Portrait ? "portrait" : "landscape");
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
      for (std::size_t i = 0; i < pages.size(); ++i)
        o.add(QStringLiteral("printed"), QStringLiteral("%1 page %2 : ").arg(label).arg(i + 1) + pages[i].join(QStringLiteral(" | ")));
      const std::vector<QImage> pictures = PagePictures(pdf, scratch + QStringLiteral("/pages"));
      for (std::size_t i = 0; i < pictures.size(); ++i)
        o.picture(QStringLiteral("%1 page %2").arg(label).arg(i + 1), pictures[i]);
    }
  }
}

}  // namespace

void RunWindows(const RunContext& ctx) {
  const std::vector<test::ProgramWindow>& windows = test::ProgramWindows();
  for (const CorpusCase& c : ctx.cases) {
    const QString& name = c.name;
    const auto entry =
        std::find_if(windows.begin(), windows.end(), [&](const test::ProgramWindow& w) { return w.name == name; });
    Outcome o(c.family, c.name, c.about);
    if (entry == windows.end()) {
      o.add(QStringLiteral("messages"), QStringLiteral("this build's window list has no window ") + name);
      ctx.write(o);
      continue;
    }
    test::Opened program(test::DefaultScreenFontSize());
    AnsweringPrompter prompter;
    program.session.setPrompter(prompter);
    StepClock t;
    QWidget* window = program.started ? entry->open(program) : nullptr;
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
      o.add(QStringLiteral("figures"), QStringLiteral("%1 size : %2×%3").arg(size).arg(picture->width()).arg(picture->height()));
      if (graph) Print(*graph, size, ctx.scratch + QStringLiteral("/print"), o);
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
