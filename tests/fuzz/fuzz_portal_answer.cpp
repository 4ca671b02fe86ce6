// The desktop portal's answer as the program reads it: the picture file that the portal wrote
// (the results that name it: fuzz_portal_results). Whatever the file holds, reading it ends with
// a plain 32-bit picture or an error.
#include "wayland/portal_screenshot.h"

#include <QByteArray>
#include <QImage>
#include <QTemporaryFile>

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
        const QImage picture = kel::wayland::readPortalPicture(file.fileName(), std::chrono::system_clock::now());
        if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
            std::abort();
    } catch (const std::runtime_error&) {
        // not a picture
    }
    return 0;
}
