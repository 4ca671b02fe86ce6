#pragma once
// A page template: its size is the PDF page's size in points; it holds panels.

#include "report/pr_control.h"

#include <functional>
#include <memory>
#include <string_view>

namespace kel::pdf {

class TPRCanvas;
class TPRPage;
class TPdfDoc;

using TPRPrintPageEvent = std::function<void(TPRPage& sender, TPRCanvas& canvas)>;

class TPRPage final : public TPRControl {
public:
    // 596 × 842 points, margins 32, visible.
    TPRPage();
    ~TPRPage() override;

    [[nodiscard]] std::string_view ClassName() const override { return "TPRPage"; }

    // A setter ignores the current value, a negative value, and a value of at least half the page's
    // width (left, right) or height (top, bottom), rounded down; an accepted value re-places the
    // page's aligned children inside the page less its margins.
    [[nodiscard]] int MarginTop() const { return FMarginTop; }
    void SetMarginTop(int value);
    [[nodiscard]] int MarginLeft() const { return FMarginLeft; }
    void SetMarginLeft(int value);
    [[nodiscard]] int MarginRight() const { return FMarginRight; }
    void SetMarginRight(int value);
    [[nodiscard]] int MarginBottom() const { return FMarginBottom; }
    void SetMarginBottom(int value);

    [[nodiscard]] const TPRPrintPageEvent& OnPrintPage() const { return FOnPrintPage; }
    void SetOnPrintPage(TPRPrintPageEvent handler) { FOnPrintPage = std::move(handler); }
    // Only for the designer's view: an invisible page prints like any other.
    [[nodiscard]] bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }

    // Sizes the canvas's page (height, then width), calls OnPrintPage, then prints each child panel
    // in child order into its bounds.
    void PrintPage(TPRCanvas& canvas);

protected:
    [[nodiscard]] TPRRect ClientArea() const override;

private:
    bool AcceptMargin(int current, int value, int side) const;

    int FMarginTop = 32;
    int FMarginLeft = 32;
    int FMarginRight = 32;
    int FMarginBottom = 32;
    TPRPrintPageEvent FOnPrintPage;
    bool FVisible = true;
    // A one-page document whose canvas records nothing; the page keeps it for its lifetime.
    std::unique_ptr<TPdfDoc> FDoc;
};

} // namespace kel::pdf
