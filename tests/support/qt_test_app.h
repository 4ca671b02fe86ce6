#pragma once
// One QApplication for a whole test program, on Qt's offscreen platform so that no display is
// needed, made before the first test runs. A test program registers it once, at namespace scope:
//     [[maybe_unused]] const bool app = kel::test::registerQtTestApp();

#include <functional>
#include <string>

namespace kel::test {

// `platform` is the offscreen platform with its options (e.g. a screen configuration file);
// QT_QPA_PLATFORM, when set, wins over the default "offscreen". `ready` runs once the
// application exists, as the program's own set-up does. Returns true.
bool registerQtTestApp(std::string platform = {}, std::function<void()> ready = {});

} // namespace kel::test
