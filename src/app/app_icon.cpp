/*
 * Builds the main icon from bundled PNGs at eight sizes.
 */
#include "app_icon.h"

namespace kel::app {

QIcon mainIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/kelpictavo/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace kel::app
