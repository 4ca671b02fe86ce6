/*
 * Keeps a name-to-factory registry of image creators and turns a picture into an image XObject
 * through the creator the caller names. The registry is one function-local static map, filled with
 * the Jpeg and Bitmap factories on the first call of any function here, so registering, removing,
 * looking up and creating all act on the same map. CreateImageXObject looks the name up, asks the
 * factory for a fresh creator and lets that creator convert the picture.
 */
#include "images/pdf_image_creator.h"

#include "images/pdf_bitmap_image.h"
#include "images/pdf_jpeg_image.h"
#include "objects/pdf_errors.h"
#include "objects/pdf_stream_object.h"
#include "objects/pdf_text.h"

#include <map>
#include <string>
#include <utility>

namespace kel::pdf {
namespace {

using Registry = std::map<std::u16string, TPdfImageCreatorFactory, std::less<>>;

// The process-wide registry, holding the two built-in creators from its first use on.
Registry& CreatorRegistry()
{
    // The initialiser runs once, on the first call; later registrations and removals change this
    // same map, and the built-in entries can be replaced or removed like any other.
    static Registry registry = [] {
        Registry initial;
        initial.emplace(u"Pdf-Jpeg", [] { return std::make_unique<TPdfJpegImage>(); });
        initial.emplace(u"Pdf-Bitmap", [] { return std::make_unique<TPdfBitmapImage>(); });
        return initial;
    }();
    return registry;
}

} // namespace

// The base creator makes nothing, so a registered class that does not override CreateImage makes
// CreateImageXObject return nullptr rather than throw.
std::unique_ptr<TPdfImage> TPdfImageCreator::CreateImage(const Graphic& /*picture*/) { return nullptr; }

void RegisterPdfImageCreator(std::u16string_view name, TPdfImageCreatorFactory factory)
{
    // insert_or_assign replaces a factory already stored under the name, a built-in one included.
    CreatorRegistry().insert_or_assign(std::u16string(name), std::move(factory));
}

void UnregisterPdfImageCreator(std::u16string_view name)
{
    Registry& registry = CreatorRegistry();
    if (const auto found = registry.find(name); found != registry.end()) {
        registry.erase(found);
    }
}

bool IsPdfImageCreatorRegistered(std::u16string_view name)
{
    const Registry& registry = CreatorRegistry();
    return registry.find(name) != registry.end();
}

std::unique_ptr<TPdfImage> CreateImageXObject(const Graphic& picture, std::u16string_view creatorName)
{
    const Registry& registry = CreatorRegistry();
    const auto found = registry.find(creatorName);
    if (found == registry.end()) {
        throw EPdfClassNotFound("Class " + Utf16ToUtf8(creatorName) + " not found");
    }
    // One creator per image, gone again when this returns or throws.
    const std::unique_ptr<TPdfImageCreator> creator = found->second();
    return creator->CreateImage(picture);
}

} // namespace kel::pdf
