/*
 * Builds test pictures and talks to outside tools. makeFrame (4-byte BGRX pixels) and makePicture
 * (3-byte BGR pixels) fill each pixel from pattern() in the same row-by-row order with the same
 * seeded generator, so the same size and seed give the same colours in both forms. expectedCapture
 * cuts a rectangle out of a frame as a capture should appear. The helpers shell out through run()
 * with quoted() paths: writePpm and cjpegOf encode with cjpeg, decodeRgb decodes with ImageMagick,
 * and readFile and toRgb supply the bytes to compare.
 */
#include "support/pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <random>
#include <stdexcept>
#include <sys/wait.h>

namespace kel::test {

// Shows a size as width x height, for example "640x480", in gtest messages.
void PrintTo(const PictureSize& size, std::ostream* out) { *out << size.width << 'x' << size.height; }

namespace {

// Fields follow the byte order of the bitmaps, blue first.
struct PatternPixel {
    std::uint8_t blue;
    std::uint8_t green;
    std::uint8_t red;
};

// The tile index (x / 64 + y / 48) % 3 picks the kind: 0 gives a gradient from the coordinates cut
// to 8 bits, 1 a flat near-white with red dropped every 7th column, 2 noise. For x=70, y=10 the
// index is 1, and 70 % 7 == 0 gives red 0x20. Noise is drawn only in kind-2 tiles, so the values
// depend on the scan order.
PatternPixel pattern(int x, int y, std::minstd_rand& noise)
{
    // Areas of flat colour (windows), gradients (wallpaper) and noise (photos) stress different
    // parts of the encoder.
    if ((x / 64 + y / 48) % 3 == 0)
        return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x + y)};
    if ((x / 64 + y / 48) % 3 == 1)
        return {0xF0, 0xF0, static_cast<std::uint8_t>(x % 7 == 0 ? 0x20 : 0xF0)};
    // One draw supplies all three channels from its low three bytes.
    const auto n = noise();
    return {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n >> 16)};
}

} // namespace

BgrxFrame makeFrame(int width, int height, unsigned seed)
{
    // Casting width to size_t first keeps width × height × 4 from overflowing int on large frames.
    BgrxFrame frame{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    // A minstd_rand seed of 0 is turned into state 1, so seed + 1 keeps seeds 0 and 1 apart.
    std::minstd_rand noise(seed + 1);
    std::uint8_t* p = frame.pixels.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, p += 4) {
            const PatternPixel c = pattern(x, y, noise);
            p[0] = c.blue;
            p[1] = c.green;
            p[2] = c.red;
            // Filled with x ^ y instead of 0, so code that copies the fourth byte into a capture
            // yields wrong pixels.
            p[3] = static_cast<std::uint8_t>(x ^ y); // the unused byte must not leak anywhere
        }
    }
    return frame;
}

CaptureBitmap makePicture(int width, int height, unsigned seed)
{
    CaptureBitmap picture(width, height);
    std::minstd_rand noise(seed + 1);
    for (int y = 0; y < height; ++y) {
        // Rows are filled one at a time through row(y), 3 bytes a pixel.
        std::uint8_t* p = picture.row(y).data();
        for (int x = 0; x < width; ++x, p += 3) {
            const PatternPixel c = pattern(x, y, noise);
            p[0] = c.blue;
            p[1] = c.green;
            p[2] = c.red;
        }
    }
    return picture;
}

// Source pixels are (left + x, top + y) in the frame. Pixels of the rectangle that fall outside
// the frame are skipped and keep whatever the new bitmap holds. With inverted set, each channel
// becomes 255 - v.
CaptureBitmap expectedCapture(const BgrxFrame& frame, int left, int top, int width, int height, bool inverted)
{
    CaptureBitmap picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int sx = left + x;
            const int sy = top + y;
            if (sx < 0 || sy < 0 || sx >= frame.width || sy >= frame.height)
                continue;
            for (int c = 0; c < 3; ++c) {
                // Byte offset is (row × frame width + column) × 4 plus the channel, reading only
                // the three colour bytes.
                const std::uint8_t v = frame.pixels[(static_cast<std::size_t>(sy) * frame.width + sx) * 4 + c];
                picture.row(y)[static_cast<std::size_t>(x) * 3 + c] = inverted ? static_cast<std::uint8_t>(255 - v) : v;
            }
        }
    }
    return picture;
}

bool samePicture(const CaptureBitmap& a, const CaptureBitmap& b)
{
    // Sizes are compared first; equal byte lengths alone would not tell 2x3 from 3x2.
    return a.width() == b.width() && a.height() == b.height() &&
           std::equal(a.bytes().begin(), a.bytes().end(), b.bytes().begin(), b.bytes().end());
}

void writePpm(const CaptureBitmap& picture, const std::filesystem::path& path)
{
    std::ofstream out(path, std::ios::binary);
    // Binary PPM header: magic, size, and 255 as the largest channel value; the pixels follow in
    // red, green, blue order.
    out << "P6\n" << picture.width() << ' ' << picture.height() << "\n255\n";
    const std::vector<std::uint8_t> rgb = toRgb(picture);
    out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    // Checked once after all writes, since a failed stream stays failed.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::uint8_t> cjpegOf(const CaptureBitmap& picture, const std::filesystem::path& scratch)
{
    const auto ppm = scratch / "cjpeg-input.ppm";
    const auto jpeg = scratch / "cjpeg-output.jpg";
    writePpm(picture, ppm);
    // Encodes at quality 80 into a fixed file name in scratch. A non-zero exit throws before the
    // clean-up, so both files remain there on failure.
    if (run("cjpeg -quality 80 " + quoted(ppm) + " > " + quoted(jpeg)) != 0)
        throw std::runtime_error("cjpeg failed");
    auto bytes = readFile(jpeg);
    std::filesystem::remove(ppm);
    std::filesystem::remove(jpeg);
    return bytes;
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    // Reads every byte unchanged; binary mode and istreambuf_iterator skip no whitespace and
    // translate nothing.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int run(const std::string& command)
{
    // std::system returns -1 when no shell could be run. A command ended by a signal also gives
    // -1; otherwise the command's exit code is returned.
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Wraps the path in single quotes for the shell, and each quote inside becomes '\'' (close,
// escaped quote, reopen): it's becomes 'it'\''s'.
std::string quoted(const std::filesystem::path& path)
{
    std::string out = "'";
    for (const char c : path.string()) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::vector<std::uint8_t> decodeRgb(const std::filesystem::path& path)
{
    // The distribution's ImageMagick, not a stand-in that may sit earlier on PATH.
    const std::filesystem::path rgb = path.string() + ".rgb";
    // Writes raw 8-bit RGB beside the input as path.rgb, which is read back and not removed;
    // ImageMagick's error output is discarded.
    const std::string command = "/usr/bin/convert " + quoted(path) + " -depth 8 rgb:" + quoted(rgb) + " 2>/dev/null";
    if (run(command) != 0)
        throw std::runtime_error("ImageMagick could not read " + path.string());
    return readFile(rgb);
}

// Swaps each pixel's first and third byte to turn the bitmap's BGR rows into RGB, the row order
// kept.
std::vector<std::uint8_t> toRgb(const CaptureBitmap& picture)
{
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(picture.width()) * picture.height() * 3);
    for (int y = 0; y < picture.height(); ++y) {
        const auto row = picture.row(y);
        for (std::size_t x = 0; x < row.size(); x += 3) {
            rgb.push_back(row[x + 2]);
            rgb.push_back(row[x + 1]);
            rgb.push_back(row[x]);
        }
    }
    return rgb;
}

} // namespace kel::test
