#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace kel::viewer::test {

// Delivers one mouse event to `widget` at `at` (widget pixels), with the buttons held after it.
inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

// A left-button drag from `from` to `to` with one move on the way and the release at `to`.
inline void leftDrag(QWidget* widget, QPoint from, QPoint to)
{
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

} // namespace kel::viewer::test
