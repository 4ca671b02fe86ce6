/*
 * Holds the canvas's text state behind setters that reject out-of-range values, and measures text
 * with it. TextWidth, AddTextWidth and MeasureText all sum the same per-character advance from
 * CharAdvance, so their results agree. Without a font, widths stay unchanged and MeasureText
 * counts every code unit as fitting.
 */
#include "canvas/pdf_canvas_attribute.h"

#include "objects/pdf_errors.h"
#include "views/pdf_font.h"

namespace kel::pdf {

namespace {

// Written so that NaN fails every range.
bool InRange(double value, double low, double high) { return value >= low && value <= high; }

} // namespace

void TPdfCanvasAttribute::SetFontSize(float value)
{
    if (!InRange(value, 0, 300)) {
        throw EPdfInvalidValue("SetFontSize --invalid font size");
    }
    FFontSize = value;
}

void TPdfCanvasAttribute::SetWordSpace(float value)
{
    // The negated test rejects NaN as well as negatives; there is no upper bound.
    if (!(value >= 0)) {
        throw EPdfInvalidValue("SetWordSpace --invalid word space");
    }
    FWordSpace = value;
}

void TPdfCanvasAttribute::SetCharSpace(float value)
{
    if (!InRange(value, -30, 300)) {
        throw EPdfInvalidValue("SetCharSpace --invalid char space");
    }
    FCharSpace = value;
}

void TPdfCanvasAttribute::SetHorizontalScaling(int value)
{
    if (!InRange(value, 10, 300)) {
        throw EPdfInvalidValue("SetHorizontalScaling --invalid horizontal scaling");
    }
    // The range check has already limited the value to 10..300, so the narrowing cast keeps it
    // intact.
    FHorizontalScaling = static_cast<std::uint16_t>(value);
}

void TPdfCanvasAttribute::SetLeading(float value)
{
    if (!InRange(value, 0, 300)) {
        throw EPdfInvalidValue("SetLeading --invalid leading");
    }
    FLeading = value;
}

// pos is 1-based, text[pos - 1] being the character. Glyph width 500 at size 10 gives 5, plus char
// space 1 gives 6, and scaling 50 halves that to 3. FFont must be set; both callers check it.
float TPdfCanvasAttribute::CharAdvance(std::u16string_view text, int pos) const
{
    const float glyph = static_cast<float>(FFont->GetCharWidth(text, pos)) * FFontSize / 1000.0F;
    const float word = FFont->TakesWordSpace(text[static_cast<std::size_t>(pos) - 1]) ? FWordSpace : 0.0F;
    return (glyph + FCharSpace + word) * static_cast<float>(FHorizontalScaling) / 100.0F;
}

float TPdfCanvasAttribute::TextWidth(std::u16string_view text) const { return AddTextWidth(0, text); }

float TPdfCanvasAttribute::AddTextWidth(float width, std::u16string_view text) const
{
    if (FFont == nullptr) {
        return width;
    }
    for (std::size_t pos = 1; pos <= text.size(); ++pos) {
        width += CharAdvance(text, static_cast<int>(pos));
    }
    return width;
}

// Advances 3, 3 and 3 against width 7: 3 fits, 6 fits, 9 exceeds it, so 2 is returned. A sum
// exactly equal to width still fits; empty text gives 0.
int TPdfCanvasAttribute::MeasureText(std::u16string_view text, float width) const
{
    if (FFont == nullptr) {
        return static_cast<int>(text.size());
    }
    float used = 0;
    int fitting = 0;
    for (std::size_t pos = 1; pos <= text.size(); ++pos) {
        used += CharAdvance(text, static_cast<int>(pos));
        if (used > width) {
            break;
        }
        fitting = static_cast<int>(pos);
    }
    return fitting;
}

} // namespace kel::pdf
