#pragma once
// The "Pdf-Jpeg" image creator: embeds a JPEG file unchanged as a DCTDecode image XObject.

#include "images/pdf_image_creator.h"

namespace kel::pdf {

class TPdfJpegImage final : public TPdfImageCreator {
public:
    // The stream data is the picture's JPEG bytes, byte for byte; the dictionary holds, in order,
    // Length, Filter [/DCTDecode ], Type /XObject, Subtype /Image, ColorSpace /DeviceRGB, Width,
    // Height, BitsPerComponent 8 (Name follows when a document registers the image). A picture that
    // is not a JPEG fails with EPdfInvalidValue "only jpeg image is allowed."; an empty JPEG picture
    // with EPdfInvalidValue "CreateImage --the picture is empty.".
    std::unique_ptr<TPdfImage> CreateImage(const Graphic& picture) override;
};

} // namespace kel::pdf
