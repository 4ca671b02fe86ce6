#pragma once
// Japanese composite (Type 0) fonts over Adobe-Japan1 with the UniJIS-UCS2-H character map, so
// shown text is written as UTF-16 hex (HexOfString).

#include "fonts/pdf_font_registry.h"
#include "views/pdf_font.h"

#include <string_view>
#include <utility>
#include <vector>

namespace kel::pdf {

class TPdfType0Font : public TPdfFont {
public:
    // BaseFont is the registered name ("Gothic,Bold"); proportional for the "P" families. Registers
    // the Type0 dictionary (this view's data), then its CIDFontType2 descendant and font descriptor.
    TPdfType0Font(TPdfXref& xref, std::u16string_view name, bool proportional);
    [[nodiscard]] int GetCharWidth(std::u16string_view text, int pos) const override;
    [[nodiscard]] std::u16string ShownTextOperand(std::u16string_view text) const override;
    // Shown text is written as two-byte codes, which readers never widen by the word space.
    [[nodiscard]] bool TakesWordSpace(char16_t /*c*/) const override { return false; }
};

// The sixteen registered names "Gothic", "Gothic,Bold", ..., "PMincyo,BoldItalic" with their factories.
std::vector<std::pair<std::u16string_view, TPdfFontFactory>> JapaneseFontClasses();

} // namespace kel::pdf
