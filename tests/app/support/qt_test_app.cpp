// The test program's QApplication, offscreen, with the windows' font set up as the program does.

#include "support/qt_test_app.h"

#include "windows/window_font.h"

[[maybe_unused]] static const bool application = kel::test::registerQtTestApp({}, kel::app::useWindowFont);
