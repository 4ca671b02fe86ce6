// One QApplication for a test program that needs two monitors: Qt's offscreen platform with a
// primary screen of 1920 × 1080 at 0,0 and a second one of 1280 × 1024 to its right.

#include <QApplication>
#include <QByteArray>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class TwoScreensEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        const QByteArray platform = "offscreen:configfile=" KEL_TEST_DATA_DIR "/two_screens.json";
        setenv("QT_QPA_PLATFORM", platform.constData(), 1);
        setenv("CUPS_SERVER", "/nonexistent/kel-unit-tests/cups.sock", 1);
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[24] = "kel_app_screens_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TwoScreensEnvironment); // gtest owns it

} // namespace
