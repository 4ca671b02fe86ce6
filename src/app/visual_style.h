#pragma once
// The visual style "Turquoise Gray": the program's own style sheet in its resources.

class QApplication;

namespace kel::app {

// Applies the style sheet; returns false, leaving the standard look, when it cannot be read.
bool applyTurquoiseGray(QApplication& application);

} // namespace kel::app
