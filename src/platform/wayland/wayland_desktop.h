#pragma once
// The program's whole Wayland layer in one object: the screen through the desktop portal, the
// focused window through sway's IPC, hot keys through the portal's GlobalShortcuts where it is
// offered (elsewhere the desktop binds the command line), the clipboard through wl-copy where the
// compositor lets it, else through Qt's once a window of ours has focus.

#include "capture/desktop_session.h"

#include <chrono>
#include <memory>
#include <optional>

namespace kel::wayland {

class PortalShortcuts;
class FocusClipboard;
class WaylandScreenSource;
class WlCopyClipboard;

class WaylandDesktop final : public DesktopSession {
public:
    // Every wait for the portal ends after this long; where a person answers first, after the
    // second (below the command line's 300 s wait for the running copy).
    static constexpr std::chrono::milliseconds PortalLimit{10000};
    static constexpr std::chrono::milliseconds PersonLimit{std::chrono::minutes(4)};
    // A screenshot through KDE's portal takes seconds (it writes and we read a PNG file), and more
    // than 10 on a loaded machine: its wait is longer.
    static constexpr std::chrono::milliseconds ScreenshotLimit{30000};

    // Needs the QGuiApplication. Asks the session bus which portal interfaces are offered.
    explicit WaylandDesktop(HotKeyCallback onHotKey);
    ~WaylandDesktop() override;
    WaylandDesktop(const WaylandDesktop&) = delete;
    WaylandDesktop& operator=(const WaylandDesktop&) = delete;

    KeyGrabber& keyGrabber() noexcept override;
    ScreenGrabber& screenSource() noexcept override;
    Clipboard* clipboard() noexcept override;
    // Asks the portal the first time (the resident asks once its start-up is done).
    bool canCapture() const noexcept override;
    std::string whyNot() const override;
    HotKeyState hotKeyState(int id) const noexcept override;
    std::string hotKeyAdvice(int id) const override;
    void setHotKeyStatesChanged(std::function<void()> changed) override;
    bool hostDrawsTrayMenu() const noexcept override { return true; }

    WaylandScreenSource& waylandScreen() noexcept { return *screen_; }

private:
    std::unique_ptr<WaylandScreenSource> screen_;
    std::unique_ptr<PortalShortcuts> shortcuts_; // null where the portal does not offer them
    std::unique_ptr<KeyGrabber> noGrabber_;
    // At most one of the two; with neither Qt's clipboard serves as it is.
    std::unique_ptr<WlCopyClipboard> wlCopy_;
    std::unique_ptr<FocusClipboard> focusClipboard_;
    bool busConnected_ = false;
    mutable std::optional<bool> screenshotOffered_;
};

} // namespace kel::wayland
