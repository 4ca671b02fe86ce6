#include "wayland/wl_copy_clipboard.h"

#include "encode/png_encoder.h"

#include <QProcess>
#include <QStandardPaths>

#include <iostream>
#include <utility>

namespace kel::wayland {

namespace {

constexpr int WlCopyLimitMs = 5000;

void handOver(const QString& program, const CaptureBitmap& picture)
{
    std::vector<std::uint8_t> png;
    try {
        png = encodePng(picture);
    } catch (const std::exception& error) {
        std::cerr << "kelpictavo: the clipboard's picture cannot be encoded: " << error.what() << '\n';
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
    wlCopy.write(reinterpret_cast<const char*>(png.data()), static_cast<qint64>(png.size()));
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
    handOver_ = std::thread([program = program_, copy = picture] { handOver(program, copy); });
}

} // namespace kel::wayland
