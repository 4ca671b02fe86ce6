#pragma once
// The "Pdf-Bitmap" image creator: uncompressed pixels, as 8-bit palette indices over an indexed
// DeviceRGB colour space or as 24-bit red, green, blue.

#include "images/pdf_image_creator.h"
#include "objects/pdf_errors.h"

namespace kel::pdf {

// A bitmap that cannot be turned into an image of the supported forms.
class EPdfInvalidImageFormat : public EPdfError {
public:
    using EPdfError::EPdfError;
};

class TPdfBitmapImage final : public TPdfImageCreator {
public:
    // An 8-bit indexed picture becomes ColorSpace [/Indexed /DeviceRGB 255 <palette>] with 256
    // palette entries (unused ones black) and one index byte per pixel; a picture without palette
    // fails with EPdfInvalidImageFormat "failed to get Palette..", one with more than 256 colours
    // with "only 8 bit color image is allowed.". A 24-bit picture becomes ColorSpace /DeviceRGB
    // with red, green, blue bytes. Rows top to bottom without padding; no filter. Dictionary order:
    // Length, Filter [], Type, Subtype, ColorSpace, Width, Height, BitsPerComponent 8.
    // A picture that is not a bitmap fails with EPdfInvalidValue "only bitmap image is allowed.".
    std::unique_ptr<TPdfImage> CreateImage(const Graphic& picture) override;
};

} // namespace kel::pdf
