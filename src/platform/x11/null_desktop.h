#pragma once
// Stand-in for a session without X11: the screen cannot be read (and kel::NoKeyGrabber takes no keys).

#include "capture/ports.h"
#include "hotkeys/hotkey_binding.h"

namespace kel::x11 {

class NullScreenSource final : public ScreenSource {
public:
    bool available() override { return false; }
    ScreenRect desktopRect() override { return {}; }
    ScreenRect activeWindowRect() override { return {}; }
    void copyTo(CaptureBitmap&, int, int, PixelCopy) override {}
};

} // namespace kel::x11
