#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

class QMovie;

namespace kel::viewer {

// An image control: shows one picture (or the frames of a movie) and reports the mouse. Drawn 1:1
// from its top-left corner, or, with proportional stretch (for a 100 x 100 box), scaled with the
// aspect kept so that the long side fills the box, anchored at the top-left corner.
class TImage : public QWidget {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent = nullptr);
    ~TImage() override;

    void setProportionalStretch(bool on);
    bool proportionalStretch() const noexcept { return FProportionalStretch; }

    // Replaces the picture, and drops a movie.
    void setPicture(QImage picture);
    const QImage& picture() const noexcept { return FPicture; }
    // The picture for drawing into; the caller repaints the area it changed with update().
    QImage& picture() noexcept { return FPicture; }

    // Plays `movie` in place of the picture (the control owns it).
    void setMovie(std::unique_ptr<QMovie> movie);
    QMovie* movie() const noexcept { return FMovie.get(); }

    // Where the picture appears in the control.
    QRect pictureRect() const;

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
    void mouseMove(Qt::KeyboardModifiers modifiers, QPoint at);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
    // A left press and release over the control with no drag in between.
    void click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // A drag has taken the mouse: the press in progress is no click.
    void cancelClick() noexcept { FClickArmed = false; }

private:
    QSize shownSize() const;

    QImage FPicture;
    std::unique_ptr<QMovie> FMovie;
    bool FProportionalStretch = false;
    bool FClickArmed = false;
};

} // namespace kel::viewer
