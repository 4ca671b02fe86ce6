#pragma once
// The screen through the desktop portal's Screenshot interface.

#include <QDBusConnection>
#include <QImage>

#include <chrono>

namespace kel::wayland {

enum class ScreenshotKind {
    WholeScreen, // no dialog: the whole screen at once
    Chosen,      // the desktop's own dialog lets the user choose (a window, an area)
};

// Asks the portal for a screenshot; the path of the picture file it wrote. Throws
// std::runtime_error when the portal is missing, refuses, is cancelled, or takes longer than
// `limit`.
QString takePortalScreenshot(const QDBusConnection& bus, ScreenshotKind kind, std::chrono::milliseconds limit);

// Reads the portal's picture file at once, in QImage::Format_RGB32 or Format_ARGB32 (blue, green,
// red, X bytes in memory), and removes the file where it is ours in the temporary folder: a
// screenshot must not lie about for others to read. Throws std::runtime_error when it cannot be read.
QImage readPortalPicture(const QString& path);

// True when the portal offers the Screenshot interface (asks the bus; may start the portal).
bool portalOffersScreenshot(const QDBusConnection& bus, std::chrono::milliseconds limit);

} // namespace kel::wayland
