#pragma once
// Printing a capture as a one-page A4 job titled "Pictavo" + stamp.

#include "bitmap/capture_bitmap.h"
#include "capture/ports.h"
#include "settings/capture_settings.h"

#include <string>

namespace kel {

class Printer;

// "Pictavo" followed directly by the capture stamp.
std::string printJobTitle(const std::string& stamp);

// Sets orientation and A4, shows the preview (no path) and brings it to the front, measures
// the page, then runs the job: title, begin, a 10 ms wait, and only while the printer reports
// a job in progress the picture and the end of the job. `settings.shalf` is read after the
// preview was shown. The preview is hidden at the end.
// Failures before the job starts propagate (the preview may then still be shown: the caller's
// end step hides it). Failures inside the job are dropped, and a job begun but not ended is
// aborted rather than left open in the queue.
void printCapture(Printer& printer, PreviewWindow& preview, Clock& clock, const CaptureBitmap& picture,
                  const std::string& stamp, const CaptureSettings& settings);

} // namespace kel
