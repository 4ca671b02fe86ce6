/*
 * Exercises PdfPageComposer, which writes a one-page PDF that embeds a given JPEG unchanged in a
 * box fitted to the page. A fixed clock and image number make files reproducible byte for byte, so
 * one test compares against a golden file and walks its object layout, while others read back the
 * page's content stream and media box. The tools qpdf, pdfimages and pdftoppm check that
 * independent readers accept the file and draw the picture in place. Further tests cover naming,
 * empty pictures, and failures to create or finish the file, which must leave the folder as it
 * was.
 */
#include "bitmap/capture_bitmap.h"
#include "encode/jpeg_encoder.h"
#include "pdfpage/pdf_page_composer.h"
#include "support/golden.h"
#include "support/pdf_test_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace kel {
namespace {

namespace fs = std::filesystem;
using ::kel::test::TempDir;
using pdf::test::kFixedMoment;
using pdf::test::ReadFile;
using pdf::test::RunCommand;
using pdf::test::WriteFile;

std::span<const std::uint8_t> BytesOf(const std::string& text)
{
    // Views the string's bytes without copying; the span is valid only while the string lives,
    // which the static loaders below ensure for the whole run.
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

const std::string& Landscape()
{
    // Read once on first use and shared by every test; the cases in the reader test hold
    // references to it, which stay valid because the string is static.
    static const std::string jpeg = ReadFile(KEL_TEST_DATA_DIR "/quadrants_1366x768.jpg");
    return jpeg;
}

const std::string& Portrait()
{
    static const std::string jpeg = ReadFile(KEL_TEST_DATA_DIR "/quadrants_768x1366.jpg");
    return jpeg;
}

// The data of the stream object with that number in a written file.
std::string StreamData(const std::string& file, int objectNumber)
{
    // CRLF on both sides anchors the match, so asking for object 5 cannot hit 15 0 obj. The data
    // starts after the 8 bytes of stream plus CRLF and stops before the newline that precedes
    // endstream.
    const auto object = file.find("\r\n" + std::to_string(objectNumber) + " 0 obj\r\n");
    const auto start = file.find("stream\r\n", object) + 8;
    const auto end = file.find("\nendstream", start);
    return file.substr(start, end - start);
}

std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files.push_back(entry.path().filename());
    }
    return files;
}

// A composer whose files are reproducible: fixed dates, image number 4711.
PdfPageComposer FixedComposer()
{
    // 4711 becomes part of the image's resource name, /PRJpegLand4711 or /PRJpegPort4711, which
    // the expected content streams spell out.
    return PdfPageComposer(pdf::FixedClock(kFixedMoment), [](int) { return 4711; });
}

struct PageCase {
    int width;
    int height;
    std::string mediaBox;
    std::string content;
};

TEST(PdfPageComposer, ChoosesOrientationAndFitsTheBox)
{
    // The box sits 28 points from the page's top-left corner, and PDF counts y from the bottom.
    // For 1366 × 768 the origin's y is 592 − 28 − 441 = 123; for 600 × 800 it is 841 − 28 − 714 =
    // 99.
    const PageCase cases[] = {
        {1366, 768, "[0 0 841 592 ]", "/F0 10 Tf\nq\n785 0 0 441 28 123 cm\n/PRJpegLand4711 Do\nQ\n"},
        {768, 1366, "[0 0 592 841 ]", "/F0 10 Tf\nq\n441 0 0 785 28 28 cm\n/PRJpegPort4711 Do\nQ\n"},
        {536, 785, "[0 0 592 841 ]", "/F0 10 Tf\nq\n536 0 0 785 28 28 cm\n/PRJpegPort4711 Do\nQ\n"},
        {1000, 1000, "[0 0 841 592 ]", "/F0 10 Tf\nq\n536 0 0 536 28 28 cm\n/PRJpegLand4711 Do\nQ\n"},
        {600, 800, "[0 0 592 841 ]", "/F0 10 Tf\nq\n536 0 0 714 28 99 cm\n/PRJpegPort4711 Do\nQ\n"},
    };
    TempDir dir;
    PdfPageComposer composer = FixedComposer();
    for (const PageCase& c : cases) {
        const fs::path path = dir.path() / "page.pdf";
        // The same composer for every case: nothing carries over from the previous capture.
        composer.compose(c.width, c.height, BytesOf(Landscape()), path.string());
        const std::string file = ReadFile(path);
        EXPECT_NE(file.find("/MediaBox " + c.mediaBox), std::string::npos) << c.width << "x" << c.height;
        EXPECT_EQ(StreamData(file, 5), c.content) << c.width << "x" << c.height;
        // The landscape JPEG serves every size: the composer writes the width and height it is
        // given into the image dictionary.
        EXPECT_NE(file.find("/Width " + std::to_string(c.width) + "\r\n/Height " + std::to_string(c.height)),
                  std::string::npos);
    }
}

