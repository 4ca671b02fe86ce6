#include "print/print_job.h"

#include "print/print_layout.h"
#include "print/printer.h"

#include <chrono>

namespace kel {

namespace {

constexpr std::chrono::milliseconds JobStartWait{10};

// Leaves no job open behind a failure or a printer that stopped printing.
void abandon(Printer& printer) noexcept
{
    try {
        printer.abort();
    } catch (...) { // NOLINT(bugprone-empty-catch): print failures inside the job are not reported
    }
}

void runJob(Printer& printer, Clock& clock, const CaptureBitmap& picture, const std::string& stamp,
            const PrintRect& dest) noexcept
{
    bool begun = false;
    try {
        printer.setTitle(printJobTitle(stamp));
        begun = true; // from here on a failure may have left a job behind
        printer.beginDoc();
        clock.sleep(JobStartWait);
        if (printer.printing()) {
            printer.drawImage(picture, dest);
            printer.endDoc();
            return;
        }
    } catch (...) { // NOLINT(bugprone-empty-catch): dropped; the job is aborted below
    }
    if (begun)
        abandon(printer);
}

} // namespace

std::string printJobTitle(const std::string& stamp) { return "Pictavo" + stamp; }

void printCapture(Printer& printer, PreviewWindow& preview, Clock& clock, const CaptureBitmap& picture,
                  const std::string& stamp, const CaptureSettings& settings)
{
    printer.setOrientation(printOrientation(picture.width(), picture.height()));
    printer.setPaperA4();
    preview.setSavePath(std::string());
    preview.showOnTop();
    const PrinterMetrics metrics = printer.metrics();
    const PrintRect dest = printRect(printGeometry(picture.width(), picture.height(), metrics, settings.shalf));
    runJob(printer, clock, picture, stamp, dest);
    preview.hide();
}

} // namespace kel
