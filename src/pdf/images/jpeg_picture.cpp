/*
 * Wraps immutable JPEG bytes held through a shared pointer, together with the pixel size. The
 * constructors reject negative sizes and data-less pictures of non-zero size, and copies share one
 * buffer.
 */
#include "images/jpeg_picture.h"

#include <stdexcept>
#include <utility>

namespace kel::pdf {

JpegPicture::JpegPicture(std::shared_ptr<const ByteBuffer> bytes, int width, int height)
    : bytes_(std::move(bytes)),
      width_(width),
      height_(height)
{
    if (width < 0 || height < 0) {
        throw std::invalid_argument("JpegPicture --negative size.");
    }
    // Missing or empty bytes are allowed only at 0 × 0, which is the state of a
    // default-constructed picture.
    if ((!bytes_ || bytes_->empty()) && (width != 0 || height != 0)) {
        throw std::invalid_argument("JpegPicture --no data for a picture of non-zero size.");
    }
}

// The buffer is moved into a new shared allocation, and the delegated constructor then validates
// it.
JpegPicture::JpegPicture(ByteBuffer bytes, int width, int height)
    : JpegPicture(std::make_shared<const ByteBuffer>(std::move(bytes)), width, height)
{}

// A picture also counts as empty if it has bytes but either dimension is 0.
bool JpegPicture::Empty() const noexcept { return !bytes_ || bytes_->empty() || width_ == 0 || height_ == 0; }

// The copy shares bytes_, so the encoded data is not duplicated.
std::unique_ptr<Graphic> JpegPicture::Clone() const { return std::make_unique<JpegPicture>(*this); }

std::span<const std::uint8_t> JpegPicture::Bytes() const noexcept
{
    // A default-constructed picture has no buffer and yields an empty span.
    if (!bytes_) {
        return {};
    }
    return *bytes_;
}

} // namespace kel::pdf
