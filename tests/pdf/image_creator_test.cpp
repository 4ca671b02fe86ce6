/*
 * Tests the image layer, where JPEG and bitmap pictures become PDF image XObjects through a
 * registry of creators picked by name, such as Pdf-Jpeg and Pdf-Bitmap. FixtureJpeg loads one JPEG
 * file from the test data directory, and the JPEG tests compare the stream and the whole written
 * dictionary against that file byte for byte. WriteLog records the pointer and length of each
 * write, which lets one test prove that the picture's own buffer goes out in one piece. The other
 * tests check refusals and their exact messages, registry lookup and removal, pixel reordering,
 * palette output and the checks made when a picture is built.
 */
#include "images/bitmap_picture.h"
#include "images/jpeg_picture.h"
#include "images/pdf_bitmap_image.h"
#include "images/pdf_image_creator.h"
#include "images/pdf_jpeg_image.h"
#include "objects/pdf_errors.h"
#include "objects/pdf_stream_object.h"
#include "support/failures.h"
#include "support/pdf_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kel::pdf {
namespace {

using test::ReadFile;
using test::Written;

// Reads the fixture and wraps its bytes with the width and height given here, so each call makes a
// fresh picture. These dimensions must match the Width and Height that the tests expect in the
// dictionary.
JpegPicture FixtureJpeg()
{
    const std::string file = ReadFile(KEL_TEST_DATA_DIR "/quadrants_1366x768.jpg");
    return JpegPicture(JpegPicture::ByteBuffer(file.begin(), file.end()), 1366, 768);
}

TEST(PdfJpegImage, EmbedsTheJpegBytesUnchangedWithTheDictionaryInOrder)
{
    const JpegPicture picture = FixtureJpeg();
    // The creator is looked up by its registry name. ASSERT_TRUE stops the test on a null result
    // before anything dereferences it.
    const std::unique_ptr<TPdfImage> image = CreateImageXObject(picture, u"Pdf-Jpeg");
    ASSERT_TRUE(image);

    const std::string jpeg = ReadFile(KEL_TEST_DATA_DIR "/quadrants_1366x768.jpg");
    EXPECT_EQ(image->Stream().Bytes(), jpeg);
    EXPECT_EQ(image->Attributes().ValueByName(u"Name"), nullptr) << "named only when registered";

    // Keys come out in insertion order, each followed by CRLF. The Filter array has a space before
    // its closing bracket, and Length equals the file size. The JPEG data is followed by a bare LF
    // before endstream.
    const std::string expected =
        "<<\r\n/Length " + std::to_string(jpeg.size()) +
        "\r\n/Filter [/DCTDecode ]\r\n/Type /XObject\r\n/Subtype /Image\r\n/ColorSpace /DeviceRGB\r\n"
        "/Width 1366\r\n/Height 768\r\n/BitsPerComponent 8\r\n>>\r\nstream\r\n" +
        jpeg + "\nendstream";
    EXPECT_EQ(Written(*image), expected);
}

// Records each write as it arrives, without the bytes.
class WriteLog final : public TPdfOutputStream {
public:
    // Only the address and length of each write are kept, so the log can tell whether a write came
    // straight from a given buffer.
    struct Piece {
        const void* data;
        std::size_t size;
    };
    // Each write is one call, and nothing is copied. Recorded pointers are only compared and never
    // read, so they may outlive their buffer.
    void WriteBuffer(const void* data, std::size_t size) override { pieces.push_back({data, size}); }
    std::vector<Piece> pieces;
};

// The encoder's buffer is embedded without a copy: the image holds the picture's bytes, keeps them
// alive after the picture is gone, and writes them in one piece straight from there.
TEST(PdfJpegImage, WritesThePicturesOwnBytesInOnePiece)
{
    std::unique_ptr<TPdfImage> image;
    const void* pictureData = nullptr;
    std::size_t pictureSize = 0;
    {
        // The picture lives only inside this scope. Its address and size are captured first, so
        // the later checks can show that the image kept that same buffer alive.
        const JpegPicture picture = FixtureJpeg();
        pictureData = picture.Bytes().data();
        pictureSize = picture.Bytes().size();
        image = CreateImageXObject(picture, u"Pdf-Jpeg");
    }
    // SharesBytes says the stream refers to the picture's buffer, and the pointer comparison
    // confirms it is the same allocation.
    EXPECT_TRUE(image->Stream().SharesBytes());
    EXPECT_EQ(static_cast<const void*>(image->Stream().Bytes().data()), pictureData);

    WriteLog log;
    image->WriteToStream(log);
    // Counts the writes that hand over the whole buffer at once. A split or copied write matches
    // nothing and gives a count of zero.
    const auto whole = std::count_if(log.pieces.begin(), log.pieces.end(), [&](const WriteLog::Piece& piece) {
        return piece.data == pictureData && piece.size == pictureSize;
    });
    EXPECT_EQ(whole, 1);
    const std::string written = Written(*image);
    EXPECT_NE(written.find(ReadFile(KEL_TEST_DATA_DIR "/quadrants_1366x768.jpg")), std::string::npos)
        << "the bytes outlive the picture";
}

TEST(PdfJpegImage, RefusesWhatIsNotAJpeg)
{
    // A 1 × 1 BGR bitmap: three pixel bytes plus one padding byte. The JPEG creator refuses it by
    // type, and it refuses a default JpegPicture for being empty, each with its own message.
    const auto bitmap = BitmapPicture::Bgr24(1, 1, {1, 2, 3, 0});
    ::kel::test::expectFailure<EPdfInvalidValue>([&] { (void)CreateImageXObject(bitmap, u"Pdf-Jpeg"); },
                                                 "only jpeg image is allowed.");
    ::kel::test::expectFailure<EPdfInvalidValue>([] { (void)CreateImageXObject(JpegPicture(), u"Pdf-Jpeg"); },
                                                 "CreateImage --the picture is empty.");
}

TEST(ImageCreatorRegistry, NamesTheUnknownCreatorAndKeepsRegistrations)
{
    ::kel::test::expectFailure<EPdfClassNotFound>([] { (void)CreateImageXObject(FixtureJpeg(), u"Pdf-Png"); },
                                                  "Class Pdf-Png not found");
    // Both built-in creators are present without any registration in this test.
    EXPECT_TRUE(IsPdfImageCreatorRegistered(u"Pdf-Jpeg"));
    EXPECT_TRUE(IsPdfImageCreatorRegistered(u"Pdf-Bitmap"));

    // A creator whose base behaviour makes nothing.
    RegisterPdfImageCreator(u"Pdf-Nothing", [] { return std::make_unique<TPdfImageCreator>(); });
    // The base TPdfImageCreator makes nothing without throwing, and CreateImageXObject passes that
    // null straight through.
    EXPECT_EQ(CreateImageXObject(FixtureJpeg(), u"Pdf-Nothing"), nullptr);
    // Removing the entry again leaves the shared registry as the other tests expect it.
    UnregisterPdfImageCreator(u"Pdf-Nothing");
    EXPECT_FALSE(IsPdfImageCreatorRegistered(u"Pdf-Nothing"));
}

TEST(PdfBitmapImage, WritesTwentyFourBitPixelsAsRedGreenBlueRows)
{
    // 2 × 2, blue-green-red with rows padded to 8 bytes.
    // clang-format off
    const auto bitmap = BitmapPicture::Bgr24(2, 2, {
        0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0xEE, 0xEE,
        0x09, 0x08, 0x07, 0x0C, 0x0B, 0x0A, 0xEE, 0xEE,
    });
    // clang-format on
    const std::unique_ptr<TPdfImage> image = CreateImageXObject(bitmap, u"Pdf-Bitmap");
    // The three bytes of each pixel are reversed, so 03 02 01 becomes 01 02 03, and the two 0xEE
    // padding bytes of each row are dropped. That leaves 2 × 2 × 3 = 12 bytes.
    EXPECT_EQ(image->Stream().Bytes(), std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C", 12));
    // No compression is applied, so the Filter array is empty and Length matches the 12 raw bytes.
    EXPECT_EQ(Written(*image),
              "<<\r\n/Length 12\r\n/Filter []\r\n/Type /XObject\r\n/Subtype /Image\r\n"
              "/ColorSpace /DeviceRGB\r\n/Width 2\r\n/Height 2\r\n/BitsPerComponent 8\r\n>>\r\nstream\r\n" +
                  std::string(image->Stream().Bytes()) + "\nendstream");
}

TEST(PdfBitmapImage, WritesIndexedPixelsWithAFullPalette)
{
    // Three 8-bit indices, 1 0 1, over a two-colour palette; the fourth byte of the row is
    // padding.
    const auto bitmap = BitmapPicture::Indexed8(3, 1, {{0xFF, 0x00, 0x10}, {0x01, 0x02, 0x03}}, {1, 0, 1, 0xEE});
    const std::unique_ptr<TPdfImage> image = CreateImageXObject(bitmap, u"Pdf-Bitmap");
    // The stream holds the indices themselves, one byte per pixel, with the padding byte gone.
    EXPECT_EQ(image->Stream().Bytes(), std::string("\x01\x00\x01", 3));
    const std::string written = Written(*image);
    // The palette is written with 256 entries: the two given colours in hex, then 254 entries of
    // six zeros each. That is why the highest index is given as 255.
    const std::string palette = "<FF0010010203" + std::string(254 * 6, '0') + ">";
    EXPECT_NE(written.find("/ColorSpace [/Indexed /DeviceRGB 255 " + palette +
                           " ]\r\n/Width 3\r\n/Height 1\r\n"
                           "/BitsPerComponent 8\r\n>>"),
              std::string::npos)
        << written;
}

// An empty palette fails first, and a 257-colour palette has more entries than an 8-bit index can
// reach. A JPEG handed to the bitmap creator is refused by type.
TEST(PdfBitmapImage, RefusesPalettesItCannotWrite)
{
    ::kel::test::expectFailure<EPdfInvalidImageFormat>(
        [] {
            (void)CreateImageXObject(BitmapPicture::Indexed8(1, 1, {}, {0, 0, 0, 0}), u"Pdf-Bitmap");
        },
        "failed to get Palette..");
    ::kel::test::expectFailure<EPdfInvalidImageFormat>(
        [] {
            (void)CreateImageXObject(BitmapPicture::Indexed8(1, 1, std::vector<PaletteColor>(257), {0, 0, 0, 0}),
                                     u"Pdf-Bitmap");
        },
        "only 8 bit color image is allowed.");
    ::kel::test::expectFailure<EPdfInvalidValue>([] { (void)CreateImageXObject(FixtureJpeg(), u"Pdf-Bitmap"); },
                                                 "only bitmap image is allowed.");
}

TEST(Pictures, CopiesShareTheEncodedBytesAndSizesAreChecked)
{
    const JpegPicture picture = FixtureJpeg();
    const std::unique_ptr<Graphic> copy = picture.Clone();
    // Clone shares the encoded buffer instead of copying it, so both pictures report the same data
    // pointer.
    EXPECT_EQ(static_cast<const JpegPicture&>(*copy).Bytes().data(), picture.Bytes().data());
    EXPECT_TRUE(JpegPicture().Empty());
    // Negative dimensions, and an empty buffer with a nonzero size, are both rejected. Bgr24
    // checks the length too: 2 pixels × 3 bytes make 6, padded to 8 per row, so 2 rows need 16
    // bytes and 15 is one short.
    EXPECT_THROW(JpegPicture(JpegPicture::ByteBuffer{0xFF}, -1, 2), std::invalid_argument);
    EXPECT_THROW(JpegPicture(JpegPicture::ByteBuffer{}, 2, 2), std::invalid_argument);
    EXPECT_THROW(BitmapPicture::Bgr24(2, 2, std::vector<std::uint8_t>(15)), std::invalid_argument);
}

} // namespace
} // namespace kel::pdf
