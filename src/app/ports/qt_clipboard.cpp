#include "ports/qt_clipboard.h"

#include "ports/capture_image.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kel::app {

void QtClipboard::setImage(const CaptureBitmap& picture)
{
    if (picture.empty())
        return; // nothing to offer; whatever the clipboard holds stays
    // The conversion makes the clipboard's own copy, so the capture may be released afterwards.
    QImage copy = viewOf(picture).convertToFormat(QImage::Format_RGB32);
    QGuiApplication::clipboard()->setImage(copy, QClipboard::Clipboard);
}

} // namespace kel::app
