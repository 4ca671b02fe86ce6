/*
 * Turns a BitmapPicture into a PDF image XObject. An Indexed8 picture gets an Indexed DeviceRGB
 * colour space with a 256-entry hex palette and one byte per pixel. A Bgr24 picture has each pixel
 * reordered to RGB. In both cases the row padding is dropped, and any other kind of Graphic is
 * rejected.
 */
#include "images/pdf_bitmap_image.h"

#include "images/bitmap_picture.h"
#include "objects/pdf_stream_object.h"

#include <cstddef>
#include <string>

namespace kel::pdf {
namespace {

// The palette is always written with 256 entries, whatever the picture's own palette holds.
constexpr std::size_t kPaletteSize = 256;

// "<RRGGBB...>" for all 256 entries, as the raw bytes of a hexadecimal string.
std::unique_ptr<TPdfBinary> PaletteString(std::span<const PaletteColor> palette)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(2 + kPaletteSize * 6);
    text += '<';
    for (std::size_t i = 0; i < kPaletteSize; ++i) {
        // Entries past the end of the palette are padded with black. A 16-colour palette leaves
        // entries 16..255 as 000000.
        const PaletteColor color = i < palette.size() ? palette[i] : PaletteColor{};
        for (const std::uint8_t component : {color.red, color.green, color.blue}) {
            // Each component becomes two uppercase hex digits. For 200, 200 >> 4 = 12 gives 'C'
            // and 200 & 0x0F = 8 gives '8'.
            text += kHex[component >> 4];
            text += kHex[component & 0x0F];
        }
    }
    text += '>';
    auto binary = std::make_unique<TPdfBinary>();
    // The text is stored as raw bytes, so the brackets and digits appear exactly as built.
    binary->Stream().Assign(std::move(text));
    return binary;
}

std::unique_ptr<TPdfArray> IndexedColorSpace(std::span<const PaletteColor> palette)
{
    auto space = std::make_unique<TPdfArray>();
    space->AddItem(std::make_unique<TPdfName>(u"Indexed"));
    space->AddItem(std::make_unique<TPdfName>(u"DeviceRGB"));
    // The highest valid index is 255, matching the 256 palette entries.
    space->AddItem(std::make_unique<TPdfNumber>(static_cast<int>(kPaletteSize) - 1));
    space->AddItem(PaletteString(palette));
    return space;
}

std::string IndexRows(const BitmapPicture& bitmap)
{
    const auto width = static_cast<std::size_t>(bitmap.Width());
    std::string data;
    data.reserve(width * static_cast<std::size_t>(bitmap.Height()));
    for (int y = 0; y < bitmap.Height(); ++y) {
        // Only the first width bytes are taken, which drops the row padding.
        const auto row = bitmap.Row(y).first(width);
        data.append(row.begin(), row.end());
    }
    return data;
}

std::string RgbRows(const BitmapPicture& bitmap)
{
    const auto width = static_cast<std::size_t>(bitmap.Width());
    std::string data;
    // The size is set up front so the loop can write by index: width × 3 × height bytes.
    data.resize(width * 3 * static_cast<std::size_t>(bitmap.Height()));
    std::size_t out = 0;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const auto row = bitmap.Row(y);
        for (std::size_t x = 0; x < width; ++x) {
            // Source pixels are stored blue, green, red. Byte x*3+2 is red and byte x*3 is blue,
            // so writing them in this order gives RGB.
            data[out++] = static_cast<char>(row[x * 3 + 2]);
            data[out++] = static_cast<char>(row[x * 3 + 1]);
            data[out++] = static_cast<char>(row[x * 3]);
        }
    }
    return data;
}

} // namespace

std::unique_ptr<TPdfImage> TPdfBitmapImage::CreateImage(const Graphic& picture)
{
    // A JpegPicture or any other Graphic fails the cast and is rejected.
    const auto* bitmap = dynamic_cast<const BitmapPicture*>(&picture);
    if (bitmap == nullptr) {
        throw EPdfInvalidValue("only bitmap image is allowed.");
    }
    const bool indexed = bitmap->Format() == BitmapPicture::PixelFormat::Indexed8;
    // An indexed picture must carry between 1 and 256 colours.
    if (indexed && bitmap->Palette().empty()) {
        throw EPdfInvalidImageFormat("failed to get Palette..");
    }
    if (indexed && bitmap->Palette().size() > kPaletteSize) {
        throw EPdfInvalidImageFormat("only 8 bit color image is allowed.");
    }

    auto image = std::make_unique<TPdfImage>();
    // The pixel rows are assigned before the attributes that describe them are added.
    image->Stream().Assign(indexed ? IndexRows(*bitmap) : RgbRows(*bitmap));

    TPdfDictionary& attributes = image->Attributes();
    attributes.AddNameItem(u"Type", u"XObject");
    attributes.AddNameItem(u"Subtype", u"Image");
    if (indexed) {
        attributes.AddItem(u"ColorSpace", IndexedColorSpace(bitmap->Palette()));
    } else {
        attributes.AddNameItem(u"ColorSpace", u"DeviceRGB");
    }
    attributes.AddNumberItem(u"Width", bitmap->Width());
    attributes.AddNumberItem(u"Height", bitmap->Height());
    // Both layouts use 8 bits per component: one index byte per pixel, or three colour bytes.
    attributes.AddNumberItem(u"BitsPerComponent", 8);
    return image;
}

} // namespace kel::pdf
