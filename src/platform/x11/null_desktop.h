#pragma once
// Stand-ins for a session without X11: nothing is grabbed and the screen cannot be read.

#include "capture/ports.h"
#include "hotkeys/hotkey_binding.h"

namespace kel::x11 {

class NullKeyGrabber final : public KeyGrabber {
public:
    void registerHotKey(int, HotKeyBinding) override {}
    void unregisterHotKey(int) override {}
};

class NullScreenSource final : public ScreenSource {
public:
    bool available() override { return false; }
    ScreenRect desktopRect() override { return {}; }
    ScreenRect activeWindowRect() override { return {}; }
    void copyTo(CaptureBitmap&, int, int, PixelCopy) override {}
};

} // namespace kel::x11
