#include "ports/qt_clipboard.h"

#include "ports/capture_image.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kel::app {

void QtClipboard::setImage(const CaptureBitmap& picture)
{
    if (picture.empty())
        return; // nothing to offer; whatever the clipboard holds stays
    // The clipboard's own copy, so that the capture may be released afterwards: a plain one in
    // the capture's own layout. Qt converts only what a program pasting it asks for, a row at a time.
    QGuiApplication::clipboard()->setImage(viewOf(picture).copy(), QClipboard::Clipboard);
}

} // namespace kel::app
