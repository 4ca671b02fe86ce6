#pragma once
// The whole workspace straight from KWin (org.kde.KWin.ScreenShot2), as KDE's own screenshot tool
// takes it: raw pixels through a pipe. The portal's KDE back end asks KWin for the same picture
// and then writes and we read a PNG file, which costs seconds. KWin serves only programs that a
// desktop entry names, by full path, with X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2
// (the installed resident has one); anywhere else the portal serves.

#include <QDBusConnection>
#include <QImage>

#include <chrono>
#include <cstddef>
#include <optional>

namespace kel::wayland {

// What KWin said about the picture it writes into the pipe.
struct RawPictureLayout {
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    QImage::Format format = QImage::Format_Invalid;
};

// The layout from KWin's answer (its "type", "width", "height", "stride" and "format"); nullopt
// when it is not a raw 32-bit picture of a sane size.
std::optional<RawPictureLayout> rawPictureLayout(const QVariantMap& answer);

// The workspace at its native resolution with the pointer, in the 32-bit format KWin rendered it
// in (Format_ARGB32_Premultiplied on Plasma 5.27); nullopt when KWin is not running here or does
// not serve this program. Throws std::runtime_error when KWin took the request but the picture
// did not arrive within `limit`.
std::optional<QImage> kwinWorkspacePicture(const QDBusConnection& bus, std::chrono::milliseconds limit);

} // namespace kel::wayland
