#pragma once
// Pictures with an alpha channel from the portal: a window comes with its shadow as translucent
// pixels around it, which would turn black in a capture.

#include <QImage>

namespace kel::wayland {

// The window itself: the smallest rectangle holding every opaque pixel (the whole picture when
// none is opaque), with any translucent pixel left in it laid on white. Format_RGB32.
QImage windowWithoutShadow(const QImage& picture);

// Every translucent pixel laid on white, as parts outside the screen are. Format_RGB32; a picture
// without alpha is returned as it is.
QImage laidOnWhite(QImage picture);

} // namespace kel::wayland
