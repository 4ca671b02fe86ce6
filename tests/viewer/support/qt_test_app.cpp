// The viewer's test programs run in the shared offscreen application. The high-density program
// sets up its screen and scale factor itself, however it is started.

#include "support/qt_test_app.h"

#include <cstdlib>

namespace {

[[maybe_unused]] const bool app = [] {
#if defined(KEL_TEST_QPA_PLATFORM) && defined(KEL_TEST_SCALE_FACTOR)
    setenv("QT_SCALE_FACTOR", KEL_TEST_SCALE_FACTOR, 1);
    return kel::test::registerQtTestApp(KEL_TEST_QPA_PLATFORM);
#else
    return kel::test::registerQtTestApp();
#endif
}();

} // namespace
