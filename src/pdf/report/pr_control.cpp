/*
 * Keeps a tree of controls in which each control owns its children and points back to its parent.
 * Realign lays out the children whose Align is not alNone inside ClientArea. Insert,
 * RemoveControl, SetAlign and a resizing SetBounds trigger it, and the SetBounds it calls on
 * children can cascade down the tree.
 */
#include "report/pr_control.h"

#include "objects/pdf_errors.h"

#include <algorithm>
#include <string>
#include <utility>

namespace kel::pdf {

TPRControl::TPRControl(int width, int height) : FBounds{0, 0, width, height} {}

TPRControl::~TPRControl() = default;

// Example: left 10 and width 100 store right 110. Only a change of size realigns, because children
// sit in client coordinates that start at 0,0.
void TPRControl::SetBounds(int left, int top, int width, int height)
{
    const bool resized = width != Width() || height != Height();
    FBounds = TPRRect{left, top, left + width, top + height};
    if (resized) {
        Realign();
    }
}

void TPRControl::SetAlign(TAlign value)
{
    if (value == FAlign) {
        return;
    }
    FAlign = value;
    if (FParent != nullptr) {
        // A control's alignment places it among its siblings, so the parent redoes their layout.
        FParent->Realign();
    }
}

TPRControl& TPRControl::Controls(int index) const
{
    if (index < 0 || index >= ControlCount()) {
        throw EPdfListIndexError("List index out of bounds (" + std::to_string(index) + ")");
    }
    return *FControls[static_cast<std::size_t>(index)];
}

void TPRControl::Insert(std::unique_ptr<TPRControl> child)
{
    if (!child) {
        throw EPdfInvalidValue("InsertControl --the control is null.");
    }
    // CheckParent lets a derived control refuse the parent by throwing before anything changes.
    // The base accepts any parent.
    child->CheckParent(*this);
    child->FParent = this;
    FControls.push_back(std::move(child));
    if (FControls.back()->Align() != alNone) {
        Realign();
    }
}

std::unique_ptr<TPRControl> TPRControl::RemoveControl(TPRControl& child)
{
    const auto found = std::find_if(FControls.begin(), FControls.end(),
                                    [&child](const auto& control) { return control.get() == &child; });
    if (found == FControls.end()) {
        return nullptr;
    }
    // Ownership passes to the caller. A control that is not a direct child gives nullptr and
    // nothing changes.
    std::unique_ptr<TPRControl> removed = std::move(*found);
    FControls.erase(found);
    removed->FParent = nullptr;
    if (removed->Align() != alNone) {
        Realign();
    }
    return removed;
}

void TPRControl::CheckParent(const TPRControl& /*newParent*/) const {}

TPRRect TPRControl::ClientArea() const { return TPRRect{0, 0, Width(), Height()}; }

void TPRControl::Realign()
{
    // Kinds are placed in the order top, bottom, left, right, client, and within each kind in
    // insertion order. Example in 200 × 100: an alTop child of height 20 gets 0,0,200,20. An
    // alLeft child of width 50 then gets 0,20,50,80, and an alClient child gets 50,20,150,80.
    TPRRect free = ClientArea();
    for (const TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (const auto& control : FControls) {
            if (control->Align() != kind) {
                continue;
            }
            // When earlier children used up more than the space, the width and height clamp to 0
            // rather than going negative.
            const int freeWidth = std::max(0, free.Right - free.Left);
            const int freeHeight = std::max(0, free.Bottom - free.Top);
            switch (kind) {
            case alTop:
                control->SetBounds(free.Left, free.Top, freeWidth, control->Height());
                // The child keeps its own height, so the value read after SetBounds is the one
                // that was passed in.
                free.Top += control->Height();
                break;
            case alBottom:
                control->SetBounds(free.Left, free.Bottom - control->Height(), freeWidth, control->Height());
                free.Bottom -= control->Height();
                break;
            case alLeft:
                control->SetBounds(free.Left, free.Top, control->Width(), freeHeight);
                free.Left += control->Width();
                break;
            case alRight:
                control->SetBounds(free.Right - control->Width(), free.Top, control->Width(), freeHeight);
                free.Right -= control->Width();
                break;
            // Client children all receive the same remaining area, and that area is not reduced.
            case alClient: control->SetBounds(free.Left, free.Top, freeWidth, freeHeight); break;
            case alNone: break;
            }
        }
    }
}

} // namespace kel::pdf
