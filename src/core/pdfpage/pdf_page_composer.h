#pragma once
// A capture as a one-page PDF file: the page's orientation follows the picture's shape, and the
// encoded JPEG is placed unchanged, fitted into the page's layout area with its proportions kept.

#include "objects/pdf_date.h"
#include "report/pr_image.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kel {

namespace pdf {
class TF_PDF;
}

class PdfPageComposer { // owns the page template for the program's run
public:
    PdfPageComposer(); // the system's clock; image names from a clock-seeded generator
    // Dates from clock, image-name numbers from random (both fixed in tests for reproducible files).
    PdfPageComposer(pdf::TPdfClock clock, pdf::TPRRandomSource random);
    PdfPageComposer(const PdfPageComposer&) = delete;
    PdfPageComposer& operator=(const PdfPageComposer&) = delete;
    ~PdfPageComposer();

    // Writes a one-page PDF whose picture is the JPEG's bytes unchanged (width × height pixels),
    // replacing a file at path; whole or not at all. Throws std::invalid_argument for an empty
    // picture, std::system_error with the system's text when the file cannot be written, and the
    // PDF writer's errors.
    void compose(int width, int height, std::span<const std::uint8_t> jpegBytes, const std::string& path);
    // The same, taking over the encoder's buffer instead of copying it.
    void compose(int width, int height, std::vector<std::uint8_t>&& jpegBytes, const std::string& path);
    // As compose, but never replaces a file: the PDF appears under wanted or, when that name is
    // taken, under the first free numberedName(wanted, 2, 3, ...). Returns the name used.
    std::filesystem::path composeUnderFreeName(int width, int height, std::span<const std::uint8_t> jpegBytes,
                                               const std::filesystem::path& wanted);
    std::filesystem::path composeUnderFreeName(int width, int height, std::vector<std::uint8_t>&& jpegBytes,
                                               const std::filesystem::path& wanted);

    [[nodiscard]] pdf::TF_PDF& pageTemplate() const { return *template_; }

private:
    class StagedFile;

    // Lays the page out and writes it into staged, which then holds the whole file, not yet on disk.
    void print(int width, int height, std::vector<std::uint8_t>&& jpegBytes, const std::string& path,
               StagedFile& staged);

    std::unique_ptr<pdf::TF_PDF> template_;
};

} // namespace kel
