#pragma once
// Whether the compositor lets a program set the clipboard without keyboard focus: through a
// data-control interface (wlroots' or the ext one), which wl-copy uses; sway and KWin offer one,
// GNOME's mutter does not.

#include <optional>

namespace kel::wayland {

// Asks the compositor of $WAYLAND_DISPLAY for its interfaces; nullopt when it cannot be reached.
std::optional<bool> compositorOffersDataControl();

} // namespace kel::wayland
