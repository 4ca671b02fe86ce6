#pragma once
// Where a window opens: on the screen the user works on, which is the one under the pointer (the
// tray menu or the hot key was used there), not necessarily the primary one.

class QScreen;
class QWidget;

namespace kel::app {

// The screen under the pointer; the primary screen when the pointer is on none. Null without screens.
QScreen* screenUnderPointer();

// Centres the top-level `window` in the available area of the screen under the pointer, keeping
// its top-left corner inside that area when it is larger.
void centreOnScreenUnderPointer(QWidget& window);

} // namespace kel::app