TEST(PdfPageComposer, WritesTheGoldenCaptureFile)
{
    TempDir dir;
    const fs::path path = dir.path() / "capture.pdf";
    FixedComposer().compose(1366, 768, BytesOf(Landscape()), path.string());
    const std::string file = ReadFile(path);
    EXPECT_TRUE(::kel::test::matchesGolden(file, KEL_TEST_DATA_DIR "/capture_1366x768.pdf"));

    // Seven objects in the order they came into being, the page at byte 361.
    std::size_t at = 11;
    // Object 1 starts right after the 11-byte header (%PDF-1.2, a space, CRLF). Each later object
    // follows the previous endobj and its CRLF, so the offset advances 8 bytes past endobj.
    for (int number = 1; number <= 7; ++number) {
        const std::string header = std::to_string(number) + " 0 obj\r\n";
        ASSERT_EQ(file.compare(at, header.size(), header), 0) << "object " << number << " at " << at;
        if (number == 4) {
            EXPECT_EQ(at, 361U);
        }
        at = file.find("endobj\r\n", at) + 8;
    }
    // After object 7 comes the cross-reference table with 8 entries, object 0 plus the seven;
    // startxref must give the table's own byte offset.
    EXPECT_EQ(file.compare(at, 11, "xref\r\n0 8\r\n"), 0);
    EXPECT_NE(file.find("trailer\r\n<<\r\n/Size 8\r\n/Root 1 0 R\r\n/Info 2 0 R\r\n>>\r\nstartxref\r\n" +
                        std::to_string(at) + "\r\n%%EOF\r\n"),
              std::string::npos);
    // Font 6 and image 7 are the resources the page names, and image 7's stream is the input JPEG
    // exactly.
    EXPECT_NE(file.find("/Resources <<\r\n/Font <<\r\n/F0 6 0 R\r\n>>\r\n/XObject <<\r\n/PRJpegLand4711 7 0 R\r\n>>"),
              std::string::npos);
    EXPECT_EQ(StreamData(file, 7), Landscape());
}

struct Rgb {
    int red;
    int green;
    int blue;
};

// A binary PPM as pdftoppm writes it.
struct Ppm {
    int width = 0;
    int height = 0;
    std::string pixels;

    // Reads magic, width, height and maximum as whitespace-separated tokens, then skips the single
    // whitespace byte after the maximum; the header is expected to hold no comment lines.
    static Ppm Read(const fs::path& path)
    {
        const std::string file = ReadFile(path);
        std::istringstream header(file);
        std::string magic;
        int maximum = 0;
        Ppm ppm;
        header >> magic >> ppm.width >> ppm.height >> maximum;
        const auto offset = static_cast<std::size_t>(header.tellg()) + 1;
        ppm.pixels = file.substr(offset);
        return ppm;
    }

    Rgb At(int x, int y) const
    {
        // Three bytes per pixel in rows of width pixels; size_t keeps the index from overflowing
        // int. The unsigned char cast makes each byte 0 to 255 whatever the signedness of char.
        const auto i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return {static_cast<unsigned char>(pixels[i]), static_cast<unsigned char>(pixels[i + 1]),
                static_cast<unsigned char>(pixels[i + 2])};
    }
};

bool Near(Rgb a, Rgb b)
{
    // Each channel may differ by up to 40 inclusive, so {215, 30, 10} still counts as red while
    // white does not.
    return std::abs(a.red - b.red) <= 40 && std::abs(a.green - b.green) <= 40 && std::abs(a.blue - b.blue) <= 40;
}

