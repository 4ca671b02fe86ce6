#pragma once
// The capture request's windows and printer left out, for benchmarks that time the capture path
// alone: no clipboard copy, no preview, no printing.

#include "capture/capture_request.h"
#include "print/printer.h"

#include <string>

namespace kel::bench {

class NoClipboard final : public Clipboard {
public:
    void setImage(const CaptureBitmap& /*picture*/) override {}
};

class NoPreview final : public PreviewWindow {
public:
    void setPicture(const CaptureBitmap& /*picture*/) override {}
    void setSavePath(const std::string& /*path*/) override {}
    void showOnTop() override {}
    void hide() override {}
};

class NoPrinter final : public Printer {
public:
    void setOrientation(PageOrientation /*orientation*/) override {}
    void setPaperA4() override {}
    PrinterMetrics metrics() override { return {}; }
    void setTitle(const std::string& /*title*/) override {}
    void beginDoc() override {}
    bool printing() override { return false; }
    void drawImage(const CaptureBitmap& /*picture*/, const PrintRect& /*rect*/) override {}
    void endDoc() override {}
    void abort() override {}
};

} // namespace kel::bench
