#include "pdfpage/pdf_image_box.h"

#include <cstdint>
#include <stdexcept>

namespace kel {
namespace {

constexpr int kShortSide = 536; // the layout panel's sides, in points
constexpr int kLongSide = 785;

// The dependent side: the product first, then a division truncating toward zero. The product is
// taken in 64 bits so that no picture size can overflow it; the quotient never exceeds a panel side.
int scaled(int side, int factor, int divisor)
{
    return static_cast<int>(static_cast<std::int64_t>(side) * factor / divisor);
}

} // namespace

PdfImageBox fitPdfImageBox(int pictureWidth, int pictureHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0) {
        throw std::invalid_argument("fitPdfImageBox --the picture is empty.");
    }
    const long double ratio = static_cast<long double>(pictureWidth) / pictureHeight;
    PdfImageBox box;
    if (ratio < 1.0L) {
        box.orientation = PageOrientation::Portrait;
        if (ratio <= static_cast<long double>(kShortSide) / kLongSide) {
            box.height = kLongSide;
            box.width = scaled(pictureWidth, kLongSide, pictureHeight);
        } else {
            box.width = kShortSide;
            box.height = scaled(pictureHeight, kShortSide, pictureWidth);
        }
    } else {
        box.orientation = PageOrientation::Landscape;
        if (ratio <= static_cast<long double>(kLongSide) / kShortSide) {
            box.height = kShortSide;
            box.width = scaled(pictureWidth, kShortSide, pictureHeight);
        } else {
            box.width = kLongSide;
            box.height = scaled(pictureHeight, kLongSide, pictureWidth);
        }
    }
    return box;
}

} // namespace kel
