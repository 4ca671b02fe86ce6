#include "picture_file.h"

#include "picture_claims.h"
#include "png_decode.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace kel::viewer {

namespace {

// Qt's own guard against one huge image; above what a picture within MaxPicturePixels needs.
constexpr int AllocationLimitMB = static_cast<int>((MaxPicturePixels * 4) >> 20) + 1;
constexpr int MaxIconImages = 256;

[[noreturn]] void fail(const QString& path, const QString& problem)
{
    throw PictureError((path + QStringLiteral(" --") + problem).toStdString());
}

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

qint64 pixelsOf(QSize size) { return qint64{size.width()} * size.height(); }

// The background colour a GIF names in its logical screen descriptor, when it has a global table.
std::optional<QColor> gifBackground(const QByteArray& data)
{
    if (data.size() < 13 || !(data.startsWith("GIF87a") || data.startsWith("GIF89a")))
        return std::nullopt;
    const auto packed = static_cast<unsigned char>(data[10]);
    if ((packed & 0x80) == 0)
        return std::nullopt;
    const int entries = 2 << (packed & 0x07);
    const int index = static_cast<unsigned char>(data[11]);
    const qsizetype at = 13 + qsizetype{3} * index;
    if (index >= entries || at + 3 > data.size())
        return std::nullopt;
    return QColor(static_cast<unsigned char>(data[at]), static_cast<unsigned char>(data[at + 1]),
                  static_cast<unsigned char>(data[at + 2]));
}

qint64 bytesPerPixel(QImage::Format format)
{
    if (format == QImage::Format_Invalid)
        return 8; // not told before decoding: assume the widest common format
    return (QImage::toPixelFormat(format).bitsPerPixel() + 7) / 8;
}

bool isPlain32Bit(QImage::Format format) { return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32; }

// The picture's bytes for the reader, cut off once the decode is cancelled: the reader then fails
// at its next read instead of decoding the rest.
class StoppableBuffer final : public QBuffer {
public:
    explicit StoppableBuffer(std::stop_token stop) : FStop(std::move(stop)) {}

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        return FStop.stop_requested() ? -1 : QBuffer::readData(data, maxSize);
    }

private:
    std::stop_token FStop;
};

} // namespace

MemoryBudget& decodeBudget()
{
    static MemoryBudget budget(DecodeMemoryBytes);
    return budget;
}

MemoryBudget::Reservation reserveDecodeMemory(qint64 bytes, std::stop_token stop)
{
    if (QThreadPool::globalInstance()->contains(QThread::currentThread()))
        throw std::logic_error("pictures are not decoded on Qt's global thread pool");
    try {
        return decodeBudget().reserve(bytes, std::move(stop));
    } catch (const MemoryBudget::Cancelled&) {
        throw DecodeCancelled();
    }
}

