#pragma once
// The screen as the capture request reads it in a Wayland session: one picture from the desktop
// portal per capture, taken when the request asks for its rectangle and released after the copy.

#include "capture/ports.h"
#include "wayland/portal_screenshot.h"

#include <QDBusConnection>
#include <QImage>
#include <QString>

#include <chrono>

namespace kel::wayland {

class WaylandScreenSource final : public ScreenSource {
public:
    // `swaySocket`: sway's IPC socket, empty where the compositor is not sway. `waits` bound
    // each wait for the portal.
    WaylandScreenSource(QDBusConnection bus, QString swaySocket, PortalWaits waits);

    bool available() override;
    // Takes the whole screen; a failure of the portal throws std::runtime_error.
    ScreenRect desktopRect() override;
    // Under sway the focused window's rectangle on a picture of the whole screen; elsewhere the
    // desktop's own dialog chooses, and the rectangle is that picture's.
    ScreenRect activeWindowRect() override;
    void copyTo(CaptureBitmap& target, int sourceX, int sourceY, PixelCopy mode) override;

    // When the portal's last answer came, and when its picture had been read (for measurements).
    std::chrono::steady_clock::time_point answeredAt() const noexcept { return answeredAt_; }
    std::chrono::steady_clock::time_point askedAt() const noexcept { return askedAt_; }

private:
    enum class Shot { WholeScreen, Chosen };
    ScreenRect take(Shot shot);

    QDBusConnection bus_;
    QString swaySocket_;
    PortalWaits waits_;
    QImage picture_; // the picture of the capture in progress
    std::chrono::steady_clock::time_point askedAt_;
    std::chrono::steady_clock::time_point answeredAt_;
};

} // namespace kel::wayland
