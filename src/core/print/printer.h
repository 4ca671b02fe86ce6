#pragma once
// The program's current printer as the print output drives it.

#include "bitmap/capture_bitmap.h"
#include "geometry/page_orientation.h"

#include <string>

namespace kel {

// What the printer says about its page, in device pixels (after orientation and A4 are set).
struct PrinterMetrics {
    long double dpiX = 0;        // logical pixels per inch across
    long double dpiY = 0;        // logical pixels per inch down
    long double paperWidth = 0;  // physical page width
    long double paperHeight = 0; // physical page height
    long double offsetX = 0;     // printable area's left edge from the paper's
    long double offsetY = 0;     // printable area's top edge from the paper's
};

// Destination of the picture in the printable area's coordinates, truncated toward zero.
struct PrintRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PrintRect&, const PrintRect&) = default;
};

// Every operation may throw std::runtime_error with the printing system's message
// (for example when no printer is installed).
class Printer {
public:
    virtual ~Printer() = default;
    virtual void setOrientation(PageOrientation orientation) = 0;
    virtual void setPaperA4() = 0;
    virtual PrinterMetrics metrics() = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual void beginDoc() = 0; // starts the job and its first page
    virtual bool printing() = 0; // a job is in progress
    // Draws the picture stretched into dest on the current page.
    virtual void drawImage(const CaptureBitmap& picture, const PrintRect& dest) = 0;
    virtual void endDoc() = 0; // ends the page and sends the job
    virtual void abort() = 0;  // drops a started job; does nothing without one
};

} // namespace kel
