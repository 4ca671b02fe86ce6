/*
 * Turns 32-bit little-endian screen pixels into the three-byte rows of a CaptureBitmap. The three
 * public copy functions differ only in the row packer they hand to copyRows, which clips the
 * source to the target in 64-bit arithmetic and calls the packer once per visible row. packRow
 * serves plain BGRX, and packRowOnWhite serves pixels with alpha: it passes opaque runs to packRow
 * and blends each translucent pixel over white itself. Inversion travels down as an XOR mask, so
 * every path inverts the same way.
 */
#include "bitmap/bgrx_copy.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace kel {

// load32 puts the first byte (blue) in the low bits of the word, and the shifts in packRow depend
// on that order.
static_assert(std::endian::native == std::endian::little, "pixel packing assumes a little-endian host");

namespace {

inline std::uint32_t load32(const std::uint8_t* p) noexcept
{
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store32(std::uint8_t* p, std::uint32_t v) noexcept { std::memcpy(p, &v, sizeof v); }

// Packs `count` BGRX pixels into BGR triplets; `flip` is 0 for a plain copy and all ones to invert
// (255 - v == ~v for a byte). Four pixels become three 32-bit stores.
inline void packRow(const std::uint8_t* src, std::uint8_t* dst, int count, std::uint32_t flip) noexcept
{
    int i = 0;
    // Four pixels B0G0R0X0 … B3G3R3X3 pack into three words: B0 G0 R0 B1, then G1 R1 B2 G2, then
    // R2 B3 G3 R3, so every X byte is dropped.
    for (; i + 4 <= count; i += 4, src += 16, dst += 12) {
        const std::uint32_t p0 = load32(src) ^ flip;
        const std::uint32_t p1 = load32(src + 4) ^ flip;
        const std::uint32_t p2 = load32(src + 8) ^ flip;
        const std::uint32_t p3 = load32(src + 12) ^ flip;
        store32(dst, (p0 & 0x00FFFFFFu) | (p1 << 24));
        store32(dst + 4, ((p1 >> 8) & 0x0000FFFFu) | (p2 << 16));
        store32(dst + 8, ((p2 >> 16) & 0x000000FFu) | (p3 << 8));
    }
    // The last one to three pixels go byte by byte, using the mask's low byte.
    const auto f = static_cast<std::uint8_t>(flip);
    for (; i < count; ++i, src += 4, dst += 3) {
        dst[0] = static_cast<std::uint8_t>(src[0] ^ f);
        dst[1] = static_cast<std::uint8_t>(src[1] ^ f);
        dst[2] = static_cast<std::uint8_t>(src[2] ^ f);
    }
}

// packRow for BGRA pixels: opaque runs go four at a time, a translucent pixel is laid on white.
// Premultiplied colour over white is simply v + 255 - alpha (a value above alpha, which no
// premultiplied pixel has, is held at white).
template <bool Premultiplied>
inline void packRowOnWhite(const std::uint8_t* src, std::uint8_t* dst, int count, std::uint32_t flip) noexcept
{
    constexpr int White = 255;
    const auto f = static_cast<std::uint8_t>(flip);
    int i = 0;
    while (i < count) {
        int opaque = 0;
        // This counts the run of fully opaque pixels from here, which may be zero, so packRow gets
        // the whole run in one call.
        while (i + opaque < count && src[4 * opaque + 3] == White)
            ++opaque;
        packRow(src, dst, opaque, flip);
        i += opaque;
        src += std::ptrdiff_t{4} * opaque;
        dst += std::ptrdiff_t{3} * opaque;
        // The opaque run reached the end of the row, so no translucent pixel is left to blend.
        if (i == count)
            break;
        const int alpha = src[3];
        for (int c = 0; c < 3; ++c) {
            // Straight alpha is rounded to nearest: v = 100 at alpha 128 gives (12800 + 32385 +
            // 127) / 255 = 177. Premultiplied v = 50 at alpha 128 gives 50 + 127 = 177.
            const int laid = Premultiplied ? std::min(src[c] + White - alpha, White)
                                           : (src[c] * alpha + White * (White - alpha) + White / 2) / White;
            dst[c] = static_cast<std::uint8_t>(laid ^ f);
        }
        ++i;
        src += 4;
        dst += 3;
    }
}

using RowPacker = void (*)(const std::uint8_t*, std::uint8_t*, int, std::uint32_t) noexcept;

void copyRows(const BgrxPixels& source, CaptureBitmap& target, int x, int y, PixelCopy mode, RowPacker pack) noexcept
{
    // A block without data copies nothing and leaves the target as it is.
    if (source.data == nullptr)
        return;
    // Clip in 64-bit so that far-off positions cannot overflow.
    const long long left = std::max<long long>(x, 0);
    const long long top = std::max<long long>(y, 0);
    const long long right = std::min<long long>(static_cast<long long>(x) + source.width, target.width());
    const long long bottom = std::min<long long>(static_cast<long long>(y) + source.height, target.height());
    if (left >= right || top >= bottom)
        return;

    const auto count = static_cast<int>(right - left);
    const std::uint32_t flip = mode == PixelCopy::Inverted ? 0xFFFFFFFFu : 0u;
    const auto srcColumn = static_cast<std::size_t>(left - x) * 4;
    // Only rows inside the target are visited; row − y is the matching source row.
    for (auto row = static_cast<int>(top); row < bottom; ++row) {
        const std::uint8_t* src = source.data + static_cast<std::size_t>(row - y) * source.stride + srcColumn;
        std::uint8_t* dst = target.row(row).data() + static_cast<std::size_t>(left) * CaptureBitmap::BytesPerPixel;
        pack(src, dst, count, flip);
    }
}

} // namespace

void copyBgrx(const BgrxPixels& source, CaptureBitmap& target, int x, int y, PixelCopy mode) noexcept
{
    copyRows(source, target, x, y, mode, packRow);
}

void copyBgraOnWhite(const BgrxPixels& source, CaptureBitmap& target, int x, int y, PixelCopy mode) noexcept
{
    copyRows(source, target, x, y, mode, packRowOnWhite<false>);
}

void copyPremultipliedBgraOnWhite(const BgrxPixels& source, CaptureBitmap& target, int x, int y,
                                  PixelCopy mode) noexcept
{
    copyRows(source, target, x, y, mode, packRowOnWhite<true>);
}

} // namespace kel
