#pragma once
// A picture as the image creators and the report's image items receive it: either an encoded JPEG
// (JpegPicture) or uncompressed pixels (BitmapPicture). Creators tell the kinds apart by type.

#include <memory>

namespace kel::pdf {

class Graphic {
public:
    virtual ~Graphic() = default;
    Graphic& operator=(const Graphic&) = delete;

    virtual int Width() const noexcept = 0;  // pixels
    virtual int Height() const noexcept = 0; // pixels
    // A picture without pixels, as a fresh picture holder has; items print nothing for it.
    virtual bool Empty() const noexcept = 0;
    virtual std::unique_ptr<Graphic> Clone() const = 0;

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
};

} // namespace kel::pdf
