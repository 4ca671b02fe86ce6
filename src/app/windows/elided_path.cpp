#include "windows/elided_path.h"

#include <QFontMetrics>

namespace kel::app {

QString elidedPath(const QString& path, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash); // "/20261215-142301.jpg", the separator included
    const int nameWidth = metrics.horizontalAdvance(name);
    if (slash > 0 && nameWidth < width) {
        QString shortened = metrics.elidedText(path.left(slash), Qt::ElideMiddle, width - nameWidth) + name;
        // Kerning across the joint can add a pixel or two; the plain middle cut is then the answer.
        if (metrics.horizontalAdvance(shortened) <= width)
            return shortened;
    }
    return metrics.elidedText(path, Qt::ElideMiddle, width);
}

} // namespace kel::app
