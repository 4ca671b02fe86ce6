#pragma once
// A capture's JPEG encoded on a thread of its own, so that the encoding runs while the user
// interface waits (the preview's moments on top) instead of after it.

#include "bitmap/capture_bitmap.h"

#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

namespace kel {

class BackgroundJpeg {
public:
    // Starts encoding `picture` (encodeJpeg), which is read, not copied: it must stay unchanged
    // and alive until take() returns or this object is gone. Where no thread can be started, the
    // picture is encoded by take() instead.
    explicit BackgroundJpeg(const CaptureBitmap& picture);
    // Waits for the thread (on every path, also when take() was never called).
    ~BackgroundJpeg();
    BackgroundJpeg(const BackgroundJpeg&) = delete;
    BackgroundJpeg& operator=(const BackgroundJpeg&) = delete;

    // Waits for the encoding and hands over its bytes; throws what encodeJpeg threw. Once only.
    std::vector<std::uint8_t> take();

private:
    const CaptureBitmap& picture_;
    // Written by the thread only, read after it has been joined.
    std::vector<std::uint8_t> bytes_;
    std::exception_ptr failure_;
    std::thread worker_;
};

} // namespace kel
