// The picture pane of the viewer: one picture at its own size, and a rectangle dragged over it
// copied to the clipboard.
#include "image_viewer.h"

#include "busy_pointer.h"
#include "decode_threads.h"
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

#include <utility>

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
    return ::stat(QFile::encodeName(shown).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(filename).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

bool TF_ImageViewer::wantsShowing(const QString& filename) const
{
    const std::optional<PictureKind> kind = pictureKindOf(filename);
    return kind && QFileInfo(filename).isFile() && !alreadyShown(FShownPath, filename);
}

void TF_ImageViewer::showInPane(const QString& filename, QImage bitmap)
{
    FShownPath = filename;
    ImageMain->resize(bitmap.size());
    ImageMain->setPicture(std::move(bitmap));
}

void TF_ImageViewer::MyShowPicture(const QString& filename)
{
    if (!wantsShowing(filename))
        return;
    // Shown now: a click's picture still decoding, or held back by a selection, is dropped.
    dropPaneDecode();
    QImage bitmap = loadPlainBitmap(filename, *pictureKindOf(filename)); // the old picture stays when this throws
    showInPane(filename, std::move(bitmap));
}

void TF_ImageViewer::showInBackground(const QString& filename)
{
    if (pictureLoading() && alreadyShown(FLoadingPath, filename))
        return; // already on its way
    // What an earlier click still decodes, or has decoded and a selection holds back, is dropped.
    std::unique_ptr<BusyPointer> busy = std::move(FShowBusy); // kept on when the next decode follows
    dropPaneDecode();
    if (!wantsShowing(filename))
        return;
    const std::uint64_t request = FShowRequest;
    FLoadingPath = filename;
    FShowBusy = busy ? std::move(busy) : std::make_unique<BusyPointer>();
    const PictureKind kind = *pictureKindOf(filename);
    // `this` outlives the work: the window's end waits for its thread.
    FShowThread->start([this, request, filename, kind, cancel = FShowCancel.get_token()] {
        PaneDecode done{request, filename, {}, {}};
        try {
            done.bitmap = loadPlainBitmap(filename, kind, cancel);
        } catch (const std::exception& e) {
            done.failure = QString::fromUtf8(e.what());
        }
        {
            const std::lock_guard lock(FPaneDecodeMutex);
            FPaneDecode = std::move(done); // one still untaken was superseded by this one
        }
        QMetaObject::invokeMethod(this, "takePaneDecode", Qt::QueuedConnection);
    });
}

void TF_ImageViewer::takePaneDecode()
{
    std::optional<PaneDecode> done;
    {
        const std::lock_guard lock(FPaneDecodeMutex);
        done.swap(FPaneDecode);
    }
    if (done)
        decodeFinished(done->request, done->filename, std::move(done->bitmap), done->failure);
}

void TF_ImageViewer::decodeFinished(std::uint64_t request, const QString& filename, QImage bitmap,
                                    const QString& failure)
{
    if (request != FShowRequest)
        return; // superseded by a later click
    FLoadingPath.clear();
    FAfterSelection = [this, filename, bitmap = std::move(bitmap), failure]() mutable {
        FShowBusy.reset();
        if (failure.isEmpty())
            showInPane(filename, std::move(bitmap));
        else
            FErrorReport(failure); // nothing is lost: the pane keeps the picture it showed
        emit pictureShown();
    };
    // The band is drawn into the shown picture and the copy comes from it: a selection in progress
    // finishes on the picture it began on.
    if (!isMouseDrag)
        runAfterSelection();
}

// Whatever a click still decodes, or has decoded and a selection holds back, is given up; its
// result, should it still come, belongs to an older request and is ignored.
void TF_ImageViewer::dropPaneDecode()
{
    ++FShowRequest;
    FShowCancel.request_stop();
    FShowCancel = std::stop_source();
    FShowThread->clear();
    FLoadingPath.clear();
    FAfterSelection = nullptr;
    FShowBusy.reset();
}

void TF_ImageViewer::runAfterSelection()
{
    if (auto after = std::exchange(FAfterSelection, nullptr))
        after();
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
    drawBand(); // erased, so the copy never holds it
    mp2 = at;
    const QRect r = selectionRect(mp1, mp2);
    isMouseDrag = false;
    // A rectangle without width or without height has no pixels: nothing to copy.
    if (r.width() == 0 || r.height() == 0) {
        runAfterSelection();
        return;
    }
    // Pixels beyond the picture come out transparent black.
    QGuiApplication::clipboard()->setImage(ImageMain->picture().copy(r), QClipboard::Clipboard);
    StatusBar1->showMessage(QStringLiteral("クリップボードに保存しました"));
    if (!Timer_StatusClear.isActive()) // a second copy does not extend the first one's two seconds
        Timer_StatusClear.start();
    runAfterSelection();
}

void TF_ImageViewer::cancelBand()
{
    if (!isMouseDrag)
        return;
    drawBand();          // erased: the picture is as it was before the press
    isMouseDrag = false; // the release that follows finds no selection and copies nothing
    runAfterSelection();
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
