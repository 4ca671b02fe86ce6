#include "drag_panel_image.h"

#include "dropfiles/format_etc.h"

#include <QDrag>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

namespace kel::viewer {

namespace {

using namespace kel::dnd;

// Watches the input that the window system's drag loop receives and answers it as the drop source:
// a right button cancels, Escape cancels, the release of the left button drops.
class DragLoopWatcher final : public QObject {
public:
    explicit DragLoopWatcher(DragGesture& gesture) : FGesture(gesture) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                FGesture.QueryContinueDrag(
                    true, dragKeyState(QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers()));
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const HResult answer =
                FGesture.QueryContinueDrag(false, dragKeyState(mouse->buttons(), mouse->modifiers()));
            if (answer == DRAGDROP_S_CANCEL) {
                QDrag::cancel();
                return true;
            }
            break;
        }
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    DragGesture& FGesture;
};

} // namespace

std::uint32_t dragKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) noexcept
{
    std::uint32_t state = 0;
    if (buttons & Qt::LeftButton)
        state |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        state |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        state |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        state |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        state |= MK_CONTROL;
    return state;
}

TDDImage::TDDImage(QWidget* parent) : TImage(parent) {}

TDDImage::~TDDImage() = default;

void TDDImage::setOnBeforeDrop(TOnBeforeDropEvent handler)
{
    if (handler)
        FGesture.SetBeforeDrop([this, handler = std::move(handler)] { handler(this, FFileName); });
    else
        FGesture.SetBeforeDrop({});
}

void TDDImage::mousePressEvent(QMouseEvent* event)
{
    TImage::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    FGesture.MouseDown({at.x(), at.y()});
}

void TDDImage::mouseMoveEvent(QMouseEvent* event)
{
    TImage::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    if (FGesture.MouseMove({at.x(), at.y()}, !FFileName.isEmpty()))
        startDrag(event->buttons(), event->modifiers());
}

void TDDImage::mouseReleaseEvent(QMouseEvent* event)
{
    TImage::mouseReleaseEvent(event);
    FGesture.MouseUp();
}

void TDDImage::startDrag(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    cancelClick();
    // The loop's first question comes at once: a drag begun without the left button held ends
    // before it shows (cancelled with the right button, dropped on the spot otherwise).
    const HResult first = FGesture.QueryContinueDrag(false, dragKeyState(buttons, modifiers));
    if (first != S_OK)
        return;

    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(FFileName)});
    // Created on the heap with this control as parent: on X11 a drag on the stack arrives empty.
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);

    DragLoopWatcher watcher(FGesture);
    // Installed from inside the loop, so that it sees the input before the loop's own filter.
    QTimer::singleShot(0, &watcher, [&watcher] { qApp->installEventFilter(&watcher); });
    execDrag(drag, Qt::CopyAction, Qt::CopyAction);
    FGesture.MouseUp(); // the loop has ended, however it ended
}

void TDDImage::execDrag(QDrag* drag, Qt::DropActions supported, Qt::DropAction defaultAction)
{
    drag->exec(supported, defaultAction);
}

} // namespace kel::viewer
