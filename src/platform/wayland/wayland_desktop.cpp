#include "wayland/wayland_desktop.h"

#include "wayland/data_control.h"
#include "wayland/focus_clipboard.h"
#include "wayland/portal_screenshot.h"
#include "wayland/portal_shortcuts.h"
#include "wayland/wayland_screen_source.h"
#include "wayland/wl_copy_clipboard.h"

#include <QDBusConnection>
#include <QString>
#include <QThread>

namespace kel::wayland {

WaylandDesktop::WaylandDesktop(HotKeyCallback onHotKey)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    busConnected_ = bus.isConnected();
    screen_ = std::make_unique<WaylandScreenSource>(bus, qEnvironmentVariable("SWAYSOCK"),
                                                    PortalWaits{ScreenshotLimit, PersonLimit});
    // The first question starts the portal, so that the first capture does not wait for it.
    if (busConnected_ && PortalShortcuts::offered(bus, PortalLimit))
        shortcuts_ = std::make_unique<PortalShortcuts>(bus, std::move(onHotKey),
                                                       PortalShortcuts::Waits{PortalLimit, PersonLimit});
    else // no program may take keys: the desktop binds the command line instead
        noGrabber_ = std::make_unique<NoKeyGrabber>();
    // wl-copy needs the compositor's data control; without it (GNOME) only a focused client may
    // set the clipboard, and the preview is the window of ours that gets focus.
    if (compositorOffersDataControl() == false)
        focusClipboard_ = std::make_unique<FocusClipboard>();
    else if (const QString wlCopy = WlCopyClipboard::find(); !wlCopy.isEmpty())
        wlCopy_ = std::make_unique<WlCopyClipboard>(wlCopy);
}

WaylandDesktop::~WaylandDesktop() = default;

KeyGrabber& WaylandDesktop::keyGrabber() noexcept
{
    return shortcuts_ ? static_cast<KeyGrabber&>(*shortcuts_) : *noGrabber_;
}

ScreenGrabber& WaylandDesktop::screenSource() noexcept { return *screen_; }

Clipboard* WaylandDesktop::clipboard() noexcept
{
    if (focusClipboard_)
        return focusClipboard_.get();
    return wlCopy_.get();
}

bool WaylandDesktop::canCapture() const noexcept
{
    if (!screenshotOffered_) {
        // A portal still starting its back ends may not offer the interface yet: asked again
        // a little later before the answer counts.
        bool offered = false;
        for (int attempt = 0; busConnected_ && !offered && attempt < 3; ++attempt) {
            if (attempt > 0)
                QThread::msleep(300);
            offered = portalOffersScreenshot(QDBusConnection::sessionBus(), PortalLimit);
        }
        screenshotOffered_ = offered;
    }
    return *screenshotOffered_;
}

HotKeyState WaylandDesktop::hotKeyState(int id) const noexcept
{
    return shortcuts_ ? shortcuts_->state(id) : HotKeyState::NotOffered;
}

std::string WaylandDesktop::hotKeyAdvice(int id) const
{
    return shortcuts_ ? shortcuts_->advice(id).toStdString() : std::string();
}

void WaylandDesktop::setHotKeyStatesChanged(std::function<void()> changed)
{
    if (shortcuts_)
        shortcuts_->setOnStatesChanged(std::move(changed));
}

std::string WaylandDesktop::whyNot() const
{
    if (!busConnected_)
        return "there is no session bus to reach the desktop portal";
    if (!canCapture())
        return "the desktop portal (xdg-desktop-portal) offers no Screenshot interface in this session";
    return {};
}

} // namespace kel::wayland
