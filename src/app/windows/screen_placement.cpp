#include "windows/screen_placement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace kel::app {

QScreen* screenUnderPointer()
{
    if (QScreen* under = QGuiApplication::screenAt(QCursor::pos()))
        return under;
    return QGuiApplication::primaryScreen();
}

void centreOnScreenUnderPointer(QWidget& window)
{
    QScreen* target = screenUnderPointer();
    if (target == nullptr)
        return;
    const QRect area = target->availableGeometry();
    // Before the first showing the frame is not known yet and the frame geometry is the client's;
    // the window is then off centre by half its frame, which nobody sees.
    QRect frame = window.frameGeometry();
    frame.moveCenter(area.center());
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
    if (window.screen() != target)
        window.setScreen(target);
    window.move(frame.topLeft());
}

} // namespace kel::app
