#pragma once
// One global hot key as the key-grab layer takes it: modifier flags and a virtual-key code.

#include <cstdint>

namespace kel {

inline constexpr unsigned ModAlt = 1;
inline constexpr unsigned ModControl = 2;
inline constexpr unsigned ModShift = 4;

inline constexpr int DesktopHotKeyId = 101;
inline constexpr int WindowHotKeyId = 102;
inline constexpr int RegionHotKeyId = 104;

struct HotKeyBinding {
    unsigned modifiers = 0; // ModAlt | ModControl | ModShift
    unsigned key = 0;       // virtual-key code: 0x2C Print, 0x30/0x31 digits, 0x09 Tab, 0x08 BackSpace
    friend bool operator==(const HotKeyBinding&, const HotKeyBinding&) = default;
};

// Registers global hot keys with the desktop. Failures are not reported: a key the desktop
// refuses is simply not in force, and unregistering an unknown id does nothing.
class KeyGrabber {
public:
    virtual ~KeyGrabber() = default;
    virtual void registerHotKey(int id, HotKeyBinding binding) = 0;
    virtual void unregisterHotKey(int id) = 0;
};

// Takes no keys: where no program may take them, or there is no desktop to take them from.
class NoKeyGrabber final : public KeyGrabber {
public:
    void registerHotKey(int /*id*/, HotKeyBinding /*binding*/) override {}
    void unregisterHotKey(int /*id*/) override {}
};

} // namespace kel
