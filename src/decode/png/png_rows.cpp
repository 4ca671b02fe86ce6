/*
 * Decodes a PNG held in memory with libpng, one row at a time. A Reader owns libpng's read and
 * info structures and feeds them from a Source, which tracks the read position and keeps the text
 * of the last error. The constructor reads the header and sets up the conversions to 8-bit BGRA;
 * readRow and readAll then pull rows. libpng reports errors by longjmp, so each call into it runs
 * inside a small function with its own setjmp, and the failure is turned into a PngError after the
 * jump lands.
 */
#include "png/png_rows.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

namespace kel {

namespace {

// What libpng reads from, and where it leaves the message of an error.
struct Source {
    std::span<const std::uint8_t> file;
    std::size_t at = 0;
    // Long messages are cut to fit; an empty first byte means no error was kept.
    char message[160] = {};
};

void readFromSource(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    // at never passes the size, so the subtraction cannot wrap; a short file raises an error
    // through keepError instead of copying past the end.
    if (length > source->file.size() - source->at)
        png_error(png, "the file ends inside the picture");
    std::memcpy(out, source->file.data() + source->at, length);
    source->at += length;
}

// Kept for the exception thrown once libpng has jumped back; nothing is printed.
[[noreturn]] void keepError(png_structp png, png_const_charp message)
{
    auto* source = static_cast<Source*>(png_get_error_ptr(png));
    std::snprintf(source->message, sizeof source->message, "%s", message);
    // An error handler must not return to libpng, so control goes back to the nearest setjmp.
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

struct Layout {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool alpha = false;
    int passes = 1;
};

// Reads the header and asks for rows of 8-bit blue, green, red and alpha (or 0xFF).
bool askForBgraRows(png_structp png, png_infop info, Layout& layout)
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
    // Swaps red and blue into BGR order; alpha, or the filler added below, then follows as the
    // fourth byte.
    png_set_bgr(png);
    layout.alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || transparentColour;
    if (!layout.alpha)
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    layout.passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    layout.width = png_get_image_width(png, info);
    layout.height = png_get_image_height(png, info);
    // Anything that does not come out as four bytes per pixel is refused, and the constructor
    // reports that as an unusual layout.
    return png_get_rowbytes(png, info) == png_size_t{layout.width} * 4;
}

// libpng jumps back here on an error: these frames hold nothing that needs destroying, and the
// work is done in the functions they call.
bool readLayout(png_structp png, png_infop info, Layout& layout)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    return askForBgraRows(png, info, layout);
}

bool readOneRow(png_structp png, std::uint8_t* row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_row(png, row, nullptr);
    return true;
}

} // namespace

bool looksLikePng(std::span<const std::uint8_t> file) noexcept
{
    constexpr std::size_t SignatureBytes = 8;
    return file.size() >= SignatureBytes && png_sig_cmp(file.data(), 0, SignatureBytes) == 0;
}

struct PngRows::Reader {
    Source source;
    png_structp png = nullptr;
    png_infop info = nullptr;

    explicit Reader(std::span<const std::uint8_t> file) : source{file}
    {
        // The same Source serves libpng as both its error pointer and its I/O pointer.
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, keepError, ignoreWarning);
        if (png == nullptr)
            throw PngError("not enough memory to decode the PNG picture");
        info = png_create_info_struct(png);
        if (info == nullptr) {
            // The read struct is freed here because a constructor that throws does not run the
            // destructor.
            png_destroy_read_struct(&png, nullptr, nullptr);
            throw PngError("not enough memory to decode the PNG picture");
        }
        png_set_read_fn(png, &source, readFromSource);
    }
    ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
};

PngRows::PngRows(std::span<const std::uint8_t> file) : reader_(std::make_unique<Reader>(file))
{
    Layout layout;
    // An empty message means askForBgraRows refused the layout itself, rather than libpng failing.
    if (!readLayout(reader_->png, reader_->info, layout))
        throw PngError(std::string("the PNG picture cannot be read: ") +
                       (reader_->source.message[0] != '\0' ? reader_->source.message : "unusual layout"));
    width_ = layout.width;
    height_ = layout.height;
    alpha_ = layout.alpha;
    passes_ = layout.passes;
}

PngRows::~PngRows() = default;

void PngRows::readRow(std::uint8_t* bgra)
{
    if (!readOneRow(reader_->png, bgra))
        throw PngError(std::string("the PNG picture cannot be decoded: ") + reader_->source.message);
}

bool PngRows::readAll(std::uint8_t* first, std::size_t stride, const std::stop_token& stop)
{
    // In an interlaced file every row is read once per pass into the same place, each pass adding
    // to what the earlier ones wrote.
    for (int pass = 0; pass < passes_; ++pass) {
        for (std::uint32_t y = 0; y < height_; ++y) {
            // The stop is checked before each row, so a stop leaves the picture only partly
            // filled.
            if (stop.stop_requested())
                return false;
            readRow(first + y * stride);
        }
    }
    return true;
}

} // namespace kel
