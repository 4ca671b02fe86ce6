#pragma once
// Picture items. TPRImage draws bitmap pictures (through the "Pdf-Bitmap" creator); TPRJpegImage,
// in pr_jpeg_image.h, JPEG pictures. Each print registers an image XObject in the document under a
// name derived from the item's Name and draws it into the item's box.

#include "images/graphic.h"
#include "report/pr_item.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kel::pdf {

class TPdfDoc;

// The item's own copy of a picture (the platform's picture holder). Copies share encoded data.
class TPRPicture {
public:
    [[nodiscard]] const Graphic* GetGraphic() const { return FGraphic.get(); }
    // True without a picture or with a picture that has no pixels.
    [[nodiscard]] bool Empty() const { return !FGraphic || FGraphic->Empty(); }
    // Keeps a copy of picture, whatever its kind.
    void Assign(const Graphic& picture) { FGraphic = picture.Clone(); }
    void Assign(std::unique_ptr<Graphic> picture) { FGraphic = std::move(picture); }
    void Clear() { FGraphic.reset(); }

private:
    std::unique_ptr<Graphic> FGraphic;
};

// Gives a pseudo-random integer from 0 to range - 1 (range >= 1).
using TPRRandomSource = std::function<int(int range)>;

// A generator seeded from the clock, as every image item gets at construction.
TPRRandomSource ClockSeededRandomSource();

class TPRImage : public TPRItem {
public:
    // SharedImage and Stretch true; a random source seeded from the clock.
    TPRImage();

    [[nodiscard]] std::string_view ClassName() const override { return "TPRImage"; }

    [[nodiscard]] TPRPicture& Picture() { return FPicture; }
    [[nodiscard]] const TPRPicture& Picture() const { return FPicture; }
    // Copies picture into the item after a type check; nullptr clears it. A picture of the wrong
    // kind fails with EPdfError "only bitmap image is allowed." (JPEG items: "only jpeg image is
    // allowed.") and leaves the item as it was.
    virtual void SetPicture(const Graphic* picture);

    // True: one image object per document, named after the item. False: each print adds its own
    // image object under the item's name followed by a number.
    [[nodiscard]] bool SharedImage() const { return FSharedImage; }
    void SetSharedImage(bool value) { FSharedImage = value; }
    // True: the picture fills the box exactly. False: drawn at one point per pixel from the box's
    // top-left corner, clipped to the box.
    [[nodiscard]] bool Stretch() const { return FStretch; }
    void SetStretch(bool value) { FStretch = value; }

    void SetRandomSource(TPRRandomSource source) { FRandom = std::move(source); }

    // Draws a non-empty bitmap picture; anything else prints nothing. With SharedImage false the
    // name's number is searched consecutively from a random start (0..65533), wrapping after 65534,
    // for at most 65535 tries; when all are taken, registering the last one fails in AddXObject.
    void PrintItem(TPRCanvas& canvas, const TPRRect& rect) override;

protected:
    [[nodiscard]] int Random(int range) const;
    // The item's name followed by the decimal digits of number, as image names are made.
    [[nodiscard]] std::u16string NumberedName(int number) const;
    // The document behind the report's canvas; EPdfInvalidOperation without a canvas.
    [[nodiscard]] static TPdfDoc& DocOf(const TPRCanvas& canvas);
    // Creates the image object with the named creator, registers it under name, and draws it.
    void RegisterAndDraw(TPRCanvas& canvas, const TPRRect& rect, const std::u16string& name,
                         std::u16string_view creatorName, bool reuseRegistered);

private:
    TPRPicture FPicture;
    bool FSharedImage = true;
    bool FStretch = true;
    TPRRandomSource FRandom;
};

} // namespace kel::pdf
