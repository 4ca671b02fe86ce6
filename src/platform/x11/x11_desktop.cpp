#include "x11_desktop.h"

#include "hotkey_event_filter.h"
#include "null_desktop.h"
#include "qt_x11_connection.h"
#include "x11_key_grabber.h"
#include "x11_screen_source.h"

namespace kel::x11 {

X11Desktop::X11Desktop(HotKeyCallback onHotKey)
{
    const QtX11Connection x11 = qtX11Connection();
    if (x11.connection == nullptr || x11.screen == nullptr) {
        nullGrabber_ = std::make_unique<NoKeyGrabber>();
        nullScreen_ = std::make_unique<NullScreenSource>();
        return;
    }
    grabber_ = std::make_unique<X11KeyGrabber>(x11.connection, x11.screen->root);
    screen_ = std::make_unique<X11ScreenSource>(x11.connection, x11.screen);
    // The shared-memory segment and a capture's pixels are made ready now (their pages on a
    // thread beside the start), so that the first hot key is as quick as the later ones.
    screen_->prepare();
    filter_ = std::make_unique<HotKeyEventFilter>(*grabber_, x11.screen->root, std::move(onHotKey));
}

X11Desktop::~X11Desktop()
{
    // The filter refers to the grabber: it goes first.
    filter_.reset();
    grabber_.reset();
}

KeyGrabber& X11Desktop::keyGrabber() noexcept { return grabber_ ? static_cast<KeyGrabber&>(*grabber_) : *nullGrabber_; }

ScreenSource& X11Desktop::screenSource() noexcept
{
    return screen_ ? static_cast<ScreenSource&>(*screen_) : *nullScreen_;
}

bool X11Desktop::hotKeyInForce(int id) const noexcept { return grabber_ && grabber_->inForce(id); }

HotKeyState X11Desktop::hotKeyState(int id) const noexcept
{
    if (hotKeyInForce(id))
        return HotKeyState::InForce;
    if (grabber_ && grabber_->refused(id))
        return HotKeyState::HeldByAnother;
    return HotKeyState::NotOffered;
}

std::string X11Desktop::whyNot() const
{
    return connected() ? std::string()
                       : std::string("no X11 display to capture (DISPLAY is not set or the server is gone)");
}

} // namespace kel::x11
