#include "gui/session/form_helpers.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "fixtures.h"
#include "gui/session/frm_startup.h"

namespace kw::gui::session {
namespace {

QString Resolved(const QFont& font) { return QFontInfo(font).family(); }

// Whether a font draws every glyph equally wide: a fixed face, whatever its file says of itself
// (some monospaced families are not flagged fixed-pitch).
bool EqualGlyphWidths(const QFont& font) {
  const QFontMetricsF metrics(font);
  const double width = metrics.horizontalAdvance(QLatin1Char('M'));
  for (const QChar c : QStringLiteral("il.W0m "))
    if (std::abs(metrics.horizontalAdvance(c) - width) > 0.01) return false;
  return true;
}

TEST(DesktopFonts, DesignFacesMapToTheDesktopFamiliesKeepingSizeAndWeight) {
  const QString ui = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  for (const char* sans : {"MS Sans Serif", "Arial", "Tahoma", "ms sans serif"}) {
    SCOPED_TRACE(sans);
    EXPECT_EQ(DesktopFontFamily(QString::fromLatin1(sans)), ui);
  }
  EXPECT_EQ(DesktopFontFamily(QStringLiteral("Courier New")), fixed);
  EXPECT_TRUE(EqualGlyphWidths(DesignFont(QStringLiteral("Courier New"), 10)));

  const QFont serif = DesignFont(QStringLiteral("Times New Roman"), 12, true);
  EXPECT_NE(Resolved(serif), Resolved(DesignFont(QStringLiteral("Arial"), 12, true)));
  EXPECT_NE(Resolved(serif), Resolved(DesignFont(QStringLiteral("Courier New"), 12, true)));
  EXPECT_FALSE(EqualGlyphWidths(serif));

  const QFont big = DesignFont(QStringLiteral("Arial"), 24, true);
  EXPECT_EQ(big.pointSizeF(), 24);
  EXPECT_TRUE(big.bold());
  // Families of this desktop are no design names.
  EXPECT_EQ(DesktopFontFamily(ui), ui);
  EXPECT_EQ(DesktopFontFamily(QStringLiteral("DejaVu Serif")), QStringLiteral("DejaVu Serif"));
}

TEST(DesktopFonts, ScalingAWindowGivesItsDesignFontsTheDesktopFamilies) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* title = new QLabel(QStringLiteral("Grid Co"), &form);
  QFont arial(QStringLiteral("Arial"));
  arial.setPointSize(24);
  arial.setBold(true);
  title->setFont(arial);
  auto* plain = new QLabel(QStringLiteral("Text"), &form);
  layout->addWidget(title);
  layout->addWidget(plain);
  form.resize(600, 200);
  form.show();
  ScaleForm(&form, 14);
  EXPECT_EQ(title->font().family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
  EXPECT_EQ(title->font().pointSizeF(), 24) << "a large title stays large";
  EXPECT_TRUE(title->font().bold());
  EXPECT_EQ(plain->font().family(), form.font().family());
}

// A window designed 3000 × 1500 twips with a layout, in a frame of a given size.
// With `whole`, the window opens at its whole design size.
struct Placed {
  explicit Placed(QSize frameSize, bool whole = false) {
    frame.resize(frameSize);
    frame.show();
    window = new QWidget;
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(new QPushButton(QStringLiteral("A button with a caption"), window));
    SetDesignSize(window, 3000, 1500);
    if (whole) OpenAtWholeDesignSize(window);
    sub = frame.AddChild(window);
  }
  test::TestEnv env;
  FrmStartup frame{env.session};
  QWidget* window;
  QMdiSubWindow* sub;
};

TEST(ChildWindows, OpenAtTheirDesignSizeInsideTheFrame) {
  Placed big(QSize(1024, 720));
  EXPECT_EQ(big.window->size(), QSize(TwipsToPixels(3000, big.window), TwipsToPixels(1500, big.window)));
  EXPECT_TRUE(big.frame.mdiArea()->viewport()->rect().contains(big.sub->geometry()));

  // Moved out of sight, a window is placed back in.
  big.sub->move(2000, -50);
  PlaceChildWindow(big.sub);
  EXPECT_TRUE(big.frame.mdiArea()->viewport()->rect().contains(big.sub->geometry()));

  // Scaling for a larger screen font makes the window larger with its controls.
  ScaleForm(big.window, 30);
  EXPECT_EQ(WantedSize(big.window), QSize(TwipsToPixels(6000, big.window), TwipsToPixels(3000, big.window)));

  // A frame too small for the design holds the window in its visible area.
  Placed small(QSize(180, 120));
  const QRect area = small.frame.mdiArea()->viewport()->rect();
  EXPECT_TRUE(area.contains(small.sub->geometry()));
  EXPECT_LT(small.window->width(), TwipsToPixels(3000, small.window));

  // A graph keeps its whole design size there, from the frame's top left.
  Placed graph(QSize(180, 120), true);
  EXPECT_EQ(graph.window->size(), QSize(TwipsToPixels(3000, graph.window), TwipsToPixels(1500, graph.window)));
  EXPECT_EQ(graph.sub->pos(), QPoint(0, 0));
}

TEST(ChildWindows, HandPlacedCaptionsWidenToTheirText) {
  QWidget form;
  auto* button = new QPushButton(QStringLiteral("Select peak day"), &form);
  button->setGeometry(100, 10, 20, 30);
  auto* label = new QLabel(QStringLiteral("Starting date :"), &form);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setGeometry(10, 50, 10, 20);
  auto* roomy = new QPushButton(QStringLiteral("Ok"), &form);
  roomy->setGeometry(200, 10, 80, 30);
  WidenToCaptions(&form);
  EXPECT_GT(button->width(), QFontMetrics(button->font()).horizontalAdvance(button->text()));
  EXPECT_NEAR(button->geometry().center().x(), 110, 1) << "a button widens about its centre";
  EXPECT_EQ(label->geometry().right(), 19) << "a right-aligned label widens to the left";
  EXPECT_GE(label->width(), label->sizeHint().width());
  EXPECT_EQ(roomy->geometry(), QRect(200, 10, 80, 30));
}

}  // namespace
}  // namespace kw::gui::session