QByteArray readPictureFile(const QString& path)
{
    // O_NONBLOCK: opening a pipe that nobody writes must not hang the viewer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fail(path, systemError(errno));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(path, file.errorString());
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        fail(path, systemError(errno));
    if (!S_ISREG(info.st_mode))
        fail(path, QStringLiteral("not a regular file."));
    if (info.st_size > MaxPictureFileBytes)
        fail(path, QStringLiteral("file too large."));
    QByteArray data(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
    const qint64 got = file.read(data.data(), data.size());
    if (got < 0)
        fail(path, file.errorString());
    data.truncate(static_cast<qsizetype>(got)); // shortened while being read: decode what is there
    return data;
}

struct PictureDecoder::Private {
    // A PNG's pixels are decoded apart (decodePng), which stops by itself: its reader only reads
    // the header, and is never cut off.
    Private(std::stop_token stopToken, PictureKind pictureKind)
        : kind(pictureKind),
          stop(stopToken),
          buffer(pictureKind == PictureKind::Png ? std::stop_token() : std::move(stopToken))
    {}
    PictureKind kind = PictureKind::Png;
    QByteArray data;
    std::stop_token stop;
    StoppableBuffer buffer;
    QImageReader reader;
};

PictureDecoder::PictureDecoder(const QByteArray& data, PictureKind kind, std::stop_token stop)
    : d(std::make_unique<Private>(std::move(stop), kind))
{
    checkPictureClaims(data, kind);
    d->data = data;
    d->buffer.setBuffer(&d->data);
    d->buffer.open(QIODevice::ReadOnly);
    d->reader.setDevice(&d->buffer);
    d->reader.setFormat(imageFormatOf(kind));
    d->reader.setAutoDetectImageFormat(false);
    d->reader.setAllocationLimit(AllocationLimitMB);
    if (kind == PictureKind::Ico) {
        const int count = std::min(d->reader.imageCount(), MaxIconImages);
        int best = 0;
        qint64 bestPixels = -1;
        for (int i = 0; i < count; ++i) {
            if (!d->reader.jumpToImage(i))
                break;
            const qint64 pixels = pixelsOf(d->reader.size());
            if (pixels > bestPixels) {
                best = i;
                bestPixels = pixels;
            }
        }
        if (count > 0)
            d->reader.jumpToImage(best);
    }
}

PictureDecoder::~PictureDecoder() = default;

QSize PictureDecoder::size() const
{
    const QSize size = d->reader.size();
    if (!size.isValid() || size.isEmpty())
        throw PictureError(
            QStringLiteral("cannot read the picture's size: %1").arg(d->reader.errorString()).toStdString());
    return size;
}

int PictureDecoder::imageCount() const { return d->reader.imageCount(); }

qint64 PictureDecoder::memoryNeeded(QSize scaledSize) const
{
    const QSize natural = size();
    const bool reduced = scaledSize.isValid();
    const qint64 reducedBytes = reduced ? pixelsOf(scaledSize) * 4 : 0;
    if (d->kind == PictureKind::Jpeg) {
        // Decoded straight into 32-bit pixels, at the reduced size when reduced.
        const std::optional<JpegFrame> frame = jpegFrameOf(d->data);
        const qint64 coefficients = frame && frame->wholeImageBuffer ? pixelsOf(natural) * 2 * frame->components : 0;
        return (reduced ? reducedBytes : pixelsOf(natural) * 4) + coefficients;
    }
    const QImage::Format format = d->reader.imageFormat();
    const qint64 converted = isPlain32Bit(format) ? 0 : 4;
    const qint64 canvas =
        d->kind == PictureKind::Gif ? std::max(pixelsOf(natural), pixelsOf(gifScreenSize(d->data))) : pixelsOf(natural);
    return canvas * (bytesPerPixel(format) + converted) + reducedBytes;
}

QImage PictureDecoder::read(QSize scaledSize)
{
    // Only the JPEG decoder reduces while decoding (DCT scaling). For the others the reader would
    // scale the decoded image as it comes, which loses the colours of 1-bit palette pictures; they
    // are turned into 32-bit pixels first and then reduced in one pass.
    const bool reducedWhileDecoding = scaledSize.isValid() && d->kind == PictureKind::Jpeg;
    if (reducedWhileDecoding)
        d->reader.setScaledSize(scaledSize);
    QImage image = d->kind == PictureKind::Png ? decodePng(d->data, d->stop) : d->reader.read();
    if (d->stop.stop_requested())
        throw DecodeCancelled(); // what was read may be cut short
    if (image.isNull())
        throw PictureError(d->reader.errorString().toStdString());
    if (scaledSize.isValid() && !reducedWhileDecoding && image.size() != scaledSize) {
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32)
                    .scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (image.isNull())
            throw PictureError("not enough memory to reduce the picture");
    }
    return image;
}

QImage loadPlainBitmap(const QString& path, PictureKind kind, const std::stop_token& stop)
{
    const QByteArray data = readPictureFile(path);
    std::optional<PictureDecoder> decoder;
    QSize size;
    try {
        decoder.emplace(data, kind, stop);
        size = decoder->size();
    } catch (const PictureError& e) {
        fail(path, QString::fromStdString(e.what()));
    }
    if (pixelsOf(size) > MaxPicturePixels)
        fail(path, QStringLiteral("picture too large (%1 x %2 pixels).").arg(size.width()).arg(size.height()));
    const MemoryBudget::Reservation held = reserveDecodeMemory(decoder->memoryNeeded(), stop);
    QImage picture;
    try {
        picture = decoder->read();
    } catch (const DecodeCancelled&) {
        throw;
    } catch (const PictureError& e) {
        fail(path, QString::fromStdString(e.what()));
    }
    QImage plain;
    if (kind == PictureKind::Gif) {
        // The first frame with its transparent pixels filled in, as a still bitmap.
        plain = QImage(picture.size(), QImage::Format_RGB32);
        if (!plain.isNull()) {
            plain.fill(gifBackground(data).value_or(QColor(Qt::white)));
            QPainter painter(&plain);
            painter.drawImage(0, 0, picture);
        }
    } else {
        const bool alpha = kind == PictureKind::Ico || picture.hasAlphaChannel();
        plain = picture.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
    if (plain.isNull())
        fail(path, QStringLiteral("not enough memory for the picture."));
    return plain;
}

} // namespace kel::viewer
