/*
 * Prints through a separate helper process. Each job starts the helper, writes length-framed
 * QDataStream requests to its stdin and reads framed answers from its stdout, while a nested event
 * loop keeps the program running. One deadline covers the whole job, from start() to endDoc() or
 * abort(), and any failure kills the helper and throws. setOrientation() starts the job, so it
 * must come before the other calls of a job; countPrinters() is a job of its own.
 */
#include "ports/helper_printer.h"

#include "ports/print_helper_protocol.h"
#include "ports/printer_choice.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QEventLoop>
#include <QPrintEngine>
#include <QPrinter>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>

namespace kel::app {

namespace {

// A four-byte big-endian length, then the payload: a 300-byte payload is preceded by 00 00 01 2C.
QByteArray framed(const QByteArray& payload)
{
    const auto size = static_cast<quint32>(payload.size());
    QByteArray message;
    message.reserve(payload.size() + 4);
    for (const int shift : {24, 16, 8, 0})
        message.append(static_cast<char>((size >> shift) & 0xffu));
    message.append(payload);
    return message;
}

// The length of the answer waiting in `bytes`, once all of it is there.
std::optional<quint32> completeAnswer(const QByteArray& bytes)
{
    // No length yet: wait for more.
    if (bytes.size() < 4)
        return std::nullopt;
    quint32 size = 0;
    for (int i = 0; i < 4; ++i)
        size = (size << 8) | static_cast<unsigned char>(bytes[i]);
    // For example, a header saying 10 with 8 bytes after it: wait. Bytes beyond the frame are
    // ignored.
    if (bytes.size() - 4 < static_cast<qsizetype>(size))
        return std::nullopt;
    return size;
}

std::string seconds(std::chrono::milliseconds span)
{
    // Rounds up: 1500 ms gives "2".
    return std::to_string(std::chrono::ceil<std::chrono::seconds>(span).count());
}

} // namespace

HelperPrinter::HelperPrinter(const PrinterChoice& choice, QString helper, std::chrono::milliseconds jobLimit)
    : choice_(choice),
      helperPath_(std::move(helper)),
      jobLimit_(jobLimit)
{}

HelperPrinter::~HelperPrinter() { stop(); }

QString HelperPrinter::helperBesideProgram()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(PrintHelperName);
}

void HelperPrinter::start()
{
    stop();
    // Set once per job: every call of the job shares what is left of it.
    deadline_ = QDeadlineTimer(jobLimit_);
    helper_ = std::make_unique<QProcess>();
    helper_->setProgram(helperPath_);
    // Its messages (Qt's warnings about the printer, say) go where the program's own go.
    helper_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // ReadWrite: requests go to its stdin and answers come from its stdout.
    helper_->start(QIODevice::ReadWrite);
    // Five seconds to start. On failure stop() comes first, so no half-started process is kept.
    if (!helper_->waitForStarted(5000)) {
        const QString why = helper_->errorString();
        stop();
        throw std::runtime_error("The print helper " + helperPath_.toStdString() +
                                 " could not be started: " + why.toStdString());
    }
}

void HelperPrinter::stop() noexcept
{
    if (!helper_)
        return;
    // Nothing of a job is left to it once its answer came or its time ran out.
    helper_->kill();
    // Waits up to two seconds for it to end before the QProcess is dropped.
    helper_->waitForFinished(2000);
    helper_.reset();
}

QList<double> HelperPrinter::call(PrintCall kind, const std::function<void(QDataStream&)>& arguments)
{
    if (!helper_)
        throw std::runtime_error("No print job is in progress.");
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(PrintStreamVersion);
        // The first byte names the request; the callback's arguments follow.
        out << static_cast<quint8>(kind);
        if (arguments)
            arguments(out);
    }
    helper_->write(framed(payload));

    // The program goes on meanwhile: its windows paint, its menu opens, later requests are answered.
    QByteArray received;
    std::optional<quint32> size;
    bool ended = false;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Output is gathered as it comes, because an answer may arrive in pieces.
    QObject::connect(helper_.get(), &QProcess::readyReadStandardOutput, &loop, [&] {
        received += helper_->readAllStandardOutput();
        size = completeAnswer(received);
        if (size)
            loop.quit();
    });
    QObject::connect(helper_.get(), &QProcess::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    // The timer gets what is left of the deadline, clamped to 1 through INT_MAX ms because QTimer
    // takes an int and remainingTime() gives -1 for a deadline that never expires.
    while (!size && !ended && !deadline_.hasExpired()) {
        limit.start(
            static_cast<int>(std::clamp<qint64>(deadline_.remainingTime(), 1, std::numeric_limits<int>::max())));
        loop.exec();
    }
    // Cuts the helper's signals off from the lambdas that capture this frame, before stop() below
    // can make the helper report its end into them.
    QObject::disconnect(helper_.get(), nullptr, &loop, nullptr);
    if (!size) {
        stop();
        if (ended)
            throw std::runtime_error("The print helper ended before the printing system answered.");
        throw std::runtime_error("The printing system did not answer within " + seconds(jobLimit_) + " seconds.");
    }

    // The answer, after the four-byte header: a success flag, the failure's text and a list of
    // numbers.
    QDataStream in(received.sliced(4, *size));
    in.setVersion(PrintStreamVersion);
    bool ok = false;
    QString failure;
    QList<double> values;
    in >> ok >> failure >> values;
    if (in.status() != QDataStream::Ok || !ok) {
        stop();
        // With the flag set the stream itself was bad; with it unset, the helper's own message is
        // passed on.
        throw std::runtime_error(ok ? std::string("The print helper's answer could not be read.")
                                    : failure.toStdString());
    }
    return values;
}

