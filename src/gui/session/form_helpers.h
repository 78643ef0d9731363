#pragma once
// Helpers every window uses: the desktop fonts for the windows' design fonts, fitting a window to
// the screen font size and placing it in the frame, the grids' keyboard defaults and row heights, copying a grid to the
// clipboard, saving a text file, loading tab-separated text into a grid of cells, and closing the spreadsheet and graph
// windows.

#include <QAction>
#include <QFont>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QString>
#include <QTableView>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

#include "gui/layer_names.h"
#include "session/cell_array.h"
#include "session/prompter.h"

namespace kw::gui::session {

// Controls and menu items named as the windows' layouts name them.
// A menu of a menu bar, or a submenu of a menu.
template <typename Parent>
QMenu* MakeMenu(Parent* parent, const char* name, const QString& caption) {
  QMenu* m = parent->addMenu(caption);
  m->setObjectName(QString::fromLatin1(name));
  return m;
}
QAction* MakeAction(QMenu* menu, const char* name, const QString& caption);
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption);
QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption);

// Fills a Window menu with the document windows of the frame that holds `window`; choosing one
// brings it forward.
void FillWindowMenu(QMenu* menu, QWidget* window);

// The days field of the date dialogs: its whole text is selected when it gets the focus, and a
// typed character from `firstRefused` on in the character table (letters, most signs) is refused
// with a beep; digits, the signs before it and control keys pass.
void FilterDaysField(QLineEdit* field, char16_t firstRefused);

// The hourglass pointer for the length of a command; holds nest. While a modal dialog is open (a
// question, a message, an input box, a file dialog, any dialog a command shows) the pointer is the
// normal one whatever held the hourglass before it opened; work that the dialog's own commands do
// under a BusyCursor shows the hourglass over it. When the dialog closes, the hourglass is back
// for the work still holding it. The program sets its pointer through this class only.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  quint64 hold_;
};

class DataGrid;

// A grid column's formatter: a number shown in `picture`, an empty cell left empty; a cell that
// holds text shows the number the text holds (either decimal mark), or else the text as it is.
std::function<QString(const QVariant&)> NumberFormat(const QString& picture);

// The font size every window's layout is made for.
inline constexpr double kDesignFontSize = 15.0;

// The windows are designed in fonts of another desktop ("MS Sans Serif", "Arial", "Courier New",
// "Times New Roman", …). They map to this desktop's families: sans faces (and any face not known
// here) to the application's UI font family, fixed-pitch faces to the fixed font, serif faces to
// a serif. A family that is not a design name is returned as it is.
QString DesktopFontFamily(const QString& designFamily);
// A design font on this desktop: the mapped family at the design's point size and weight.
QFont DesignFont(const QString& designFamily, double pointSize, bool bold = false, bool italic = false);
// Gives the controls of a window (those of its plain panels and frames too) that have no font of
// their own the window's font as their own, as the controls of a window carry its design font and
// its weight; a control with a design font of its own keeps it, and the menu bar keeps the
// desktop's menu font. Call it once the window has its design font and its controls are made
// (again for controls made later). A style sheet on a window keeps its controls from taking the
// window's font otherwise.
void ShareFormFont(QWidget* form);
// Replaces the design families of the fonts that a window and its controls set themselves by
// their desktop families, keeping size, weight and style. ScaleForm does it for the windows it
// scales.
void UseDesktopFonts(QWidget* form);

// Widens the controls placed by hand (not by a layout) whose captions this desktop's fonts draw
// wider than the design allowed, by what they lack: right-aligned labels to the left, centred
// buttons to both sides, other controls to the right. For windows that keep their design size.
void WidenToCaptions(QWidget* form);

// A window's design size in twips: the window takes it converted at its screen's logical dots per
// inch and is kept at it (ScaleForm then scales it with the controls). Placing the window in the
// frame never makes it smaller than that where the frame can hold it.
void SetDesignSize(QWidget* form, double widthTwips, double heightTwips);
// The size, in pixels, that a window's design and scaling ask for: its design size scaled like
// its layout; the window's size when it has no design size.
QSize WantedSize(const QWidget* form);
// A window that opens at its whole design size also in a frame too small to show it (a graph): it
// then lies at the frame's top left and reaches beyond the visible area.
void OpenAtWholeDesignSize(QWidget* form);
// How a window is framed. Sizable: the user drags its edges to size it, and its title bar has
// minimise and maximise buttons. FixedSingle: the user cannot change its size, and the title bar
// has neither button; the program still sizes the window itself (scaling it to the screen font,
// fitting it to the frame).
enum class Border { Sizable, FixedSingle };
// The title-bar hints of a border: a title, the window menu and the close box, with the minimise
// and maximise buttons of a sizable border. A fixed border also asks for a fixed size, which keeps
// the document frame from sizing the window at its edges.
Qt::WindowFlags BorderHints(Border border);
// Frames a dialog (or any other top-level window) so. A fixed one keeps its present size, grown to
// what its layout needs (FixSize), and shows no size grip: give it its design size first.
void SetDialogBorder(QWidget* dialog, Border border);
// Keeps a top-level window at its present size, grown to what its layout needs now; call it again
// after the window's texts or fonts have changed.
void FixSize(QWidget* window);
// Sizes and places a document window in its frame: at least the size its window asks for and its
// layout needs, no larger than the frame's visible area (unless it opens at its whole design
// size), and lying inside that area as far as it fits.
void PlaceChildWindow(QMdiSubWindow* sub);
// An editor window that sizes itself to the frame whenever it is activated, unless minimised or
// maximised: at the frame's top left, as wide as the frame's visible area less 300 twips and
// reaching down to its bottom less `bottomMarginTwips`. Called while the window is built; the
// frame sizes the window so when it adds it and at every activation.
void FitToFrameOnActivation(QWidget* form, double bottomMarginTwips = 250);
// That sizing, now; nothing for a window that does not ask for it.
void FitToFrame(QMdiSubWindow* sub);

