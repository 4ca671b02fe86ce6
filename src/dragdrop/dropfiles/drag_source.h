#pragma once

#include "dropfiles/result_codes.h"

#include <cstdint>
#include <functional>

// The drag gesture of a control that offers a file, and its answers to the drag loop, independent
// of any window system.
namespace kel::dnd {

// Distance in pixels (horizontal or vertical) the pointer must move from the press to start a drag.
inline constexpr std::int32_t DragThreshold = 5;

struct DragPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

class IDropSource {
public:
    virtual ~IDropSource() = default;
    virtual HResult QueryContinueDrag(bool escapePressed, std::uint32_t keyState) = 0;
    virtual HResult GiveFeedback(std::uint32_t effect) = 0;
};

enum class DragDecision { Continue, Cancel, Drop };

// Escape or a held right button cancels; a held left button goes on; otherwise the drop happens.
DragDecision DecideContinueDrag(bool escapePressed, std::uint32_t keyState) noexcept;

// Press, move and release of one control, and the drop-source answers of its drag loop.
class DragGesture final : public IDropSource {
public:
    using BeforeDrop = std::function<void()>;

    void MouseDown(DragPoint at) noexcept;
    // True when this move starts a drag: armed, a file to offer, and the threshold reached.
    bool MouseMove(DragPoint at, bool hasFileName) const noexcept;
    void MouseUp() noexcept;

    // `beforeDrop` runs just before a drop completes (not on cancel, not while the drag goes on).
    void SetBeforeDrop(BeforeDrop beforeDrop) { FBeforeDrop = std::move(beforeDrop); }

    HResult QueryContinueDrag(bool escapePressed, std::uint32_t keyState) override;
    HResult GiveFeedback(std::uint32_t effect) override;

    bool Armed() const noexcept { return FDragFlag; }
    DragPoint StartPos() const noexcept { return FDragStartPos; }

private:
    bool FDragFlag = false;
    DragPoint FDragStartPos;
    BeforeDrop FBeforeDrop;
};

} // namespace kel::dnd
