/*
 * Implements the desktop interfaces from capture/ports.h and print/printer.h with objects that
 * append a text line per call to a CallLog the test owns and passes by reference, so that list
 * must outlive them. Public fields expose the last values passed in and let tests steer results:
 * the printer's page metrics and printing() answer, the clock's time, and hooks that throw or run
 * code part way through a call. FakePrinter tracks whether a job is open between beginDoc and
 * endDoc or abort, and counts finished jobs.
 */
#pragma once
// Recording stand-ins for the desktop: each call is appended to one shared log, so tests can
// check the order of what happened across preview, printer and clock.

#include "capture/ports.h"
#include "print/printer.h"

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kel::test {

using CallLog = std::vector<std::string>;

// Logs each call and keeps only the most recent picture handed to it.
class FakeClipboard : public Clipboard {
public:
    explicit FakeClipboard(CallLog& log) : log_(log) {}
    void setImage(const CaptureBitmap& picture) override
    {
        log_.push_back("clipboard.setImage");
        image = picture;
    }
    std::optional<CaptureBitmap> image;

private:
    CallLog& log_;
};

class FakePreview : public PreviewWindow {
public:
    explicit FakePreview(CallLog& log) : log_(log) {}
    void setPicture(const CaptureBitmap& p) override
    {
        log_.push_back("preview.setPicture");
        picture = p;
    }
    void setSavePath(const std::string& path) override
    {
        log_.push_back("preview.setSavePath " + path);
        savePath = path;
    }
    // shown is set before onShow runs, so a handler run from the hook already sees the window as
    // shown.
    void showOnTop() override
    {
        log_.push_back("preview.showOnTop");
        shown = true;
        if (onShow)
            onShow(); // the real window pumps events here, so other handlers run meanwhile
    }
    void hide() override
    {
        log_.push_back("preview.hide");
        shown = false;
    }
    std::optional<CaptureBitmap> picture;
    std::string savePath;
    bool shown = false;
    std::function<void()> onShow;

private:
    CallLog& log_;
};

class FakeClock : public Clock {
public:
    explicit FakeClock(CallLog& log) : log_(log) {}
    // now() is not logged, so reading the time leaves no trace in the call order.
    LocalDateTime now() override { return time; }
    // Logs the requested milliseconds and returns at once; no real time passes.
    void sleep(std::chrono::milliseconds duration) override
    {
        log_.push_back("clock.sleep " + std::to_string(duration.count()));
    }
    LocalDateTime time{2024, 3, 9, 7, 5, 1};

private:
    CallLog& log_;
};

class FakePrinter : public Printer {
public:
    explicit FakePrinter(CallLog& log) : log_(log) {}

    void setOrientation(PageOrientation o) override
    {
        call(o == PageOrientation::Portrait ? "printer.setOrientation portrait" : "printer.setOrientation landscape");
        orientation = o;
    }
    void setPaperA4() override { call("printer.setPaperA4"); }
    PrinterMetrics metrics() override
    {
        call("printer.metrics");
        return pageMetrics;
    }
    void setTitle(const std::string& t) override
    {
        call("printer.setTitle " + t);
        title = t;
    }
    void beginDoc() override
    {
        call("printer.beginDoc");
        inJob = true;
    }
    // True only between beginDoc and endDoc or abort, and only while reportsPrinting is set, so a
    // test can make a job look cancelled mid-way.
    bool printing() override
    {
        call("printer.printing");
        return inJob && reportsPrinting;
    }
    void drawImage(const CaptureBitmap& picture, const PrintRect& d) override
    {
        call("printer.drawImage " + std::to_string(d.x) + " " + std::to_string(d.y) + " " + std::to_string(d.width) +
             " " + std::to_string(d.height));
        drawn = picture;
        dest = d;
    }
    void endDoc() override
    {
        call("printer.endDoc");
        inJob = false;
        // Counts only jobs closed by endDoc; abort closes the job without counting it.
        ++jobsSent;
    }
    void abort() override
    {
        call("printer.abort");
        inJob = false;
    }

    // The first call whose log text starts with this throws std::runtime_error.
    std::string failOn;
    bool reportsPrinting = true;
    PrinterMetrics pageMetrics{600, 600, 4960, 7016, 100, 100};
    PageOrientation orientation = PageOrientation::Portrait;
    std::string title;
    std::optional<CaptureBitmap> drawn;
    PrintRect dest;
    bool inJob = false;
    int jobsSent = 0;

private:
    // The line is logged before the throw, so the failing call shows in the log. failOn is then
    // cleared, so only one call throws, and an empty failOn never throws.
    void call(const std::string& text)
    {
        log_.push_back(text);
        if (!failOn.empty() && text.starts_with(failOn)) {
            failOn.clear();
            throw std::runtime_error("printer failed at " + text);
        }
    }
    CallLog& log_;
};

} // namespace kel::test
