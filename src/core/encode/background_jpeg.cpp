/*
 * Runs encodeJpeg on a worker thread started in the constructor; take() joins it and hands over
 * the bytes or rethrows the worker's exception.
 */
#include "encode/background_jpeg.h"

#include "encode/jpeg_encoder.h"

#include <system_error>
#include <utility>

namespace kel {

BackgroundJpeg::BackgroundJpeg(const CaptureBitmap& picture) : picture_(picture)
{
    try {
        worker_ = std::thread([this] {
            try {
                bytes_ = encodeJpeg(picture_);
            } catch (...) {
                failure_ = std::current_exception();
            }
        });
    } catch (const std::system_error&) { // NOLINT(bugprone-empty-catch): take() encodes instead
    }
}

BackgroundJpeg::~BackgroundJpeg()
{
    if (worker_.joinable())
        worker_.join();
}

std::vector<std::uint8_t> BackgroundJpeg::take()
{
    // A worker that never started leaves the thread unjoinable, so the encoding happens here,
    // synchronously.
    if (!worker_.joinable())
        return encodeJpeg(picture_);
    worker_.join();
    // The stored failure is cleared as it is rethrown.
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
    return std::move(bytes_);
}

} // namespace kel
