// Where the program keeps its settings and saves its captures, under a temporary home.

#include "app_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace kel::app {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // The old value is kept only when the variable was set, so the destructor can either put it
    // back or unset the variable.
    ScopedEnv(const char* name, const QString& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.toLocal8Bit().constData(), 1);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // Copying is deleted because each copy would restore the variable again when destroyed.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// XDG_CONFIG_HOME points into the temporary home, which holds no user-dirs.dirs, so the save
// folder falls under Documents. locate() must create the save folder but not the settings folder.
TEST(AppFoldersTest, ConfigurationFolderAndDocumentsWithTheSaveFolderMade)
{
    QTemporaryDir home;
    ScopedEnv homeEnv("HOME", home.path());
    ScopedEnv config("XDG_CONFIG_HOME", home.filePath(QStringLiteral("cfg")));

    const AppFolders folders = AppFolders::locate();
    EXPECT_EQ(folders.IniFolder, home.filePath(QStringLiteral("cfg/")).toStdString());
    EXPECT_EQ(folders.SaveFolder, home.filePath(QStringLiteral("Documents/Kel Pictavo Files/")).toStdString());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folders.SaveFolder)).isDir());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folders.IniFolder))); // made by the first OK
}

TEST(AppFoldersTest, DocumentsFolderNamedInUserDirs)
{
    QTemporaryDir home;
    ScopedEnv homeEnv("HOME", home.path());
    ScopedEnv config("XDG_CONFIG_HOME", home.filePath(QStringLiteral("cfg")));
    // The cfg folder must exist before user-dirs.dirs can be written into it. The $HOME in the
    // file must expand to the temporary home, as the expected save folder shows.
    QDir().mkpath(home.filePath(QStringLiteral("cfg")));
    QFile dirs(home.filePath(QStringLiteral("cfg/user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    dirs.close();

    const AppFolders folders = AppFolders::locate();
    EXPECT_EQ(folders.SaveFolder, home.filePath(QStringLiteral("Dokumente/Kel Pictavo Files/")).toStdString());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folders.SaveFolder)).isDir());
}

} // namespace
} // namespace kel::app
