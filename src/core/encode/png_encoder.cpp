#include "encode/png_encoder.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <new>
#include <string>

namespace kel {

namespace {

// Where libpng writes to, and where it leaves the message of an error.
struct Sink {
    std::vector<std::uint8_t>* out = nullptr;
    bool outOfMemory = false;
    char message[160] = {};
};

void writeToSink(png_structp png, png_bytep data, png_size_t length)
{
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    try {
        sink->out->insert(sink->out->end(), data, data + length);
        return;
    } catch (const std::bad_alloc&) {
        sink->outOfMemory = true;
    }
    png_error(png, "out of memory"); // outside the handler: libpng leaves by a long jump
}

void flushNothing(png_structp /*png*/) {}

// Kept for the exception thrown once libpng has jumped back; nothing is printed.
[[noreturn]] void keepError(png_structp png, png_const_charp message)
{
    auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "%s", message);
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// libpng jumps back here on an error: this frame holds nothing that needs destroying.
bool writeRows(png_structp png, png_infop info, const CaptureBitmap& picture)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width()), static_cast<png_uint_32>(picture.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_compression_buffer_size(png, png_size_t{256} * 1024); // fewer, larger IDAT chunks and writes
    png_write_info(png, info);
    png_set_bgr(png); // the capture's pixels are blue, green, red
    for (int y = 0; y < picture.height(); ++y)
        png_write_row(png, picture.row(y).data());
    png_write_end(png, info);
    return true;
}

} // namespace

std::vector<std::uint8_t> encodePng(const CaptureBitmap& picture)
{
    std::vector<std::uint8_t> out;
    // Screen content usually shrinks to well under a third.
    out.reserve(picture.bytes().size() / 3 + 1024);
    Sink sink{&out};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, keepError, ignoreWarning);
    if (png == nullptr)
        throw std::bad_alloc();
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        throw std::bad_alloc();
    }
    png_set_write_fn(png, &sink, writeToSink, flushNothing);
    const bool written = writeRows(png, info, picture);
    png_destroy_write_struct(&png, &info);
    if (sink.outOfMemory)
        throw std::bad_alloc();
    if (!written)
        throw PngEncodeError(sink.message);
    return out;
}

} // namespace kel
