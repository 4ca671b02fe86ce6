// One QApplication for the whole test program, on the offscreen platform so that no display is
// needed. Registered before main() runs the tests.

#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class QtApplicationEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        // ctest sets these too; a test program started by hand gets the same.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Unit tests never reach a real print server: a socket that does not exist means "no printer".
        setenv("CUPS_SERVER", "/nonexistent/kel-unit-tests/cups.sock", 1);
        app_ = std::make_unique<QApplication>(argc_, argv_);
        QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                                   {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "kel_app_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment); // gtest owns it

} // namespace
