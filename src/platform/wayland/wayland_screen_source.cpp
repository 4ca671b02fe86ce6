/*
 * Makes one capture per grab. The whole screen comes from KWin's own call while that works,
 * otherwise from the portal. A window is cut from a whole-screen picture by scaling the
 * compositor's window rectangle into it; where no compositor tells the focus, the portal's dialog
 * chooses the window. take records when each picture was asked for and answered.
 */
#include "wayland/wayland_screen_source.h"

#include "wayland/kwin_active_window.h"
#include "wayland/kwin_screenshot.h"
#include "wayland/portal_screenshot.h"
#include "wayland/sway_ipc.h"
#include "wayland/window_picture.h"

#include <stdexcept>
#include <utility>

namespace kel::wayland {

namespace {

// Bounds each question to sway or KWin about the focus.
constexpr std::chrono::milliseconds CompositorLimit{2000};

} // namespace

WaylandScreenSource::WaylandScreenSource(QDBusConnection bus, QString swaySocket, PortalWaits waits)
    : bus_(std::move(bus)),
      swaySocket_(std::move(swaySocket)),
      waits_(waits)
{}

std::optional<WindowInLayout> WaylandScreenSource::activeWindow() const
{
    if (!swaySocket_.isEmpty()) {
        // When sway answers but no window has focus, this returns an empty window, so grab reports
        // NoWindow instead of opening the dialog. When sway does not answer, KWin is asked.
        if (const auto tree = swayTree(swaySocket_, CompositorLimit))
            return focusedWindowIn(*tree).value_or(WindowInLayout{});
    }
    return kwinActiveWindow(bus_, CompositorLimit);
}

ScreenPicture WaylandScreenSource::take(Shot shot)
{
    askedAt_ = std::chrono::steady_clock::now();
    if (shot == Shot::WholeScreen && kwinMayServe_) {
        if (std::optional<QImage> workspace = kwinWorkspacePicture(bus_, waits_.machine)) {
            answeredAt_ = std::chrono::steady_clock::now();
            return ScreenPicture(*std::move(workspace));
        }
        kwinMayServe_ = false; // not KDE, or not this program's to use: it stays so for the run
    }
    PortalPicture taken =
        takePortalScreenshot(bus_, shot == Shot::Chosen ? ScreenshotKind::Chosen : ScreenshotKind::WholeScreen, waits_);
    answeredAt_ = taken.answered;
    // A chosen window comes with its shadow around it; the screen has nothing translucent.
    return shot == Shot::Chosen ? ScreenPicture(windowWithoutShadow(taken.picture.toImage()))
                                : std::move(taken.picture);
}

GrabResult WaylandScreenSource::grab(CaptureKind kind, PixelCopy mode)
{
    if (!bus_.isConnected())
        return NoPicture::NoScreen;
    ScreenPicture picture;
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
            // The focus is in layout coordinates, and windowInPicture scales it to the picture's
            // pixels.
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
    // Unfilled is enough here, because copyTo paints every target pixel, either from the picture
    // or white.
    CaptureBitmap target(rect.width(), rect.height(), CaptureBitmap::Unfilled{});
    picture.copyTo(target, rect.left, rect.top, mode);
    return target;
}

} // namespace kel::wayland
