#include "support/qt_test_app.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace kel::test {

namespace {

class QtApplicationEnvironment final : public ::testing::Environment {
public:
    QtApplicationEnvironment(std::string platform, std::function<void()> ready)
        : platform_(std::move(platform)),
          ready_(std::move(ready))
    {}

    void SetUp() override
    {
        // ctest sets the platform too; a test program started by hand gets the same.
        if (platform_.empty())
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
        else
            setenv("QT_QPA_PLATFORM", platform_.c_str(), 1);
        // Unit tests never reach a real print server: a socket that does not exist means "no printer".
        setenv("CUPS_SERVER", "/nonexistent/kel-unit-tests/cups.sock", 1);
        app_ = std::make_unique<QApplication>(argc_, argv_);
        if (ready_)
            ready_();
    }
    void TearDown() override { app_.reset(); }

private:
    std::string platform_;
    std::function<void()> ready_;
    int argc_ = 1;
    char name_[16] = "kel_unit_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

} // namespace

bool registerQtTestApp(std::string platform, std::function<void()> ready)
{
    ::testing::AddGlobalTestEnvironment(
        new QtApplicationEnvironment(std::move(platform), std::move(ready))); // gtest owns it
    return true;
}

} // namespace kel::test
