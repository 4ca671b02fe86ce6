#pragma once
// One monitor's part of the region selection: a borderless full-screen window showing the
// frozen picture under a crosshair, the dragged rectangle and its size.

#include "region/region_picker.h"

#include <QImage>
#include <QWidget>

namespace kel::app {

class SelectionWindow final : public QWidget {
    Q_OBJECT
public:
    // `frozen`: the whole picture (not copied: it must outlive the window). `part`: the rectangle
    // of the picture, in its pixels, that this monitor shows; `scale`: picture pixels per
    // logical pixel of the window.
    SelectionWindow(const QImage& frozen, const QRect& part, qreal scale, Selection& selection);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The desktop closing the window (its close key, or the program's quit) cancels the choice.
    void closeEvent(QCloseEvent* event) override;

private:
    PicturePoint toPicture(QPointF local) const noexcept;
    QPointF toLocal(PicturePoint point) const noexcept;

    const QImage& frozen_;
    QRect part_;
    qreal scale_;
    Selection& selection_;
    PicturePoint hover_;
    bool hovering_ = false;
};

} // namespace kel::app
