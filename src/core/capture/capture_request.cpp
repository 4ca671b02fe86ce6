#include "capture/capture_request.h"

#include "capture/capture_files.h"
#include "capture/capture_stamp.h"
#include "hotkeys/hotkey_binding.h"
#include "io/atomic_file.h"
#include "pdfpage/pdf_page_composer.h"
#include "print/print_job.h"

#include <filesystem>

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

CaptureRequest::CaptureRequest(ScreenSource& screen, Clipboard& clipboard, PreviewWindow& preview, Printer& printer,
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
    if (id != DesktopHotKeyId && id != WindowHotKeyId)
        return CaptureOutcome::Ignored;
    if (nowprinting_)
        return CaptureOutcome::Dropped;
    const EndStep end(*this);

    if (!screen_.available())
        return CaptureOutcome::NoScreen;
    ScreenRect rect;
    int sourceX = 0;
    int sourceY = 0;
    if (id == DesktopHotKeyId) {
        rect = screen_.desktopRect();
    } else {
        rect = screen_.activeWindowRect();
        sourceX = rect.left;
        sourceY = rect.top;
    }
    // No active window, or a rectangle without area: nothing to capture, the request just ends.
    if (rect.empty())
        return CaptureOutcome::NoWindow;

    // The copy writes every pixel (white where the screen does not reach), so the picture is not filled first.
    CaptureBitmap picture(rect.width(), rect.height(), CaptureBitmap::Unfilled{});
    screen_.copyOver(picture, sourceX, sourceY, settings_.sreverse ? PixelCopy::Inverted : PixelCopy::Plain);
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
    preview_.showOnTop();
    std::filesystem::path saved;
    switch (filekind) {
    case FileKind::Jpeg: saved = saveJpegFile(picture, wanted); break;
    case FileKind::Bmp: saved = saveBmpFile(picture, wanted); break;
    case FileKind::Pdf: saved = savePdfFile(picture, wanted, pdf_); break;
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