void HelperPrinter::setOrientation(PageOrientation orientation)
{
    start();
    // Only when a printer was chosen are its settings sent before the orientation.
    if (const QPrinter* chosen = choice_.chosen()) {
        const QStringList cupsOptions =
            chosen->printEngine() != nullptr
                ? chosen->printEngine()->property(QPrintEngine::PrintEnginePropertyKey(0xfe00)).toStringList()
                : QStringList();
        call(PrintCall::Choose, [&](QDataStream& out) {
            // The printer's name only for native output, else an empty string, followed by copies,
            // duplex, colour mode and the options read from the printer's engine.
            out << (chosen->outputFormat() == QPrinter::NativeFormat ? chosen->printerName() : QString())
                << static_cast<qint32>(chosen->copyCount()) << static_cast<qint32>(chosen->duplex())
                << static_cast<qint32>(chosen->colorMode()) << cupsOptions;
        });
    }
    call(PrintCall::Orientation,
         [&](QDataStream& out) { out << static_cast<qint32>(orientation == PageOrientation::Portrait ? 0 : 1); });
}

int HelperPrinter::countPrinters()
{
    start();
    const QList<double> values = call(PrintCall::Printers);
    stop();
    // The helper runs just for the count; an empty answer counts as no printer.
    return values.isEmpty() ? 0 : static_cast<int>(values.front());
}

void HelperPrinter::setPaperA4() { call(PrintCall::PaperA4); }

PrinterMetrics HelperPrinter::metrics()
{
    const QList<double> values = call(PrintCall::Metrics);
    // Six values, in order: the two resolutions, the paper's width and height, and the two
    // offsets.
    if (values.size() != 6) {
        stop();
        throw std::runtime_error("The print helper's answer could not be read.");
    }
    PrinterMetrics m;
    m.dpiX = values[0];
    m.dpiY = values[1];
    m.paperWidth = values[2];
    m.paperHeight = values[3];
    m.offsetX = values[4];
    m.offsetY = values[5];
    return m;
}

void HelperPrinter::setTitle(const std::string& title)
{
    call(PrintCall::Title, [&](QDataStream& out) { out << QString::fromStdString(title); });
}

void HelperPrinter::beginDoc() { call(PrintCall::BeginDoc); }

bool HelperPrinter::printing()
{
    // Without a helper no job is in progress, and nothing is asked.
    if (!helper_)
        return false;
    const QList<double> values = call(PrintCall::Printing);
    return !values.isEmpty() && values.front() != 0.0;
}

void HelperPrinter::drawImage(const CaptureBitmap& picture, const PrintRect& dest)
{
    const std::span<const std::uint8_t> rows = picture.bytes();
    call(PrintCall::DrawImage, [&](QDataStream& out) {
        out << static_cast<qint32>(dest.x) << static_cast<qint32>(dest.y) << static_cast<qint32>(dest.width)
            << static_cast<qint32>(dest.height) << static_cast<qint32>(picture.width())
            << static_cast<qint32>(picture.height());
        // As a QByteArray would be written, without making one first.
        out << static_cast<quint32>(rows.size());
        // The row bytes are sent as they are held, after their length, which is how a QByteArray
        // of them would be written.
        out.writeRawData(reinterpret_cast<const char*>(rows.data()), static_cast<int>(rows.size()));
    });
}

void HelperPrinter::endDoc()
{
    call(PrintCall::EndDoc);
    // A finished document ends the job and the helper.
    stop();
}

void HelperPrinter::abort()
{
    if (!helper_)
        return;
    try {
        // A failure to abort is swallowed; stop() ends the helper in any case.
        call(PrintCall::Abort);
    } catch (...) { // NOLINT(bugprone-empty-catch): the helper is ended below either way
    }
    stop();
}

} // namespace kel::app