// Twips (1440 per inch) and pixels of a widget's screen (96 dots per inch without one).
int TwipsToPixels(double twips, const QWidget* widget = nullptr);
double PixelsToTwips(int pixels, const QWidget* widget = nullptr);

// The font size a window's current layout corresponds to; 15 for a window that has none yet
// (which it then keeps).
float GetFormFontSize(QWidget* form);
void SetFormFontSize(QWidget* form, float size);

// Fits a window to the screen font size: the controls' places and sizes (or, for controls that
// a layout places, their fixed, minimum and maximum sizes) and a window's design size take the
// factor screen size / layout size; a window without a design size keeps its size. The margins
// and spacing of layouts stay the desktop style's: scaled, they took the room of the controls
// they separate at large sizes. The design fonts become the desktop's (UseDesktopFonts), then
// every text control's font is fitted with FitControlFont, so fonts never grow beyond their
// design size.
void ScaleForm(QWidget* form, double screenFontSize);

// Fits one control's font: its design size (its size before the first fit), rounded, when its
// text fits the control; otherwise the largest whole size down to 3 at which it fits, or 2.
// A control that a layout places fits when the layout's room holds it (its minimum size hint);
// a control placed by hand fits when its text is narrower than its width less 400 twips.
void FitControlFont(QWidget* form, QWidget* control);

// The keyboard settings every data grid of a window gets: arrows move between cells, the cell
// pointer wraps at a row's end, Tab moves from cell to cell, rows can be deleted.
void SetGridDefaults(QWidget* form);

// Ctrl+V in every data grid of a window runs the window's Paste command, as its menu item does
// (nothing while the item is disabled).
void PasteOnCtrlV(QWidget* form, QAction* paste);

// Rows as tall as the table's font needs: its line spacing and a small margin. Call it again after
// the table's font changes.
void FitRowsToFont(QTableView* table);

// Copies the selected rows (every row when none is selected, or with `allRows`; they stay
// selected) of the selected columns (all when none is selected) to the clipboard as a clipboard
// table of the cells' values (DataGrid::ValueText), optionally headed by the captions (or, with
// `fieldNames`, the field names). Returns
// the text copied; nullopt when nothing was copied (a grid without rows: "Select one or more
// rows to be copied"), the clipboard then keeps what it held.
std::optional<QString> CopyGridToClipboard(DataGrid& grid, bool allRows, bool transposed, bool withCaptions,
                                           bool fieldNames);

// Writes `text` and one CR LF to a file. With `ask` the user picks the file ("Save file",
// proposing `path`); an existing file is replaced only after the user agreed. Says "Text written
// to file " and the path, and returns the path written; nullopt when the user cancelled or
// writing failed (with `ask`, the failure is shown, naming the file that was not written; without,
// FileNotWritten is thrown).
std::optional<QString> SaveTextFile(Prompter& prompter, const QString& text, const QString& path, bool ask);

// Fills a cell array from tab-separated text — the clipboard's when `text` is empty after
// trimming (`text` then receives it) — and makes the grid show the array with one new column
// per array column. Returns false when there was no text (the array and the grid are empty), or
// when the row being entered in the grid could not be stored first (nothing is loaded then).
bool LoadTextIntoGrid(CellArray& array, DataGrid& grid, QString& text, bool transposed, bool skipHeader = false);

// Closes a window through its own close handling: its document frame when it has one (which then
// goes, with the window), else the window itself. False when the window refused to close.
bool CloseDocumentWindow(QWidget* window);

// Closes every open spreadsheet and graph window: each window whose caption begins with
// "Spreads" or "Graph :", through its own close handling. Stops when a window refuses to close.
void CloseGraphWindows(Prompter& prompter);

}  // namespace kw::gui::session
