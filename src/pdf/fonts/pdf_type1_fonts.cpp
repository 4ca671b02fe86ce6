/*
 * Builds simple Type 1 font dictionaries for the twelve standard fonts with WinAnsiEncoding, and
 * measures text through a 256-entry width table. BuildStandardFont writes the dictionary with an
 * internal Widths array taken from the static metrics. SetData marks the table stale, and the next
 * GetCharWidth call refills it through LoadWidths from Widths, FirstChar and MissingWidth, then
 * patches zero entries with glyphs readers draw. Both measuring and the shown operand go through
 * WinAnsiCode, so the measured codes are the ones written. A macro defines the twelve
 * constructors, and StandardFontClasses pairs them with their registered names.
 */
#include "fonts/pdf_type1_fonts.h"

#include "document/pdf_xref.h"
#include "fonts/standard_font_widths.h"
#include "fonts/win_ansi_encoding.h"
#include "objects/pdf_containers.h"
#include "objects/pdf_text.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kel::pdf {

namespace {

// LastChar is 255, but kWidthCount only covers 32..254. Code 255 sits at index 255 - 32 = 223,
// which is past the array, so LoadWidths gives it MissingWidth or a drawn width.
constexpr int kFirstChar = 32;
constexpr int kLastChar = 255;
constexpr std::size_t kWidthCount = 223; // codes 32..254

} // namespace

void TPdfType1Font::BuildStandardFont(std::u16string_view baseFont)
{
    TPdfXref& xref = Xref();
    auto& font = xref.Add(std::make_unique<TPdfDictionary>(&xref));
    static constexpr TPDF_STR_TBL kNames[] = {
        {u"Type", u"Font"}, {u"Subtype", u"Type1"}, {u"Encoding", u"WinAnsiEncoding"}};
    static constexpr TPDF_INT_TBL kNumbers[] = {{u"FirstChar", kFirstChar}, {u"LastChar", kLastChar}};
    AddNameEntries(font, kNames);
    AddNumberEntries(font, kNumbers);
    font.AddNameItem(u"BaseFont", baseFont);

    // Widths serve text measuring only; they stay internal, as the font is one of the standard 14.
    // The array stands over the static table, so a font that never measures builds no numbers.
    const auto table = standardFontWidths(Utf16ToUtf8(baseFont));
    // A table of any other size, such as the empty span for an unknown name, is replaced by 223
    // zeros. This keeps Widths aligned with FirstChar 32.
    if (table.size() == kWidthCount) {
        font.AddInternalItem(u"Widths", TPdfArray::CreateNumArray(&xref, table));
    } else {
        font.AddInternalItem(u"Widths", TPdfArray::CreateNumArray(&xref, std::vector<int>(kWidthCount, 0)));
    }
    SetData(&font);
}

void TPdfType1Font::SetData(TPdfDictionary* value)
{
    // The base class is updated first, then the flag is cleared so the next measure reads the new
    // dictionary.
    TPdfFont::SetData(value);
    // Most documents never measure text in a font they use, so the table is read at the first measure.
    FWidthsLoaded = false;
}

void TPdfType1Font::LoadWidths() const
{
    FWidthsLoaded = true;
    // Clearing the table first means a reload keeps nothing from an earlier dictionary.
    FWidths.fill(0);
    const TPdfDictionary* data = Data();
    // With no data, every code measures 0.
    if (data == nullptr) {
        return;
    }
    int missing = 0;
    if (const TPdfNumber* number = data->PdfNumberByName(u"MissingWidth")) {
        missing = number->Value();
    }
    const TPdfNumber* first = data->PdfNumberByName(u"FirstChar");
    // If FirstChar is missing, Widths is read as starting at code 0.
    const int firstChar = first != nullptr ? first->Value() : 0;
    const TPdfArray* widths = data->PdfArrayByName(u"Widths");
    for (int code = 0; code < static_cast<int>(FWidths.size()); ++code) {
        // With FirstChar 32, code 65 ('A') reads Widths[33]. Codes below 32 get a negative index
        // and take missing.
        const int index = code - firstChar;
        std::optional<int> width;
        // An index outside the array leaves width empty, so value_or supplies missing.
        if (widths != nullptr && index >= 0 && index < widths->ItemCount()) {
            width = widths->NumberValue(index);
        }
        FWidths[static_cast<std::size_t>(code)] = width.value_or(missing);
    }
    // Readers draw some codes that the table leaves at 0 (undefined codes as the bullet, and 255);
    // text is measured with those glyphs' widths from the same metrics.
    if (const TPdfName* baseFont = data->PdfNameByName(u"BaseFont")) {
        for (const DrawnWidth drawn : standardFontDrawnWidths(Utf16ToUtf8(baseFont->Value()))) {
            int& width = FWidths[drawn.code];
            // Only entries still at 0 are replaced. A nonzero Widths entry, or a nonzero
            // MissingWidth, is kept over the drawn width.
            if (width == 0) {
                width = drawn.width;
            }
        }
    }
}

