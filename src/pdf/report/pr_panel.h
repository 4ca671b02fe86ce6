#pragma once
// Panels: rectangles of a page template that hold items and further panels.

#include "report/pr_control.h"

#include <functional>
#include <string_view>

namespace kel::pdf {

class TPRCanvas;
class TPRPage;

class TPRPanel : public TPRControl {
public:
    // 185 × 100 points, at 0, 0.
    TPRPanel();

    [[nodiscard]] std::string_view ClassName() const override { return "TPRPanel"; }
    // The page this panel belongs to: its parent when that is a page, else its parent panel's page.
    [[nodiscard]] TPRPage* Page() const;

    // Prints the children into rect (page coordinates): items first, then nested panels, each in
    // child order; an item prints only when Printable.
    virtual void PrintPanel(TPRCanvas& canvas, const TPRRect& rect);
};

// Called around a layout panel's printing with the rectangle being printed (a copy).
using TPRPrintPanelEvent = std::function<void(TPRPanel& sender, TPRCanvas& canvas, TPRRect rect)>;

// The panel that templates use: it sits on a page or a panel and has print events.
class TPRLayoutPanel final : public TPRPanel {
public:
    [[nodiscard]] std::string_view ClassName() const override { return "TPRLayoutPanel"; }

    [[nodiscard]] const TPRPrintPanelEvent& BeforePrint() const { return FBeforePrint; }
    void SetBeforePrint(TPRPrintPanelEvent handler) { FBeforePrint = std::move(handler); }
    [[nodiscard]] const TPRPrintPanelEvent& AfterPrint() const { return FAfterPrint; }
    void SetAfterPrint(TPRPrintPanelEvent handler) { FAfterPrint = std::move(handler); }

    // BeforePrint, the panel's children, AfterPrint.
    void PrintPanel(TPRCanvas& canvas, const TPRRect& rect) override;

protected:
    // A page, a panel; anything else fails with EPdfError "TPRPage can not set on <class name>".
    void CheckParent(const TPRControl& newParent) const override;

private:
    TPRPrintPanelEvent FBeforePrint;
    TPRPrintPanelEvent FAfterPrint;
};

} // namespace kel::pdf
