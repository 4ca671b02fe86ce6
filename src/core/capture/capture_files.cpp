/*
 * Names and writes the files a capture is saved as. It maps a file kind to its extension,
 * recognises capture file names so that leftover temporaries can be swept from the save folder,
 * and writes JPEG, BMP or PDF. Each writer returns the path that was finally used, which comes
 * from commitUnderFreeName or composeUnderFreeName.
 */
#include "capture/capture_files.h"

#include "capture/capture_stamp.h"

#include "encode/bmp_writer.h"
#include "encode/jpeg_encoder.h"
#include "io/atomic_file.h"
#include "io/stale_temporaries.h"
#include "pdfpage/pdf_page_composer.h"

#include <algorithm>
#include <array>
#include <utility>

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

bool isCaptureFileName(std::string_view name) noexcept
{
    constexpr std::array<std::string_view, 3> Extensions{".jpg", ".bmp", ".pdf"};
    // Position 8 of the stamp must be '-', and every other position must be a digit.
    constexpr std::size_t Dash = 8;
    // The name is exactly the stamp plus a dot and three letters, so the extension check and the
    // length fix the whole name.
    if (name.size() != CaptureStampLength + 4 ||
        std::none_of(Extensions.begin(), Extensions.end(), [&](std::string_view e) { return name.ends_with(e); }))
        return false;
    for (std::size_t i = 0; i < CaptureStampLength; ++i) {
        const bool digit = name[i] >= '0' && name[i] <= '9';
        if (i == Dash ? name[i] != '-' : !digit)
            return false;
    }
    return true;
}

int removeStaleCaptureTemporaries(const std::string& saveFolder) noexcept
{
    try {
        // isCaptureFileName is passed as the filter and one minute as the age, so that only files
        // named like captures are considered.
        return removeStaleTemporaries(saveFolder, isCaptureFileName, std::chrono::minutes(1));
    } catch (const std::exception&) {
        return 0; // a folder that cannot be read keeps what it has
    }
}

std::filesystem::path saveJpegFile(const CaptureBitmap& picture, const std::filesystem::path& wanted)
{
    // This encodes first, then shares the byte-span writer below.
    return saveJpegFile(encodeJpeg(picture), wanted);
}

std::filesystem::path saveJpegFile(std::span<const std::uint8_t> jpeg, const std::filesystem::path& wanted)
{
    // The bytes go through AtomicFile, and commitUnderFreeName returns the name it actually gave
    // the file.
    AtomicFile file(wanted);
    file.write(jpeg);
    return file.commitUnderFreeName();
}

std::filesystem::path saveBmpFile(const CaptureBitmap& picture, const std::filesystem::path& wanted)
{
    // The header is kept in a local so that it outlives the write of the pieces built from it.
    const auto header = bmpHeader(picture);
    AtomicFile file(wanted);
    file.write(bmpPieces(header, picture));
    return file.commitUnderFreeName();
}

std::filesystem::path savePdfFile(const CaptureBitmap& picture, const std::filesystem::path& wanted,
                                  PdfPageComposer& composer)
{
    // The size is read from the picture, which the JPEG bytes no longer carry, and the encoded
    // bytes are moved into the overload below.
    return savePdfFile(picture.width(), picture.height(), encodeJpeg(picture), wanted, composer);
}

std::filesystem::path savePdfFile(int width, int height, std::vector<std::uint8_t>&& jpeg,
                                  const std::filesystem::path& wanted, PdfPageComposer& composer)
{
    // The composer takes the encoded bytes over instead of copying them.
    return composer.composeUnderFreeName(width, height, std::move(jpeg), wanted);
}

} // namespace kel
