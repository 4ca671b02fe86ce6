#include "png_decode.h"

#include "picture_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace kel::viewer {

namespace {

// What libpng reads from, and where it leaves the message of an error.
struct Source {
    const QByteArray& data;
    qsizetype at = 0;
    char message[160] = {};
};

void readFromSource(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (length > static_cast<png_size_t>(source->data.size() - source->at))
        png_error(png, "the file ends inside the picture");
    std::memcpy(out, source->data.constData() + source->at, length);
    source->at += static_cast<qsizetype>(length);
}

// Kept for the exception thrown once libpng has jumped back; nothing is printed.
[[noreturn]] void keepError(png_structp png, png_const_charp message)
{
    auto* source = static_cast<Source*>(png_get_error_ptr(png));
    std::snprintf(source->message, sizeof source->message, "%s", message);
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

class PngReader {
public:
    explicit PngReader(Source& source)
        : FPng(png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, keepError, ignoreWarning))
    {
        if (FPng == nullptr)
            throw PictureError("not enough memory to decode the PNG picture");
        FInfo = png_create_info_struct(FPng);
        if (FInfo == nullptr) {
            png_destroy_read_struct(&FPng, nullptr, nullptr);
            throw PictureError("not enough memory to decode the PNG picture");
        }
        png_set_read_fn(FPng, &source, readFromSource);
    }
    ~PngReader() { png_destroy_read_struct(&FPng, &FInfo, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    png_structp png() const noexcept { return FPng; }
    png_infop info() const noexcept { return FInfo; }

private:
    png_structp FPng;
    png_infop FInfo = nullptr;
};

struct Layout {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool alpha = false;
    int passes = 1;
};

// Reads the header and asks for rows of 8-bit blue, green, red and alpha (or 0xFF).
bool askForPlainRows(png_structp png, png_infop info, Layout& layout)
{
    png_read_info(png, info);
    const int colour = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (colour == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (transparentColour)
        png_set_tRNS_to_alpha(png);
    if (depth == 16)
        png_set_scale_16(png);
    if ((colour & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    layout.alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || transparentColour;
    if (!layout.alpha)
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    layout.passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    layout.width = png_get_image_width(png, info);
    layout.height = png_get_image_height(png, info);
    return png_get_rowbytes(png, info) == png_size_t{layout.width} * 4;
}

enum class RowsRead { All, Failed, Cancelled };

RowsRead readPlainRows(png_structp png, const Layout& layout, uchar* bits, qsizetype stride,
                       const std::stop_token& stop)
{
    for (int pass = 0; pass < layout.passes; ++pass) {
        for (png_uint_32 y = 0; y < layout.height; ++y) {
            if (stop.stop_requested())
                return RowsRead::Cancelled;
            png_read_row(png, bits + static_cast<qsizetype>(y) * stride, nullptr);
        }
    }
    return RowsRead::All;
}

// libpng jumps back here on an error: these frames hold nothing that needs destroying, and the
// work is done in the functions they call.
bool readLayout(png_structp png, png_infop info, Layout& layout)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    return askForPlainRows(png, info, layout);
}

RowsRead readRows(png_structp png, const Layout& layout, uchar* bits, qsizetype stride, const std::stop_token& stop)
{
    if (setjmp(png_jmpbuf(png)))
        return RowsRead::Failed;
    return readPlainRows(png, layout, bits, stride, stop);
}

} // namespace

QImage decodePng(const QByteArray& data, const std::stop_token& stop)
{
    Source source{data};
    const PngReader reader(source);
    Layout layout;
    if (!readLayout(reader.png(), reader.info(), layout))
        throw PictureError(std::string("the PNG picture cannot be read: ") +
                           (source.message[0] != '\0' ? source.message : "unusual layout"));
    if (qint64{layout.width} * layout.height > MaxPicturePixels)
        throw PictureError("the PNG picture is too large");
    QImage picture(static_cast<int>(layout.width), static_cast<int>(layout.height),
                   layout.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (picture.isNull())
        throw PictureError("not enough memory for the PNG picture");
    switch (readRows(reader.png(), layout, picture.bits(), picture.bytesPerLine(), stop)) {
    case RowsRead::All: return picture;
    case RowsRead::Cancelled: throw DecodeCancelled();
    case RowsRead::Failed: break;
    }
    throw PictureError(std::string("the PNG picture cannot be decoded: ") + source.message);
}

} // namespace kel::viewer
