#pragma once
// Hands the page content canvas to the template's pieces while they print, and converts the text
// operations from template coordinates (top-left origin) to PDF's (bottom-left origin).

#include "canvas/pdf_canvas.h"
#include "objects/pdf_geometry.h"
#include "report/pr_control.h"

#include <string_view>

namespace kel::pdf {

class TPRCanvas {
public:
    TPRCanvas() = default;
    TPRCanvas(const TPRCanvas&) = delete;
    TPRCanvas& operator=(const TPRCanvas&) = delete;

    // The canvas forwarded to (not owned). The operations below fail with EPdfInvalidOperation
    // "TPRCanvas --PdfCanvas is null." while there is none.
    [[nodiscard]] TPdfCanvas* PdfCanvas() const { return FPdfCanvas; }
    void SetPdfCanvas(TPdfCanvas* canvas) { FPdfCanvas = canvas; }

    [[nodiscard]] int PageWidth() const;
    [[nodiscard]] int PageHeight() const;

    // Text with its top near y: the baseline goes to PDF y = PageHeight - y - 0.85 × font size.
    void TextOut(float x, float y, std::u16string_view text);
    // One line of text in a template rectangle, aligned, optionally clipped to it.
    void TextRect(const TPRRect& rect, std::u16string_view text, TPdfAlignment alignment, bool clipping);

    void SetCharSpace(float charSpace);
    void SetWordSpace(float wordSpace);
    void SetHorizontalScaling(int scaling);
    void SetLeading(float leading);
    void SetFont(std::u16string_view fontName, float size);
    void SetTextRenderingMode(TTextRenderingMode mode);
    void SetTextRise(float rise);
    [[nodiscard]] float TextWidth(std::u16string_view text) const;

private:
    [[nodiscard]] TPdfCanvas& Canvas() const;

    TPdfCanvas* FPdfCanvas = nullptr;
};

} // namespace kel::pdf
