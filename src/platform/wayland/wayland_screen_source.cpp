#include "wayland/wayland_screen_source.h"

#include "wayland/kwin_active_window.h"
#include "wayland/kwin_screenshot.h"
#include "wayland/portal_screenshot.h"
#include "wayland/sway_ipc.h"
#include "wayland/window_picture.h"

#include "bitmap/bgrx_copy.h"

#include <stdexcept>
#include <utility>

namespace kel::wayland {

namespace {

constexpr std::chrono::milliseconds CompositorLimit{2000};

// Copies the picture from (sourceX, sourceY) over the white target; what lies outside the picture stays white.
void copyPicture(const QImage& picture, CaptureBitmap& target, int sourceX, int sourceY, PixelCopy mode)
{
    // The picture's origin lands at minus the source point in the target; what lies outside the
    // picture stays white. long long keeps -INT_MIN from overflowing before the copy clips it.
    const long long x = -static_cast<long long>(sourceX);
    const long long y = -static_cast<long long>(sourceY);
    if (picture.isNull() || x > target.width() || y > target.height() || x < -static_cast<long long>(picture.width()) ||
        y < -static_cast<long long>(picture.height()))
        return;
    const BgrxPixels pixels{picture.constBits(), picture.width(), picture.height(),
                            static_cast<std::size_t>(picture.bytesPerLine())};
    copyBgrx(pixels, target, static_cast<int>(x), static_cast<int>(y), mode);
}

} // namespace

WaylandScreenSource::WaylandScreenSource(QDBusConnection bus, QString swaySocket, PortalWaits waits)
    : bus_(std::move(bus)),
      swaySocket_(std::move(swaySocket)),
      waits_(waits)
{}

std::optional<WindowInLayout> WaylandScreenSource::activeWindow() const
{
    if (!swaySocket_.isEmpty()) {
        if (const auto tree = swayTree(swaySocket_, CompositorLimit))
            return focusedWindowIn(*tree).value_or(WindowInLayout{});
    }
    return kwinActiveWindow(bus_, CompositorLimit);
}

QImage WaylandScreenSource::take(Shot shot)
{
    askedAt_ = std::chrono::steady_clock::now();
    if (shot == Shot::WholeScreen && kwinMayServe_) {
        if (std::optional<QImage> workspace = kwinWorkspacePicture(bus_, waits_.machine)) {
            answeredAt_ = std::chrono::steady_clock::now();
            return laidOnWhite(*std::move(workspace));
        }
        kwinMayServe_ = false; // not KDE, or not this program's to use: it stays so for the run
    }
    PortalPicture taken =
        takePortalScreenshot(bus_, shot == Shot::Chosen ? ScreenshotKind::Chosen : ScreenshotKind::WholeScreen, waits_);
    answeredAt_ = taken.answered;
    // A chosen window comes with its shadow around it; the screen has nothing translucent.
    return shot == Shot::Chosen ? windowWithoutShadow(taken.image) : laidOnWhite(std::move(taken.image));
}

GrabResult WaylandScreenSource::grab(CaptureKind kind, PixelCopy mode)
{
    if (!bus_.isConnected())
        return NoPicture::NoScreen;
    QImage picture;
    ScreenRect rect;
    switch (kind) {
    case CaptureKind::Desktop:
        picture = take(Shot::WholeScreen);
        rect = {0, 0, picture.width(), picture.height()};
        break;
    case CaptureKind::Window:
        // Asked before the picture is taken: the window that had focus when the key was pressed.
        if (const auto focus = activeWindow()) {
            if (focus->window.empty())
                return NoPicture::NoWindow;
            picture = take(Shot::WholeScreen);
            rect = windowInPicture(*focus, picture.width(), picture.height());
        } else {
            picture = take(Shot::Chosen);
            rect = {0, 0, picture.width(), picture.height()};
        }
        break;
    case CaptureKind::Region: throw std::logic_error("a region is chosen over the desktop by a RegionGrabber");
    }
    if (rect.empty())
        return NoPicture::NoWindow;
    CaptureBitmap target(rect.width(), rect.height());
    copyPicture(picture, target, rect.left, rect.top, mode);
    return target;
}

} // namespace kel::wayland