int TPdfType1Font::GetCharWidth(std::u16string_view text, int pos) const
{
    if (pos < 1 || static_cast<std::size_t>(pos) > text.size()) {
        return 0;
    }
    // The table is filled on the first measure after construction or after each SetData.
    if (!FWidthsLoaded) {
        LoadWidths();
    }
    // WinAnsiCode returns a byte, so the index always falls within the 256 entries. A character
    // outside the encoding is measured as '?'.
    return FWidths[WinAnsiCode(text[static_cast<std::size_t>(pos) - 1])];
}

std::u16string TPdfType1Font::ShownTextOperand(std::u16string_view text) const
{
    // Each code unit becomes exactly one code, so the operand has the same length as the text
    // before the base class quotes it.
    std::u16string codes(text.size(), u'\0');
    std::transform(text.begin(), text.end(), codes.begin(), [](char16_t c) { return char16_t{WinAnsiCode(c)}; });
    return TPdfFont::ShownTextOperand(codes);
}

// The registered name goes to TPdfFont, but BaseFont is fixed per class. For example, TPdfArial
// created as "Arial" writes BaseFont Helvetica.
#define KEL_PDF_DEFINE_STANDARD_FONT(ClassName, BaseFont)                                                              \
    ClassName::ClassName(TPdfXref& xref, std::u16string_view name) : TPdfType1Font(xref, name)                         \
    {                                                                                                                  \
        BuildStandardFont(BaseFont);                                                                                   \
    }

KEL_PDF_DEFINE_STANDARD_FONT(TPdfFixedWidth, u"Courier")
KEL_PDF_DEFINE_STANDARD_FONT(TPdfFixedWidthBold, u"Courier-Bold")
KEL_PDF_DEFINE_STANDARD_FONT(TPdfFixedWidthItalic, u"Courier-Oblique")
KEL_PDF_DEFINE_STANDARD_FONT(TPdfFixedWidthBoldItalic, u"Courier-BoldOblique")
KEL_PDF_DEFINE_STANDARD_FONT(TPdfArial, u"Helvetica")
KEL_PDF_DEFINE_STANDARD_FONT(TPdfArialBold, u"Helvetica-Bold")
KEL_PDF_DEFINE_STANDARD_FONT(TPdfArialItalic, u"Helvetica-Oblique")
KEL_PDF_DEFINE_STANDARD_FONT(TPdfArialBoldItalic, u"Helvetica-BoldOblique")
KEL_PDF_DEFINE_STANDARD_FONT(TPdfTimesRoman, u"Times-Roman")
KEL_PDF_DEFINE_STANDARD_FONT(TPdfTimesBold, u"Times-Bold")
KEL_PDF_DEFINE_STANDARD_FONT(TPdfTimesItalic, u"Times-Italic")
KEL_PDF_DEFINE_STANDARD_FONT(TPdfTimesBoldItalic, u"Times-BoldItalic")

#undef KEL_PDF_DEFINE_STANDARD_FONT

namespace {

// The explicit return type converts unique_ptr<Font> to unique_ptr<TPdfFont>, which is the type
// TPdfFontFactory requires.
template <class Font>
TPdfFontFactory FactoryOf()
{
    return [](TPdfXref& xref, std::u16string_view name) -> std::unique_ptr<TPdfFont> {
        return std::make_unique<Font>(xref, name);
    };
}

} // namespace

std::vector<std::pair<std::u16string_view, TPdfFontFactory>> StandardFontClasses()
{
    // For the FixedWidth and Arial families, the registered names differ from the BaseFont each
    // class writes.
    return {
        {u"FixedWidth", FactoryOf<TPdfFixedWidth>()},
        {u"FixedWidth-Bold", FactoryOf<TPdfFixedWidthBold>()},
        {u"FixedWidth-Italic", FactoryOf<TPdfFixedWidthItalic>()},
        {u"FixedWidth-BoldItalic", FactoryOf<TPdfFixedWidthBoldItalic>()},
        {u"Arial", FactoryOf<TPdfArial>()},
        {u"Arial-Bold", FactoryOf<TPdfArialBold>()},
        {u"Arial-Italic", FactoryOf<TPdfArialItalic>()},
        {u"Arial-BoldItalic", FactoryOf<TPdfArialBoldItalic>()},
        {u"Times-Roman", FactoryOf<TPdfTimesRoman>()},
        {u"Times-Bold", FactoryOf<TPdfTimesBold>()},
        {u"Times-Italic", FactoryOf<TPdfTimesItalic>()},
        {u"Times-BoldItalic", FactoryOf<TPdfTimesBoldItalic>()},
    };
}

} // namespace kel::pdf
