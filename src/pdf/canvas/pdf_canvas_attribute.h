#pragma once
// The canvas's text state, with the range each setter enforces, and text measuring.

#include <cstdint>
#include <string_view>

namespace kel::pdf {

class TPdfFont;

class TPdfCanvasAttribute {
public:
    // Setters store only a changed value and never write to a page. Out-of-range values raise
    // EPdfInvalidValue: "SetWordSpace --invalid word space", "SetCharSpace --invalid char space",
    // "SetFontSize --invalid font size", "SetHorizontalScaling --invalid horizontal scaling",
    // "SetLeading --invalid leading".
    [[nodiscard]] TPdfFont* Font() const { return FFont; }
    void SetFont(TPdfFont* value) { FFont = value; }
    [[nodiscard]] float FontSize() const { return FFontSize; }
    void SetFontSize(float value); // 0..300
    [[nodiscard]] float WordSpace() const { return FWordSpace; }
    void SetWordSpace(float value); // >= 0
    [[nodiscard]] float CharSpace() const { return FCharSpace; }
    void SetCharSpace(float value); // -30..300
    [[nodiscard]] std::uint16_t HorizontalScaling() const { return FHorizontalScaling; }
    void SetHorizontalScaling(int value); // 10..300 percent
    [[nodiscard]] float Leading() const { return FLeading; }
    void SetLeading(float value); // 0..300

    // Width in points of text in the current font, size, spacing and scaling (0 without a font).
    [[nodiscard]] float TextWidth(std::u16string_view text) const;
    // width plus the width of text, summed character by character as TextWidth sums them, so that
    // TextWidth(a + b) == AddTextWidth(TextWidth(a), b) exactly: lets a growing line be measured
    // piece by piece.
    [[nodiscard]] float AddTextWidth(float width, std::u16string_view text) const;
    // How many leading code units of text fit into width points.
    [[nodiscard]] int MeasureText(std::u16string_view text, float width) const;

private:
    [[nodiscard]] float CharAdvance(std::u16string_view text, int pos) const;

    TPdfFont* FFont = nullptr; // owned by the document
    float FFontSize = 10;
    float FWordSpace = 0;
    float FCharSpace = 0;
    std::uint16_t FHorizontalScaling = 100;
    float FLeading = 0;
};

} // namespace kel::pdf
