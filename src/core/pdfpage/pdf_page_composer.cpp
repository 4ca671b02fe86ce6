#include "pdfpage/pdf_page_composer.h"

#include "document/pdf_doc.h"
#include "io/atomic_file.h"
#include "images/jpeg_picture.h"
#include "pdfpage/atomic_pdf_output.h"
#include "pdfpage/pdf_image_box.h"
#include "report/f_pdf.h"
#include "report/p_report.h"
#include "report/pr_jpeg_image.h"
#include "report/pr_page.h"

#include <utility>

namespace kel {
namespace {

// Writes the document through an atomic file; publish decides how the file takes its name.
template <class Publish>
void saveThroughAtomicFile(const std::string& fileName, pdf::TPdfDoc& doc, Publish publish)
{
    AtomicFile file{std::filesystem::path(fileName)};
    AtomicPdfOutput output(file);
    doc.SaveToStream(output);
    output.Flush();
    publish(file);
}

} // namespace

PdfPageComposer::PdfPageComposer() : PdfPageComposer(pdf::SystemClock(), pdf::ClockSeededRandomSource()) {}

PdfPageComposer::PdfPageComposer(pdf::TPdfClock clock, pdf::TPRRandomSource random)
    : template_(std::make_unique<pdf::TF_PDF>(std::move(clock)))
{
    template_->PRJpegPort().SetRandomSource(random);
    template_->PRJpegLand().SetRandomSource(std::move(random));
}

PdfPageComposer::~PdfPageComposer() = default;

void PdfPageComposer::compose(int width, int height, std::span<const std::uint8_t> jpegBytes,
                              const std::string& path)
{
    template_->PReport1().SetFileWriter([](const std::string& fileName, pdf::TPdfDoc& doc) {
        saveThroughAtomicFile(fileName, doc, [](AtomicFile& file) { file.commit(); });
    });
    print(width, height, jpegBytes, path);
}

std::filesystem::path PdfPageComposer::composeUnderFreeName(int width, int height,
                                                            std::span<const std::uint8_t> jpegBytes,
                                                            const std::filesystem::path& wanted)
{
    std::filesystem::path used;
    template_->PReport1().SetFileWriter([&used](const std::string& fileName, pdf::TPdfDoc& doc) {
        saveThroughAtomicFile(fileName, doc, [&used](AtomicFile& file) { used = file.commitUnderFreeName(); });
    });
    print(width, height, jpegBytes, wanted.string());
    return used;
}

void PdfPageComposer::print(int width, int height, std::span<const std::uint8_t> jpegBytes,
                            const std::string& path)
{
    const PdfImageBox box = fitPdfImageBox(width, height);
    pdf::TPReport& report = template_->PReport1();
    report.SetFileName(path);

    const bool portrait = box.orientation == PageOrientation::Portrait;
    pdf::TPRJpegImage& item = portrait ? template_->PRJpegPort() : template_->PRJpegLand();
    const pdf::JpegPicture picture(pdf::JpegPicture::ByteBuffer(jpegBytes.begin(), jpegBytes.end()), width, height);
    item.SetPicture(&picture);
    // Both sides on every run, so nothing carries over; the item stays at its panel's top-left corner.
    item.SetWidth(box.width);
    item.SetHeight(box.height);

    report.BeginDoc();
    report.Print(portrait ? template_->PRPagePort() : template_->PRPageLand());
    report.EndDoc();
}

} // namespace kel
