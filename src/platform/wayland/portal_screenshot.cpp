#include "wayland/portal_screenshot.h"

#include "wayland/portal_request.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

#include <stdexcept>

#include <unistd.h>

namespace kel::wayland {

namespace {

const QString ScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");

// A file the portal wrote for us into the temporary folder (the wlr back end always writes
// /tmp/out.png, readable by all). Files elsewhere (the user's pictures, the document portal's
// mount) are the desktop's to keep.
bool isOurTemporaryFile(const QFileInfo& file)
{
    const QString folder = file.canonicalPath();
    return file.isFile() && file.ownerId() == ::getuid() &&
           (folder == QDir(QDir::tempPath()).canonicalPath() || folder == QStringLiteral("/tmp"));
}

} // namespace

QImage readPortalPicture(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(false);
    QImage picture = reader.read();
    if (isOurTemporaryFile(QFileInfo(path)))
        QFile::remove(path);
    if (picture.isNull())
        throw std::runtime_error(QStringLiteral("the desktop portal's picture %1 cannot be read: %2")
                                     .arg(path, reader.errorString())
                                     .toStdString());
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        picture.convertTo(QImage::Format_RGB32);
    return picture;
}

QString takePortalScreenshot(const QDBusConnection& bus, ScreenshotKind kind, std::chrono::milliseconds limit)
{
    const bool interactive = kind == ScreenshotKind::Chosen;
    const PortalAnswer answer = callPortal(bus,
                                           {ScreenshotInterface,
                                            QStringLiteral("Screenshot"),
                                            {QString()},
                                            {{QStringLiteral("interactive"), interactive}}},
                                           limit);
    if (answer.response == 1)
        throw std::runtime_error("the screenshot was cancelled");
    if (answer.response != 0)
        throw std::runtime_error("the desktop portal refused the screenshot");
    const QUrl uri(answer.results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile())
        throw std::runtime_error("the desktop portal gave no picture file");

    return uri.toLocalFile();
}

bool portalOffersScreenshot(const QDBusConnection& bus, std::chrono::milliseconds limit)
{
    return portalInterfaceVersion(bus, ScreenshotInterface, limit) > 0;
}

} // namespace kel::wayland
