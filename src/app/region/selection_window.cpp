#include "region/selection_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kel::app {

namespace {

const QColor Shade(0, 0, 0, 96);
const QColor Line(255, 255, 255);
const QColor Outline(0, 0, 0);

} // namespace

SelectionWindow::SelectionWindow(const QImage& frozen, const QRect& part, qreal scale, Selection& selection)
    : QWidget(nullptr,
              Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint),
      frozen_(frozen),
      part_(part),
      scale_(scale),
      selection_(selection)
{
    setObjectName(QStringLiteral("RegionSelection"));
    setWindowTitle(QStringLiteral("Kel Pictavo region"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    connect(&selection_, &Selection::changed, this, qOverload<>(&QWidget::update));
}

PicturePoint SelectionWindow::toPicture(QPointF local) const noexcept
{
    return {part_.x() + static_cast<int>(std::floor(local.x() * scale_)),
            part_.y() + static_cast<int>(std::floor(local.y() * scale_))};
}

QPointF SelectionWindow::toLocal(PicturePoint point) const noexcept
{
    return {(point.x - part_.x()) / scale_, (point.y - part_.y()) / scale_};
}

void SelectionWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(rect(), frozen_, part_);

    const ScreenRect chosen = selection_.rect();
    const QRectF local(toLocal({chosen.left, chosen.top}), toLocal({chosen.right, chosen.bottom}));
    // Everything but the rectangle is shaded, so that the part to be taken stands out.
    QPainterPath shade;
    shade.addRect(rect());
    if (!chosen.empty()) {
        QPainterPath hole;
        hole.addRect(local);
        shade = shade.subtracted(hole);
    }
    painter.fillPath(shade, Shade);

    if (!chosen.empty()) {
        painter.setPen(QPen(Line, 1));
        painter.drawRect(local.adjusted(-1, -1, 0, 0));
        const QString size = QStringLiteral("%1 × %2").arg(chosen.width()).arg(chosen.height());
        const QPointF pointer = toLocal(selection_.pointer());
        QRectF box = painter.fontMetrics().boundingRect(size).adjusted(-4, -2, 4, 2);
        box.moveTopLeft(pointer + QPointF(12, 12));
        // Kept on the monitor when the pointer is near its right or bottom edge.
        if (box.right() > width())
            box.moveRight(pointer.x() - 12);
        if (box.bottom() > height())
            box.moveBottom(pointer.y() - 12);
        painter.fillRect(box, Outline);
        painter.drawText(box, Qt::AlignCenter, size);
    }
    if (hovering_) {
        // The crosshair: one line across the monitor on each axis, through the pointer.
        const QPointF at = toLocal(hover_);
        painter.setPen(QPen(Line, 1, Qt::DashLine));
        painter.drawLine(QPointF(0, at.y()), QPointF(width(), at.y()));
        painter.drawLine(QPointF(at.x(), 0), QPointF(at.x(), height()));
    }
}

void SelectionWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        selection_.cancel();
    else if (event->button() == Qt::LeftButton)
        selection_.press(toPicture(event->position()));
}

void SelectionWindow::mouseMoveEvent(QMouseEvent* event)
{
    hover_ = toPicture(event->position());
    hovering_ = true;
    if (selection_.dragging())
        selection_.move(hover_);
    else
        update();
}

void SelectionWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !selection_.dragging())
        return;
    selection_.move(toPicture(event->position()));
    selection_.take();
}

void SelectionWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape: selection_.cancel(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: selection_.take(); break;
    default: QWidget::keyPressEvent(event);
    }
}

void SelectionWindow::closeEvent(QCloseEvent* event)
{
    // A closed window could no longer be chosen on: the choice would wait for ever.
    selection_.cancel();
    QWidget::closeEvent(event);
}

} // namespace kel::app
