#pragma once
// Where a capture goes on its PDF page: the page's orientation and the size of the picture's box.

#include "geometry/page_orientation.h"

namespace kel {

struct PdfImageBox {
    PageOrientation orientation = PageOrientation::Landscape;
    int width = 0;  // points
    int height = 0; // points
    friend bool operator==(const PdfImageBox&, const PdfImageBox&) = default;
};

// The largest box with the picture's proportions inside the page's layout panel
// (536 × 785 points portrait, 785 × 536 landscape): portrait for a picture taller than wide,
// landscape otherwise; on a tie of proportions the height limits. Throws std::invalid_argument
// for a non-positive size.
PdfImageBox fitPdfImageBox(int pictureWidth, int pictureHeight);

} // namespace kel
