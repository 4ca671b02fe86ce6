/*
 * Paints either a still picture or, when a movie is set and has a current frame, that frame, and
 * turns Qt mouse events into the control's own signals. Setting a picture drops the movie, and
 * each movie frame repaints the control. A left press arms a click, which the matching release
 * fires only if it lands inside the control.
 */
#include "image_control.h"

#include "thumbnail_geometry.h"

#include <QMouseEvent>
#include <QMovie>
#include <QPaintEvent>
#include <QPainter>

namespace kel::viewer {

TImage::TImage(QWidget* parent) : QWidget(parent) {}

TImage::~TImage() = default;

void TImage::setProportionalStretch(bool on)
{
    FProportionalStretch = on;
    update();
}

void TImage::setPicture(QImage picture)
{
    // Dropped first, so paintEvent and shownSize fall back to FPicture.
    FMovie.reset();
    FPicture = std::move(picture);
    update();
}

void TImage::setMovie(std::unique_ptr<QMovie> movie)
{
    FMovie = std::move(movie);
    // Replacing FMovie destroys the old movie, and with it this connection.
    if (FMovie)
        connect(FMovie.get(), &QMovie::frameChanged, this, [this] { update(); });
    update();
}

QSize TImage::shownSize() const
{
    if (FMovie && !FMovie->currentImage().isNull())
        return FMovie->currentImage().size();
    return FPicture.size();
}

QRect TImage::pictureRect() const
{
    const QSize size = shownSize();
    if (!FProportionalStretch)
        return {QPoint(0, 0), size};
    return {QPoint(0, 0), thumbnailDisplaySize(size)};
}

void TImage::paintEvent(QPaintEvent* event)
{
    const QImage& image = FMovie && !FMovie->currentImage().isNull() ? FMovie->currentImage() : FPicture;
    if (image.isNull())
        return;
    QPainter painter(this);
    const QRect target = pictureRect();
    // Drawn 1:1: only the exposed part of the target is copied, with the source area shifted by
    // the target's origin.
    if (target.size() == image.size()) {
        const QRect area = event->rect() & target;
        painter.drawImage(area.topLeft(), image, area.translated(-target.topLeft()));
    } else if (!target.isEmpty()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image);
    }
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        FClickArmed = true;
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void TImage::mouseMoveEvent(QMouseEvent* event) { emit mouseMove(event->modifiers(), event->position().toPoint()); }

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    // Computed before disarming: a release outside the control, or after cancelClick, still emits
    // mouseUp but no click.
    const bool clicked =
        event->button() == Qt::LeftButton && FClickArmed && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        FClickArmed = false;
    emit mouseUp(event->button(), event->modifiers(), event->position().toPoint());
    if (clicked)
        emit click();
}

} // namespace kel::viewer
