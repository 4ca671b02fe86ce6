#pragma once
// Image creators: small classes registered by name that turn a picture into an image XObject.
// "Pdf-Jpeg" (TPdfJpegImage) embeds an encoded JPEG unchanged; "Pdf-Bitmap" (TPdfBitmapImage)
// writes uncompressed pixels. Both are registered before the first look-up.

#include <functional>
#include <memory>
#include <string_view>

namespace kel::pdf {

class Graphic;
class TPdfImage;

class TPdfImageCreator {
public:
    TPdfImageCreator() = default;
    TPdfImageCreator(const TPdfImageCreator&) = delete;
    TPdfImageCreator& operator=(const TPdfImageCreator&) = delete;
    virtual ~TPdfImageCreator() = default;

    // A new image XObject that belongs to no document yet; the base class makes none.
    virtual std::unique_ptr<TPdfImage> CreateImage(const Graphic& picture);
};

using TPdfImageCreatorFactory = std::function<std::unique_ptr<TPdfImageCreator>()>;

// Adds or replaces the creator class registered under name.
void RegisterPdfImageCreator(std::u16string_view name, TPdfImageCreatorFactory factory);
// Removes the class registered under name, if any.
void UnregisterPdfImageCreator(std::u16string_view name);
[[nodiscard]] bool IsPdfImageCreatorRegistered(std::u16string_view name);

// The image XObject that the creator registered under creatorName makes of picture, owned by no
// document yet. An unknown name fails with EPdfClassNotFound "Class <name> not found"; errors of the
// creator pass through, and nothing half-made is left behind.
std::unique_ptr<TPdfImage> CreateImageXObject(const Graphic& picture, std::u16string_view creatorName);

} // namespace kel::pdf
