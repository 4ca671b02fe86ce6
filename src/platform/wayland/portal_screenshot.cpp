#include "wayland/portal_screenshot.h"

#include "wayland/portal_back_end.h"
#include "wayland/portal_request.h"

#include "io/read_file.h"

#include <QFile>
#include <QUrl>

#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace kel::wayland {

namespace {

const QString ScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");

// A PNG of a screen of 8192 x 8192 pixels, stored without compression, is about 256 MiB.
constexpr std::size_t MaxPictureFileBytes = std::size_t{320} << 20;

// File times come from the kernel's coarse clock, a few milliseconds behind the one read here.
constexpr std::chrono::seconds FileClockSlack{1};

[[noreturn]] void refused(PortalBackEnd backEnd, ScreenshotKind kind, uint response, const QDBusConnection& bus)
{
    if (backEnd == PortalBackEnd::Gnome && kind == ScreenshotKind::WholeScreen &&
        gnomeScreenshotPermission(bus) == ScreenshotPermission::Denied)
        throw std::runtime_error(
            QStringLiteral("the desktop refused the screenshot: it keeps the answer \"Deny\" to \"Allow Applications "
                           "to Take Screenshots?\". To allow screenshots again, run: %1")
                .arg(allowGnomeScreenshotsCommand())
                .toStdString());
    if (response == 1 && kind == ScreenshotKind::Chosen)
        throw std::runtime_error("the screenshot was cancelled");
    if (response == 1)
        // Nobody was asked, so nobody cancelled: the desktop could not take or write the picture.
        throw std::runtime_error("the desktop failed to take the screenshot (its portal gave up on the request)");
    throw std::runtime_error("the desktop portal refused the screenshot");
}

} // namespace

QString screenshotFileOf(const QVariantMap& results)
{
    const QVariant uri = results.value(QStringLiteral("uri"));
    if (uri.typeId() != QMetaType::QString)
        throw std::runtime_error("the desktop portal gave no picture file");
    const QUrl url(uri.toString(), QUrl::StrictMode);
    const QString host = url.host();
    const bool here = host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
    QString path = url.isValid() && url.isLocalFile() && here ? url.path(QUrl::FullyDecoded) : QString();
    // A NUL would end the name early for the system: another file would be read and removed.
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(u'\0')))
        throw std::runtime_error(QStringLiteral("the desktop portal gave no picture file of this machine (%1)")
                                     .arg(uri.toString())
                                     .toStdString());
    return path;
}

bool removePortalFile(const QString& path, std::chrono::system_clock::time_point askedAt)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::getuid() ||
        status.st_nlink != 1)
        return false;
    const auto written =
        std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
    if (written < askedAt - FileClockSlack)
        return false;
    return ::unlink(name.constData()) == 0;
}

ScreenPicture readPortalPicture(const QString& path, std::chrono::system_clock::time_point askedAt)
{
    std::optional<std::string> bytes;
    std::string problem;
    try {
        bytes = readFileIfExists(QFile::encodeName(path).toStdString(), MaxPictureFileBytes);
    } catch (const std::system_error& failure) {
        problem = failure.what();
    }
    // Read or not, a screenshot must not lie about for others to read, nor pile up.
    removePortalFile(path, askedAt);
    if (!bytes)
        throw std::runtime_error(
            QStringLiteral("the desktop portal's picture %1 cannot be read: %2")
                .arg(path, problem.empty() ? QStringLiteral("it is missing") : QString::fromStdString(problem))
                .toStdString());
    return {QByteArray::fromStdString(*bytes), path};
}

PortalPicture takePortalScreenshot(const QDBusConnection& bus, ScreenshotKind kind, PortalWaits waits)
{
    const PortalBackEnd backEnd = portalBackEnd(bus);
    if (backEnd == PortalBackEnd::Kde)
        makeKdePicturesFolder();
    const bool interactive = kind == ScreenshotKind::Chosen;
    const bool personAnswers = interactive || (backEnd == PortalBackEnd::Gnome &&
                                               gnomeScreenshotPermission(bus) != ScreenshotPermission::Allowed);
    const PortalCall call{
        ScreenshotInterface, QStringLiteral("Screenshot"), {QString()}, {{QStringLiteral("interactive"), interactive}}};
    // A loaded desktop now and then gives up on a request nobody saw (KDE's cannot write its
    // file): asked once more.
    for (int attempt = 0;; ++attempt) {
        const auto askedAt = std::chrono::system_clock::now();
        // A desktop too loaded to answer in time still writes its picture: removed when it comes.
        // A question to a person is closed instead, so that it does not stay on the screen.
        const LateAnswer removeLateFile = [askedAt](const PortalAnswer& late) {
            try {
                if (late.response == 0)
                    removePortalFile(screenshotFileOf(late.results), askedAt);
            } catch (const std::runtime_error&) { // NOLINT(bugprone-empty-catch): names no file of ours
            }
        };
        const PortalAnswer answer =
            personAnswers ? callPortal(bus, call, waits.person) : callPortal(bus, call, waits.machine, removeLateFile);
        const auto answered = std::chrono::steady_clock::now();
        if (answer.response == 1 && !interactive && attempt == 0)
            continue;
        if (answer.response != 0)
            refused(backEnd, kind, answer.response, bus);
        return {readPortalPicture(screenshotFileOf(answer.results), askedAt), answered};
    }
}

bool portalOffersScreenshot(const QDBusConnection& bus, std::chrono::milliseconds limit)
{
    return portalInterfaceVersion(bus, ScreenshotInterface, limit) > 0;
}

} // namespace kel::wayland
