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

// A glyph that readers draw for a code whose width the table above leaves at 0 or does not reach.
struct DrawnWidth {
    std::uint8_t code;
    std::int16_t width;
};

// For one of the standard BaseFonts: the codes WinAnsiEncoding leaves undefined above 32, which
// readers show as the bullet, and code 255 (ÿ), each with its glyph's advance width from the same
// metrics. An unknown name gives an empty span.
std::span<const DrawnWidth> standardFontDrawnWidths(std::string_view baseFont);

} // namespace kel::pdf
