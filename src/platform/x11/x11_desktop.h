#pragma once
// The program's whole X11 layer in one object: global hot keys and the screen, on Qt's own X
// connection. Under a platform without X11 (offscreen, Wayland-only) it holds do-nothing
// stand-ins: no key is ever pressed and the screen is not available.

#include "capture/desktop_session.h"

#include <memory>

namespace kel::x11 {

class X11KeyGrabber;
class X11ScreenSource;
class HotKeyEventFilter;

class X11Desktop final : public DesktopSession {
public:
    // Needs the QGuiApplication to exist. `onHotKey` gets DesktopHotKeyId or WindowHotKeyId; it
    // is called from the event loop (never inside Qt's X event handling) and may pump events.
    explicit X11Desktop(HotKeyCallback onHotKey);
    // Releases every key grab.
    ~X11Desktop() override;
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    bool connected() const noexcept { return screen_ != nullptr; }
    KeyGrabber& keyGrabber() noexcept override;
    ScreenSource& screenSource() noexcept override;
    bool canCapture() const noexcept override { return connected(); }
    std::string whyNot() const override;
    HotKeyState hotKeyState(int id) const noexcept override;
    // True when the binding registered under `id` is in force (the server granted every grab).
    bool hotKeyInForce(int id) const noexcept;

private:
    std::unique_ptr<X11KeyGrabber> grabber_;
    std::unique_ptr<X11ScreenSource> screen_;
    std::unique_ptr<HotKeyEventFilter> filter_;
    std::unique_ptr<KeyGrabber> nullGrabber_;
    std::unique_ptr<ScreenSource> nullScreen_;
};

} // namespace kel::x11
