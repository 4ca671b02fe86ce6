#pragma once
// Items: the pieces of a template that draw. The base draws nothing.

#include "report/pr_control.h"

#include <string_view>

namespace kel::pdf {

class TPRCanvas;
class TPRPage;

class TPRItem : public TPRControl {
public:
    // 100 × 30 points at 0, 0; printable.
    TPRItem();

    [[nodiscard]] std::string_view ClassName() const override { return "TPRItem"; }
    [[nodiscard]] bool IsWindowed() const override { return false; }

    [[nodiscard]] bool Printable() const { return FPrintable; }
    void SetPrintable(bool value) { FPrintable = value; }
    // The page of the parent panel, or nullptr.
    [[nodiscard]] TPRPage* Page() const;

    // Draws the item into rect (page coordinates, top-left origin). The base does nothing.
    virtual void PrintItem(TPRCanvas& canvas, const TPRRect& rect);

protected:
    // Only a panel: anything else fails with EPdfError "this component must set on TPRPanel".
    void CheckParent(const TPRControl& newParent) const override;

private:
    bool FPrintable = true;
};

} // namespace kel::pdf
