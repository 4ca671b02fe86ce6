#include "wayland/wayland_screen_source.h"

#include "wayland/portal_screenshot.h"
#include "wayland/sway_ipc.h"
#include "wayland/window_picture.h"

#include "bitmap/bgrx_copy.h"

#include <utility>

namespace kel::wayland {

namespace {

constexpr std::chrono::milliseconds SwayLimit{2000};

} // namespace

WaylandScreenSource::WaylandScreenSource(QDBusConnection bus, QString swaySocket, PortalWaits waits)
    : bus_(std::move(bus)),
      swaySocket_(std::move(swaySocket)),
      waits_(waits)
{}

bool WaylandScreenSource::available() { return bus_.isConnected(); }

ScreenRect WaylandScreenSource::take(Shot shot)
{
    picture_ = QImage();
    askedAt_ = std::chrono::steady_clock::now();
    PortalPicture taken =
        takePortalScreenshot(bus_, shot == Shot::Chosen ? ScreenshotKind::Chosen : ScreenshotKind::WholeScreen, waits_);
    answeredAt_ = taken.answered;
    // A chosen window comes with its shadow around it; the screen has nothing translucent.
    picture_ = shot == Shot::Chosen ? windowWithoutShadow(taken.image) : laidOnWhite(std::move(taken.image));
    return {0, 0, picture_.width(), picture_.height()};
}

ScreenRect WaylandScreenSource::desktopRect() { return take(Shot::WholeScreen); }

ScreenRect WaylandScreenSource::activeWindowRect()
{
    if (!swaySocket_.isEmpty()) {
        // Asked before the picture is taken: the window that had focus when the key was pressed.
        if (const auto tree = swayTree(swaySocket_, SwayLimit)) {
            const auto focus = focusedWindowIn(*tree);
            if (!focus)
                return {};
            const ScreenRect picture = take(Shot::WholeScreen);
            return windowInPicture(*focus, picture.width(), picture.height());
        }
    }
    return take(Shot::Chosen);
}

void WaylandScreenSource::copyTo(CaptureBitmap& target, int sourceX, int sourceY, PixelCopy mode)
{
    const QImage picture = std::exchange(picture_, QImage());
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

} // namespace kel::wayland
