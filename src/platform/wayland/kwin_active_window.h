#pragma once
// The active window as KWin (KDE Plasma 5.27) tells it: a short script loaded into KWin over
// D-Bus calls back with the window's frame and the desktop's bounding box.

#include "wayland/window_layout.h"

#include <QDBusConnection>
#include <QString>

#include <chrono>
#include <optional>

namespace kel::wayland {

// The active window's frame (title bar and borders included, its shadow not) and the desktop's
// bounding box, in KWin's logical coordinates; an empty window when none is active. Nullopt when
// KWin is not on the bus, refuses the script, or does not answer within `limit`.
std::optional<WindowInLayout> kwinActiveWindow(const QDBusConnection& bus, std::chrono::milliseconds limit);

// The script that reports the active window: it calls `method` of `interface` at `path` of
// `service` with `token`, the frame's x, y, width, height and the desktop's x, y, width, height.
QString activeWindowScript(const QString& service, const QString& path, const QString& interface, const QString& method,
                           const QString& token);

// The rectangles from the script's call (numbers as KWin sends them: integers or doubles);
// nullopt when the call does not carry `token` and eight numbers.
std::optional<WindowInLayout> activeWindowFromReport(const QVariantList& arguments, const QString& token);

} // namespace kel::wayland
