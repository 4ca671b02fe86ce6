#include "wayland/wayland_desktop.h"

#include "wayland/portal_screenshot.h"
#include "wayland/portal_shortcuts.h"
#include "wayland/wayland_screen_source.h"
#include "wayland/wl_copy_clipboard.h"

#include <QDBusConnection>
#include <QString>

namespace kel::wayland {

namespace {

// Keys registered where no program may take keys: the desktop binds the command line instead.
class NoKeyGrabber final : public KeyGrabber {
public:
    void registerHotKey(int, HotKeyBinding) override {}
    void unregisterHotKey(int) override {}
};

} // namespace

WaylandDesktop::WaylandDesktop(HotKeyCallback onHotKey)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    busConnected_ = bus.isConnected();
    screen_ = std::make_unique<WaylandScreenSource>(bus, qEnvironmentVariable("SWAYSOCK"), PortalLimit);
    // Asked once at start: the first call also starts the portal, so the first capture is quicker.
    screenshotOffered_ = busConnected_ && portalOffersScreenshot(bus, PortalLimit);
    if (busConnected_ && PortalShortcuts::offered(bus, PortalLimit))
        shortcuts_ = std::make_unique<PortalShortcuts>(bus, std::move(onHotKey), PortalLimit);
    else
        noGrabber_ = std::make_unique<NoKeyGrabber>();
    if (const QString wlCopy = WlCopyClipboard::find(); !wlCopy.isEmpty())
        clipboard_ = std::make_unique<WlCopyClipboard>(wlCopy);
}

WaylandDesktop::~WaylandDesktop() = default;

KeyGrabber& WaylandDesktop::keyGrabber() noexcept
{
    return shortcuts_ ? static_cast<KeyGrabber&>(*shortcuts_) : *noGrabber_;
}

ScreenSource& WaylandDesktop::screenSource() noexcept
{
    return *screen_;
}

Clipboard* WaylandDesktop::clipboard() noexcept
{
    return clipboard_.get();
}

HotKeyState WaylandDesktop::hotKeyState(int id) const noexcept
{
    if (shortcuts_ && shortcuts_->inForce(id))
        return HotKeyState::InForce;
    return HotKeyState::NotOffered;
}

std::string WaylandDesktop::whyNot() const
{
    if (!busConnected_)
        return "there is no session bus to reach the desktop portal";
    if (!screenshotOffered_)
        return "the desktop portal (xdg-desktop-portal) offers no Screenshot interface in this session";
    return {};
}

} // namespace kel::wayland
