#pragma once
// What the desktop's own portal back end does beyond the portal's interface: GNOME's asks the
// person before the first screenshot and keeps the answer; KDE's writes into the pictures folder.

#include <QDBusConnection>
#include <QString>

namespace kel::wayland {

enum class PortalBackEnd { Gnome, Kde, Other };

// The back end serving this session (by its name on the bus, else by XDG_CURRENT_DESKTOP).
PortalBackEnd portalBackEnd(const QDBusConnection& bus);

// GNOME's stored answer to "Allow Applications to Take Screenshots?" for programs outside a
// sandbox (the permission store's table "screenshot").
enum class ScreenshotPermission { Allowed, Denied, NotAsked };
ScreenshotPermission gnomeScreenshotPermission(const QDBusConnection& bus);

// The command that allows screenshots again after a refusal was stored.
QString allowGnomeScreenshotsCommand();

// KDE's back end answers "cancelled" when the pictures folder it writes to is missing: made here.
void makeKdePicturesFolder();

} // namespace kel::wayland
