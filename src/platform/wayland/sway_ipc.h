#pragma once
// The focused window as sway tells it over its IPC socket ($SWAYSOCK, the i3 protocol).

#include "wayland/window_layout.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace kel::wayland {

// The focus from a GET_TREE answer; nullopt when no window has focus or the answer is not a tree.
std::optional<WindowInLayout> focusedWindowIn(const QByteArray& treeJson);

// Asks sway at `socketPath` for its tree. Nullopt when sway does not answer within `limit`.
std::optional<QByteArray> swayTree(const QString& socketPath, std::chrono::milliseconds limit);

} // namespace kel::wayland
