#include "capture/capture_files.h"

#include "encode/bmp_writer.h"
#include "encode/jpeg_encoder.h"
#include "io/atomic_file.h"
#include "pdfpage/pdf_page_composer.h"

namespace kel {

std::optional<std::string_view> captureFileExtension(FileKind filekind) noexcept
{
    switch (filekind) {
    case FileKind::Jpeg: return ".jpg";
    case FileKind::Bmp: return ".bmp";
    case FileKind::Pdf: return ".pdf";
    case FileKind::None: break;
    }
    return std::nullopt; // None, or a value the settings file held that names no kind
}

std::filesystem::path saveJpegFile(const CaptureBitmap& picture, const std::filesystem::path& wanted)
{
    const std::vector<std::uint8_t> jpeg = encodeJpeg(picture);
    AtomicFile file(wanted);
    file.write(jpeg);
    return file.commitUnderFreeName();
}

std::filesystem::path saveBmpFile(const CaptureBitmap& picture, const std::filesystem::path& wanted)
{
    const auto header = bmpHeader(picture);
    AtomicFile file(wanted);
    file.write(bmpPieces(header, picture));
    return file.commitUnderFreeName();
}

std::filesystem::path savePdfFile(const CaptureBitmap& picture, const std::filesystem::path& wanted,
                                  PdfPageComposer& composer)
{
    // The composer takes the encoded bytes over instead of copying them.
    return composer.composeUnderFreeName(picture.width(), picture.height(), encodeJpeg(picture), wanted);
}

} // namespace kel