// Independent readers accept the file, find the JPEG unchanged and draw it where the page puts it.
TEST(PdfPageComposer, ReadersFindThePictureUnchangedAndInPlace)
{
    constexpr Rgb red{255, 0, 0}, green{0, 192, 0}, blue{0, 0, 255}, yellow{255, 255, 0}, white{255, 255, 255};
    struct Case {
        int width;
        int height;
        const std::string& jpeg;
        int pageWidth;
        int pageHeight;
        int boxWidth; // the box's top-left corner is 28, 28 from the page's top-left corner
        int boxHeight;
        std::array<Rgb, 4> quadrants; // top-left, top-right, bottom-left, bottom-right
    };
    const Case cases[] = {
        {1366, 768, Landscape(), 841, 592, 785, 441, {red, green, blue, yellow}},
        {768, 1366, Portrait(), 592, 841, 441, 785, {blue, red, yellow, green}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const fs::path pdf = dir.path() / "capture.pdf";
        PdfPageComposer().compose(c.width, c.height, BytesOf(c.jpeg), pdf.string());

        std::string output;
        ASSERT_EQ(RunCommand("qpdf --check '" + pdf.string() + "'", &output), 0) << output;
        ASSERT_EQ(RunCommand("pdfimages -list '" + pdf.string() + "'", &output), 0) << output;
        std::istringstream rows(output);
        std::string line;
        std::vector<std::string> images;
        while (std::getline(rows, line)) {
            // Keeps the image rows of pdfimages' table: lines that begin with page 1 in its
            // right-aligned column, or that contain the image type. Exactly one must remain.
            if (line.rfind("   1 ", 0) == 0 || line.find(" image ") != std::string::npos) {
                images.push_back(line);
            }
        }
        ASSERT_EQ(images.size(), 1U) << output;
        std::istringstream fields(images.front());
        std::string pageNumber, number, type, width, height, color, components, bits, encoding;
        fields >> pageNumber >> number >> type >> width >> height >> color >> components >> bits >> encoding;
        EXPECT_EQ(type, "image");
        EXPECT_EQ(width, std::to_string(c.width));
        EXPECT_EQ(height, std::to_string(c.height));
        EXPECT_EQ(encoding, "jpeg");

        // With -j, pdfimages writes a DCT image out as its JPEG file, named from the given prefix
        // as img-000.jpg.
        ASSERT_EQ(RunCommand("pdfimages -j '" + pdf.string() + "' '" + (dir.path() / "img").string() + "'", &output),
                  0);
        EXPECT_EQ(ReadFile(dir.path() / "img-000.jpg"), c.jpeg) << "the embedded JPEG is the input, byte for byte";

        // At 72 dpi one pixel is one PDF point, so the rendered page is 841 × 592 or 592 × 841
        // pixels and the box's corners fall on whole pixels.
        ASSERT_EQ(
            RunCommand("pdftoppm -r 72 -singlefile '" + pdf.string() + "' '" + (dir.path() / "page").string() + "'",
                       &output),
            0)
            << output;
        const Ppm page = Ppm::Read(dir.path() / "page.ppm");
        ASSERT_EQ(page.width, c.pageWidth);
        ASSERT_EQ(page.height, c.pageHeight);
        const int left = 28, top = 28, right = 28 + c.boxWidth, bottom = 28 + c.boxHeight;
        // Samples the middle of each quarter of the box; for the 785 × 441 box the top-left sample
        // is at 28 + 196, 28 + 110.
        const int x1 = left + c.boxWidth / 4, x3 = left + c.boxWidth * 3 / 4;
        const int y1 = top + c.boxHeight / 4, y3 = top + c.boxHeight * 3 / 4;
        EXPECT_TRUE(Near(page.At(x1, y1), c.quadrants[0]));
        EXPECT_TRUE(Near(page.At(x3, y1), c.quadrants[1]));
        EXPECT_TRUE(Near(page.At(x1, y3), c.quadrants[2]));
        EXPECT_TRUE(Near(page.At(x3, y3), c.quadrants[3]));
        // The picture's edges: inside just within the box, white just outside it.
        EXPECT_TRUE(Near(page.At(left + 2, top + 2), c.quadrants[0]));
        // right and bottom are the first column and row past the box, so right − 3 is the third
        // pixel in, as left + 2 is.
        EXPECT_TRUE(Near(page.At(right - 3, bottom - 3), c.quadrants[3]));
        // Likewise left − 3 and right + 2 are each the third pixel outside the box.
        for (const auto& [x, y] : {std::pair{left - 3, top + 10}, std::pair{left + 10, top - 3},
                                   std::pair{right + 2, top + 10}, std::pair{left + 10, bottom + 2}}) {
            EXPECT_TRUE(Near(page.At(x, y), white)) << x << "," << y;
        }
    }
}

// What the capture pipeline hands over: the encoder's bytes go into the file unchanged.
TEST(PdfPageComposer, EmbedsTheCaptureEncodersBytes)
{
    CaptureBitmap capture(320, 200);
    for (int y = 0; y < capture.height(); ++y) {
        auto row = capture.row(y);
        for (int x = 0; x < capture.width(); ++x) {
            // The channels are x, y and x XOR y truncated to 8 bits, so neighbouring columns and
            // rows differ and columns wrap past 255.
            row[static_cast<std::size_t>(x) * 3] = static_cast<std::uint8_t>(x);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<std::uint8_t>(y);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<std::uint8_t>(x ^ y);
        }
    }
    const std::vector<std::uint8_t> jpeg = encodeJpeg(capture);
    TempDir dir;
    const fs::path pdf = dir.path() / "capture.pdf";
    // The pipeline hands its buffer over instead of having it copied.
    FixedComposer().compose(capture.width(), capture.height(), std::vector<std::uint8_t>(jpeg), pdf.string());
    const std::string data = StreamData(ReadFile(pdf), 7);
    EXPECT_EQ(data, std::string(jpeg.begin(), jpeg.end()));
}

TEST(PdfPageComposer, ReplacesAFileOrTakesTheNextFreeName)
{
    TempDir dir;
    const fs::path path = dir.path() / "20261215-142301.pdf";
    WriteFile(path, "an earlier file");
    PdfPageComposer composer = FixedComposer();
    composer.compose(1366, 768, BytesOf(Landscape()), path.string());
    // compose replaces an existing file: the earlier text is gone and the file starts with the PDF
    // header.
    EXPECT_EQ(ReadFile(path).rfind("%PDF-1.2 \r\n", 0), 0U);

    const std::string first = ReadFile(path);
    // The name is taken, so composeUnderFreeName adds -2 before the extension and returns the path
    // it wrote.
    const fs::path used = composer.composeUnderFreeName(768, 1366, BytesOf(Portrait()), path);
    EXPECT_EQ(used, dir.path() / "20261215-142301-2.pdf");
    EXPECT_EQ(ReadFile(path), first) << "never replaced";
    EXPECT_NE(ReadFile(used).find("/MediaBox [0 0 592 841 ]"), std::string::npos);
    EXPECT_EQ(FilesIn(dir.path()).size(), 2U) << "no temporary left";
}

TEST(PdfPageComposer, RefusesAnEmptyPictureBeforeWritingAnything)
{
    TempDir dir;
    PdfPageComposer composer = FixedComposer();
    EXPECT_THROW(composer.compose(0, 768, BytesOf(Landscape()), (dir.path() / "x.pdf").string()),
                 std::invalid_argument);
    EXPECT_TRUE(FilesIn(dir.path()).empty());
}

TEST(PdfPageComposer, AFileThatCannotBeCreatedFailsWithTheSystemsText)
{
    TempDir dir;
    PdfPageComposer composer = FixedComposer();
    // The parent folder does not exist, so creating the file fails with ENOENT, and the error's
    // text must name the path and carry the system's message.
    const fs::path path = dir.path() / "missing" / "capture.pdf";
    try {
        composer.compose(1366, 768, BytesOf(Landscape()), path.string());
        ADD_FAILURE() << "no error";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
        EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("No such file or directory"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(FilesIn(dir.path()).empty());
    // The next capture starts afresh.
    composer.compose(1366, 768, BytesOf(Landscape()), (dir.path() / "next.pdf").string());
    EXPECT_EQ(FilesIn(dir.path()).size(), 1U);
}

// In a child process: composes with the file size limited to 4 KiB; exits 0 when the write failed
// with the system's "File too large".
[[noreturn]] void ComposeUnderFileSizeLimit(const fs::path& path)
{
    // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of ending the process,
    // so the composer sees an error it can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limits of 4096 bytes, smaller than the capture file; the limit holds only in
    // this child.
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
        FixedComposer().compose(1366, 768, BytesOf(Landscape()), path.string());
    } catch (const std::system_error& error) {
        const bool named = std::string(error.what()).find("File too large") != std::string::npos;
        // The exit code tells the parent what happened: 0 for the expected error with its text, 2
        // for any other system error, 1 when the compose succeeded. _Exit skips destructors and
        // atexit handlers in the child.
        std::_Exit(error.code() == std::errc::file_too_large && named ? 0 : 2);
    }
    std::_Exit(1);
}

// A write that fails half-way (the file-size limit stands in for a full disk) leaves neither a
// partial file nor a temporary, and an earlier file of the same name stays as it was.
TEST(PdfPageComposer, AFailedWriteLeavesNothingBehind)
{
    TempDir dir;
    const fs::path path = dir.path() / "capture.pdf";
    WriteFile(path, "an earlier file");
    // The death-test child carries the file-size limit, so the test process itself still writes
    // without it.
    EXPECT_EXIT(ComposeUnderFileSizeLimit(path), testing::ExitedWithCode(0), "");
    EXPECT_EQ(FilesIn(dir.path()), std::vector<fs::path>{"capture.pdf"});
    EXPECT_EQ(ReadFile(path), "an earlier file");
}

} // namespace
} // namespace kel
