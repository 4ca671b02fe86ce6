/*
 * Builds small CaptureBitmap pictures whose pixels are known in advance. patternCapture gives each
 * pixel a colour derived from its coordinates, and solidCapture fills every pixel with one colour.
 * Both write each row as three bytes per pixel, in blue, green, red order.
 */
#pragma once
// Small captures with known pixels for the port tests.

#include "bitmap/capture_bitmap.h"

#include <QColor>

namespace kel::test {

// Every pixel gets a colour made from its position, so a shifted or swapped pixel shows.
inline QColor patternColour(int x, int y)
{
    // The modulo keeps each channel within 0..255. For example, pixel (1, 2) gives red (37+22)%256
    // = 59, green (5+142)%256 = 147 and blue (13+6+100)%256 = 119.
    return QColor((x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256, (x * 13 + y * 3 + 100) % 256);
}

inline CaptureBitmap patternCapture(int width, int height)
{
    CaptureBitmap picture(width, height);
    for (int y = 0; y < height; ++y) {
        auto row = picture.row(y);
        for (int x = 0; x < width; ++x) {
            const QColor c = patternColour(x, y);
            // Indexing by x*3 assumes three bytes per pixel in each row, stored blue first, then
            // green, then red.
            row[static_cast<std::size_t>(x) * 3] = static_cast<std::uint8_t>(c.blue());
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<std::uint8_t>(c.green());
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<std::uint8_t>(c.red());
        }
    }
    return picture;
}

inline CaptureBitmap solidCapture(int width, int height, QColor colour)
{
    CaptureBitmap picture(width, height);
    for (int y = 0; y < height; ++y) {
        auto row = picture.row(y);
        for (int x = 0; x < width; ++x) {
            row[static_cast<std::size_t>(x) * 3] = static_cast<std::uint8_t>(colour.blue());
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<std::uint8_t>(colour.green());
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<std::uint8_t>(colour.red());
        }
    }
    return picture;
}

} // namespace kel::test
