#pragma once
// One press of a capture hot key, from the screen grab to the finished print job or file.
// The program owns one CaptureRequest for its whole run and hands every hot-key event to it.

#include "capture/capture_kind.h"
#include "capture/ports.h"
#include "settings/capture_settings.h"

#include <functional>
#include <string>
#include <utility>

namespace kel {

class PdfPageComposer;
class Printer;

// How a request ended when it did not fail (a failure is an exception).
enum class CaptureOutcome {
    Done,       // printed, or saved to a file
    Dropped,    // another request was running: dropped, not queued
    Ignored,    // not a capture id
    NoScreen,   // the screen cannot be read
    NoWindow,   // no active window, or one without area
    Cancelled,  // the user cancelled the choice of what to capture
    NoFileKind, // saving was chosen with no known file kind
};

class CaptureRequest {
public:
    // Everything is borrowed and must outlive the request. `settings` is read at the step that
    // uses it, so changes made meanwhile (the settings window runs during the preview) count.
    // `saveFolder` ends with '/'.
    CaptureRequest(ScreenGrabber& screen, Clipboard& clipboard, PreviewWindow& preview, Printer& printer, Clock& clock,
                   PdfPageComposer& pdf, const CaptureSettings& settings, std::string saveFolder);
    ~CaptureRequest();
    CaptureRequest(const CaptureRequest&) = delete;
    CaptureRequest& operator=(const CaptureRequest&) = delete;

    // The hot key registered under `id` (captureKindOfHotKeyId); other ids are ignored.
    CaptureOutcome onHotKey(int id);

    // One capture of `kind`. A request that arrives while another runs (the preview lets events
    // through) is dropped, not queued.
    // Grabs the screen (inverted with sreverse), copies it to the clipboard unless sclip, gives
    // it to the preview, then prints it (printfile other than SaveToFile) or saves it as
    // .jpg/.bmp/.pdf by filekind into the save folder under the capture stamp; a filekind that
    // names no kind does nothing.
    // A failure propagates after the request has ended: preview hidden, busy flag cleared.
    CaptureOutcome capture(CaptureKind kind);

    // Told the name of each file saved, once the preview has gone.
    void setSavedListener(std::function<void(const std::string& path)> onSaved) { onSaved_ = std::move(onSaved); }

    // True while a request runs (the nowprinting flag).
    bool busy() const noexcept { return nowprinting_; }

private:
    class EndStep;

    CaptureOutcome saveToFile(const CaptureBitmap& picture, FileKind filekind);

    ScreenGrabber& screen_;
    Clipboard& clipboard_;
    PreviewWindow& preview_;
    Printer& printer_;
    Clock& clock_;
    PdfPageComposer& pdf_;
    const CaptureSettings& settings_;
    std::string saveFolder_;
    bool nowprinting_ = false;
    bool previewShown_ = false;
    std::function<void(const std::string& path)> onSaved_;
};

} // namespace kel
