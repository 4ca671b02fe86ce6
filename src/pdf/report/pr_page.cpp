/*
 * Page template behaviour: the margins bound the client area in which aligned panels are placed.
 * PrintPage sizes the PDF canvas to the page and prints each panel child into its own bounds,
 * which are already page coordinates.
 */
#include "report/pr_page.h"

#include "canvas/pdf_canvas.h"
#include "document/pdf_doc.h"
#include "objects/pdf_errors.h"
#include "report/pr_canvas.h"
#include "report/pr_panel.h"

namespace kel::pdf {

TPRPage::TPRPage() : TPRControl(596, 842), FDoc(std::make_unique<TPdfDoc>()) { FDoc->SetVirtualMode(); }

TPRPage::~TPRPage() = default;

bool TPRPage::AcceptMargin(int current, int value, int side) const
{
    // On an 842-point height, top and bottom accept 0..420; repeating the current value is
    // refused, so no Realign runs.
    return value != current && value >= 0 && value < side / 2;
}

void TPRPage::SetMarginTop(int value)
{
    if (AcceptMargin(FMarginTop, value, Height())) {
        FMarginTop = value;
        Realign();
    }
}

void TPRPage::SetMarginLeft(int value)
{
    if (AcceptMargin(FMarginLeft, value, Width())) {
        FMarginLeft = value;
        Realign();
    }
}

void TPRPage::SetMarginRight(int value)
{
    if (AcceptMargin(FMarginRight, value, Width())) {
        FMarginRight = value;
        Realign();
    }
}

void TPRPage::SetMarginBottom(int value)
{
    if (AcceptMargin(FMarginBottom, value, Height())) {
        FMarginBottom = value;
        Realign();
    }
}

TPRRect TPRPage::ClientArea() const
{
    // The default margins on 596 × 842 give {32, 32, 564, 810}.
    return TPRRect{FMarginLeft, FMarginTop, Width() - FMarginRight, Height() - FMarginBottom};
}

void TPRPage::PrintPage(TPRCanvas& canvas)
{
    TPdfCanvas* pdfCanvas = canvas.PdfCanvas();
    if (pdfCanvas == nullptr) {
        throw EPdfInvalidOperation("TPRCanvas --PdfCanvas is null.");
    }
    // Sizing the canvas before the handler runs lets OnPrintPage see the page's size on the
    // canvas.
    pdfCanvas->SetPageHeight(Height());
    pdfCanvas->SetPageWidth(Width());
    if (FOnPrintPage) {
        FOnPrintPage(*this, canvas);
    }
    for (int i = 0; i < ControlCount(); ++i) {
        if (auto* panel = dynamic_cast<TPRPanel*>(&Controls(i))) {
            panel->PrintPanel(canvas, panel->BoundsRect());
        }
    }
}

} // namespace kel::pdf
