#pragma once
// The keyboard as the X server maps it now: which keycodes carry a key symbol, and which
// modifier bit Num Lock sits on.

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace kel::x11 {

// Key symbol for one of the hot-key table's virtual-key codes; nullopt for any other code.
std::optional<xcb_keysym_t> keysymForVirtualKey(unsigned virtualKey) noexcept;

// X modifier mask for the hot-key modifier flags (ModAlt → Mod1, ModControl → Control).
std::uint16_t modifierMaskFor(unsigned hotKeyModifiers) noexcept;

class KeyboardMap {
public:
    // Reads the key and modifier mappings; an unreadable mapping gives an empty map.
    explicit KeyboardMap(xcb_connection_t* connection);

    // Every keycode that carries the symbol (Print often sits on more than one), without repeats.
    std::vector<xcb_keycode_t> keycodesFor(xcb_keysym_t keysym) const;
    // The modifier bit of Num Lock, or 0 when Num Lock is on no modifier.
    std::uint16_t numLockMask() const noexcept { return numLockMask_; }

private:
    xcb_keycode_t minKeycode_ = 0;
    int keysymsPerKeycode_ = 0;
    std::vector<xcb_keysym_t> keysyms_;
    std::uint16_t numLockMask_ = 0;
};

} // namespace kel::x11
