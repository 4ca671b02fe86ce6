#pragma once
// The desktop session where the program can capture nothing: no platform it knows, or one turned
// off on purpose. It takes no keys, grabs no picture, and says why.

#include "capture/desktop_session.h"

#include <string>
#include <utility>

namespace kel {

class NullDesktop final : public DesktopSession {
public:
    // `why`: one sentence without a full stop, as whyNot() gives it.
    explicit NullDesktop(std::string why) : why_(std::move(why)) {}

    KeyGrabber& keyGrabber() noexcept override { return grabber_; }
    ScreenGrabber& screenSource() noexcept override { return screen_; }
    bool canCapture() const noexcept override { return false; }
    std::string whyNot() const override { return why_; }
    HotKeyState hotKeyState(int) const noexcept override { return HotKeyState::NotOffered; }

private:
    class NoScreen final : public ScreenGrabber {
    public:
        GrabResult grab(CaptureKind, PixelCopy) override { return NoPicture::NoScreen; }
    };

    std::string why_;
    NoKeyGrabber grabber_;
    NoScreen screen_;
};

} // namespace kel
