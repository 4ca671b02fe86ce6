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

} // namespace

WlCopyClipboard::WlCopyClipboard(QString program) : program_(std::move(program)) {}

WlCopyClipboard::~WlCopyClipboard()
{
    finish();
}

QString WlCopyClipboard::find()
{
    return QStandardPaths::findExecutable(QStringLiteral("wl-copy"));
}

void WlCopyClipboard::finish()
{
    if (!wlCopy_)
        return;
    // wl-copy reads the picture, then leaves a child of its own serving the selection and exits.
    if (!wlCopy_->waitForFinished(WlCopyLimitMs))
        wlCopy_->kill();
    wlCopy_->waitForFinished(WlCopyLimitMs);
    wlCopy_.reset();
}

void WlCopyClipboard::setImage(const CaptureBitmap& picture)
{
    if (picture.empty())
        return;
    finish(); // one at a time: the newer picture must win
    const QImage view(picture.bytes().data(), picture.width(), picture.height(),
                      static_cast<qsizetype>(picture.stride()), QImage::Format_BGR888);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(PngQuality);
    if (!writer.write(view))
        return;

    // A fixed argument list, no shell. The serving child must not hold our pipes.
    auto wlCopy = std::make_unique<QProcess>();
    wlCopy->setStandardOutputFile(QProcess::nullDevice());
    wlCopy->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(wlCopy.get(), &QProcess::finished, [](int exitCode, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || exitCode != 0)
            std::cerr << "kelpictavo: wl-copy could not set the clipboard\n";
    });
    wlCopy->start(program_, {QStringLiteral("--type"), QStringLiteral("image/png")});
    if (!wlCopy->waitForStarted(WlCopyLimitMs)) {
        std::cerr << "kelpictavo: wl-copy did not start\n";
        return;
    }
    wlCopy->write(png);
    wlCopy->closeWriteChannel(); // once everything is written
    wlCopy_ = std::move(wlCopy);
}

} // namespace kel::wayland
