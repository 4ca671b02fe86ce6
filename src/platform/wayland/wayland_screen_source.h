#pragma once
// The screen as the capture request reads it in a Wayland session: one picture per capture, from
// KWin itself where it lets this program, else from the desktop portal, cut to the kind's rectangle.

#include "capture/ports.h"
#include "wayland/portal_screenshot.h"
#include "wayland/window_layout.h"

#include <QDBusConnection>
#include <QString>

#include <chrono>
#include <optional>

namespace kel::wayland {

class WaylandScreenSource final : public ScreenGrabber {
public:
    // `swaySocket`: sway's IPC socket, empty where the compositor is not sway. `waits` bound
    // each wait for the portal.
    WaylandScreenSource(QDBusConnection bus, QString swaySocket, PortalWaits waits);

    // Desktop: the whole screen. Window: under sway and KWin the active window's rectangle cut
    // from a picture of the whole screen (at the picture's full resolution); elsewhere the
    // desktop's own dialog chooses. A failure of the
    // portal throws std::runtime_error.
    GrabResult grab(CaptureKind kind, PixelCopy mode) override;

    // When the portal's last answer came, and when its picture had been read (for measurements).
    std::chrono::steady_clock::time_point answeredAt() const noexcept { return answeredAt_; }
    std::chrono::steady_clock::time_point askedAt() const noexcept { return askedAt_; }

private:
    // The active window as the compositor tells it (sway's IPC, KWin's scripting); nullopt where
    // it cannot, and the desktop's own dialog must choose.
    std::optional<WindowInLayout> activeWindow() const;
    enum class Shot { WholeScreen, Chosen };
    ScreenPicture take(Shot shot);

    QDBusConnection bus_;
    QString swaySocket_;
    PortalWaits waits_;
    std::chrono::steady_clock::time_point askedAt_;
    std::chrono::steady_clock::time_point answeredAt_;
    bool kwinMayServe_ = true; // the whole screen straight from KWin, until it says no
};

} // namespace kel::wayland
