#include "pdfpage/pdf_page_composer.h"

#include "document/pdf_doc.h"
#include "images/jpeg_picture.h"
#include "io/atomic_file.h"
#include "pdfpage/atomic_pdf_output.h"
#include "pdfpage/pdf_image_box.h"
#include "report/f_pdf.h"
#include "report/p_report.h"
#include "report/pdf_file_output.h"
#include "report/pr_jpeg_image.h"
#include "report/pr_page.h"

#include <optional>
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

// EndDoc's file writer: the temporary file is created and the document written into the output,
// which gathers the syntax and holds the picture's bytes. They go to the file only after EndDoc has
// freed the document, so that freeing its objects does not follow the picture's megabytes through
// the caches.
class PdfPageComposer::StagedFile {
public:
    void write(const std::string& fileName, pdf::TPdfDoc& doc)
    {
        file_.emplace(std::filesystem::path(fileName));
        output_.emplace(*file_);
        doc.SaveToStream(*output_);
    }
    // Writes what the document left here; commit the returned file to publish it.
    AtomicFile& flush()
    {
        output_.value().Flush();
        return *file_;
    }

private:
    std::optional<AtomicFile> file_;
    std::optional<AtomicPdfOutput> output_; // refers to file_
};

void PdfPageComposer::compose(int width, int height, std::span<const std::uint8_t> jpegBytes, const std::string& path)
{
    compose(width, height, std::vector<std::uint8_t>(jpegBytes.begin(), jpegBytes.end()), path);
}

void PdfPageComposer::compose(int width, int height, std::vector<std::uint8_t>&& jpegBytes, const std::string& path)
{
    StagedFile staged;
    print(width, height, std::move(jpegBytes), path, staged);
    staged.flush().commit();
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
    StagedFile staged;
    print(width, height, std::move(jpegBytes), wanted.string(), staged);
    return staged.flush().commitUnderFreeName();
}

void PdfPageComposer::print(int width, int height, std::vector<std::uint8_t>&& jpegBytes, const std::string& path,
                            StagedFile& staged)
{
    const PdfImageBox box = fitPdfImageBox(width, height);
    pdf::TPReport& report = template_->PReport1();
    report.SetFileName(path);
    report.SetFileWriter([&staged](const std::string& fileName, pdf::TPdfDoc& doc) { staged.write(fileName, doc); });
    // The writer refers to this call's staged file: the report gets its own back however this ends.
    const struct WriterReset {
        pdf::TPReport& report;
        ~WriterReset() { report.SetFileWriter(pdf::SavePdfFileAtomically); }
    } writerReset{report};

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
