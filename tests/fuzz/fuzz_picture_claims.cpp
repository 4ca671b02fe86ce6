// A picture file of the save folder, as the viewer checks it before it decodes: the first byte
// chooses the kind. The claims are checked within the bytes, and a file that passes tells its
// size and the memory its decode needs.
#include "picture_claims.h"
#include "picture_file.h"

#include "fuzz_input.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kel::viewer;
    kel::fuzz::Input input(data, size);
    constexpr PictureKind Kinds[] = {PictureKind::Jpeg, PictureKind::Png, PictureKind::Bmp, PictureKind::Gif,
                                     PictureKind::Ico};
    const PictureKind kind = Kinds[input.byte() % std::size(Kinds)];
    const QByteArray bytes(input.rest().data(), static_cast<qsizetype>(input.rest().size()));
    (void)jpegFrameOf(bytes);
    (void)gifScreenSize(bytes);
    try {
        const PictureDecoder decoder(bytes, kind);
        if (decoder.size().isValid())
            (void)decoder.memoryNeeded(QSize(100, 100));
    } catch (const PictureError&) {
        // refused: what the check is for
    }
    return 0;
}
