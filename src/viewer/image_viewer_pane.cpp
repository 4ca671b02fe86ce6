// The picture pane of the viewer: one picture at its own size, and a rectangle dragged over it
// copied to the clipboard.
#include "image_viewer.h"

#include "focus_rect.h"
#include "image_control.h"
#include "picture_file.h"
#include "picture_kind.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QStatusBar>

#include <sys/stat.h>

namespace kel::viewer {

namespace {

// The pane already shows `filename` when the two paths are equal ignoring ASCII case. On a file
// system that tells case apart, two such paths are one picture only if they name the same file.
bool alreadyShown(const QString& shown, const QString& filename)
{
    if (shown.isEmpty() || foldAscii(shown) != foldAscii(filename))
        return false;
    if (shown == filename)
        return true;
    struct stat a {};
    struct stat b {};
    return ::stat(QFile::encodeName(shown).constData(), &a) == 0 && ::stat(QFile::encodeName(filename).constData(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

void TF_ImageViewer::MyShowPicture(const QString& filename)
{
    const std::optional<PictureKind> kind = pictureKindOf(filename);
    if (!kind)
        return;
    if (!QFileInfo(filename).isFile())
        return;
    if (alreadyShown(FShownPath, filename))
        return;
    QImage bitmap = loadPlainBitmap(filename, *kind);  // the old picture stays when this throws
    FShownPath = filename;
    ImageMain->resize(bitmap.size());
    ImageMain->setPicture(std::move(bitmap));
}

void TF_ImageViewer::drawBand()
{
    const QRect r = selectionRect(mp1, mp2);
    DrawFocusRect(ImageMain->picture(), r);
    ImageMain->update(r);
}

void TF_ImageViewer::ImageMainMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers /*shift*/, QPoint at)
{
    if (button != Qt::LeftButton || FShownPath.isEmpty())
        return;
    isMouseDrag = true;
    mp1 = at;
    mp2 = at;
    drawBand();
}

void TF_ImageViewer::ImageMainMouseMove(Qt::KeyboardModifiers /*shift*/, QPoint at)
{
    if (!isMouseDrag)
        return;
    drawBand();
    mp2 = at;
    drawBand();
}

void TF_ImageViewer::ImageMainMouseUp(Qt::MouseButton /*button*/, Qt::KeyboardModifiers /*shift*/, QPoint at)
{
    if (!isMouseDrag)
        return;
    drawBand();  // erased, so the copy never holds it
    mp2 = at;
    const QRect r = selectionRect(mp1, mp2);
    isMouseDrag = false;
    // A rectangle without width or without height has no pixels: nothing to copy.
    if (r.width() == 0 || r.height() == 0)
        return;
    // Pixels beyond the picture come out transparent black.
    QGuiApplication::clipboard()->setImage(ImageMain->picture().copy(r), QClipboard::Clipboard);
    StatusBar1->showMessage(QStringLiteral("クリップボードに保存しました"));
    if (!Timer_StatusClear.isActive())  // a second copy does not extend the first one's two seconds
        Timer_StatusClear.start();
}

void TF_ImageViewer::cancelBand()
{
    if (!isMouseDrag)
        return;
    drawBand();  // erased: the picture is as it was before the press
    isMouseDrag = false;  // the release that follows finds no selection and copies nothing
}

void TF_ImageViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel) || event->key() == Qt::Key_Escape) {
        cancelBand();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_ImageViewer::Timer_StatusClearTimer()
{
    Timer_StatusClear.stop();
    StatusBar1->clearMessage();
}

} // namespace kel::viewer
