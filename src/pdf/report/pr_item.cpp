/*
 * Base item behaviour: a default size, a page found only through a parent panel, no drawing, and a
 * parent check that refuses anything but a panel.
 */
#include "report/pr_item.h"

#include "objects/pdf_errors.h"
#include "report/pr_panel.h"

namespace kel::pdf {

TPRItem::TPRItem() : TPRControl(100, 30) {}

TPRPage* TPRItem::Page() const
{
    const auto* panel = dynamic_cast<const TPRPanel*>(Parent());
    return panel != nullptr ? panel->Page() : nullptr;
}

void TPRItem::PrintItem(TPRCanvas& /*canvas*/, const TPRRect& /*rect*/) {}

void TPRItem::CheckParent(const TPRControl& newParent) const
{
    if (dynamic_cast<const TPRPanel*>(&newParent) == nullptr) {
        throw EPdfError("this component must set on TPRPanel");
    }
}

} // namespace kel::pdf
