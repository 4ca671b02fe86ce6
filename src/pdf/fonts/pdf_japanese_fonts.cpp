/*
 * Builds composite Japanese fonts. Each TPdfType0Font registers three dictionaries with the xref:
 * the Type0 font, its CIDFontType2 descendant and a font descriptor. It then makes the Type0
 * dictionary its data. Bold and italic are read from the registered name, and proportional comes
 * from the factory. Measuring is coarse: printable ASCII and half-width katakana code units are
 * half an em, and everything else is a full em, in step with the W array. JapaneseFontClasses
 * makes sixteen factories that capture only the proportional flag.
 */
#include "fonts/pdf_japanese_fonts.h"

#include "document/pdf_xref.h"
#include "objects/pdf_containers.h"
#include "objects/pdf_text.h"

#include <array>

namespace kel::pdf {

namespace {

constexpr int kFullWidth = 1000;
constexpr int kHalfWidth = 500;

// These are the printable ASCII and Halfwidth Katakana ranges, measured at kHalfWidth to match the
// half-width CID ranges in W.
bool IsHalfWidth(char16_t c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xFF61 && c <= 0xFF9F); }

// The array is not added to xref. It lives inside whichever dictionary takes it.
std::unique_ptr<TPdfArray> NumberArray(TPdfXref& xref, std::initializer_list<int> values)
{
    auto array = std::make_unique<TPdfArray>(&xref);
    for (int value : values) {
        array->AddItem(std::make_unique<TPdfNumber>(value));
    }
    return array;
}

} // namespace

TPdfType0Font::TPdfType0Font(TPdfXref& xref, std::u16string_view name, bool proportional) : TPdfFont(xref, name)
{
    // This is a substring test, so "Gothic,BoldItalic" sets both bold and italic.
    const bool bold = name.find(u"Bold") != std::u16string_view::npos;
    const bool italic = name.find(u"Italic") != std::u16string_view::npos;

    auto& font = xref.Add(std::make_unique<TPdfDictionary>(&xref));
    static constexpr TPDF_STR_TBL kFontNames[] = {{u"Type", u"Font"}, {u"Subtype", u"Type0"}};
    AddNameEntries(font, kFontNames);
    font.AddNameItem(u"BaseFont", name);
    // UCS-2 code units select the glyphs, so shown text is the UTF-16 hex of HexOfString.
    font.AddNameItem(u"Encoding", u"UniJIS-UCS2-H");

    auto& descendant = xref.Add(std::make_unique<TPdfDictionary>(&xref));
    auto descendants = std::make_unique<TPdfArray>(&xref);
    // The descendant was registered with xref just above, before it is put into the array.
    descendants->AddItem(descendant);
    font.AddItem(u"DescendantFonts", std::move(descendants));

    static constexpr TPDF_STR_TBL kCidNames[] = {{u"Type", u"Font"}, {u"Subtype", u"CIDFontType2"}};
    AddNameEntries(descendant, kCidNames);
    descendant.AddNameItem(u"BaseFont", name);
    auto systemInfo = std::make_unique<TPdfDictionary>(&xref);
    systemInfo->AddItem(u"Registry", std::make_unique<TPdfString>(u"Adobe"));
    systemInfo->AddItem(u"Ordering", std::make_unique<TPdfString>(u"Japan1"));
    systemInfo->AddNumberItem(u"Supplement", 2);
    descendant.AddItem(u"CIDSystemInfo", std::move(systemInfo));

    auto& descriptor = xref.Add(std::make_unique<TPdfDictionary>(&xref));
    descriptor.AddNameItem(u"Type", u"FontDescriptor");
    descriptor.AddNameItem(u"FontName", name);
    // Symbolic (4), fixed pitch (1) for the monospaced families, italic (64), force bold (262144).
    const int flags = 4 + (proportional ? 0 : 1) + (italic ? 64 : 0) + (bold ? 262144 : 0);
    // For "PMincyo,BoldItalic" this is 4 + 0 + 64 + 262144 = 262212. For "Gothic" it is 4 + 1 = 5.
    descriptor.AddNumberItem(u"Flags", flags);
    descriptor.AddItem(u"FontBBox", NumberArray(xref, {0, -141, 1000, 859}));
    descriptor.AddNumberItem(u"ItalicAngle", italic ? -11 : 0);
    descriptor.AddNumberItem(u"Ascent", 859);
    descriptor.AddNumberItem(u"Descent", -141);
    descriptor.AddNumberItem(u"CapHeight", 709);
    descriptor.AddNumberItem(u"StemV", bold ? 165 : 78);
    // The descriptor is registered separately and hangs off the descendant, not the Type0
    // dictionary.
    descendant.AddItem(u"FontDescriptor", descriptor);

    // Any CID not covered by W gets this default width of 1000.
    descendant.AddNumberItem(u"DW", kFullWidth);
    // Adobe-Japan1 CIDs 1..95 (roman) and 231..632 (half-width forms) are half an em wide.
    descendant.AddItem(u"W", NumberArray(xref, {1, 95, kHalfWidth, 231, 632, kHalfWidth}));
    // SetData comes last, after all three dictionaries are complete.
    SetData(&font);
}

int TPdfType0Font::GetCharWidth(std::u16string_view text, int pos) const
{
    // pos is 1-based. Both 0 and positions past the end measure 0.
    if (pos < 1 || static_cast<std::size_t>(pos) > text.size()) {
        return 0;
    }
    // The test is per code unit, so each half of a surrogate pair counts as full width: one
    // non-BMP character measures 2000.
    return IsHalfWidth(text[static_cast<std::size_t>(pos) - 1]) ? kHalfWidth : kFullWidth;
}

std::u16string TPdfType0Font::ShownTextOperand(std::u16string_view text) const
{
    // Wraps the hex digits in angle brackets, which makes a PDF hexadecimal string operand.
    return u"<" + HexOfString(text) + u">";
}

std::vector<std::pair<std::u16string_view, TPdfFontFactory>> JapaneseFontClasses()
{
    static constexpr std::array<std::u16string_view, 16> kNames = {
        u"Gothic",  u"Gothic,Bold",  u"Gothic,Italic",  u"Gothic,BoldItalic",
        u"Mincyo",  u"Mincyo,Bold",  u"Mincyo,Italic",  u"Mincyo,BoldItalic",
        u"PGothic", u"PGothic,Bold", u"PGothic,Italic", u"PGothic,BoldItalic",
        u"PMincyo", u"PMincyo,Bold", u"PMincyo,Italic", u"PMincyo,BoldItalic"};
    std::vector<std::pair<std::u16string_view, TPdfFontFactory>> classes;
    for (std::u16string_view name : kNames) {
        // A leading 'P' marks the proportional families, PGothic and PMincyo.
        const bool proportional = name.front() == u'P';
        // The lambda uses the name it is called with, not a name from kNames. If this factory is
        // registered under another name, that name becomes BaseFont.
        classes.emplace_back(name, [proportional](TPdfXref& xref, std::u16string_view registered) {
            return std::unique_ptr<TPdfFont>(std::make_unique<TPdfType0Font>(xref, registered, proportional));
        });
    }
    return classes;
}

} // namespace kel::pdf
