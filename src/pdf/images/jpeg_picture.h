#pragma once
// An encoded JPEG file with its pixel size. The bytes are shared and never change, so copies of a
// picture (the report's item keeps one, the image object another) cost no copy of the data.

#include "images/graphic.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kel::pdf {

class JpegPicture final : public Graphic {
public:
    using ByteBuffer = std::vector<std::uint8_t>;

    JpegPicture() = default; // empty
    // Throws std::invalid_argument for a negative size or for missing bytes with a non-zero size.
    JpegPicture(std::shared_ptr<const ByteBuffer> bytes, int width, int height);
    JpegPicture(ByteBuffer bytes, int width, int height);

    int Width() const noexcept override { return width_; }
    int Height() const noexcept override { return height_; }
    bool Empty() const noexcept override;
    std::unique_ptr<Graphic> Clone() const override;

    // The complete JPEG file, start-of-image to end-of-image marker, exactly as encoded.
    std::span<const std::uint8_t> Bytes() const noexcept;
    const std::shared_ptr<const ByteBuffer>& SharedBytes() const noexcept { return bytes_; }

private:
    std::shared_ptr<const ByteBuffer> bytes_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace kel::pdf
