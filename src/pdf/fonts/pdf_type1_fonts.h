#pragma once
// Simple Type 1 fonts with WinAnsiEncoding, and the twelve standard fonts.

#include "fonts/pdf_font_registry.h"
#include "views/pdf_font.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace kel::pdf {

class TPdfType1Font : public TPdfFont {
public:
    // The width table comes from the dictionary's internal Widths array, FirstChar and MissingWidth;
    // codes left at 0 there that readers draw in the standard BaseFont take that glyph's width.
    void SetData(TPdfDictionary* value) override;
    // The width of the character's WinAnsiEncoding code (see WinAnsiCode).
    [[nodiscard]] int GetCharWidth(std::u16string_view text, int pos) const override;
    // A literal string of the text's WinAnsiEncoding codes.
    [[nodiscard]] std::u16string ShownTextOperand(std::u16string_view text) const override;

protected:
    using TPdfFont::TPdfFont;
    // Builds the dictionary of a standard font (Type, Subtype, Encoding, FirstChar 32, LastChar 255,
    // BaseFont, internal Widths), registers it and makes it this view's data.
    void BuildStandardFont(std::u16string_view baseFont);

private:
    void LoadWidths() const;

    mutable std::array<int, 256> FWidths{};
    mutable bool FWidthsLoaded = false;
};

#define KEL_PDF_STANDARD_FONT(ClassName)                                                                               \
    class ClassName final : public TPdfType1Font {                                                                     \
    public:                                                                                                            \
        ClassName(TPdfXref& xref, std::u16string_view name);                                                           \
    }

KEL_PDF_STANDARD_FONT(TPdfFixedWidth);           // Courier
KEL_PDF_STANDARD_FONT(TPdfFixedWidthBold);       // Courier-Bold
KEL_PDF_STANDARD_FONT(TPdfFixedWidthItalic);     // Courier-Oblique
KEL_PDF_STANDARD_FONT(TPdfFixedWidthBoldItalic); // Courier-BoldOblique
KEL_PDF_STANDARD_FONT(TPdfArial);                // Helvetica
KEL_PDF_STANDARD_FONT(TPdfArialBold);            // Helvetica-Bold
KEL_PDF_STANDARD_FONT(TPdfArialItalic);          // Helvetica-Oblique
KEL_PDF_STANDARD_FONT(TPdfArialBoldItalic);      // Helvetica-BoldOblique
KEL_PDF_STANDARD_FONT(TPdfTimesRoman);           // Times-Roman
KEL_PDF_STANDARD_FONT(TPdfTimesBold);            // Times-Bold
KEL_PDF_STANDARD_FONT(TPdfTimesItalic);          // Times-Italic
KEL_PDF_STANDARD_FONT(TPdfTimesBoldItalic);      // Times-BoldItalic

#undef KEL_PDF_STANDARD_FONT

// The twelve classes with the names they are registered under ("FixedWidth", ..., "Times-BoldItalic").
std::vector<std::pair<std::u16string_view, TPdfFontFactory>> StandardFontClasses();

} // namespace kel::pdf
