/*
 * Takes a picture of the whole KWin workspace through KWin's ScreenShot2 D-Bus interface: the call
 * carries the write end of a pipe, KWin answers with the picture's layout and then writes raw
 * pixels into the pipe. kwinWorkspacePicture checks the layout with rawPictureLayout, allocates a
 * QImage of that format and reads the pixels within the same deadline as the call, row by row when
 * Qt's row length differs from KWin's stride. A KWin not running, without the interface or
 * refusing this program gives nullopt; other failures throw std::runtime_error.
 */
#include "wayland/kwin_screenshot.h"

#include "dbus/bus_call.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace kel::wayland {

namespace {

const QString KWinService = QStringLiteral("org.kde.KWin");
const QString ScreenShotPath = QStringLiteral("/org/kde/KWin/ScreenShot2");
const QString ScreenShotInterface = QStringLiteral("org.kde.KWin.ScreenShot2");
// A picture larger than this (16k × 16k) is no screen's.
constexpr std::size_t MaxPictureBytes = std::size_t{1} << 30;

// Closes its descriptor at scope end, so every exit, by return or by throw, closes the pipe ends.
class Fd {
public:
    explicit Fd(int fd) noexcept : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const noexcept { return fd_; }

private:
    int fd_;
};

std::runtime_error failure(const std::string& what) { return std::runtime_error("KWin's screenshot " + what); }

// Reads exactly `size` bytes: KWin writes them after its answer, from a thread of its own.
void readAll(int fd, char* into, std::size_t size, std::chrono::steady_clock::time_point deadline)
{
    std::size_t done = 0;
    while (done < size) {
        // Time left is recomputed on every pass, so all reads together stay within the one
        // deadline.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw failure("did not arrive in time");
        pollfd wanted{fd, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            throw failure("did not arrive in time");
        const ssize_t got = ::read(fd, into + done, size - done);
        // A retry goes back to poll with whatever time is left.
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // Zero bytes means KWin closed its end before sending everything.
        if (got <= 0)
            throw failure("ended early");
        done += static_cast<std::size_t>(got);
    }
}

} // namespace

std::optional<RawPictureLayout> rawPictureLayout(const QVariantMap& answer)
{
    if (answer.value(QStringLiteral("type")).toString() != QLatin1String("raw"))
        return std::nullopt;
    // Every field must be present and convert; one failure refuses the layout.
    bool ok[4] = {};
    const int width = answer.value(QStringLiteral("width")).toInt(&ok[0]);
    const int height = answer.value(QStringLiteral("height")).toInt(&ok[1]);
    const qulonglong stride = answer.value(QStringLiteral("stride")).toULongLong(&ok[2]);
    const int format = answer.value(QStringLiteral("format")).toInt(&ok[3]);
    for (const bool each : ok)
        if (!each)
            return std::nullopt;
    // The 32-bit formats KWin renders into; every row holds at least its pixels.
    const auto kind = static_cast<QImage::Format>(format);
    if (kind != QImage::Format_RGB32 && kind != QImage::Format_ARGB32 && kind != QImage::Format_ARGB32_Premultiplied &&
        kind != QImage::Format_RGBX8888 && kind != QImage::Format_RGBA8888 &&
        kind != QImage::Format_RGBA8888_Premultiplied)
        return std::nullopt;
    // The stride must cover width×4 bytes, be a multiple of 4 and keep stride × height within
    // MaxPictureBytes, checked by division so nothing overflows: 3840 wide with stride 15360
    // allows up to 69905 rows.
    if (width <= 0 || height <= 0 || stride < static_cast<qulonglong>(width) * 4 || stride % 4 != 0 ||
        stride > MaxPictureBytes / static_cast<qulonglong>(height))
        return std::nullopt;
    return RawPictureLayout{width, height, static_cast<std::size_t>(stride), kind};
}

std::optional<QImage> kwinWorkspacePicture(const QDBusConnection& bus, std::chrono::milliseconds limit)
{
    // Asked only of a KWin already running: a call would start one through D-Bus activation.
    if (!dbus::serviceRunning(bus, KWinService))
        return std::nullopt;
    // One deadline covers both the call and the reading of the pixels.
    const auto deadline = std::chrono::steady_clock::now() + limit;

    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw failure("cannot be received: no pipe");
    const Fd readEnd(ends[0]);
    QDBusMessage call = QDBusMessage::createMethodCall(KWinService, ScreenShotPath, ScreenShotInterface,
                                                       QStringLiteral("CaptureWorkspace"));
    {
        // This process's write end closes at the end of the block, so the pipe shows end of file
        // once KWin closes its copy, and a short write ends as "ended early" instead of waiting
        // out the deadline.
        const Fd writeEnd(ends[1]); // the message carries a copy of its own
        call << QVariantMap{{QStringLiteral("include-cursor"), true}, {QStringLiteral("native-resolution"), true}}
             << QVariant::fromValue(QDBusUnixFileDescriptor(writeEnd.get()));
    }
    const QDBusMessage reply = dbus::callWithEventLoop(bus, call, limit);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QString name = reply.errorName();
        // Not this program's to use (no desktop entry names it), or a KWin without the interface.
        const QDBusError::ErrorType type = QDBusError(reply).type();
        // Both spellings of the authorization error are matched.
        if (name.endsWith(QLatin1String(".NoAuthorized")) || name.endsWith(QLatin1String(".NotAuthorized")) ||
            type == QDBusError::UnknownMethod || type == QDBusError::UnknownObject ||
            type == QDBusError::UnknownInterface || type == QDBusError::ServiceUnknown)
            return std::nullopt;
        throw failure(("failed: " + reply.errorMessage()).toStdString());
    }
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw failure("got no answer in time");
    const QVariant first = reply.arguments().value(0);
    // The map may come still wrapped as a QDBusArgument or already unpacked.
    const QVariantMap answer =
        first.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(first.value<QDBusArgument>()) : first.toMap();
    const auto layout = rawPictureLayout(answer);
    if (!layout)
        throw failure("came in a form this program does not read");

    QImage picture(layout->width, layout->height, layout->format);
    // A null image means the allocation failed.
    if (picture.isNull())
        throw failure("is too large for the memory left");
    // Matching strides: one read straight into the image's own buffer.
    if (static_cast<std::size_t>(picture.bytesPerLine()) == layout->stride) {
        readAll(readEnd.get(), reinterpret_cast<char*>(picture.bits()),
                layout->stride * static_cast<std::size_t>(layout->height), deadline);
    } else {
        // Otherwise each KWin row is read whole into a buffer and only the image's row length is
        // copied; the rest of the stride lies beyond the pixels.
        QByteArray row(static_cast<qsizetype>(layout->stride), Qt::Uninitialized);
        for (int y = 0; y < layout->height; ++y) {
            readAll(readEnd.get(), row.data(), layout->stride, deadline);
            std::copy_n(row.constData(), picture.bytesPerLine(), reinterpret_cast<char*>(picture.scanLine(y)));
        }
    }
    return picture;
}

} // namespace kel::wayland
