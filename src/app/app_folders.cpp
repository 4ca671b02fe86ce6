#include "app_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace kel::app {

namespace {

QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// When the desktop names no folder, the home folder serves rather than the file system's root.
QString locationOr(QStandardPaths::StandardLocation location)
{
    const QString folder = QStandardPaths::writableLocation(location);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

} // namespace

AppFolders AppFolders::locate()
{
    const QString ini = withSlash(locationOr(QStandardPaths::GenericConfigLocation));
    const QString save =
        withSlash(locationOr(QStandardPaths::DocumentsLocation)) + QStringLiteral("Kel Pictavo Files/");
    QDir().mkpath(save);
    return {ini.toStdString(), save.toStdString()};
}

} // namespace kel::app
