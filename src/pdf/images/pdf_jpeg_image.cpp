/*
 * Implements the JPEG creator. It checks that the picture is a non-empty JpegPicture, points a new
 * image's stream at the picture's shared bytes, and fills the image dictionary with fixed XObject,
 * DeviceRGB and DCTDecode entries plus the picture's width and height.
 */
#include "images/pdf_jpeg_image.h"

#include "images/jpeg_picture.h"
#include "objects/pdf_errors.h"
#include "objects/pdf_stream_object.h"

namespace kel::pdf {

std::unique_ptr<TPdfImage> TPdfJpegImage::CreateImage(const Graphic& picture)
{
    const auto* jpeg = dynamic_cast<const JpegPicture*>(&picture);
    if (jpeg == nullptr) {
        throw EPdfInvalidValue("only jpeg image is allowed.");
    }
    if (jpeg->Empty()) {
        throw EPdfInvalidValue("CreateImage --the picture is empty.");
    }
    auto image = std::make_unique<TPdfImage>();
    // The stream refers to the picture's bytes: an encoded capture is embedded without a copy.
    image->Stream().AssignShared(jpeg->SharedBytes());

    TPdfDictionary& attributes = image->Attributes();
    attributes.AddNameItem(u"Type", u"XObject");
    attributes.AddNameItem(u"Subtype", u"Image");
    attributes.AddNameItem(u"ColorSpace", u"DeviceRGB");
    attributes.AddNumberItem(u"Width", jpeg->Width());
    attributes.AddNumberItem(u"Height", jpeg->Height());
    attributes.AddNumberItem(u"BitsPerComponent", 8);
    // The Filter array is expected to come with the new image, ahead of Type in the written order;
    // only the DCTDecode name is added here.
    attributes.PdfArrayByName(u"Filter")->AddItem(std::make_unique<TPdfName>(u"DCTDecode"));
    return image;
}

} // namespace kel::pdf
