#pragma once
// The focused window as sway tells it over its IPC socket ($SWAYSOCK, the i3 protocol).

#include "capture/ports.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace kel::wayland {

// The focused window's rectangle (borders and title bar included) and the layout's bounding box
// (all outputs), both in the layout's logical coordinates.
struct SwayFocus {
    ScreenRect window;
    ScreenRect layout;
    friend bool operator==(const SwayFocus&, const SwayFocus&) = default;
};

// The focus from a GET_TREE answer; nullopt when no window has focus or the answer is not a tree.
std::optional<SwayFocus> focusedWindowIn(const QByteArray& treeJson);

// The window's rectangle in a picture of the whole layout, width x height pixels. Such a picture
// (grim's, which the portal's wlr back end takes) starts at the layout's top-left corner, which
// may lie left of or above 0,0, and is drawn at the largest output scale.
ScreenRect windowInPicture(const SwayFocus& focus, int width, int height);

// Asks sway at `socketPath` for its tree. Nullopt when sway does not answer within `limit`.
std::optional<QByteArray> swayTree(const QString& socketPath, std::chrono::milliseconds limit);

} // namespace kel::wayland
