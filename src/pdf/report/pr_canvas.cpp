/*
 * Forwards drawing calls to the PDF canvas the report sets while a page prints. Every call goes
 * through Canvas(), which throws while no canvas is set. The text calls flip template y values
 * measured from the top into PDF y values measured from the bottom.
 */
#include "report/pr_canvas.h"

#include "objects/pdf_errors.h"

namespace kel::pdf {

TPdfCanvas& TPRCanvas::Canvas() const
{
    if (FPdfCanvas == nullptr) {
        throw EPdfInvalidOperation("TPRCanvas --PdfCanvas is null.");
    }
    return *FPdfCanvas;
}

int TPRCanvas::PageWidth() const { return Canvas().PageWidth(); }

int TPRCanvas::PageHeight() const { return Canvas().PageHeight(); }

void TPRCanvas::TextOut(float x, float y, std::u16string_view text)
{
    TPdfCanvas& canvas = Canvas();
    // Example: page height 841, y 100 and font size 10 give a baseline of 841 − 100 − 8.5 = 732.5.
    const float baseline = static_cast<float>(canvas.PageHeight()) - y - 0.85F * canvas.Attribute().FontSize();
    canvas.TextOut(x, baseline, text);
}

void TPRCanvas::TextRect(const TPRRect& rect, std::u16string_view text, TPdfAlignment alignment, bool clipping)
{
    TPdfCanvas& canvas = Canvas();
    const int pageHeight = canvas.PageHeight();
    // Only the vertical edges flip. On a page 841 high, top 100 and bottom 120 become 741 and 721.
    const TPdfRect pdfRect = MakePdfRect(static_cast<float>(rect.Left), static_cast<float>(pageHeight - rect.Top),
                                         static_cast<float>(rect.Right), static_cast<float>(pageHeight - rect.Bottom));
    canvas.TextRect(pdfRect, text, alignment, clipping);
}

void TPRCanvas::SetCharSpace(float charSpace) { Canvas().SetCharSpace(charSpace); }

void TPRCanvas::SetWordSpace(float wordSpace) { Canvas().SetWordSpace(wordSpace); }

void TPRCanvas::SetHorizontalScaling(int scaling) { Canvas().SetHorizontalScaling(scaling); }

void TPRCanvas::SetLeading(float leading) { Canvas().SetLeading(leading); }

void TPRCanvas::SetFont(std::u16string_view fontName, float size) { Canvas().SetFont(fontName, size); }

void TPRCanvas::SetTextRenderingMode(TTextRenderingMode mode) { Canvas().SetTextRenderingMode(mode); }

void TPRCanvas::SetTextRise(float rise) { Canvas().SetTextRise(rise); }

// Widths are unaffected by the flip, so the canvas's value is returned as it is.
float TPRCanvas::TextWidth(std::u16string_view text) const { return Canvas().TextWidth(text); }

} // namespace kel::pdf
