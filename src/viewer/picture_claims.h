#pragma once

#include "picture_kind.h"

#include <QByteArray>
#include <QSize>

#include <optional>

namespace kel::viewer {

// Checks what a picture file's structure claims against the bytes it holds, before a decoder trusts
// the claim and allocates for it: a PNG chunk (also inside an icon) longer than the rest of the file,
// an icon image lying beyond the file's end, an uncompressed bitmap whose rows need more bytes
// than the file has, or a GIF canvas above MaxPicturePixels (the decoder allocates it at once). Such a file is refused
// at once with PictureError. Reads nothing but `data`; files too short to have a header are left to the decoder, which
// reports them.
void checkPictureClaims(const QByteArray& data, PictureKind kind);

// The logical screen a GIF file declares: the decoder paints every frame on a canvas of this size,
// whatever the size of the frames. Invalid when `gif` has no GIF header.
QSize gifScreenSize(const QByteArray& gif);

// What a JPEG file's frame header says about the decoder's memory: a progressive picture is decoded
// through a buffer of all its coefficients, two bytes per sample, even when
// it is reduced while decoding.
struct JpegFrame {
    bool wholeImageBuffer = false;
    int components = 0;
};
// The frame header of `jpeg`; empty when none is found before the picture data.
std::optional<JpegFrame> jpegFrameOf(const QByteArray& jpeg);

} // namespace kel::viewer
