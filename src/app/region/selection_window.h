#pragma once
// One monitor's part of the region selection: a borderless full-screen window showing the
// frozen picture under a crosshair, the dragged rectangle and its size.

#include "region/region_picker.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

namespace kel::app {

class SelectionWindow final : public QWidget {
    Q_OBJECT
public:
    explicit SelectionWindow(Selection& selection);

    // Shows `part` (in the picture's pixels) of the frozen picture, `scale` picture pixels per
    // logical pixel of the window. `plain` is the picture as it is, `shaded` the same dimmed; both
    // are borrowed (not copied) and must outlive the showing. The window is kept for the next one.
    void showPicture(const QImage& plain, const QImage& shaded, const QRect& part, qreal scale);
    // Makes, without showing anything, what the window's first showing would otherwise make while
    // the user waits: the native window, its backing store's memory and the size box's glyphs.
    void prepare();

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
    QRectF chosenLocal() const noexcept;
    QRectF sizeBox(const QRectF& chosen) const;
    // What is drawn over the picture (crosshair, outline, size box), with a pixel to spare.
    QRegion decorations() const;
    // Repaints only what changed since the last paint: the decorations then and now, and the
    // pixels that went in or out of the rectangle.
    void refresh();
    void drawPicture(QPainter& painter, const QImage& picture, const QRegion& where) const;

    Selection& selection_;
    const QImage* plain_ = nullptr;
    const QImage* shaded_ = nullptr;
    QRect part_;
    qreal scale_ = 1;
    PicturePoint hover_;
    bool hovering_ = false;
    QRegion decorated_;
    QRect shownChosen_;
};

} // namespace kel::app
