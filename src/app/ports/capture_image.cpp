#include "ports/capture_image.h"

namespace kel::app {

QImage viewOf(const CaptureBitmap& picture)
{
    if (picture.empty())
        return {};
    // QImage's const-data constructor never writes to the buffer and detaches on any change.
    return QImage(picture.bytes().data(), picture.width(), picture.height(), static_cast<qsizetype>(picture.stride()),
                  QImage::Format_BGR888);
}

} // namespace kel::app
