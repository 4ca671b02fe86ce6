/*
 * DragGesture arms on a press and records its position, and MouseMove reports when the pointer has
 * moved far enough to start a drag. During the drag loop, QueryContinueDrag maps the escape key
 * and button state through DecideContinueDrag. It disarms the gesture on cancel or drop, and on
 * drop it runs the before-drop callback first.
 */
#include "dropfiles/drag_source.h"

#include "dropfiles/format_etc.h"

#include <cstdlib>

namespace kel::dnd {

DragDecision DecideContinueDrag(bool escapePressed, std::uint32_t keyState) noexcept
{
    // The right button is tested first, so holding both buttons (keyState 3) cancels.
    if (escapePressed || (keyState & MK_RBUTTON) != 0)
        return DragDecision::Cancel;
    if ((keyState & MK_LBUTTON) != 0)
        return DragDecision::Continue;
    return DragDecision::Drop;
}

void DragGesture::MouseDown(DragPoint at) noexcept
{
    FDragStartPos = at;
    FDragFlag = true;
}

bool DragGesture::MouseMove(DragPoint at, bool hasFileName) const noexcept
{
    if (!FDragFlag || !hasFileName)
        return false;
    // 64-bit differences: pointer positions far outside the control must not overflow.
    const auto dx = std::llabs(static_cast<long long>(at.x) - FDragStartPos.x);
    const auto dy = std::llabs(static_cast<long long>(at.y) - FDragStartPos.y);
    // Either axis alone is enough: moving from (10,10) to (14,15) gives dy 5, which starts the
    // drag.
    return dx >= DragThreshold || dy >= DragThreshold;
}

void DragGesture::MouseUp() noexcept { FDragFlag = false; }

HResult DragGesture::QueryContinueDrag(bool escapePressed, std::uint32_t keyState)
{
    switch (DecideContinueDrag(escapePressed, keyState)) {
    case DragDecision::Cancel: FDragFlag = false; return DRAGDROP_S_CANCEL;
    case DragDecision::Continue: return S_OK;
    case DragDecision::Drop: break;
    }
    // The callback runs before the gesture is disarmed and before DRAGDROP_S_DROP is returned.
    if (FBeforeDrop)
        FBeforeDrop();
    FDragFlag = false;
    return DRAGDROP_S_DROP;
}

HResult DragGesture::GiveFeedback(std::uint32_t /*effect*/) { return DRAGDROP_S_USEDEFAULTCURSORS; }

} // namespace kel::dnd
