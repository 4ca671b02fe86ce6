/*
 * Drives the Printer port on a shared QPrinter, and a QPainter stays open on it only between
 * beginDoc and endDoc. setOrientation, setPaperA4, metrics and beginDoc first call requirePrinter.
 * It keeps a PDF writer that has a file, or a native printer that is still installed; otherwise it
 * switches to the default printer, or else the first one listed, and throws NoPrinterMessage when
 * there is none. drawImage and endDoc throw unless the painter is active, and the destructor
 * aborts any job still open.
 */
#include "ports/qt_printer.h"

#include "ports/capture_image.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <stdexcept>

namespace kel::app {

QtPrinter::QtPrinter(QPrinter& printer) : printer_(printer) {}

// Destroying the port in the middle of a job cancels the job; abort returns at once when no
// painter is open.
QtPrinter::~QtPrinter() { abort(); }

void QtPrinter::requirePrinter()
{
    if (printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty())
        return; // deliberately printing into a file
    // A native printer name counts only while the printing system still lists it; printerInfo
    // gives a null entry for a name it does not know.
    if (printer_.outputFormat() == QPrinter::NativeFormat && !printer_.printerName().isEmpty() &&
        !QPrinterInfo::printerInfo(printer_.printerName()).isNull())
        return;
    // With no printer at all QPrinter silently becomes a PDF writer without a file; a printer
    // installed since then, or a chosen one that went away, is replaced by the current default.
    const QPrinterInfo fallback =
        QPrinterInfo::defaultPrinter().isNull()
            ? (QPrinterInfo::availablePrinters().isEmpty() ? QPrinterInfo()
                                                           : QPrinterInfo::availablePrinters().constFirst())
            : QPrinterInfo::defaultPrinter();
    if (fallback.isNull())
        throw std::runtime_error(NoPrinterMessage);
    // The output format is reset as well as the name, because this is also how a PDF writer
    // without a file becomes a real printer again.
    printer_.setOutputFormat(QPrinter::NativeFormat);
    printer_.setPrinterName(fallback.printerName());
}

void QtPrinter::setOrientation(PageOrientation orientation)
{
    requirePrinter();
    printer_.setPageOrientation(orientation == PageOrientation::Portrait ? QPageLayout::Portrait
                                                                         : QPageLayout::Landscape);
}

void QtPrinter::setPaperA4()
{
    requirePrinter();
    if (!printer_.setPageSize(QPageSize(QPageSize::A4)))
        throw std::runtime_error("The printer \"" + printer_.printerName().toStdString() +
                                 "\" does not take A4 paper.");
}

PrinterMetrics QtPrinter::metrics()
{
    requirePrinter();
    // Everything is in device pixels, and the offsets are the page's corner minus the paper's: a
    // page at 50,50 on paper at 0,0 gives offsets of 50 and 50.
    const QRectF paper = printer_.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer_.pageRect(QPrinter::DevicePixel);
    PrinterMetrics m;
    // QPrinter reports a single resolution, so dpiX and dpiY get the same value.
    m.dpiX = printer_.resolution();
    m.dpiY = printer_.resolution();
    m.paperWidth = paper.width();
    m.paperHeight = paper.height();
    m.offsetX = page.left() - paper.left();
    m.offsetY = page.top() - paper.top();
    return m;
}

void QtPrinter::setTitle(const std::string& title) { printer_.setDocName(QString::fromStdString(title)); }

void QtPrinter::beginDoc()
{
    // A second beginDoc while the painter is still open is refused, so the running job is not
    // restarted.
    if (painter_.isActive())
        throw std::runtime_error("A print job is already in progress.");
    requirePrinter();
    if (!painter_.begin(&printer_))
        throw std::runtime_error("The printer \"" + printer_.printerName().toStdString() +
                                 "\" could not start the print job.");
}

// A job counts as printing only while its painter is open and the printer's state is Active; an
// Aborted or Error state ends it.
bool QtPrinter::printing() { return painter_.isActive() && printer_.printerState() == QPrinter::Active; }

void QtPrinter::drawImage(const CaptureBitmap& picture, const PrintRect& dest)
{
    if (!painter_.isActive())
        throw std::runtime_error("No print job is in progress.");
    // The painter's origin is the printable area's corner, as the destination expects.
    painter_.drawImage(QRect(dest.x, dest.y, dest.width, dest.height), viewOf(picture));
}

void QtPrinter::endDoc()
{
    if (!painter_.isActive())
        throw std::runtime_error("No print job is in progress.");
    if (!painter_.end())
        throw std::runtime_error("The print job could not be sent.");
    // The state is read after end() succeeds, because the printing system can still have put the
    // printer into Error.
    if (printer_.printerState() == QPrinter::Error)
        throw std::runtime_error("The printing system reported an error for the print job.");
}

void QtPrinter::abort()
{
    if (!painter_.isActive())
        return;
    // The printer is aborted before the painter ends, so ending the painter does not send the
    // pages drawn so far.
    printer_.abort();
    painter_.end();
}

} // namespace kel::app
