/*
 * Prints bitmap picture items into the PDF. PrintItem checks the held picture and picks an image
 * name: the item's Name when shared, else the name plus a free number. RegisterAndDraw then
 * registers the image object in the canvas's document and draws it into the item's box. A
 * clock-seeded random source supplies the start of the number search, and SetRandomSource can
 * replace it.
 */
#include "report/pr_image.h"

#include "canvas/pdf_canvas.h"
#include "document/pdf_doc.h"
#include "images/bitmap_picture.h"
#include "images/pdf_image_creator.h"
#include "objects/pdf_errors.h"
#include "objects/pdf_stream_object.h"
#include "report/pr_canvas.h"
#include "report/pr_page.h"

#include <chrono>
#include <memory>
#include <random>
#include <string>

namespace kel::pdf {
namespace {

constexpr int kNumberRange = 65535; // numbers 0..65534 after the item's name

} // namespace

TPRRandomSource ClockSeededRandomSource()
{
    const auto seed = static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    auto engine = std::make_shared<std::mt19937>(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32)));
    // The lambda captures the shared_ptr, so copies of the returned function advance one engine
    // instead of repeating each other's numbers.
    return [engine](int range) { return std::uniform_int_distribution<int>(0, range - 1)(*engine); };
}

TPRImage::TPRImage() : FRandom(ClockSeededRandomSource()) {}

void TPRImage::SetPicture(const Graphic* picture)
{
    if (picture == nullptr) {
        FPicture.Clear();
        return;
    }
    if (dynamic_cast<const BitmapPicture*>(picture) == nullptr) {
        throw EPdfError("only bitmap image is allowed.");
    }
    FPicture.Assign(*picture);
}

int TPRImage::Random(int range) const { return FRandom(range); }

std::u16string TPRImage::NumberedName(int number) const
{
    std::u16string name = Name();
    // Each ASCII character from to_string is widened to char16_t; name u"Logo" with 42 gives
    // u"Logo42".
    for (const char digit : std::to_string(number)) {
        name += static_cast<char16_t>(digit);
    }
    return name;
}

TPdfDoc& TPRImage::DocOf(const TPRCanvas& canvas)
{
    if (canvas.PdfCanvas() == nullptr) {
        throw EPdfInvalidOperation("TPRCanvas --PdfCanvas is null.");
    }
    return canvas.PdfCanvas()->Doc();
}

void TPRImage::PrintItem(TPRCanvas& canvas, const TPRRect& rect)
{
    const Graphic* picture = FPicture.GetGraphic();
    // The cast fails both without a picture and for another kind of picture, and Empty is only
    // reached after the cast succeeded.
    if (dynamic_cast<const BitmapPicture*>(picture) == nullptr || picture->Empty()) {
        return;
    }
    if (FSharedImage) {
        RegisterAndDraw(canvas, rect, Name(), u"Pdf-Bitmap", true);
        return;
    }
    const TPdfDoc& doc = DocOf(canvas);
    // The start is 0..65533; on a taken name the number steps by one and wraps from 65534 to 0,
    // e.g. 65533, 65534, 0.
    int number = Random(kNumberRange - 1);
    std::u16string name = NumberedName(number);
    for (int tries = 1; tries < kNumberRange && doc.GetXObject(name) != nullptr; ++tries) {
        number = number == kNumberRange - 1 ? 0 : number + 1;
        name = NumberedName(number);
    }
    RegisterAndDraw(canvas, rect, name, u"Pdf-Bitmap", false);
}

void TPRImage::RegisterAndDraw(TPRCanvas& canvas, const TPRRect& rect, const std::u16string& name,
                               std::u16string_view creatorName, bool reuseRegistered)
{
    TPdfDoc& doc = DocOf(canvas);
    TPdfCanvas* pdfCanvas = canvas.PdfCanvas();
    const Graphic& picture = *FPicture.GetGraphic();
    // A shared name already in the document is drawn as it is; unshared names, already checked to
    // be free, always get a new object.
    if (!reuseRegistered || doc.GetXObject(name) == nullptr) {
        doc.AddXObject(name, CreateImageXObject(picture, creatorName));
    }

    const TPRPage* page = Page();
    // PDF's y axis grows upwards, so template tops become pageHeight minus y: on an 842-point
    // page, a stretched box spanning 100..130 has its lower edge at 712.
    const int pageHeight = page != nullptr ? page->Height() : pdfCanvas->PageHeight();
    const auto f = [](int value) { return static_cast<float>(value); };
    const int boxWidth = rect.Right - rect.Left;
    const int boxHeight = rect.Bottom - rect.Top;
    if (FStretch) {
        pdfCanvas->DrawXObject(name, f(rect.Left), f(pageHeight - rect.Bottom), f(boxWidth), f(boxHeight));
    } else {
        // Unstretched, the image keeps its pixel size with its top at the box's top; 50 pixels
        // under top 100 puts its lower edge at 692, and the last four arguments pass the box as
        // the clip.
        pdfCanvas->DrawXObjectEx(name, f(rect.Left), f(pageHeight - rect.Top - picture.Height()), f(picture.Width()),
                                 f(picture.Height()), f(rect.Left), f(pageHeight - rect.Top - boxHeight), f(boxWidth),
                                 f(boxHeight));
    }
}

} // namespace kel::pdf
