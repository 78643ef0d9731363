#pragma once
// Helpers every window uses.

#include <QWidget>

namespace kw::session {

// The layout size the windows were designed for.
inline constexpr double kDesignFontSize = 15.0;

// Scales a window to the user's screen font size: fonts of the window and its controls take
// the ratio of `screenFontSize` to the design size, but never grow beyond their design size.
void ScaleForm(QWidget* form, double screenFontSize);

}  // namespace kw::session
