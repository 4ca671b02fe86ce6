#pragma once
// Test pictures and the independent tools that read them back.

#include "bitmap/capture_bitmap.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace kel::test {

// A picture's size as a test parameter, named "17x9" in listings.
struct PictureSize {
    int width;
    int height;
};
void PrintTo(const PictureSize& size, std::ostream* out);

// A screen-like BGRX frame: gradients, hard edges and noise, reproducible from the seed.
struct BgrxFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width × 4 bytes a row, no padding
};
BgrxFrame makeFrame(int width, int height, unsigned seed);

// A capture filled with the same kind of pattern.
CaptureBitmap makePicture(int width, int height, unsigned seed);

// What a capture of `rect` of the frame must hold, worked out pixel by pixel: the frame's pixels
// where the rectangle covers the frame (inverted on request), white elsewhere.
CaptureBitmap expectedCapture(const BgrxFrame& frame, int left, int top, int width, int height, bool inverted);

// Same size and the same bytes, padding included.
bool samePicture(const CaptureBitmap& a, const CaptureBitmap& b);

// Writes the picture as a binary PPM (red, green, blue), the input cjpeg reads.
void writePpm(const CaptureBitmap& picture, const std::filesystem::path& path);

// What `cjpeg -quality 80` makes of the picture (via a PPM in `scratch`).
std::vector<std::uint8_t> cjpegOf(const CaptureBitmap& picture, const std::filesystem::path& scratch);

std::vector<std::uint8_t> readFile(const std::filesystem::path& path);

// Runs a shell command line; returns its exit status (-1 when it could not run).
int run(const std::string& command);

// Quotes one argument for the shell.
std::string quoted(const std::filesystem::path& path);

// The RGB bytes that ImageMagick decodes from an image file (width × height × 3, no padding).
std::vector<std::uint8_t> decodeRgb(const std::filesystem::path& path);

// The capture's pixels as RGB bytes, the same layout decodeRgb gives.
std::vector<std::uint8_t> toRgb(const CaptureBitmap& picture);

} // namespace kel::test
