#pragma once
// The JPEG picture item: embeds its JPEG unchanged through the "Pdf-Jpeg" image creator.

#include "report/pr_image.h"

namespace kel::pdf {

class TPRJpegImage final : public TPRImage {
public:
    [[nodiscard]] std::string_view ClassName() const override { return "TPRJpegImage"; }

    // Accepts only JPEG pictures: EPdfError "only jpeg image is allowed." otherwise.
    void SetPicture(const Graphic* picture) override;

    // Nothing unless Printable and the picture is a non-empty JPEG. With SharedImage the image
    // object is named after the item and reused within a document; without, up to 65535 random
    // numbers 0..65534 are tried after the item's name for a free one, else EPdfError
    // "image count over max value..".
    void PrintItem(TPRCanvas& canvas, const TPRRect& rect) override;
};

} // namespace kel::pdf
