/*
 * Tests the print path. printGeometry and printRect place a capture on the printer's page with a
 * one-centimetre margin, keeping its proportions and truncating to device pixels, and
 * printOrientation turns the page by the picture's shape. printCapture is driven through printer,
 * preview and clock fakes that log every call to one shared list. The table cases give exact
 * rectangles. The job tests check the order of calls, when settings are read, and which failures
 * propagate and which are dropped with the job aborted.
 */
#include "pdfpage/pdf_image_box.h"
#include "print/print_job.h"
#include "print/print_layout.h"

#include "support/fakes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace kel {

// Declared in kel, beside PrintRect, so gtest finds it by argument lookup and prints rectangles
// readably in failures.
void PrintTo(const PrintRect& r, std::ostream* os)
{
    *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}

namespace {

struct GeometryCase {
    const char* name;
    int width;
    int height;
    PrinterMetrics metrics;
    bool half;
    PrintRect expected;
};

void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

class PrintGeometryTable : public ::testing::TestWithParam<GeometryCase> {};

// Expected values worked out with exact fractions, then truncated.
TEST_P(PrintGeometryTable, Rect)
{
    const GeometryCase& c = GetParam();
    // Example Portrait600: the margin 600 / 2.54 = 236.22, less the offset of 100, gives origin
    // 136. The area is 4487.56 × 6543.56, the height limits the 1080 × 1920 picture, and its width
    // 1080 × 6543.56 / 1920 = 3680.75 truncates to 3680.
    EXPECT_EQ(printRect(printGeometry(c.width, c.height, c.metrics, c.half)), c.expected);
}

constexpr PrinterMetrics A4Portrait600{600, 600, 4960, 7016, 100, 100};
constexpr PrinterMetrics A4Landscape600{600, 600, 7016, 4960, 100, 100};
// What Qt reports for A4 at high resolution: 1200 dpi, 10 pt default margins as offset.
constexpr PrinterMetrics A4Portrait1200{1200, 1200, 9917, 14033, 167, 167};
constexpr PrinterMetrics A4Landscape1200{1200, 1200, 14033, 9917, 167, 167};

// An offset larger than the margin puts the origin below zero: 236.22 − 300 = −63.78 truncates
// toward zero to −63. Different dpi across and down give margins of 300 / 2.54 = 118 and 600 /
// 2.54 = 236.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintGeometryTable,
    ::testing::Values(
        GeometryCase{"Portrait600", 1080, 1920, A4Portrait600, false, {136, 136, 3680, 6543}},
        GeometryCase{"Landscape600", 1920, 1080, A4Landscape600, false, {136, 136, 6543, 3680}},
        GeometryCase{"HalfKeepsTheCorner600", 1920, 1080, A4Landscape600, true, {136, 136, 3271, 1840}},
        // clang-format off
        GeometryCase{"WideUnprintableBorderGivesNegativeOrigin", 1920, 1080, PrinterMetrics{600, 600, 7016, 4960, 300, 320},
                     false, {-63, -83, 6543, 3680}},
        // clang-format on
        GeometryCase{"QtPortrait1200", 768, 1366, A4Portrait1200, false, {305, 305, 7358, 13088}},
        GeometryCase{"QtLandscape1200", 1366, 768, A4Landscape1200, false, {305, 305, 13088, 7358}},
        // Halved before truncation: 6544.06 and 3679.24, not 13088 / 2 and 7358 / 2.
        GeometryCase{"QtHalf1200", 1366, 768, A4Landscape1200, true, {305, 305, 6544, 3679}},
        GeometryCase{"Square1200", 1000, 1000, A4Landscape1200, false, {305, 305, 8972, 8972}},
        GeometryCase{"AlmostSquare1200", 999, 1000, A4Portrait1200, false, {305, 305, 8972, 8981}},
        // 127 dpi makes the margin exactly 50: the area 1000 × 700 has the picture's proportions
        // and the picture fills it.
        // clang-format off
        GeometryCase{"ProportionsOfTheArea", 10, 7, PrinterMetrics{127, 127, 1100, 800, 0, 0}, false, {50, 50, 1000, 700}},
        GeometryCase{"DifferentDpiAcrossAndDown", 100, 100, PrinterMetrics{300, 600, 2480, 7016, 0, 0}, false,
                     // clang-format on
                     {118, 236, 2243, 2243}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PrintLayout, MarginIsOneCentimetreAt600Dpi)
{
    const PrintGeometry g = printGeometry(100, 100, A4Portrait600, false);
    // One centimetre is dpi / 2.54 device pixels, here 236.22, taken off both sides of the page
    // width.
    EXPECT_NEAR(static_cast<double>(g.marginX), 236.2204724409449, 1e-9);
    EXPECT_NEAR(static_cast<double>(g.areaW), 4960 - 2 * 236.2204724409449, 1e-9);
}

TEST(PrintLayout, OrientationByShape)
{
    // Only a picture narrower than it is tall is portrait; a square turns the page to landscape.
    EXPECT_EQ(printOrientation(1000, 1000), PageOrientation::Landscape);
    EXPECT_EQ(printOrientation(999, 1000), PageOrientation::Portrait);
    EXPECT_EQ(printOrientation(1001, 1000), PageOrientation::Landscape);
    EXPECT_EQ(printOrientation(1, 2), PageOrientation::Portrait);
}

// A capture printed and the same capture saved as PDF turn their pages the same way.
TEST(PrintLayout, OrientationAgreesWithThePdfPage)
{
    const struct {
        int width;
        int height;
    } sizes[] = {{1000, 1000}, {999, 1000}, {1001, 1000}, {1, 2}, {1920, 1080}, {1080, 1920}, {1, 65535}};
    for (const auto& size : sizes) {
        EXPECT_EQ(printOrientation(size.width, size.height), fitPdfImageBox(size.width, size.height).orientation)
            << size.width << " x " << size.height;
    }
}

// Each fake appends its calls to the shared log in the order they happen, so one list records how
// printer, preview and clock interleave.
class PrintJob : public ::testing::Test {
protected:
    test::CallLog log;
    test::FakePrinter printer{log};
    test::FakePreview preview{log};
    test::FakeClock clock{log};
    CaptureSettings settings;
    CaptureBitmap picture{1920, 1080};

    // Every job prints the 1920 × 1080 picture with the time stamp 20240309-070501, which becomes
    // part of the title.
    void print() { printCapture(printer, preview, clock, picture, "20240309-070501", settings); }
};

TEST_F(PrintJob, Sequence)
{
    printer.pageMetrics = A4Landscape600;
    print();
    // Orientation and paper are set before the preview appears, and the page metrics are read
    // after it. The clock's sleep of 10 separates beginDoc from the printing check, and the
    // preview is hidden last.
    EXPECT_EQ(log, (test::CallLog{"printer.setOrientation landscape", "printer.setPaperA4", "preview.setSavePath ",
                                  "preview.showOnTop", "printer.metrics", "printer.setTitle Pictavo20240309-070501",
                                  "printer.beginDoc", "clock.sleep 10", "printer.printing",
                                  "printer.drawImage 136 136 6543 3680", "printer.endDoc", "preview.hide"}));
    // 22 characters: the 7-character prefix and the 15-character stamp.
    EXPECT_EQ(printer.title.size(), 22u);
    EXPECT_EQ(printer.jobsSent, 1);
}

TEST_F(PrintJob, HalfSizeIsReadAfterThePreviewShows)
{
    printer.pageMetrics = A4Landscape600;
    // The settings window may run while the preview pumps events.
    preview.onShow = [this] { settings.shalf = true; };
    print();
    // Half of the full 6543.56 × 3680.75 area, truncated: 3271 × 1840, so the flag set during
    // showOnTop was read after it.
    EXPECT_EQ(printer.dest, (PrintRect{136, 136, 3271, 1840}));
}

TEST_F(PrintJob, NothingDrawnWhenThePrinterIsNotPrinting)
{
    printer.reportsPrinting = false;
    print();
    EXPECT_EQ(std::count(log.begin(), log.end(), "printer.endDoc"), 0);
    EXPECT_FALSE(printer.drawn.has_value());
    EXPECT_EQ(log.back(), "preview.hide");
    EXPECT_FALSE(printer.inJob);
}

class PrintJobFailure : public PrintJob, public ::testing::WithParamInterface<const char*> {};

// Inside the job every failure is dropped, and a job that began is aborted, not left open.
TEST_P(PrintJobFailure, InsideTheJobIsDroppedAndAborted)
{
    printer.failOn = GetParam();
    EXPECT_NO_THROW(print());
    EXPECT_FALSE(printer.inJob);
    EXPECT_EQ(printer.jobsSent, 0);
    EXPECT_EQ(log.back(), "preview.hide");
    // A failing setTitle comes before beginDoc, so there is no job to abort. From beginDoc on, one
    // abort is expected, even when beginDoc itself failed.
    const bool begun = std::string(GetParam()) != "printer.setTitle";
    EXPECT_EQ(std::count(log.begin(), log.end(), "printer.abort"), begun ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, PrintJobFailure,
                         ::testing::Values("printer.setTitle", "printer.beginDoc", "printer.printing",
                                           "printer.drawImage", "printer.endDoc"));

TEST_F(PrintJob, AbortThatFailsIsDroppedToo)
{
    printer.failOn = "printer.drawImage";
    // A printer whose abort throws as well: the second failure is also swallowed and the preview
    // is not left shown.
    struct FailingAbort : test::FakePrinter {
        using FakePrinter::FakePrinter;
        void abort() override { throw std::runtime_error("abort failed"); }
    } failing{log};
    failing.failOn = "printer.drawImage";
    EXPECT_NO_THROW(printCapture(failing, preview, clock, picture, "20240309-070501", settings));
    EXPECT_FALSE(preview.shown);
}

class PrintSetupFailure : public PrintJob, public ::testing::WithParamInterface<const char*> {};

// Before the job nothing is caught: no printer is a failure the user sees.
TEST_P(PrintSetupFailure, Propagates)
{
    printer.failOn = GetParam();
    EXPECT_THROW(print(), std::runtime_error);
    // The setup steps run before the job, so beginDoc is never reached.
    EXPECT_EQ(std::count(log.begin(), log.end(), "printer.beginDoc"), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, PrintSetupFailure,
                         ::testing::Values("printer.setOrientation", "printer.setPaperA4", "printer.metrics"));

} // namespace
} // namespace kel
