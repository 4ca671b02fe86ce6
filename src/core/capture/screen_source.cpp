#include "capture/ports.h"

#include <stdexcept>

namespace kel {

GrabResult ScreenSource::grab(CaptureKind kind, PixelCopy mode)
{
    if (!available())
        return NoPicture::NoScreen;
    ScreenRect rect;
    int sourceX = 0;
    int sourceY = 0;
    switch (kind) {
    case CaptureKind::Desktop: rect = desktopRect(); break;
    case CaptureKind::Window:
        rect = activeWindowRect();
        sourceX = rect.left;
        sourceY = rect.top;
        break;
    case CaptureKind::Region: throw std::logic_error("a region is chosen over the desktop by a RegionGrabber");
    }
    // No active window, or a rectangle without area: nothing to capture.
    if (rect.empty())
        return NoPicture::NoWindow;
    // The copy writes every pixel (white where the screen does not reach), so the picture is not filled first.
    CaptureBitmap picture(rect.width(), rect.height(), CaptureBitmap::Unfilled{});
    copyOver(picture, sourceX, sourceY, mode);
    return picture;
}

} // namespace kel
