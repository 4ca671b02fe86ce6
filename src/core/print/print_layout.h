#pragma once
// Where a capture lands on an A4 page: as large as fits inside a 1 cm border (or half that),
// its top-left corner 1 cm from the paper's top-left corner, in the printer's device pixels.

#include "print/printer.h"

namespace kel {

// Portrait for a picture taller than wide, landscape for a square or wider one. Sizes > 0.
PageOrientation printOrientation(int width, int height) noexcept;

// The working values, unrounded (extended precision).
struct PrintGeometry {
    long double marginX = 0; // one centimetre across: dpiX × 50/127
    long double marginY = 0;
    long double areaW = 0; // the paper inside the 1 cm border
    long double areaH = 0;
    long double originX = 0; // the 1 cm corner in the printable area's coordinates
    long double originY = 0;
    long double destW = 0; // the printed picture's size
    long double destH = 0;
};

// The fit keeps the picture's proportions; when they equal the area's, its height decides.
// `half` halves the size and keeps the corner. Sizes must be > 0.
PrintGeometry printGeometry(int width, int height, const PrinterMetrics& metrics, bool half) noexcept;

// The destination rectangle: each of the four values truncated toward zero on its own.
PrintRect printRect(const PrintGeometry& geometry) noexcept;

} // namespace kel
