/*
 * Drives CaptureRequest end to end against fakes: a MemoryScreen holding a generated frame, plus a
 * clipboard, preview, printer and clock that append to a shared call log. A real PdfPageComposer
 * with fixed dates is used. onHotKey grabs the screen or active window, hands the picture to the
 * clipboard and preview, then saves it as JPEG, BMP or PDF or prints it. Saved files are compared
 * byte for byte with cjpeg's or the composer's output, or decoded pixel by pixel. The log pins the
 * order of calls, and failure tests check that errors reach the caller with the preview hidden and
 * busy() false.
 */
#include "capture/capture_request.h"
#include "capture/capture_stamp.h"
#include "capture/system_clock.h"
#include "encode/jpeg_encoder.h"
#include "io/atomic_file.h"
#include "pdfpage/pdf_page_composer.h"

#include "support/fakes.h"
#include "support/memory_screen.h"
#include "support/pictures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <system_error>

namespace kel {
namespace {

namespace fs = std::filesystem;

constexpr int ScreenWidth = 160;
constexpr int ScreenHeight = 120;
// The stamp for the fake clock's time; SaveFolderIsCreatedAgainWhenRemoved changes only its second
// and gets 070502.
const std::string Stamp = "20240309-070501";

// Reproducible PDF files: fixed dates and image name.
PdfPageComposer fixedComposer()
{
    // A second composer built the same way gives byte-identical PDFs, which referencePdf relies
    // on.
    return PdfPageComposer(pdf::FixedClock({2024, 3, 9, 7, 5, 1}), [](int) { return 4711; });
}

class ThrowingClipboard : public Clipboard {
public:
    void setImage(const CaptureBitmap&) override { throw std::runtime_error("clipboard busy"); }
};

class CaptureRequestTest : public ::testing::Test {
protected:
    test::TempDir home;
    // The trailing slash lets names be appended directly, as in saveFolder + Stamp + ".jpg". It
    // also makes parent_path() give the folder's own path.
    std::string saveFolder = home.folder() + "Documents/Kel Pictavo Files/";
    test::BgrxFrame frame = test::makeFrame(ScreenWidth, ScreenHeight, 5);
    test::MemoryScreen screen{ScreenWidth, ScreenHeight, frame.pixels};
    test::CallLog log;
    test::FakeClipboard clipboard{log};
    test::FakePreview preview{log};
    test::FakePrinter printer{log};
    test::FakeClock clock{log};
    // Tests change fields after the request is built and see the effect on the next onHotKey, e.g.
    // filekind = Bmp yields a .bmp file.
    CaptureSettings settings{0, 0, false, false, false, CaptureOutput::SaveToFile, FileKind::Jpeg};
    PdfPageComposer composer = fixedComposer();
    CaptureRequest request{screen, clipboard, preview, printer, clock, composer, settings, saveFolder};

    CaptureBitmap wholeScreen(bool inverted = false) const
    {
        // The expected whole-screen picture, optionally inverted, is worked out by support code
        // independently of the request.
        return test::expectedCapture(frame, 0, 0, ScreenWidth, ScreenHeight, inverted);
    }

    std::set<std::string> savedNames() const
    {
        std::set<std::string> names;
        // The folder may not exist, e.g. when a request stopped before saving; its absence then
        // means no files.
        if (fs::exists(saveFolder)) {
            for (const auto& entry : fs::directory_iterator(saveFolder))
                names.insert(entry.path().filename().string());
        }
        return names;
    }

    // What the composer makes of the picture's cjpeg encoding, on its own.
    std::vector<std::uint8_t> referencePdf(const CaptureBitmap& picture) const
    {
        const fs::path path = home.path() / "reference.pdf";
        fixedComposer().compose(picture.width(), picture.height(), test::cjpegOf(picture, home.path()), path.string());
        auto bytes = test::readFile(path);
        fs::remove(path);
        return bytes;
    }

