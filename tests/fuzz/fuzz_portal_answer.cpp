// The desktop portal's answer as the program reads it: the picture file that the portal wrote
// (the results that name it: fuzz_portal_results). Whatever the file holds, reading it ends with
// pixels copied into a capture or an error.
#include "wayland/portal_screenshot.h"

#include <QByteArray>
#include <QTemporaryFile>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    try {
        kel::wayland::ScreenPicture picture =
            kel::wayland::readPortalPicture(file.fileName(), std::chrono::system_clock::now());
        if (picture.width() <= 0 || picture.height() <= 0)
            std::abort();
        // A corner is enough: its rows are decoded as a capture decodes them.
        constexpr int Corner = 256;
        kel::CaptureBitmap target(std::min(picture.width(), Corner), std::min(picture.height(), Corner),
                                  kel::CaptureBitmap::Unfilled{});
        picture.copyTo(target, 0, 0, kel::PixelCopy::Plain);
    } catch (const std::runtime_error&) {
        // not a picture
    }
    return 0;
}
