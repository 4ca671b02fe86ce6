/*
 * Builds a BMP file and info header for a capture and lists the file's bytes as spans: the header
 * first, then the bitmap's rows bottom-up. A writer can then output them without copying the
 * pixels.
 */
#include "encode/bmp_writer.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace kel {

namespace {

// Little-endian: the low byte comes first, as BMP stores its fields.
void put16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* p, std::uint32_t v)
{
    put16(p, v);
    put16(p + 2, v >> 16);
}

} // namespace

std::array<std::uint8_t, BmpHeaderSize> bmpHeader(const CaptureBitmap& picture)
{
    // Computed in 64 bits so that a large stride × height cannot wrap before the check against the
    // 32-bit size fields.
    const std::uint64_t imageSize =
        static_cast<std::uint64_t>(picture.stride()) * static_cast<std::uint64_t>(picture.height());
    if (imageSize + BmpHeaderSize > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("picture too large for a BMP file");

    std::array<std::uint8_t, BmpHeaderSize> header{};
    std::uint8_t* p = header.data();
    // BITMAPFILEHEADER
    p[0] = 'B';
    p[1] = 'M';
    put32(p + 2, static_cast<std::uint32_t>(imageSize + BmpHeaderSize)); // bfSize
    put32(p + 10, BmpHeaderSize);                                        // bfOffBits
    // BITMAPINFOHEADER; resolution fields stay 0 (unspecified), as screen captures have none.
    put32(p + 14, 40);                                           // biSize
    put32(p + 18, static_cast<std::uint32_t>(picture.width()));  // biWidth
    // A positive height tells readers the rows run bottom-up, which is why bmpPieces lists the
    // last row first.
    put32(p + 22, static_cast<std::uint32_t>(picture.height())); // biHeight > 0: bottom-up
    put16(p + 26, 1);                                            // biPlanes
    put16(p + 28, 24);                                           // biBitCount
    put32(p + 30, 0);                                            // biCompression = BI_RGB
    put32(p + 34, static_cast<std::uint32_t>(imageSize));        // biSizeImage
    return header;
}

std::vector<std::span<const std::uint8_t>> bmpPieces(const std::array<std::uint8_t, BmpHeaderSize>& header,
                                                     const CaptureBitmap& picture)
{
    std::vector<std::span<const std::uint8_t>> pieces;
    // One span per row plus the header, so the vector never reallocates.
    pieces.reserve(static_cast<std::size_t>(picture.height()) + 1);
    pieces.emplace_back(header);
    const std::span<const std::uint8_t> all = picture.bytes();
    // For a 3-row picture the spans are the header, then rows 2, 1 and 0; each covers stride bytes
    // of the bitmap, which must outlive them.
    for (int y = picture.height() - 1; y >= 0; --y)
        pieces.push_back(all.subspan(static_cast<std::size_t>(y) * picture.stride(), picture.stride()));
    return pieces;
}

} // namespace kel
