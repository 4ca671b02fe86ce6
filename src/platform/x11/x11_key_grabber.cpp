/*
 * Turns hot key bindings into passive key grabs on the root window and maps key presses back to
 * their ids. Each binding becomes one Registration that records its keycodes, its modifiers
 * without lock bits, the lock bits, and the grabs the server granted. registrations_ and refused_
 * hold every id's current outcome, and unregisterHotKey clears both. hotKeyFor reads only
 * registrations_.
 */
#include "x11_key_grabber.h"

#include "keyboard_map.h"
#include "xcb_reply.h"

#include <algorithm>

namespace kel::x11 {

namespace {

// Modifier bits that take part in a key press's match; pointer buttons and the XKB group do not.
constexpr std::uint16_t KeyModifierBits = 0xFF;

// Each set bit doubles the list. For example, lockMask 0x12 gives {0}, then {0, 0x02}, then {0,
// 0x02, 0x10, 0x12}. A lockMask of 0 leaves just {0}, which is one grab with the bare modifiers.
// The bit != 0 test ends the loop once the shift runs past 16 bits.
std::vector<std::uint16_t> lockVariants(std::uint16_t lockMask)
{
    // Every subset of the lock bits: {0}, {Lock}, {NumLock}, {Lock|NumLock}.
    std::vector<std::uint16_t> variants{0};
    for (std::uint16_t bit = 1; bit != 0 && bit <= lockMask; bit = static_cast<std::uint16_t>(bit << 1)) {
        if ((lockMask & bit) == 0)
            continue;
        // The size is taken before the pass so that the entries added in this pass are not
        // extended again by the same bit.
        const std::size_t count = variants.size();
        for (std::size_t i = 0; i < count; ++i)
            variants.push_back(static_cast<std::uint16_t>(variants[i] | bit));
    }
    return variants;
}

} // namespace

X11KeyGrabber::X11KeyGrabber(xcb_connection_t* connection, xcb_window_t root) : connection_(connection), root_(root) {}

X11KeyGrabber::~X11KeyGrabber()
{
    for (const Registration& registration : registrations_)
        ungrab(registration.grabs);
    xcb_flush(connection_);
}

void X11KeyGrabber::registerHotKey(int id, HotKeyBinding binding)
{
    // Clearing first means a failed re-registration leaves the id with no old grabs and no stale
    // in-force entry.
    unregisterHotKey(id);
    const std::optional<xcb_keysym_t> keysym = keysymForVirtualKey(binding.key);
    // A key without a keysym returns with nothing held, and the id is not marked as refused
    // either.
    if (!keysym)
        return;

    const KeyboardMap keyboard(connection_);
    Registration registration{id,
                              keyboard.keycodesFor(*keysym),
                              modifierMaskFor(binding.modifiers),
                              static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | keyboard.numLockMask()),
                              {}};
    // No keycode produces this keysym in the current keymap, so the id ends unregistered and not
    // refused.
    if (registration.keycodes.empty())
        return;

    // Send every grab first and collect the answers afterwards: one round trip, not one per variant.
    struct Pending {
        Grab grab;
        xcb_void_cookie_t cookie;
    };
    std::vector<Pending> pending;
    for (const xcb_keycode_t keycode : registration.keycodes) {
        for (const std::uint16_t locks : lockVariants(registration.lockMask)) {
            const auto modifiers = static_cast<std::uint16_t>(registration.modifiers | locks);
            pending.push_back({{keycode, modifiers},
                               xcb_grab_key_checked(connection_, 1, root_, modifiers, keycode, XCB_GRAB_MODE_ASYNC,
                                                    XCB_GRAB_MODE_ASYNC)});
        }
    }
    bool refused = false;
    for (const Pending& request : pending) {
        // Only granted grabs are kept, so that a refusal releases exactly those and leaves alone
        // any grab another client holds.
        XcbReply<xcb_generic_error_t> error(xcb_request_check(connection_, request.cookie));
        if (error)
            refused = true;
        else
            registration.grabs.push_back(request.grab);
    }
    if (refused) {
        // The flush sends the ungrabs now, because nothing else on this path flushes the
        // connection.
        ungrab(registration.grabs);
        xcb_flush(connection_);
        refused_.push_back(id);
        return;
    }
    registrations_.push_back(std::move(registration));
}

void X11KeyGrabber::unregisterHotKey(int id)
{
    std::erase(refused_, id);
    const auto found = std::ranges::find(registrations_, id, &Registration::id);
    if (found == registrations_.end())
        return;
    ungrab(found->grabs);
    xcb_flush(connection_);
    registrations_.erase(found);
}

std::optional<int> X11KeyGrabber::hotKeyFor(xcb_keycode_t keycode, std::uint16_t state) const noexcept
{
    for (const Registration& registration : registrations_) {
        // For example, state 0x2014 with lockMask 0x12 gives 0x2014 & 0xFF = 0x14, then 0x14
        // without 0x12 = 0x04, which matches a registration whose modifiers are 0x04.
        // Registrations are tried in order, and the first match wins.
        const auto modifiers = static_cast<std::uint16_t>(state & KeyModifierBits & ~registration.lockMask);
        if (modifiers == registration.modifiers &&
            std::ranges::find(registration.keycodes, keycode) != registration.keycodes.end())
            return registration.id;
    }
    return std::nullopt;
}

bool X11KeyGrabber::inForce(int id) const noexcept
{
    return std::ranges::find(registrations_, id, &Registration::id) != registrations_.end();
}

bool X11KeyGrabber::refused(int id) const noexcept { return std::ranges::find(refused_, id) != refused_.end(); }

void X11KeyGrabber::ungrab(const std::vector<Grab>& grabs) noexcept
{
    // The ungrabs are only queued here; each caller flushes afterwards.
    for (const Grab& grab : grabs)
        xcb_ungrab_key(connection_, grab.keycode, root_, grab.modifiers);
}

} // namespace kel::x11
