#pragma once

#include "memory_budget.h"
#include "picture_kind.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <stdexcept>
#include <stop_token>

namespace kel::viewer {

// A picture file that cannot be read or decoded; the message names the file and the problem.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A decode given up through its stop token: nobody wants the picture any more.
class DecodeCancelled : public PictureError {
public:
    DecodeCancelled() : PictureError("the decode was cancelled") {}
};

// Budgets that keep a hostile or broken file from exhausting memory. One rule for the thumbnail list
// and the pane alike, so every picture that gets a thumbnail can also be shown: at most
// MaxPicturePixels (a 128-megapixel photo, 512 MiB as a 32-bit bitmap).
inline constexpr qint64 MaxPictureFileBytes = qint64{256} << 20;
inline constexpr qint64 MaxPicturePixels = qint64{1} << 27;
// What all decodes in flight may hold together, however many threads decode: thumbnails and the
// pane's picture reserve their estimated memory here before they decode. A picture needing more than
// this is decoded alone.
inline constexpr qint64 DecodeMemoryBytes = qint64{256} << 20;

// The budget every picture decode of the process reserves from (capacity DecodeMemoryBytes).
MemoryBudget& decodeBudget();
// Reserves `bytes` for a decode; throws DecodeCancelled when `stop` ends the wait. Refused with
// std::logic_error on a thread of Qt's global pool: Qt's scaling and conversion wait for that pool
// while their caller holds a reservation, so a wait there could close a circle.
MemoryBudget::Reservation reserveDecodeMemory(qint64 bytes, std::stop_token stop);

// The whole content of a regular file (links followed). Never blocks on a pipe or device: anything
// but a regular file is refused, as is a file larger than MaxPictureFileBytes.
QByteArray readPictureFile(const QString& path);

// Decodes one picture from its bytes with the decoder its kind names (the content does not choose
// another). For an icon file with several images, the largest one is taken. A file whose structure
// claims more than it holds is refused on construction (PictureError), before anything is decoded.
// Once `stop` is asked to stop, the decoder reads no more of the data and read() throws DecodeCancelled.
class PictureDecoder {
public:
    PictureDecoder(const QByteArray& data, PictureKind kind, std::stop_token stop = {});
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Size of the picture as stored; throws PictureError when the header cannot be read.
    QSize size() const;
    // Number of frames or images (a GIF with more than one frame is animated).
    int imageCount() const;
    // The picture, reduced while decoding to `scaledSize` when that is valid. Throws PictureError.
    QImage read(QSize scaledSize = {});
    // Bytes that read(scaledSize) and a conversion of its result to 32-bit pixels hold at most: the
    // decoded pixels, the decoder's own whole-picture buffers, the converted copy and the reduced one.
    qint64 memoryNeeded(QSize scaledSize = {}) const;

private:
    struct Private;
    std::unique_ptr<Private> d; // the reader refers to the buffer, so both stay in one place
};

// The picture of `path` at full size as a plain bitmap: 32-bit, with an alpha channel only where the
// file has one (icons, some PNG and BMP files); a GIF's first frame over the GIF's background colour.
// Throws PictureError when the file cannot be read or decoded or exceeds the budgets, and
// DecodeCancelled once `stop` is asked to stop.
QImage loadPlainBitmap(const QString& path, PictureKind kind, const std::stop_token& stop = {});

} // namespace kel::viewer
