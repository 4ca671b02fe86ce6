#pragma once
// The screen as the capture request reads it: the X root window's pixels.

#include "active_window.h"
#include "capture/ports.h"
#include "screen_format.h"
#include "shm_segment.h"

#include <xcb/xcb.h>

#include <memory>
#include <thread>

namespace kel::x11 {

class X11ScreenSource final : public ScreenSource {
public:
    X11ScreenSource(xcb_connection_t* connection, const xcb_screen_t* screen);
    ~X11ScreenSource() override;
    X11ScreenSource(const X11ScreenSource&) = delete;
    X11ScreenSource& operator=(const X11ScreenSource&) = delete;

    bool available() override;
    ScreenRect desktopRect() override;
    ScreenRect activeWindowRect() override;
    // Reads only the part of the screen that the bitmap covers, through MIT-SHM when the server
    // offers it (the segment is kept for the next capture), else through GetImage in strips.
    void copyTo(CaptureBitmap& target, int sourceX, int sourceY, PixelCopy mode) override;
    // The same, painting white only what the copy does not reach (also rows a failed read left).
    void copyOver(CaptureBitmap& target, int sourceX, int sourceY, PixelCopy mode) override;

    // Makes the shared-memory segment and a capture's block of pixels for the current screen
    // ahead of the first capture, so that the first hot key costs no more than the later ones.
    // Their pages are mapped on a thread of its own: this returns at once.
    void prepare();
    // Waits until what prepare() started has ended (for measurements of the first capture).
    void waitPrepared() { warmUp_ = {}; }
    bool sharedMemoryInUse() const noexcept { return segment_ != nullptr; }

private:
    struct Area {
        int x;
        int y;
        int width;
        int height;
    };

    ScreenRect screenSize() const;
    const ShmSegment* segmentFor(const ScreenRect& screen);
    bool copyThroughShm(const ShmSegment& segment, const Area& area, CaptureBitmap& target, int targetX, int targetY,
                        PixelCopy mode);
    void copyScreen(CaptureBitmap& target, int sourceX, int sourceY, PixelCopy mode, bool paintRest);
    // Both give the number of rows copied from the top of the area (fewer when a read failed).
    int copyThroughGetImage(const Area& area, CaptureBitmap& target, int targetX, int targetY, PixelCopy mode);
    int copyAnyFormat(const Area& area, CaptureBitmap& target, int targetX, int targetY, PixelCopy mode);

    xcb_connection_t* connection_;
    xcb_window_t root_;
    ScreenFormat format_;
    ActiveWindowLocator activeWindow_;
    bool shmUsable_;
    std::unique_ptr<ShmSegment> segment_;
    ScreenRect segmentScreen_;
    std::jthread warmUp_;
};

} // namespace kel::x11
