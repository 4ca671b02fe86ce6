// kelpictavo-print: the resident program's print helper. It alone talks to the printing system,
// driving the program's printer port on a QPrinter of its own, one call at a time from its
// standard input (see ports/print_helper_protocol.h). The program gives it a bounded time and
// ends it when the printing system does not answer.

#include "ports/print_helper_protocol.h"
#include "ports/qt_printer.h"

#include "bitmap/capture_bitmap.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QIODevice>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

using namespace kel;
using namespace kel::app;

// Reads in a loop until all `size` bytes have arrived and retries when a signal interrupts read.
// End of file or any other error returns false, which nextCall treats as the program having closed
// the pipe.
bool readExactly(int fd, char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// Writes in the same way: a short write continues where it stopped, and a failed one returns
// false, which ends the loop in main.
bool writeExactly(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// The next call's bytes; nullopt once the program has closed the pipe (or sent nonsense).
std::optional<QByteArray> nextCall()
{
    unsigned char length[4];
    if (!readExactly(STDIN_FILENO, reinterpret_cast<char*>(length), sizeof length))
        return std::nullopt;
    // The length is big-endian: the bytes 00 00 01 00 give a call of 256 bytes.
    const quint32 size =
        (quint32{length[0]} << 24) | (quint32{length[1]} << 16) | (quint32{length[2]} << 8) | length[3];
    // A length above the protocol's limit ends the loop in main, and with it the helper, before
    // any of that memory is allocated.
    if (size > MaxPrintMessageBytes)
        return std::nullopt;
    // The array is left uninitialised, because readExactly either fills every byte or the call is
    // dropped.
    QByteArray call(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (!readExactly(STDIN_FILENO, call.data(), size))
        return std::nullopt;
    return call;
}

bool answer(bool ok, const QString& failure, const QList<double>& values)
{
    QByteArray payload;
    // The answer is built in memory first, so that its length is known before the length prefix is
    // written.
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(PrintStreamVersion);
    out << ok << failure << values;
    const auto size = static_cast<quint32>(payload.size());
    const unsigned char length[4] = {static_cast<unsigned char>(size >> 24), static_cast<unsigned char>(size >> 16),
                                     static_cast<unsigned char>(size >> 8), static_cast<unsigned char>(size)};
    return writeExactly(STDOUT_FILENO, reinterpret_cast<const char*>(length), sizeof length) &&
           writeExactly(STDOUT_FILENO, payload.constData(), static_cast<std::size_t>(payload.size()));
}

void choose(QPrinter& printer, QDataStream& in)
{
    QString name;
    // If the stream runs short, these defaults are applied anyway, and main then answers the call
    // with a failure.
    qint32 copies = 1;
    qint32 duplex = 0;
    qint32 colorMode = 1;
    QStringList cupsOptions;
    in >> name >> copies >> duplex >> colorMode >> cupsOptions;
    // An empty name leaves the helper's QPrinter on the printer it already has, which at start is
    // the printing system's default.
    if (!name.isEmpty())
        printer.setPrinterName(name);
    printer.setCopyCount(copies);
    printer.setDuplex(static_cast<QPrinter::DuplexMode>(duplex));
    printer.setColorMode(static_cast<QPrinter::ColorMode>(colorMode));
    // The options reach the print engine as a property, and are set only when the dialog gave
    // some.
    if (!cupsOptions.isEmpty())
        printer.printEngine()->setProperty(QPrintEngine::PrintEnginePropertyKey(0xfe00), cupsOptions);
}

// Runs one call on the port; the values it answers with.
QList<double> run(PrintCall call, QDataStream& in, QPrinter& printer, QtPrinter& port)
{
    // Each case reads its arguments in the order the protocol lists them. A kind outside the enum
    // matches no case and reaches the throw below.
    switch (call) {
    case PrintCall::Choose: choose(printer, in); return {};
    case PrintCall::Orientation: {
        qint32 orientation = 0;
        in >> orientation;
        port.setOrientation(orientation == 0 ? PageOrientation::Portrait : PageOrientation::Landscape);
        return {};
    }
    case PrintCall::PaperA4: port.setPaperA4(); return {};
    case PrintCall::Metrics: {
        const PrinterMetrics m = port.metrics();
        // The metrics are answered in the protocol's order: dpiX, dpiY, paper width, paper height,
        // offset X, offset Y.
        return {static_cast<double>(m.dpiX),        static_cast<double>(m.dpiY),    static_cast<double>(m.paperWidth),
                static_cast<double>(m.paperHeight), static_cast<double>(m.offsetX), static_cast<double>(m.offsetY)};
    }
    case PrintCall::Title: {
        QString title;
        in >> title;
        port.setTitle(title.toStdString());
        return {};
    }
    case PrintCall::BeginDoc: port.beginDoc(); return {};
    case PrintCall::Printing: return {port.printing() ? 1.0 : 0.0};
    case PrintCall::DrawImage: {
        qint32 x = 0, y = 0, width = 0, height = 0, pictureWidth = 0, pictureHeight = 0;
        QByteArray rows;
        in >> x >> y >> width >> height >> pictureWidth >> pictureHeight >> rows;
        CaptureBitmap picture(pictureWidth, pictureHeight, CaptureBitmap::Unfilled{});
        // The rows must be exactly the bitmap's byte count for the width and height given; any
        // other size is refused, so memcpy copies only when both buffers are the same size.
        if (static_cast<std::size_t>(rows.size()) != picture.bytes().size())
            throw std::runtime_error("The picture to print arrived incomplete.");
        std::memcpy(picture.bytes().data(), rows.constData(), picture.bytes().size());
        // The received rows are released before drawing, so the picture is not kept twice in
        // memory while the printer works.
        rows.clear();
        port.drawImage(picture, {x, y, width, height});
        return {};
    }
    case PrintCall::EndDoc: port.endDoc(); return {};
    case PrintCall::Abort: port.abort(); return {};
    // Asks the printing system directly, without going through the port, and answers only with the
    // number of printers.
    case PrintCall::Printers: return {static_cast<double>(QPrinterInfo::availablePrinterNames().size())};
    }
    throw std::runtime_error("The print helper was asked for something it does not know.");
}

} // namespace

int main(int argc, char* argv[])
{
    // Nothing to print for once the program is gone, however it went.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // PR_SET_PDEATHSIG covers only a parent that dies after the call. A helper whose parent is
    // already gone has pid 1 as its parent and exits at once.
    if (::getppid() == 1)
        return 1;
    // The offscreen platform lets the helper run without a display, since it never shows a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // One QPrinter serves the helper's whole life, so the settings from a Choose call stay in
    // force for the calls after it.
    QPrinter printer(QPrinter::HighResolution);
    QtPrinter port(printer);
    // Each call gets one answer. The loop ends when the pipe closes, when a length is over the
    // limit, or when an answer cannot be written.
    while (const std::optional<QByteArray> call = nextCall()) {
        QDataStream in(*call);
        in.setVersion(PrintStreamVersion);
        quint8 kind = 0;
        in >> kind;
        bool delivered = false;
        try {
            const QList<double> values = run(static_cast<PrintCall>(kind), in, printer, port);
            // The stream's status is checked after run, so a call whose arguments could not be
            // read in full is answered with a failure.
            if (in.status() != QDataStream::Ok)
                throw std::runtime_error("The print helper got a call it could not read.");
            delivered = answer(true, {}, values);
        } catch (const std::exception& failure) {
            delivered = answer(false, QString::fromStdString(failure.what()), {});
        }
        if (!delivered)
            break;
    }
    return 0;
}
