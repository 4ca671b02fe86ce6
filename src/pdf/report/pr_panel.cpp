/*
 * Panel printing walks the child tree and turns each child's parent-relative bounds into page
 * coordinates by adding the printed rectangle's offset. It recurses into nested panels and calls
 * PrintItem on printable items. The layout panel wraps this walk in its two events and restricts
 * its parents.
 */
#include "report/pr_panel.h"

#include "objects/pdf_errors.h"
#include "report/pr_item.h"
#include "report/pr_page.h"

#include <string>

namespace kel::pdf {

TPRPanel::TPRPanel() : TPRControl(185, 100) {}

TPRPage* TPRPanel::Page() const
{
    TPRControl* parent = Parent();
    // A page parent ends the walk, a panel parent continues it upwards, and any other parent gives
    // nullptr.
    if (auto* page = dynamic_cast<TPRPage*>(parent)) {
        return page;
    }
    if (const auto* panel = dynamic_cast<const TPRPanel*>(parent)) {
        return panel->Page();
    }
    return nullptr;
}

void TPRPanel::PrintPanel(TPRCanvas& canvas, const TPRRect& rect)
{
    // Non-windowed children (items) come before windowed ones (panels), as the platform lists them.
    for (const bool windowed : {false, true}) {
        for (int i = 0; i < ControlCount(); ++i) {
            TPRControl& child = Controls(i);
            if (child.IsWindowed() != windowed) {
                continue;
            }
            const TPRRect bounds = child.BoundsRect();
            // A panel printed at {20, 40, ...} with child bounds {5, 10, 105, 40} gives {25, 50,
            // 125, 80}.
            const TPRRect onPage{bounds.Left + rect.Left, bounds.Top + rect.Top, bounds.Right + rect.Left,
                                 bounds.Bottom + rect.Top};
            // Children that are neither panels nor items are skipped.
            if (auto* panel = dynamic_cast<TPRPanel*>(&child)) {
                panel->PrintPanel(canvas, onPage);
            } else if (auto* item = dynamic_cast<TPRItem*>(&child); item != nullptr && item->Printable()) {
                item->PrintItem(canvas, onPage);
            }
        }
    }
}

void TPRLayoutPanel::PrintPanel(TPRCanvas& canvas, const TPRRect& rect)
{
    if (FBeforePrint) {
        FBeforePrint(*this, canvas, rect);
    }
    TPRPanel::PrintPanel(canvas, rect);
    if (FAfterPrint) {
        FAfterPrint(*this, canvas, rect);
    }
}

void TPRLayoutPanel::CheckParent(const TPRControl& newParent) const
{
    if (dynamic_cast<const TPRPanel*>(&newParent) == nullptr && dynamic_cast<const TPRPage*>(&newParent) == nullptr) {
        throw EPdfError("TPRPage can not set on " + std::string(newParent.ClassName()));
    }
}

} // namespace kel::pdf
