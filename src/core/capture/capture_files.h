#pragma once
// Writing a capture into the save folder. Each writer publishes its file whole under the wanted
// name or, when a file of that name exists, under the next free one (name-2.ext, name-3.ext, ...),
// never replacing an earlier capture, and returns the name used. Failures throw; nothing
// partial is left behind.

#include "bitmap/capture_bitmap.h"
#include "settings/capture_settings.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kel {

class PdfPageComposer;

// ".jpg", ".bmp" and ".pdf" for the three file kinds; nothing for None or any other value.
std::optional<std::string_view> captureFileExtension(FileKind filekind) noexcept;

// True for the name a capture is written under: "yyyymmdd-hhnnss" and ".jpg", ".bmp" or ".pdf".
bool isCaptureFileName(std::string_view name) noexcept;

// Removes from the save folder the hidden temporaries of captures whose saving was cut off by the
// program being killed: only those of a capture's name, only when their writer is gone and they
// were last written a minute ago or earlier. Returns the number removed; never throws.
int removeStaleCaptureTemporaries(const std::string& saveFolder) noexcept;

std::filesystem::path saveJpegFile(const CaptureBitmap& picture, const std::filesystem::path& wanted);
// The capture's JPEG encoded already (encodeJpeg).
std::filesystem::path saveJpegFile(std::span<const std::uint8_t> jpeg, const std::filesystem::path& wanted);
std::filesystem::path saveBmpFile(const CaptureBitmap& picture, const std::filesystem::path& wanted);
// A one-page PDF whose picture is the capture's JPEG (the same bytes a .jpg file would hold).
std::filesystem::path savePdfFile(const CaptureBitmap& picture, const std::filesystem::path& wanted,
                                  PdfPageComposer& composer);
// The same from the JPEG of a width × height capture, whose bytes the composer takes over.
std::filesystem::path savePdfFile(int width, int height, std::vector<std::uint8_t>&& jpeg,
                                  const std::filesystem::path& wanted, PdfPageComposer& composer);

} // namespace kel
