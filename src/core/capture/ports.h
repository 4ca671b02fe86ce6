#pragma once
// What the capture request needs from the desktop. The program implements these on Qt and X11;
// tests use fakes. Every call happens on the user-interface thread.

#include "bitmap/capture_bitmap.h"
#include "capture/capture_kind.h"

#include <chrono>
#include <string>
#include <variant>

namespace kel {

// A rectangle in root-window (screen) coordinates; right and bottom are exclusive.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const noexcept { return right - left; }
    int height() const noexcept { return bottom - top; }
    bool empty() const noexcept { return width() <= 0 || height() <= 0; }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

enum class PixelCopy { Plain, Inverted }; // Inverted: every channel becomes 255 - value

// Why a grab ended without a picture. A fault of the desktop (a portal that refuses, a screen that
// goes away) is an exception instead.
enum class NoPicture {
    NoScreen,  // the screen cannot be read at all
    NoWindow,  // no active window, or one without area
    Cancelled, // the user cancelled the choice
};

using GrabResult = std::variant<CaptureBitmap, NoPicture>;

// The one call the capture request makes of the desktop: the picture of one kind of capture,
// complete (inverted with PixelCopy::Inverted, white where the screen does not reach).
class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;
    virtual GrabResult grab(CaptureKind kind, PixelCopy mode) = 0;
};

// A screen read by rectangles (X11's root window, the tests' screens in memory): grab() asks for
// the kind's rectangle and copies it.
class ScreenSource : public ScreenGrabber {
public:
    GrabResult grab(CaptureKind kind, PixelCopy mode) override;

    // False when the screen cannot be read at all; the request then ends without output.
    virtual bool available() = 0;
    virtual ScreenRect desktopRect() = 0;
    // The active window's outer frame (decorations included); an empty rectangle when there is none.
    virtual ScreenRect activeWindowRect() = 0;
    // Copies the screen from (sourceX, sourceY) over the whole bitmap. Pixels whose source lies
    // outside the screen are left untouched (white, as the bitmap was filled).
    virtual void copyTo(CaptureBitmap& target, int sourceX, int sourceY, PixelCopy mode) = 0;
    // As copyTo, into a bitmap whose pixels may hold anything (CaptureBitmap::Unfilled): afterwards
    // it holds exactly what copyTo leaves in a white bitmap. This default paints it all white and
    // copies; a source that knows what its copy covers paints only the rest white.
    virtual void copyOver(CaptureBitmap& target, int sourceX, int sourceY, PixelCopy mode)
    {
        target.fillWhiteOutside(0, 0, 0, 0);
        copyTo(target, sourceX, sourceY, mode);
    }
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Replaces the clipboard's content with its own copy of the picture.
    virtual void setImage(const CaptureBitmap& picture) = 0;
};

// The preview window shown while a capture is printed or saved.
class PreviewWindow {
public:
    virtual ~PreviewWindow() = default;
    virtual void setPicture(const CaptureBitmap& picture) = 0; // keeps its own copy
    virtual void setSavePath(const std::string& path) = 0;     // empty while printing
    // Shows the window, lets it paint, and brings it to the front for a moment
    // (waits of about 100 and 300 ms during which the user interface keeps running).
    virtual void showOnTop() = 0;
    virtual void hide() = 0;
};

// Local calendar time, as the capture stamp needs it.
struct LocalDateTime {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    int hour = 0;  // 0..23
    int minute = 0;
    int second = 0;
    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() = 0;
    // Blocks the calling thread (the print job's short wait).
    virtual void sleep(std::chrono::milliseconds duration) = 0;
};

} // namespace kel
