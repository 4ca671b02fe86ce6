// One QApplication for the whole test program, on the offscreen platform so that no display is
// needed. Registered before main() runs the tests.

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class QtApplicationEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
#if defined(KEL_TEST_QPA_PLATFORM) && defined(KEL_TEST_SCALE_FACTOR)
        // A program that tests a particular screen sets it up itself, however it is started.
        setenv("QT_QPA_PLATFORM", KEL_TEST_QPA_PLATFORM, 1);
        setenv("QT_SCALE_FACTOR", KEL_TEST_SCALE_FACTOR, 1);
#endif
        setenv("QT_QPA_PLATFORM", "offscreen", 0); // ctest sets it; a program started by hand gets it too
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "kel_viewer_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment); // gtest owns it

} // namespace
