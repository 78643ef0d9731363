#pragma once
// What the reference-data windows build alike: the frame with the window's explanatory label,
// their bound grids of the current country's rows, and the Window and Help menus.

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

#include "gui/layer_names.h"
#include "gui/session/data_grid.h"
#include "session/session.h"

namespace kw::gui::reference {

// The window's menu bar.
QMenuBar* MakeMenuBar(QWidget* window);

// The "Exit" button ("Command1") and the File menu's "Exit" item both close the window.
QPushButton* MakeExitButton(session::Session& s, QWidget* window, QAction* exitItem);

// The window's layout: the menu bar, a row with the Exit button at the left, then what the caller
// adds below.
QVBoxLayout* LayOutUnderExit(QWidget* window, QMenuBar* bar, QPushButton* exit);

// A frame holding the window's explanatory label, in 12-point bold type.
QGroupBox* MakeLabelFrame(QWidget* parent, const char* frameName, const char* labelName, const QString& text,
                          QLabel*& label);

// A grid that edits rows of the main database: every edited cell checked by the model's cell
// rules, new rows allowed.
session::DataGrid* MakeModelGrid(session::Session& s, QWidget* parent, const char* name);

// Widens the grid's columns whose captions they do not show whole.
void FitColumnsToCaptions(session::DataGrid* grid);

// Prints every row of the grids of frames made by MakeGridFrame, one under the other, each under
// its frame's caption. False when the printer could not be started.
bool PrintFramedGrids(QPrinter& printer, const std::vector<const session::DataGrid*>& grids);

// A frame holding a model grid (MakeModelGrid).
QGroupBox* MakeGridFrame(session::Session& s, QWidget* parent, const char* frameName, const QString& caption,
                         const char* gridName, session::DataGrid*& grid);

// The rows of a country.
session::Where CountryRows(const QString& countryId);

// Fills a value of a row about to be written when it is empty.
void FillEmpty(session::GridRow& row, const QString& column, const QString& value);

// The lines a printed grid starts with: an empty line, "Output from Kwentra at: " with the date
// and time, the title and an empty line.
QStringList GridPrintHeading(const QString& title);

// The Window menu (the open document windows) and the Help item, which stays disabled: there is
// no help file on this platform.
QMenu* AddWindowMenu(QMenuBar* bar, QWidget* window);
QAction* AddHelpItem(QMenuBar* bar, const char* name);

}  // namespace kw::gui::reference
