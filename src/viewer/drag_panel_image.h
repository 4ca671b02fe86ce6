#pragma once

#include "dropfiles/drag_source.h"
#include "image_control.h"

#include <QString>

#include <functional>

class QDrag;

namespace kel::viewer {

// An image control that can be dragged out of its window as a file: once the pointer has moved the
// drag threshold from a press, it offers its FileName to the desktop's drag and drop (as a URL
// list), copy only.
class TDDImage : public TImage {
    Q_OBJECT

public:
    using TOnBeforeDropEvent = std::function<void(TDDImage* sender, const QString& fileName)>;

    explicit TDDImage(QWidget* parent = nullptr);
    ~TDDImage() override;

    const QString& FileName() const noexcept { return FFileName; }
    void setFileName(const QString& fileName) { FFileName = fileName; }

    // Called just before a drop completes, with this control and its FileName.
    void setOnBeforeDrop(TOnBeforeDropEvent handler);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // Runs the window system's drag loop; returns when it ends.
    virtual void execDrag(QDrag* drag, Qt::DropActions supported, Qt::DropAction defaultAction);

private:
    void startDrag(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

    kel::dnd::DragGesture FGesture;
    QString FFileName;
};

// Key-state flags of the drag loop for the given mouse buttons and keyboard modifiers.
std::uint32_t dragKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) noexcept;

} // namespace kel::viewer
