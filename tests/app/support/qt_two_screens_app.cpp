// The QApplication of a test program that needs two monitors: Qt's offscreen platform with a
// primary screen of 1920 × 1080 at 0,0 and a second one of 1280 × 1024 to its right.

#include "support/qt_test_app.h"

[[maybe_unused]] static const bool application =
    kel::test::registerQtTestApp("offscreen:configfile=" KEL_TEST_DATA_DIR "/two_screens.json");
