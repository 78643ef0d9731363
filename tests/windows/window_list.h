#pragma once
// Every window of the program, opened offscreen on the demo database as a user would meet it: the
// layout and border checks run over this list and scripts/screenshots.sh photographs it.
//
// A new window joins with one line in ProgramWindows() (window_list.cpp):
//
//   {"my-window", [](Opened& o) { return Show(new MyWindow(o.session), o); }},
//
// where the lambda opens the window as its caller in the program does (a document window of the
// frame, a dialog shown modeless) and returns it, and with one line in the border check's table
// (tests/gui/layout/window_border_test.cpp). Several lines may show one window with different
// content (a graph of a day and of a year).

#include <QString>
#include <functional>
#include <vector>

#include "fixtures.h"
#include "gui/session/frm_startup.h"

namespace kw::gui::analysis {
class FrmAnalyseSCust;
}

namespace kw::test {

// The program running on a fresh copy of the demo database at one screen font size, its frame
// shown offscreen.
class Opened {
 public:
  explicit Opened(double screenFontSize);
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;

  TestEnv env;
  session::Session& session = env.session;
  gui::session::FrmStartup frame{env.session};
  bool started = false;  // the start-up opened the demo database
};

struct ProgramWindow {
  QString name;                           // also the picture's file name
  std::function<QWidget*(Opened&)> open;  // opens and shows the window; returns it
};

// The windows, each to be opened in an Opened of its own.
const std::vector<ProgramWindow>& ProgramWindows();
// Opens the window of that name in `o`; nullptr when no window has the name or it did not open.
QWidget* OpenProgramWindow(Opened& o, const QString& name);

// The screen font size of a user who has not chosen one.
double DefaultScreenFontSize();
// The largest size the font dialog offers: the last of its standard sizes.
double LargestDialogFontSize();

// The widget whose picture shows the window: its document frame when the frame holds it.
QWidget* PictureOf(QWidget* window);

// The analysis window of the households with electric heating (HOUSE_EH, tariff H1) on the demo's
// metered database, its parameter dialog answered with the two weeks from 6 January 2025.
gui::analysis::FrmAnalyseSCust* ShowHouseholdAnalysis(Opened& o);

}  // namespace kw::test
