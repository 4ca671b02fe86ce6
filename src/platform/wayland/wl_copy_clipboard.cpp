#include "wayland/wl_copy_clipboard.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>

#include <iostream>
#include <utility>

namespace kel::wayland {

namespace {

constexpr int WlCopyLimitMs = 5000;
// Qt maps quality to zlib's level: 80 is level 1, fast and still small for screen content.
constexpr int PngQuality = 80;

void handOver(const QString& program, const QImage& picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(PngQuality);
    if (!writer.write(picture)) {
        std::cerr << "kelpictavo: the clipboard's picture cannot be encoded\n";
        return;
    }
    // A fixed argument list, no shell. wl-copy reads the picture, then leaves a child of its own
    // serving the selection and exits; that child must not hold our pipes.
    QProcess wlCopy;
    wlCopy.setStandardOutputFile(QProcess::nullDevice());
    wlCopy.setStandardErrorFile(QProcess::nullDevice());
    wlCopy.start(program, {QStringLiteral("--type"), QStringLiteral("image/png")});
    if (!wlCopy.waitForStarted(WlCopyLimitMs)) {
        std::cerr << "kelpictavo: wl-copy did not start\n";
        return;
    }
    wlCopy.write(png);
    wlCopy.closeWriteChannel();
    if (!wlCopy.waitForFinished(WlCopyLimitMs)) {
        wlCopy.kill();
        wlCopy.waitForFinished(WlCopyLimitMs);
    }
    if (wlCopy.exitStatus() != QProcess::NormalExit || wlCopy.exitCode() != 0)
        std::cerr << "kelpictavo: wl-copy could not set the clipboard\n";
}

} // namespace

WlCopyClipboard::WlCopyClipboard(QString program) : program_(std::move(program)) {}

WlCopyClipboard::~WlCopyClipboard() { finish(); }

QString WlCopyClipboard::find() { return QStandardPaths::findExecutable(QStringLiteral("wl-copy")); }

void WlCopyClipboard::finish()
{
    if (handOver_.joinable())
        handOver_.join();
}

void WlCopyClipboard::setImage(const CaptureBitmap& picture)
{
    if (picture.empty())
        return;
    finish(); // one at a time: the newer picture must win
    // The thread's own copy: the capture's bitmap is released while the thread still works.
    QImage copy = QImage(picture.bytes().data(), picture.width(), picture.height(),
                         static_cast<qsizetype>(picture.stride()), QImage::Format_BGR888)
                      .copy();
    handOver_ = std::thread([program = program_, copy = std::move(copy)] { handOver(program, copy); });
}

} // namespace kel::wayland
