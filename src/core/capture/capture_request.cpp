#include "capture/capture_request.h"

#include "capture/capture_files.h"
#include "capture/capture_stamp.h"
#include "encode/background_jpeg.h"
#include "io/atomic_file.h"
#include "pdfpage/pdf_page_composer.h"
#include "print/print_job.h"

#include <filesystem>
#include <optional>

namespace kel {

// The request's last step, on every path once it started: hide the preview if it is still
// shown, and clear the busy flag. The capture itself is released by leaving its scope.
class CaptureRequest::EndStep {
public:
    explicit EndStep(CaptureRequest& request) : request_(request) { request_.nowprinting_ = true; }
    ~EndStep()
    {
        if (request_.previewShown_) {
            request_.previewShown_ = false;
            try {
                request_.preview_.hide();
            } catch (...) { // NOLINT(bugprone-empty-catch): the request's own failure, if any, matters more
            }
        }
        request_.nowprinting_ = false;
    }
    EndStep(const EndStep&) = delete;
    EndStep& operator=(const EndStep&) = delete;

private:
    CaptureRequest& request_;
};

CaptureRequest::CaptureRequest(ScreenGrabber& screen, Clipboard& clipboard, PreviewWindow& preview, Printer& printer,
                               Clock& clock, PdfPageComposer& pdf, const CaptureSettings& settings,
                               std::string saveFolder)
    : screen_(screen),
      clipboard_(clipboard),
      preview_(preview),
      printer_(printer),
      clock_(clock),
      pdf_(pdf),
      settings_(settings),
      saveFolder_(std::move(saveFolder))
{}

CaptureRequest::~CaptureRequest() = default;

CaptureOutcome CaptureRequest::onHotKey(int id)
{
    const auto kind = captureKindOfHotKeyId(id);
    return kind ? capture(*kind) : CaptureOutcome::Ignored;
}

CaptureOutcome CaptureRequest::capture(CaptureKind kind)
{
    if (nowprinting_)
        return CaptureOutcome::Dropped;
    const EndStep end(*this);

    GrabResult grabbed = screen_.grab(kind, settings_.sreverse ? PixelCopy::Inverted : PixelCopy::Plain);
    if (const NoPicture* none = std::get_if<NoPicture>(&grabbed)) {
        // Nothing to capture: the request just ends.
        switch (*none) {
        case NoPicture::NoScreen: return CaptureOutcome::NoScreen;
        case NoPicture::NoWindow: return CaptureOutcome::NoWindow;
        case NoPicture::Cancelled: return CaptureOutcome::Cancelled;
        }
    }
    const CaptureBitmap& picture = std::get<CaptureBitmap>(grabbed);
    if (!settings_.sclip)
        clipboard_.setImage(picture);
    preview_.setPicture(picture);

    if (settings_.printfile == CaptureOutput::SaveToFile)
        return saveToFile(picture, settings_.filekind);
    const std::string stamp = captureStamp(clock_.now());
    previewShown_ = true; // the print output shows it
    printCapture(printer_, preview_, clock_, picture, stamp, settings_);
    previewShown_ = false;
    return CaptureOutcome::Done;
}

CaptureOutcome CaptureRequest::saveToFile(const CaptureBitmap& picture, FileKind filekind)
{
    const std::string stamp = captureStamp(clock_.now());
    const auto extension = captureFileExtension(filekind);
    if (!extension)
        return CaptureOutcome::NoFileKind;

    // The folder may have been removed while the program ran.
    ensureFolder(saveFolder_);
    const std::filesystem::path wanted = saveFolder_ + stamp + std::string(*extension);
    preview_.setSavePath(firstFreeName(wanted).string());
    previewShown_ = true;
    // The JPEG (of a .jpg file or of the PDF's page) is encoded while the preview shows; the file
    // is still written after it, as before. The capture outlives the encoder, which joins first.
    std::optional<BackgroundJpeg> jpeg;
    if (filekind == FileKind::Jpeg || filekind == FileKind::Pdf)
        jpeg.emplace(picture);
    preview_.showOnTop();
    std::filesystem::path saved;
    switch (filekind) {
    case FileKind::Jpeg: saved = saveJpegFile(jpeg->take(), wanted); break;
    case FileKind::Bmp: saved = saveBmpFile(picture, wanted); break;
    case FileKind::Pdf: saved = savePdfFile(picture.width(), picture.height(), jpeg->take(), wanted, pdf_); break;
    case FileKind::None: // has no extension: ended above
        break;
    }
    previewShown_ = false;
    preview_.hide();
    if (onSaved_)
        onSaved_(saved.string());
    return CaptureOutcome::Done;
}

} // namespace kel
