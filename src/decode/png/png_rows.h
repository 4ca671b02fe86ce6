#pragma once
// PNG files decoded with libpng one row at a time, as 8-bit blue, green, red, alpha pixels, so
// that a caller can lay each row straight into its own layout without a whole picture between.
// libpng's errors are kept for the exception, never printed; its checks (CRCs, zlib's checksum)
// stay as libpng sets them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <stop_token>

namespace kel {

// A PNG file that cannot be read; what() says what is wrong.
class PngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True when the bytes begin with the PNG signature.
bool looksLikePng(std::span<const std::uint8_t> file) noexcept;

class PngRows {
public:
    // Reads the header of the PNG in `file`, which must outlive this reader. Every colour type
    // and depth becomes 8-bit BGRA: 16-bit samples are rounded to 8 bits, grey and palette
    // colours are expanded, a transparent colour becomes alpha, alpha is 0xFF where the file has
    // none; gamma is left as stored. Throws PngError.
    explicit PngRows(std::span<const std::uint8_t> file);
    ~PngRows();
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    std::uint32_t width() const noexcept { return width_; }
    std::uint32_t height() const noexcept { return height_; }
    // True when the file can hold pixels that are not opaque.
    bool hasAlpha() const noexcept { return alpha_; }
    // 1, or 7 for an interlaced file: each pass reads every row once more, and completes the row
    // it is given, which must hold what the earlier passes left in it.
    int passes() const noexcept { return passes_; }

    // Reads the next row, width() × 4 bytes, into `bgra`. Throws PngError for a damaged file.
    void readRow(std::uint8_t* bgra);
    // Reads every pass of every row into the picture at `first`, rows `stride` bytes apart.
    // Returns false, having read no further, once `stop` is asked to stop. Throws PngError.
    bool readAll(std::uint8_t* first, std::size_t stride, const std::stop_token& stop = {});

private:
    struct Reader;
    std::unique_ptr<Reader> reader_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    bool alpha_ = false;
    int passes_ = 1;
};

} // namespace kel
