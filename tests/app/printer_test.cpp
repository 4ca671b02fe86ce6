// The printer port on QPrinter: page metrics, the picture's rectangle on the page, no printer.

#include "support/failures.h"
#include "support/pattern_pictures.h"

#include "ports/qt_printer.h"

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace kel::app {
namespace {

// Starts the program and returns its standard output, or an empty array when it does not finish
// within 30 seconds or exits nonzero. The exit code is read only after a successful wait, because
// the check short-circuits. An empty result makes the later contains() checks fail instead of
// crashing the test.
QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// The QPrinter has no output file, so each setup step and beginDoc must throw std::runtime_error.
// printing() stays false, and abort() on a job that never started must not throw.
TEST(QtPrinterTest, WithoutAnyPrinterEveryStepBeforeTheJobFailsClearly)
{
    QPrinter printer(QPrinter::HighResolution); // no print server is reachable in unit tests
    QtPrinter port(printer);
    // expectFailure also checks the exception's message against NoPrinterMessage; the steps below
    // check only the exception type.
    test::expectFailure<std::runtime_error>([&] { port.setOrientation(PageOrientation::Landscape); }, NoPrinterMessage);
    EXPECT_THROW(port.setPaperA4(), std::runtime_error);
    EXPECT_THROW(port.metrics(), std::runtime_error);
    EXPECT_THROW(port.beginDoc(), std::runtime_error);
    EXPECT_FALSE(port.printing());
    port.abort(); // nothing started: nothing to do
}

// One orientation and the paper size, in device pixels, that it should produce.
struct Orientation {
    PageOrientation orientation;
    double paperWidth;
    double paperHeight;
};

TEST(QtPrinterTest, MetricsDescribeA4InTheChosenOrientation)
{
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(folder.filePath(QStringLiteral("page.pdf")));
    // Letter is set first, so A4 values in the metrics can only come from setPaperA4 and not from
    // the printer's default.
    printer.setPageSize(QPageSize(QPageSize::Letter));
    QtPrinter port(printer);
    for (const Orientation& o :
         {Orientation{PageOrientation::Portrait, 9917, 14033}, Orientation{PageOrientation::Landscape, 14033, 9917}}) {
        port.setOrientation(o.orientation);
        port.setPaperA4();
        const PrinterMetrics m = port.metrics();
        EXPECT_EQ(m.dpiX, 1200);
        EXPECT_EQ(m.dpiY, 1200);
        EXPECT_NEAR(static_cast<double>(m.paperWidth), o.paperWidth, 1.0);
        EXPECT_NEAR(static_cast<double>(m.paperHeight), o.paperHeight, 1.0);
        EXPECT_GE(m.offsetX, 0);
        EXPECT_GE(m.offsetY, 0);
    }
}

// The picture goes exactly into the rectangle given in the printable area's coordinates: drawn at
// the 1 cm corner, it lies 1 cm from the paper's top-left corner.
TEST(QtPrinterTest, DrawsThePictureIntoItsRectangleOnTheFile)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdftoppm.isEmpty() || pdfinfo.isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("page.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(file);
    QtPrinter port(printer);
    port.setOrientation(PageOrientation::Landscape);
    port.setPaperA4();
    const PrinterMetrics m = port.metrics();
    // 1 cm is 50/127 inch, so this is 1 cm in device pixels: 1200 × 50 / 127 ≈ 472 at 1200 dpi.
    const long double margin = m.dpiX * 50 / 127;
    // The rectangle is given relative to the printable area, so subtracting the offsets puts its
    // corner 1 cm from the paper's corner. It is 2 × dpi wide and dpi high.
    const PrintRect dest{static_cast<int>(margin - m.offsetX), static_cast<int>(margin - m.offsetY),
                         static_cast<int>(m.dpiX * 2), static_cast<int>(m.dpiY)}; // 2 × 1 inch
    // pdfinfo below must report this exact string as the document's title.
    port.setTitle("Pictavo20261215-142301");
    port.beginDoc();
    EXPECT_TRUE(port.printing());
    // The 40 × 20 picture has the same 2:1 shape as the rectangle, so it fills it without gaps.
    port.drawImage(test::solidCapture(40, 20, QColor(0, 0, 255)), dest);
    port.endDoc();
    EXPECT_FALSE(port.printing());

    // simplified() collapses pdfinfo's padded columns to single spaces, so the single-spaced
    // strings below can match.
    const QByteArray info = run(pdfinfo, {file}).simplified();
    EXPECT_TRUE(info.contains("Title: Pictavo20261215-142301")) << info.constData();
    EXPECT_TRUE(info.contains("Pages: 1")) << info.constData();
    // Landscape A4 is 842 points wide by 595 high, which confirms both setOrientation and
    // setPaperA4 reached the file.
    EXPECT_TRUE(info.contains("Page size: 842 x 595 pts (A4)")) << info.constData();

    // At 25.4 dots per inch one pixel is one millimetre.
    const QString stem = folder.filePath(QStringLiteral("page"));
    // -singlefile makes pdftoppm write stem + ".png" with no page-number suffix, which the QImage
    // below relies on.
    run(pdftoppm, {QStringLiteral("-r"), QStringLiteral("25.4"), QStringLiteral("-singlefile"), QStringLiteral("-png"),
                   file, stem});
    const QImage page(stem + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // A pixel counts as blue only with strong blue and little red. That excludes white margin and
    // grey edge pixels.
    auto blue = [&page](int x, int y) {
        return page.pixelColor(x, y).blue() > 200 && page.pixelColor(x, y).red() < 60;
    };
    // The rectangle spans 10 to 60.8 mm across and 10 to 35.4 mm down. (11, 11) and (60, 34) lie
    // inside, (8, 8) lies in the margin, x = 63 is past the right edge and y = 38 is below the
    // bottom.
    EXPECT_TRUE(blue(11, 11));           // just inside the corner
    EXPECT_TRUE(blue(10 + 50, 10 + 24)); // 2 × 1 inch = 50.8 × 25.4 mm
    EXPECT_FALSE(blue(8, 8));            // the margin stays white
    EXPECT_FALSE(blue(10 + 53, 20));
    EXPECT_FALSE(blue(20, 10 + 28));
}

// After abort there is no job left, so endDoc throws. The port must still accept a new beginDoc
// and finish that job normally.
TEST(QtPrinterTest, AnAbortedJobEndsWithoutDrawing)
{
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(folder.filePath(QStringLiteral("aborted.pdf")));
    QtPrinter port(printer);
    port.setPaperA4();
    port.beginDoc();
    port.abort();
    EXPECT_FALSE(port.printing());
    EXPECT_THROW(port.endDoc(), std::runtime_error);
    // The port can start again afterwards.
    port.beginDoc();
    EXPECT_TRUE(port.printing());
    port.endDoc();
}

} // namespace
} // namespace kel::app
