#pragma once
// Global hot keys as passive key grabs on the X root window.

#include "hotkeys/hotkey_binding.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace kel::x11 {

class X11KeyGrabber final : public KeyGrabber {
public:
    X11KeyGrabber(xcb_connection_t* connection, xcb_window_t root);
    ~X11KeyGrabber() override;
    X11KeyGrabber(const X11KeyGrabber&) = delete;
    X11KeyGrabber& operator=(const X11KeyGrabber&) = delete;

    // Grabs every keycode of the binding's key with its modifiers, once for each state of the
    // Caps Lock and Num Lock lights. All or nothing: if the server refuses any variant (another
    // client holds it), the ones already taken are released and the id is not in force.
    // Registering an id that is in force replaces its earlier binding.
    void registerHotKey(int id, HotKeyBinding binding) override;
    // Releases exactly the grabs that registerHotKey took for the id.
    void unregisterHotKey(int id) override;

    // The id whose grab a key press on the root belongs to; the lock modifiers are ignored.
    std::optional<int> hotKeyFor(xcb_keycode_t keycode, std::uint16_t state) const noexcept;
    bool inForce(int id) const noexcept;
    // The server refused the id's last registration: another client holds one of its grabs.
    bool refused(int id) const noexcept;

private:
    struct Grab {
        xcb_keycode_t keycode;
        std::uint16_t modifiers;
    };
    struct Registration {
        int id;
        std::vector<xcb_keycode_t> keycodes;
        std::uint16_t modifiers; // without lock bits
        std::uint16_t lockMask;  // Caps Lock and Num Lock bits as mapped when grabbed
        std::vector<Grab> grabs; // exactly what the server granted
    };

    void ungrab(const std::vector<Grab>& grabs) noexcept;

    xcb_connection_t* connection_;
    xcb_window_t root_;
    std::vector<Registration> registrations_;
    std::vector<int> refused_;
};

} // namespace kel::x11
