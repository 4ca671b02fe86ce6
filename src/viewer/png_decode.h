#pragma once
// PNG pictures decoded with libpng directly. Qt's reader leaves libpng's errors to libpng, which
// prints them on stderr, also for a decode whose input was cut off because nobody wants the
// picture any more; here a cancelled decode stops between rows and says nothing.

#include <QByteArray>
#include <QImage>

#include <stop_token>

namespace kel::viewer {

// The PNG in `data` in 32-bit pixels, as Qt's reader and a conversion would give them:
// Format_ARGB32 where the file has transparency (an alpha channel or a transparent colour),
// Format_RGB32 otherwise; 16-bit samples are rounded to 8 bits, gamma is left as stored. Throws
// PictureError when it cannot be decoded, DecodeCancelled once `stop` is asked to stop.
QImage decodePng(const QByteArray& data, const std::stop_token& stop);

} // namespace kel::viewer
