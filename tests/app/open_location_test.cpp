// Opening a location: xdg-open, else gio open; a clear failure when neither can open it.

#include "commands/open_location.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace kel::app {
namespace {

// Runs the test with PATH holding only a folder of the test's own programs.
class OpenLocationTest : public ::testing::Test {
protected:
    // PATH holds only the empty bin folder, so neither xdg-open nor gio is found until a test adds
    // one. The destructor puts the saved PATH back.
    OpenLocationTest() : savedPath_(qgetenv("PATH")) { qputenv("PATH", bin.path().toLocal8Bit()); }
    ~OpenLocationTest() override { qputenv("PATH", savedPath_); }
    OpenLocationTest(const OpenLocationTest&) = delete;
    OpenLocationTest& operator=(const OpenLocationTest&) = delete;

    // The script is run through /bin/sh and is executable by its owner. Opening with WriteOnly
    // replaces a script of the same name, which the gio test relies on when it swaps behaviours.
    void addProgram(const QString& name, const QByteArray& script)
    {
        QFile file(bin.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + script);
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Returns the runtime_error's message, or an empty string when openLocation succeeds.
    std::string failureOf(const QString& path)
    {
        try {
            openLocation(path);
        } catch (const std::runtime_error& failure) {
            return failure.what();
        }
        return {};
    }

    QTemporaryDir bin;
    QTemporaryDir folder;

private:
    QByteArray savedPath_;
};

TEST_F(OpenLocationTest, WithNeitherOpenerTheFailureSaysWhatToInstall)
{
    const std::string failure = failureOf(folder.path());
    EXPECT_NE(failure.find("Cannot open " + folder.path().toStdString()), std::string::npos) << failure;
    EXPECT_NE(failure.find("neither xdg-open"), std::string::npos) << failure;
}

TEST_F(OpenLocationTest, GioOpensWhenThereIsNoXdgOpenAndItsRefusalIsReported)
{
    const QString log = bin.filePath(QStringLiteral("asked"));
    // The fake gio appends its arguments to a log. This lets the test check that it was called as
    // "open" with the folder's file URL.
    addProgram(QStringLiteral("gio"), "printf '%s\\n' \"$*\" >>'" + log.toLocal8Bit() + "'\n");
    EXPECT_EQ(failureOf(folder.path()), std::string());
    QFile asked(log);
    ASSERT_TRUE(asked.open(QIODevice::ReadOnly));
    EXPECT_EQ(asked.readAll().trimmed(), "open " + QUrl::fromLocalFile(folder.path()).toEncoded());

    // Now gio prints a refusal and exits with 1; that output must appear in the error message.
    addProgram(QStringLiteral("gio"), "echo 'No application is registered as handling this file'; exit 1\n");
    const std::string failure = failureOf(folder.path());
    EXPECT_NE(failure.find("No application is registered"), std::string::npos) << failure;
}

} // namespace
} // namespace kel::app
