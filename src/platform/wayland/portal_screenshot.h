#pragma once
// The screen through the desktop portal's Screenshot interface.

#include "wayland/screen_picture.h"

#include <QDBusConnection>
#include <QString>
#include <QVariantMap>

#include <chrono>

namespace kel::wayland {

enum class ScreenshotKind {
    WholeScreen, // no dialog: the whole screen at once
    Chosen,      // the desktop's own dialog lets the user choose (a window, an area)
};

struct PortalWaits {
    std::chrono::milliseconds machine; // the portal alone answers
    std::chrono::milliseconds person;  // a person answers first: a question, a window picker
};

// The picture of one Screenshot request, read and with the portal's file removed.
struct PortalPicture {
    ScreenPicture picture;
    std::chrono::steady_clock::time_point answered; // when the portal's answer came
};

// Asks the portal for a screenshot and reads the picture. Where the desktop asks the person first
// (GNOME's "Allow Applications to Take Screenshots?", the window picker) it waits `waits.person`.
// Throws std::runtime_error when the portal is missing, refuses (saying how to allow it again
// where the desktop keeps the refusal), fails, or does not answer in time.
PortalPicture takePortalScreenshot(const QDBusConnection& bus, ScreenshotKind kind, PortalWaits waits);

// The picture file that a Screenshot answer's results name: "uri", a file URL of this machine
// (no other host) with an absolute path. Throws std::runtime_error when they name none.
QString screenshotFileOf(const QVariantMap& results);

// Reads the portal's picture file at once and removes it (see removePortalFile); its pixels are
// decoded as the capture takes them. Throws std::runtime_error when it cannot be read or is no
// picture.
ScreenPicture readPortalPicture(const QString& path, std::chrono::system_clock::time_point askedAt);

// Removes the file a portal wrote for a request made at `askedAt`, wherever the desktop put it
// (/tmp/out.png, ~/Screenshot-N.png, ~/Pictures/Screenshot_*.png): only a regular file of this
// user, with no other name, written since the request. Anything else is left alone.
bool removePortalFile(const QString& path, std::chrono::system_clock::time_point askedAt);

// True when the portal offers the Screenshot interface (asks the bus; may start the portal).
bool portalOffersScreenshot(const QDBusConnection& bus, std::chrono::milliseconds limit);

} // namespace kel::wayland
