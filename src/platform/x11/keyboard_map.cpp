/*
 * Translates the hot-key table into X terms: a fixed map from virtual-key codes to key symbols, a
 * map from modifier flags to X modifier bits, and a KeyboardMap snapshot of the server's keycode
 * table that finds the keycodes carrying a symbol and the modifier bit Num Lock sits on. The
 * snapshot is taken once in the constructor, so a later change to the keyboard mapping is not
 * seen.
 */
#include "keyboard_map.h"

#include "hotkeys/hotkey_binding.h"
#include "xcb_reply.h"

#include <algorithm>

namespace kel::x11 {

namespace {

constexpr xcb_keysym_t XkPrint = 0xff61;
constexpr xcb_keysym_t XkTab = 0xff09;
constexpr xcb_keysym_t XkBackSpace = 0xff08;
constexpr xcb_keysym_t XkNumLock = 0xff7f;

} // namespace

std::optional<xcb_keysym_t> keysymForVirtualKey(unsigned virtualKey) noexcept
{
    switch (virtualKey) {
    case 0x2C: return XkPrint;
    case 0x30: return 0x30; // the main keyboard's digits; the keypad's are other symbols (KP_0…)
    case 0x31: return 0x31;
    case 0x09: return XkTab;
    case 0x08: return XkBackSpace;
    default: return std::nullopt;
    }
}

std::uint16_t modifierMaskFor(unsigned hotKeyModifiers) noexcept
{
    std::uint16_t mask = 0;
    if (hotKeyModifiers & ModAlt)
        mask |= XCB_MOD_MASK_1;
    if (hotKeyModifiers & ModControl)
        mask |= XCB_MOD_MASK_CONTROL;
    if (hotKeyModifiers & ModShift)
        mask |= XCB_MOD_MASK_SHIFT;
    return mask;
}

KeyboardMap::KeyboardMap(xcb_connection_t* connection)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    minKeycode_ = setup->min_keycode;
    // Keycodes run from min to max inclusive; for example 8 to 255 gives 248 keycodes, which still
    // fits the request's 8-bit count.
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    auto keyboardCookie = xcb_get_keyboard_mapping(connection, minKeycode_, count);
    auto modifierCookie = xcb_get_modifier_mapping(connection);

    XcbReply<xcb_get_keyboard_mapping_reply_t> keyboard(
        xcb_get_keyboard_mapping_reply(connection, keyboardCookie, nullptr));
    if (keyboard) {
        keysymsPerKeycode_ = keyboard->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(keyboard.get());
        // The reply is a flat table with keysymsPerKeycode_ symbols for each keycode, starting at
        // minKeycode_.
        keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(keyboard.get()));
    }

    XcbReply<xcb_get_modifier_mapping_reply_t> modifiers(
        xcb_get_modifier_mapping_reply(connection, modifierCookie, nullptr));
    if (modifiers) {
        // Looked up only here, after keysyms_ is filled, because keycodesFor reads it.
        const std::vector<xcb_keycode_t> numLockCodes = keycodesFor(XkNumLock);
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
        const int perModifier = modifiers->keycodes_per_modifier;
        // Eight modifiers (Shift, Lock, Control, Mod1 to Mod5), each with keycodes_per_modifier
        // slots; the first one holding a Num Lock keycode sets the mask and ends both loops.
        for (int modifier = 0; modifier < 8 && numLockMask_ == 0; ++modifier) {
            for (int i = 0; i < perModifier; ++i) {
                const xcb_keycode_t code = codes[modifier * perModifier + i];
                // Unused slots hold keycode 0.
                if (code != 0 && std::ranges::find(numLockCodes, code) != numLockCodes.end()) {
                    // For example, Num Lock in the fifth modifier (index 4, Mod2) gives 1 << 4 =
                    // 0x10.
                    numLockMask_ = static_cast<std::uint16_t>(1u << modifier);
                    break;
                }
            }
        }
    }
}

std::vector<xcb_keycode_t> KeyboardMap::keycodesFor(xcb_keysym_t keysym) const
{
    std::vector<xcb_keycode_t> result;
    if (keysymsPerKeycode_ <= 0 || keysym == 0)
        return result;
    const std::size_t perKeycode = static_cast<std::size_t>(keysymsPerKeycode_);
    for (std::size_t index = 0; index < keysyms_.size(); ++index) {
        if (keysyms_[index] != keysym)
            continue;
        // The index divided by the row width gives the row: with 2 symbols per keycode and a
        // minimum keycode of 8, index 5 lies in row 2, keycode 10.
        const auto code = static_cast<xcb_keycode_t>(minKeycode_ + index / perKeycode);
        // Indices ascend, so the codes found never decrease and a repeat within one row is always
        // adjacent; comparing with the last code is enough.
        if (result.empty() || result.back() != code)
            result.push_back(code);
    }
    return result;
}

} // namespace kel::x11