    bool called(const std::string& call) const { return std::find(log.begin(), log.end(), call) != log.end(); }
};

TEST_F(CaptureRequestTest, DesktopToJpegEqualsCjpeg)
{
    EXPECT_EQ(request.onHotKey(DesktopHotKeyId), CaptureOutcome::Done);
    ASSERT_EQ(savedNames(), std::set<std::string>{Stamp + ".jpg"});
    // The 15 stamp characters plus ".jpg" give 19.
    EXPECT_EQ((Stamp + ".jpg").size(), 19u);
    EXPECT_TRUE(test::readFile(saveFolder + Stamp + ".jpg") == test::cjpegOf(wholeScreen(), home.path()));
    EXPECT_EQ(preview.savePath, saveFolder + Stamp + ".jpg");
    EXPECT_FALSE(preview.shown);
    EXPECT_FALSE(request.busy());
    // The log fixes the order: clipboard first, then the preview gets its picture and path before
    // it shows, and it is hidden again when the request ends.
    EXPECT_EQ(log, (test::CallLog{"clipboard.setImage", "preview.setPicture",
                                  "preview.setSavePath " + saveFolder + Stamp + ".jpg", "preview.showOnTop",
                                  "preview.hide"}));
}

TEST_F(CaptureRequestTest, DesktopToBmpReadsBackUnchanged)
{
    settings.filekind = FileKind::Bmp;
    request.onHotKey(DesktopHotKeyId);
    ASSERT_EQ(savedNames(), std::set<std::string>{Stamp + ".bmp"});
    EXPECT_TRUE(test::decodeRgb(saveFolder + Stamp + ".bmp") == test::toRgb(wholeScreen()));
}

TEST_F(CaptureRequestTest, DesktopToPdfIsWhatTheComposerMakesOfTheJpeg)
{
    settings.filekind = FileKind::Pdf;
    request.onHotKey(DesktopHotKeyId);
    ASSERT_EQ(savedNames(), std::set<std::string>{Stamp + ".pdf"});
    const fs::path pdf = saveFolder + Stamp + ".pdf";
    EXPECT_EQ(test::run("qpdf --check " + test::quoted(pdf) + " > /dev/null"), 0);
    EXPECT_TRUE(test::readFile(pdf) == referencePdf(wholeScreen()));
}

// The inverted picture goes everywhere: clipboard, preview and every output.
class InvertedOutputs : public CaptureRequestTest, public ::testing::WithParamInterface<int> {};

TEST_P(InvertedOutputs, EveryConsumerGetsTheInvertedPicture)
{
    settings.sreverse = true;
    const int kind = GetParam();
    // A negative parameter selects printing. 0, 1 and 2 are cast straight to FileKind, and the
    // switch below reads them as JPEG, BMP and PDF.
    if (kind < 0)
        settings.printfile = CaptureOutput::Print;
    else
        settings.filekind = FileKind{kind};
    request.onHotKey(DesktopHotKeyId);

    const CaptureBitmap inverted = wholeScreen(true);
    ASSERT_TRUE(clipboard.image && preview.picture);
    EXPECT_TRUE(test::samePicture(*clipboard.image, inverted));
    EXPECT_TRUE(test::samePicture(*preview.picture, inverted));
    switch (kind) {
    case -1:
        ASSERT_TRUE(printer.drawn);
        EXPECT_TRUE(test::samePicture(*printer.drawn, inverted));
        break;
    case 0: EXPECT_TRUE(test::readFile(saveFolder + Stamp + ".jpg") == test::cjpegOf(inverted, home.path())); break;
    case 1: EXPECT_TRUE(test::decodeRgb(saveFolder + Stamp + ".bmp") == test::toRgb(inverted)); break;
    case 2: EXPECT_TRUE(test::readFile(saveFolder + Stamp + ".pdf") == referencePdf(inverted)); break;
    default: FAIL();
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, InvertedOutputs, ::testing::Values(-1, 0, 1, 2));

TEST_F(CaptureRequestTest, SclipLeavesTheClipboardAlone)
{
    settings.sclip = true;
    request.onHotKey(DesktopHotKeyId);
    EXPECT_FALSE(clipboard.image.has_value());
    EXPECT_FALSE(called("clipboard.setImage"));
    EXPECT_EQ(savedNames().size(), 1u);
}

TEST_F(CaptureRequestTest, TwoRequestsInOneSecondKeepBothFiles)
{
    // The stamp stays the same for every request, so a second name for the same kind gets "-2".
    // The count runs per extension: the JPEG pair and the PDF pair each give a plain name and a -2
    // name.
    request.onHotKey(DesktopHotKeyId);
    // Judged by the expected capture below, the rectangle holds edges, not a size: (10, 10, 50,
    // 40) is a 40 × 30 capture at (10, 10).
    screen.setActiveWindow({10, 10, 50, 40});
    request.onHotKey(WindowHotKeyId);
    EXPECT_EQ(preview.savePath, saveFolder + Stamp + "-2.jpg");
    settings.filekind = FileKind::Pdf;
    request.onHotKey(DesktopHotKeyId);
    request.onHotKey(DesktopHotKeyId);
    EXPECT_EQ(preview.savePath, saveFolder + Stamp + "-2.pdf");
    EXPECT_EQ(savedNames(),
              (std::set<std::string>{Stamp + ".jpg", Stamp + "-2.jpg", Stamp + ".pdf", Stamp + "-2.pdf"}));
    EXPECT_TRUE(test::readFile(saveFolder + Stamp + ".jpg") == test::cjpegOf(wholeScreen(), home.path()));
    EXPECT_TRUE(test::readFile(saveFolder + Stamp + "-2.jpg") ==
                test::cjpegOf(test::expectedCapture(frame, 10, 10, 40, 30, false), home.path()));
}

TEST_F(CaptureRequestTest, WindowPartlyOffScreenKeepsItsSizeAndWhiteOutside)
{
    // Edges −20 to 60 and 100 to 150 give 80 × 50, though only columns 0 to 59 and rows 100 to 119
    // of the 160 × 120 screen exist; the rest must be white.
    screen.setActiveWindow({-20, 100, 60, 150});
    settings.printfile = CaptureOutput::Print;
    request.onHotKey(WindowHotKeyId);
    ASSERT_TRUE(clipboard.image);
    EXPECT_EQ(clipboard.image->width(), 80);
    EXPECT_EQ(clipboard.image->height(), 50);
    EXPECT_TRUE(test::samePicture(*clipboard.image, test::expectedCapture(frame, -20, 100, 80, 50, false)));
    // Pixel (0, 0) maps to screen (−20, 100), left of the screen, and pixel (79, 49) maps to (59,
    // 149), below it; both must be white.
    EXPECT_EQ(clipboard.image->row(0)[0], 0xFF);
    EXPECT_EQ(clipboard.image->row(49)[3 * 79], 0xFF);
}

TEST_F(CaptureRequestTest, NegativeFilekindDoesNothingAndTheNextRequestWorks)
{
    settings.filekind = FileKind::None;
    EXPECT_EQ(request.onHotKey(DesktopHotKeyId), CaptureOutcome::NoFileKind);
    EXPECT_TRUE(savedNames().empty());
    // Neither a preview nor a print job starts, and busy() is cleared, so the next request below
    // can run.
    EXPECT_FALSE(called("preview.showOnTop"));
    EXPECT_FALSE(called("printer.beginDoc"));
    EXPECT_FALSE(request.busy());

    settings.filekind = FileKind::Jpeg;
    request.onHotKey(DesktopHotKeyId);
    EXPECT_EQ(savedNames(), std::set<std::string>{Stamp + ".jpg"});
}

TEST_F(CaptureRequestTest, HotKeyWhileBusyIsDropped)
{
    int reentered = 0;
    // The preview's onShow runs while the request is still at work, so hot keys sent from it test
    // re-entry.
    preview.onShow = [&] {
        EXPECT_TRUE(request.busy());
        EXPECT_EQ(request.onHotKey(DesktopHotKeyId), CaptureOutcome::Dropped);
        EXPECT_EQ(request.onHotKey(WindowHotKeyId), CaptureOutcome::Dropped);
        ++reentered;
    };
    request.onHotKey(DesktopHotKeyId);
    EXPECT_EQ(reentered, 1);
    EXPECT_EQ(savedNames().size(), 1u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "clipboard.setImage"), 1);
    EXPECT_FALSE(request.busy());
}

TEST_F(CaptureRequestTest, UnknownIdsAreIgnored)
{
    // None of these ids is the desktop or window hot key, and none of them may touch a fake.
    for (const int id : {0, 100, 103, -101})
        EXPECT_EQ(request.onHotKey(id), CaptureOutcome::Ignored);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(savedNames().empty());
}

TEST_F(CaptureRequestTest, NoScreenOrNoWindowEndsCleanly)
{
    screen.setActiveWindow({});
    EXPECT_EQ(request.onHotKey(WindowHotKeyId), CaptureOutcome::NoWindow);
    // Left and right edges are both 30, so the window has no width and counts as no window.
    screen.setActiveWindow({30, 30, 30, 80}); // no width
    EXPECT_EQ(request.onHotKey(WindowHotKeyId), CaptureOutcome::NoWindow);
    screen.setAvailable(false);
    EXPECT_EQ(request.onHotKey(DesktopHotKeyId), CaptureOutcome::NoScreen);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(savedNames().empty());
    EXPECT_FALSE(request.busy());

    screen.setAvailable(true);
    request.onHotKey(DesktopHotKeyId);
    EXPECT_EQ(savedNames().size(), 1u);
}

TEST_F(CaptureRequestTest, SaveFolderIsCreatedAgainWhenRemoved)
{
    request.onHotKey(DesktopHotKeyId);
    // This removes the save folder along with Documents; the next request must recreate it. The
    // new second gives a name that differs from the removed file's.
    fs::remove_all(home.path() / "Documents");
    clock.time.second = 2;
    request.onHotKey(DesktopHotKeyId);
    EXPECT_EQ(savedNames(), std::set<std::string>{"20240309-070502.jpg"});
}

// The folder disappears (here: replaced by a file) while the preview is up: the write fails,
// the failure reaches the caller, and the request has ended properly.
TEST_F(CaptureRequestTest, FailingOutputEndsTheRequestAndPropagates)
{
    for (const int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        settings.filekind = FileKind{kind};
        // Clearing the log lets log.back() speak for this round only.
        log.clear();
        // While the preview is up, the save folder is swapped for a plain file at the folder's own
        // path, so writing the output there fails with std::system_error.
        preview.onShow = [&] {
            fs::remove_all(saveFolder);
            writeFileAtomically(fs::path(saveFolder).parent_path(), std::vector<std::uint8_t>{'x'});
        };
        EXPECT_THROW(request.onHotKey(DesktopHotKeyId), std::system_error);
        EXPECT_FALSE(request.busy());
        EXPECT_FALSE(preview.shown);
        EXPECT_EQ(log.back(), "preview.hide");

        preview.onShow = nullptr;
        // Removing that file lets the next request recreate the folder. The remove_all below
        // empties it, so the next kind again expects one file.
        fs::remove(fs::path(saveFolder).parent_path());
        request.onHotKey(DesktopHotKeyId);
        EXPECT_EQ(savedNames().size(), 1u) << "the next request works";
        fs::remove_all(saveFolder);
    }
}

// A screen that hands over a picture with no pixels, which the JPEG encoder refuses.
class EmptyScreen : public ScreenGrabber {
public:
    // A 0 × 0 picture is valid for CaptureBitmap, so the failure comes from the encoder rather
    // than from the grab.
    GrabResult grab(CaptureKind /*kind*/, PixelCopy /*mode*/) override { return CaptureBitmap(0, 0); }
};

// The JPEG is encoded on a thread of its own while the preview shows: its failure reaches the
// caller as the encoder's own error once the preview has been up, and no file is left.
TEST_F(CaptureRequestTest, FailingEncodeReachesTheCallerAndLeavesNoFile)
{
    EmptyScreen empty;
    CaptureRequest fromEmpty{empty, clipboard, preview, printer, clock, composer, settings, saveFolder};
    // PDF is included because its page is composed from the JPEG, so it fails with the same
    // encoder error.
    for (const FileKind kind : {FileKind::Jpeg, FileKind::Pdf}) {
        SCOPED_TRACE(static_cast<int>(kind));
        settings.filekind = kind;
        log.clear();
        EXPECT_THROW(fromEmpty.onHotKey(DesktopHotKeyId), JpegError);
        EXPECT_FALSE(fromEmpty.busy());
        EXPECT_FALSE(preview.shown);
        // showOnTop in the log shows the error surfaced after the preview was up, since encoding
        // runs alongside it.
        EXPECT_TRUE(called("preview.showOnTop"));
        EXPECT_EQ(log.back(), "preview.hide");
        EXPECT_TRUE(savedNames().empty());
    }
}

// A failure while the preview shows (the encoder still at work) ends the request cleanly; the
// encoder is waited for, not left reading a capture that is gone.
TEST_F(CaptureRequestTest, FailingPreviewWhileEncodingEndsTheRequest)
{
    for (const FileKind kind : {FileKind::Jpeg, FileKind::Pdf}) {
        SCOPED_TRACE(static_cast<int>(kind));
        settings.filekind = kind;
        preview.onShow = [] { throw std::runtime_error("the preview cannot be shown"); };
        EXPECT_THROW(request.onHotKey(DesktopHotKeyId), std::runtime_error);
        EXPECT_FALSE(request.busy());
        EXPECT_FALSE(preview.shown);
        EXPECT_TRUE(savedNames().empty());
    }
    preview.onShow = nullptr;
    EXPECT_EQ(request.onHotKey(DesktopHotKeyId), CaptureOutcome::Done) << "the next request works";
}

TEST_F(CaptureRequestTest, FailingClipboardEndsBeforeThePreview)
{
    ThrowingClipboard failing;
    CaptureRequest withFailingClipboard{screen, failing, preview, printer, clock, composer, settings, saveFolder};
    EXPECT_THROW(withFailingClipboard.onHotKey(DesktopHotKeyId), std::runtime_error);
    EXPECT_FALSE(withFailingClipboard.busy());
    // The log stays empty because the throwing clipboard records nothing and the preview was never
    // touched; the clipboard comes before the preview.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(savedNames().empty());
}

class PrintRequest : public CaptureRequestTest, public ::testing::WithParamInterface<int> {};

// Any printfile but SaveToFile prints, whatever filekind holds; no file is written.
TEST_P(PrintRequest, PrintsTheCaptureAsOneJob)
{
    // Parameters 0, −1 and 7 are cast straight to CaptureOutput; each of them prints, and filekind
    // Pdf is ignored.
    settings.printfile = CaptureOutput{GetParam()};
    settings.filekind = FileKind::Pdf;
    EXPECT_EQ(request.onHotKey(DesktopHotKeyId), CaptureOutcome::Done);
    // Printing sets orientation and paper before the preview shows and passes an empty save path.
    // The whole job runs between beginDoc and endDoc, before the preview hides.
    EXPECT_EQ(log, (test::CallLog{"clipboard.setImage", "preview.setPicture", "printer.setOrientation landscape",
                                  "printer.setPaperA4", "preview.setSavePath ", "preview.showOnTop", "printer.metrics",
                                  "printer.setTitle Pictavo" + Stamp, "printer.beginDoc", "clock.sleep 10",
                                  "printer.printing", "printer.drawImage 136 136 4487 3365", "printer.endDoc",
                                  "preview.hide"}));
    EXPECT_TRUE(savedNames().empty());
    EXPECT_TRUE(test::samePicture(*printer.drawn, wholeScreen()));
}

INSTANTIATE_TEST_SUITE_P(Printfile, PrintRequest, ::testing::Values(0, -1, 7));

TEST_F(CaptureRequestTest, PrinterFailureBeforeTheJobPropagatesAndHidesThePreview)
{
    settings.printfile = CaptureOutput::Print;
    // failOn makes the named fake call throw; metrics comes before beginDoc, so this error reaches
    // the caller.
    printer.failOn = "printer.metrics";
    EXPECT_THROW(request.onHotKey(DesktopHotKeyId), std::runtime_error);
    EXPECT_FALSE(request.busy());
    EXPECT_FALSE(preview.shown);
    EXPECT_EQ(log.back(), "preview.hide");
}

TEST_F(CaptureRequestTest, PrinterFailureInsideTheJobIsDroppedAndAborted)
{
    settings.printfile = CaptureOutput::Print;
    // drawImage fails inside the job; the request swallows the error, calls abort and leaves no
    // job open.
    printer.failOn = "printer.drawImage";
    EXPECT_NO_THROW(request.onHotKey(DesktopHotKeyId));
    EXPECT_TRUE(called("printer.abort"));
    EXPECT_FALSE(printer.inJob);
    EXPECT_FALSE(request.busy());
}

TEST(CaptureStamp, Format)
{
    const struct {
        LocalDateTime time;
        const char* stamp;
    } cases[] = {
        {{2024, 3, 9, 7, 5, 1}, "20240309-070501"},
        {{1999, 12, 31, 23, 59, 59}, "19991231-235959"},
        {{2000, 1, 1, 0, 0, 0}, "20000101-000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(captureStamp(c.time), c.stamp);
        // Every stamp has the fixed length CaptureStampLength because each field is zero-padded,
        // e.g. 7:05:01 becomes 070501.
        EXPECT_EQ(captureStamp(c.time).size(), CaptureStampLength);
    }
}

TEST(SystemClock, GivesTheLocalTime)
{
    SystemClock clock;
    // now() is bracketed by two std::time readings, and each field must match the local time at
    // one of them, since the clock may tick in between.
    const std::time_t before = std::time(nullptr);
    const LocalDateTime now = clock.now();
    const std::time_t after = std::time(nullptr);
    std::tm a{};
    std::tm b{};
    localtime_r(&before, &a);
    localtime_r(&after, &b);
    EXPECT_TRUE(now.year == a.tm_year + 1900 || now.year == b.tm_year + 1900);
    EXPECT_TRUE(now.hour == a.tm_hour || now.hour == b.tm_hour);
    // If the clock ticked between the readings, the seconds check is waived, because now() could
    // fall in either second.
    EXPECT_TRUE(now.second == a.tm_sec || now.second == b.tm_sec || before != after);
    clock.sleep(std::chrono::milliseconds(1));
}

} // namespace
} // namespace kel
