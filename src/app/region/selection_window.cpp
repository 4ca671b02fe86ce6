/*
 * Shows one monitor's part of a frozen picture, dims all of it outside the chosen rectangle, and
 * passes mouse and key input to a shared Selection, converting window positions to picture pixels
 * through part_ and scale_. Nothing is painted until showPicture has given it both images.
 * Selection's changed signal drives refresh. refresh repaints only the old and new decorations and
 * the pixels that entered or left the rectangle, and it remembers both in decorated_ and
 * shownChosen_ for the next change.
 */
#include "region/selection_window.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include <cmath>

namespace kel::app {

namespace {

const QColor Line(255, 255, 255);
const QColor Outline(0, 0, 0);

// The box with the rectangle's size keeps this far from the pointer.
constexpr qreal SizeBoxGap = 12;

QString sizeText(const ScreenRect& chosen)
{
    // A 640 by 480 rectangle gives "640 × 480".
    return QStringLiteral("%1 × %2").arg(chosen.width()).arg(chosen.height());
}

} // namespace

SelectionWindow::SelectionWindow(Selection& selection)
    : QWidget(nullptr,
              Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint),
      selection_(selection)
{
    setObjectName(QStringLiteral("RegionSelection"));
    setWindowTitle(QStringLiteral("Kel Pictavo region"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    connect(&selection_, &Selection::changed, this, &SelectionWindow::refresh);
}

void SelectionWindow::showPicture(const QImage& plain, const QImage& shaded, const QRect& part, qreal scale)
{
    plain_ = &plain;
    shaded_ = &shaded;
    part_ = part;
    scale_ = scale;
    hovering_ = false;
    // Clearing both makes the next refresh repaint only what the new showing draws; update()
    // repaints the whole window.
    decorated_ = {};
    shownChosen_ = {};
    update();
}

void SelectionWindow::prepare()
{
    // Creates the native window, so that windowHandle() below is not null.
    winId();
    // The platform loads the cursor's picture from its theme the first time it is set.
    windowHandle()->setCursor(cursor());
    QBackingStore* store = backingStore();
    if (store == nullptr)
        return;
    // Sized as the window is: its first showing finds the store ready and still paints it whole.
    store->resize(size());
    const QRect all = rect();
    store->beginPaint(all);
    {
        QPainter painter(store->paintDevice());
        painter.fillRect(all, Outline);
        painter.setPen(Line);
        painter.setFont(font());
        // The text holds every digit and the × sign, so their glyphs are ready for the size box.
        painter.drawText(all, Qt::AlignCenter, sizeText({0, 0, 123456789, 0}));
    }
    store->endPaint();
}

PicturePoint SelectionWindow::toPicture(QPointF local) const noexcept
{
    // Floor rather than truncation: with part x 1920 and scale 2, local x 10.3 gives 1920 +
    // floor(20.6) = 1940.
    return {part_.x() + static_cast<int>(std::floor(local.x() * scale_)),
            part_.y() + static_cast<int>(std::floor(local.y() * scale_))};
}

QPointF SelectionWindow::toLocal(PicturePoint point) const noexcept
{
    // The inverse of toPicture: picture x 1940 with part x 1920 and scale 2 gives local x 10.
    return {(point.x - part_.x()) / scale_, (point.y - part_.y()) / scale_};
}

QRectF SelectionWindow::chosenLocal() const noexcept
{
    const ScreenRect chosen = selection_.rect();
    if (chosen.empty())
        return {};
    // An empty selection gives an empty rectangle, so callers draw neither outline nor size box.
    return {toLocal({chosen.left, chosen.top}), toLocal({chosen.right, chosen.bottom})};
}

QRectF SelectionWindow::sizeBox(const QRectF& chosen) const
{
    if (chosen.isEmpty())
        return {};
    const QPointF pointer = toLocal(selection_.pointer());
    QRectF box = fontMetrics().boundingRect(sizeText(selection_.rect())).adjusted(-4, -2, 4, 2);
    // Placed first below and right of the pointer.
    box.moveTopLeft(pointer + QPointF(SizeBoxGap, SizeBoxGap));
    // Kept on the monitor when the pointer is near its right or bottom edge.
    if (box.right() > width())
        box.moveRight(pointer.x() - SizeBoxGap);
    if (box.bottom() > height())
        box.moveBottom(pointer.y() - SizeBoxGap);
    return box;
}

QRegion SelectionWindow::decorations() const
{
    QRegion region;
    const QRectF chosen = chosenLocal();
    if (!chosen.isEmpty()) {
        // The outline is drawn one pixel outside the rectangle; each band is three pixels wide, to
        // cover that line with a pixel to spare.
        const QRect outer = chosen.adjusted(-1, -1, 0, 0).toAlignedRect().adjusted(-1, -1, 1, 1);
        region += QRect(outer.left(), outer.top(), outer.width(), 3);
        region += QRect(outer.left(), outer.bottom() - 2, outer.width(), 3);
        region += QRect(outer.left(), outer.top(), 3, outer.height());
        region += QRect(outer.right() - 2, outer.top(), 3, outer.height());
        region += sizeBox(chosen).toAlignedRect().adjusted(-1, -1, 1, 1);
    }
    if (hovering_) {
        const QPoint at = toLocal(hover_).toPoint();
        // A three-pixel band centred on the pointer covers each dashed crosshair line.
        region += QRect(0, at.y() - 1, width(), 3);
        region += QRect(at.x() - 1, 0, 3, height());
    }
    return region;
}

void SelectionWindow::refresh()
{
    const QRect chosen = chosenLocal().toAlignedRect();
    const QRegion now = decorations();
    // The symmetric difference covers the pixels that switch between plain and shaded: a rectangle
    // growing from 10×10 to 12×10 adds only the 2×10 strip.
    update(decorated_ + now + (QRegion(shownChosen_) ^ QRegion(chosen)));
    // Kept so that the next refresh also clears what this paint is about to draw.
    decorated_ = now;
    shownChosen_ = chosen;
}

void SelectionWindow::drawPicture(QPainter& painter, const QImage& picture, const QRegion& where) const
{
    // Rectangle by rectangle, so that only the pixels asked for are copied (or converted).
    for (const QRect& target : where) {
        // Scales each window rectangle into the picture: target (10, 0, 5, 5) at scale 2 reads
        // (part x + 20, part y, 10, 10).
        const QRectF source(part_.x() + target.x() * scale_, part_.y() + target.y() * scale_, target.width() * scale_,
                            target.height() * scale_);
        painter.drawImage(QRectF(target), picture, source);
    }
}

void SelectionWindow::paintEvent(QPaintEvent* event)
{
    if (plain_ == nullptr || shaded_ == nullptr)
        return;
    QPainter painter(this);
    // Everything but the rectangle is shaded, so that the part to be taken stands out.
    const QRectF chosen = chosenLocal();
    // Requested pixels inside the rectangle are copied plain; the others are copied shaded.
    const QRegion clear = event->region() & chosen.toAlignedRect();
    drawPicture(painter, *shaded_, event->region() - clear);
    drawPicture(painter, *plain_, clear);

    // Drawn after both pictures, so the decorations lie over them.
    if (!chosen.isEmpty()) {
        painter.setPen(QPen(Line, 1));
        painter.drawRect(chosen.adjusted(-1, -1, 0, 0));
        const QRectF box = sizeBox(chosen);
        painter.fillRect(box, Outline);
        painter.drawText(box, Qt::AlignCenter, sizeText(selection_.rect()));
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
    // The right button cancels whether or not a drag is under way.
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
        refresh();
}

void SelectionWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // Releases of other buttons, or without a drag, are ignored.
    if (event->button() != Qt::LeftButton || !selection_.dragging())
        return;
    // The release point is applied before take, so the rectangle reaches it.
    selection_.move(toPicture(event->position()));
    selection_.take();
}

void SelectionWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape: selection_.cancel(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: selection_.take(); break;
    // Other keys get QWidget's default handling.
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
