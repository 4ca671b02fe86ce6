#pragma once
// Glyph widths of the twelve standard Type 1 fonts, for text measuring.

#include <cstdint>
#include <span>
#include <string_view>

namespace kel::pdf {

// The 223 advance widths (1/1000 em) of WinAnsiEncoding codes 32..254 for one of the standard
// BaseFonts ("Courier", "Helvetica-Bold", "Times-Roman", ...); codes without a glyph have 0.
// An unknown name gives an empty span.
std::span<const std::int16_t> standardFontWidths(std::string_view baseFont);

} // namespace kel::pdf
