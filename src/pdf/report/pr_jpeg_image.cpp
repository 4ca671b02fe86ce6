/*
 * JPEG variant of the picture item, with the same SetPicture and PrintItem flow as TPRImage. It
 * checks for a JpegPicture, honours Printable itself, and chooses unshared names by random draws
 * rather than by a consecutive search.
 */
#include "report/pr_jpeg_image.h"

#include "document/pdf_doc.h"
#include "images/jpeg_picture.h"
#include "objects/pdf_errors.h"

#include <string>

namespace kel::pdf {
namespace {

constexpr int kNameTries = 65535;   // random numbers tried for a free image name
constexpr int kNumberRange = 65535; // numbers 0..65534

} // namespace

void TPRJpegImage::SetPicture(const Graphic* picture)
{
    if (picture == nullptr) {
        Picture().Clear();
        return;
    }
    if (dynamic_cast<const JpegPicture*>(picture) == nullptr) {
        throw EPdfError("only jpeg image is allowed.");
    }
    Picture().Assign(*picture);
}

void TPRJpegImage::PrintItem(TPRCanvas& canvas, const TPRRect& rect)
{
    const Graphic* picture = Picture().GetGraphic();
    if (!Printable() || dynamic_cast<const JpegPicture*>(picture) == nullptr || picture->Empty()) {
        return;
    }
    if (SharedImage()) {
        RegisterAndDraw(canvas, rect, Name(), u"Pdf-Jpeg", true);
        return;
    }
    const TPdfDoc& doc = DocOf(canvas);
    // Each try draws a fresh number 0..65534 and stops at the first name the document lacks;
    // numbers may repeat between tries.
    for (int tries = 0; tries < kNameTries; ++tries) {
        const std::u16string name = NumberedName(Random(kNumberRange));
        if (doc.GetXObject(name) == nullptr) {
            RegisterAndDraw(canvas, rect, name, u"Pdf-Jpeg", false);
            return;
        }
    }
    throw EPdfError("image count over max value..");
}

} // namespace kel::pdf
