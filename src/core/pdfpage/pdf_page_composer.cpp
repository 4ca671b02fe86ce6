#include "pdfpage/pdf_page_composer.h"

#include "document/pdf_doc.h"
#include "images/jpeg_picture.h"
#include "io/atomic_file.h"
#include "pdfpage/atomic_pdf_output.h"
#include "pdfpage/pdf_image_box.h"
#include "report/f_pdf.h"
#include "report/p_report.h"
#include "report/pr_jpeg_image.h"
#include "report/pr_page.h"

#include <utility>

namespace kel {

PdfPageComposer::PdfPageComposer() : PdfPageComposer(pdf::SystemClock(), pdf::ClockSeededRandomSource()) {}

PdfPageComposer::PdfPageComposer(pdf::TPdfClock clock, pdf::TPRRandomSource random)
    : template_(std::make_unique<pdf::TF_PDF>(std::move(clock)))
{
    template_->PRJpegPort().SetRandomSource(random);
    template_->PRJpegLand().SetRandomSource(std::move(random));
}

PdfPageComposer::~PdfPageComposer() = default;

void PdfPageComposer::compose(int width, int height, std::span<const std::uint8_t> jpegBytes, const std::string& path)
{
    compose(width, height, std::vector<std::uint8_t>(jpegBytes.begin(), jpegBytes.end()), path);
}

void PdfPageComposer::compose(int width, int height, std::vector<std::uint8_t>&& jpegBytes, const std::string& path)
{
    useWriter(true, nullptr);
    print(width, height, std::move(jpegBytes), path);
}

std::filesystem::path PdfPageComposer::composeUnderFreeName(int width, int height,
                                                            std::span<const std::uint8_t> jpegBytes,
                                                            const std::filesystem::path& wanted)
{
    return composeUnderFreeName(width, height, std::vector<std::uint8_t>(jpegBytes.begin(), jpegBytes.end()), wanted);
}

std::filesystem::path PdfPageComposer::composeUnderFreeName(int width, int height,
                                                            std::vector<std::uint8_t>&& jpegBytes,
                                                            const std::filesystem::path& wanted)
{
    std::filesystem::path used;
    useWriter(false, &used);
    print(width, height, std::move(jpegBytes), wanted.string());
    return used;
}

// EndDoc's file writer: through an atomic file, committed over an existing file (replace) or
// under the first free name, which is then stored in *used.
void PdfPageComposer::useWriter(bool replace, std::filesystem::path* used)
{
    template_->PReport1().SetFileWriter([replace, used](const std::string& fileName, pdf::TPdfDoc& doc) {
        AtomicFile file{std::filesystem::path(fileName)};
        AtomicPdfOutput output(file);
        doc.SaveToStream(output);
        output.Flush();
        if (replace) {
            file.commit();
        } else {
            *used = file.commitUnderFreeName();
        }
    });
}

void PdfPageComposer::print(int width, int height, std::vector<std::uint8_t>&& jpegBytes, const std::string& path)
{
    const PdfImageBox box = fitPdfImageBox(width, height);
    pdf::TPReport& report = template_->PReport1();
    report.SetFileName(path);

    const bool portrait = box.orientation == PageOrientation::Portrait;
    pdf::TPRJpegImage& item = portrait ? template_->PRJpegPort() : template_->PRJpegLand();
    const pdf::JpegPicture picture(std::move(jpegBytes), width, height);
    item.SetPicture(&picture);
    // Both sides on every run, so nothing carries over; the item stays at its panel's top-left corner.
    item.SetWidth(box.width);
    item.SetHeight(box.height);

    report.BeginDoc();
    report.Print(portrait ? template_->PRPagePort() : template_->PRPageLand());
    report.EndDoc();
}

} // namespace kel
