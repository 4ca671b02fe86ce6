#pragma once
// The region kind's selection: the frozen screen shown full screen on every monitor, a rectangle
// dragged over it with the left button. Release or Enter takes it; Esc or the right button cancels.

#include "capture/region_capture.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QScreen;

namespace kel::app {

// What the windows share while the user chooses: the drag in the picture's pixels.
class Selection final : public QObject {
    Q_OBJECT
public:
    bool dragging() const noexcept { return dragging_; }
    PicturePoint anchor() const noexcept { return anchor_; }
    PicturePoint pointer() const noexcept { return pointer_; }
    // The rectangle between the anchor and the pointer; empty before a drag.
    ScreenRect rect() const noexcept { return dragging_ ? draggedRect(anchor_, pointer_) : ScreenRect{}; }

    // Back to the start, for the next selection.
    void reset() noexcept;
    void press(PicturePoint at);
    void move(PicturePoint at);
    // Takes the rectangle dragged so far (an empty one cancels).
    void take();
    void cancel();

    bool finished() const noexcept { return finished_; }
    std::optional<ScreenRect> result() const { return result_; }

signals:
    void changed();
    void done();

private:
    PicturePoint anchor_;
    PicturePoint pointer_;
    bool dragging_ = false;
    bool finished_ = false;
    std::optional<ScreenRect> result_;
};

class SelectionWindow;

class QtRegionPicker final : public RegionPicker {
public:
    // `onShown` (for measurements and tests) runs once every window has been shown.
    explicit QtRegionPicker(std::function<void()> onShown = {});
    ~QtRegionPicker() override;
    QtRegionPicker(const QtRegionPicker&) = delete;
    QtRegionPicker& operator=(const QtRegionPicker&) = delete;

    // Shows the windows and waits in an event loop of its own until the user takes or cancels.
    std::optional<ScreenRect> pick(const CaptureBitmap& frozen) override;

    // Makes the windows for the monitors as they are, hidden, and the memory of the pictures they
    // show, so that the first selection costs no more than the later ones. Meant for the time
    // the program waits after its start; the memory is mapped on a thread beside it. Does nothing
    // while a selection is shown.
    void prepare();
    // Waits until what prepare() started beside it has ended.
    void waitPrepared() { warmUp_ = {}; }

private:
    // The windows, one per monitor, and the shaded picture are kept from one selection to the
    // next while the monitors stay as they are: new ones would need their memory mapped afresh,
    // which cost more than everything else of showing them.
    void keepWindowsFor(const QList<QScreen*>& screens);

    std::function<void()> onShown_;
    Selection selection_;
    std::vector<std::unique_ptr<SelectionWindow>> windows_;
    std::vector<QRect> windowPlaces_;
    QImage shaded_;
    bool choosing_ = false;
    std::jthread warmUp_;
};

} // namespace kel::app
