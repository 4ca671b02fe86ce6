#pragma once
// A region of the screen chosen by the user: the screen is grabbed once and frozen, the user
// drags a rectangle over that picture, and the capture is cut from it, so what was seen is what
// is saved.

#include "capture/ports.h"

#include <optional>

namespace kel {

struct PicturePoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PicturePoint&, const PicturePoint&) = default;
};

// The rectangle a drag from `from` to `to` covers, whichever way it went: from the smaller to
// the larger coordinate on each axis, the larger one exclusive. A click without a drag is empty.
ScreenRect draggedRect(PicturePoint from, PicturePoint to) noexcept;

// The part of `frozen` inside `rect` (clipped to the picture), inverted with PixelCopy::Inverted;
// nullopt when nothing of the rectangle lies on the picture.
std::optional<CaptureBitmap> cropPicture(const CaptureBitmap& frozen, const ScreenRect& rect, PixelCopy mode);

// Shows the frozen screen and lets the user choose a rectangle on it. Runs on the user-interface
// thread, which keeps running meanwhile.
class RegionPicker {
public:
    virtual ~RegionPicker() = default;
    // The rectangle in the picture's pixels; nullopt when the user cancelled.
    virtual std::optional<ScreenRect> pick(const CaptureBitmap& frozen) = 0;
};

// Serves the region kind over any screen: the whole desktop plain, the user's rectangle from the
// picker, the cut inverted as asked. The other kinds pass through to `screen`.
class RegionGrabber final : public ScreenGrabber {
public:
    // Both are borrowed and must outlive the grabber.
    RegionGrabber(ScreenGrabber& screen, RegionPicker& picker) : screen_(screen), picker_(picker) {}

    GrabResult grab(CaptureKind kind, PixelCopy mode) override;

private:
    ScreenGrabber& screen_;
    RegionPicker& picker_;
};

} // namespace kel
