#include "encode/jpeg_encoder.h"

#include "support/failures.h"
#include "support/pictures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kel {
namespace {

struct Size {
    int width;
    int height;
};

// Names the test case in listings: "17x9".
void PrintTo(const Size& size, std::ostream* out) { *out << size.width << 'x' << size.height; }

class JpegMatchesCjpeg : public ::testing::TestWithParam<Size> {};

// The encoder must give exactly what libjpeg's own command-line encoder makes of the same pixels.
TEST_P(JpegMatchesCjpeg, ByteForByte)
{
    const auto [width, height] = GetParam();
    const test::TempDir dir;
    const CaptureBitmap picture = test::makePicture(width, height, 7);
    const std::vector<std::uint8_t> ours = encodeJpeg(picture);
    const std::vector<std::uint8_t> reference = test::cjpegOf(picture, dir.path());
    ASSERT_EQ(ours.size(), reference.size());
    EXPECT_TRUE(ours == reference);
}

// Odd sizes (padding, partial MCUs), one pixel, and a picture larger than the first output chunk.
INSTANTIATE_TEST_SUITE_P(Sizes, JpegMatchesCjpeg,
                         ::testing::Values(Size{1, 1}, Size{3, 2}, Size{17, 9}, Size{640, 480}, Size{1023, 517}));

TEST(JpegEncoder, EmptyPictureFailsWithLibjpegsMessage)
{
    test::expectFailure<JpegError>([] { (void)encodeJpeg(CaptureBitmap(0, 10)); },
                                   "Empty JPEG image (DNL not supported)");
}

TEST(JpegEncoder, TooLargeForJpegFails)
{
    // JPEG sizes end at 65500 pixels; a one-row picture keeps the test cheap.
    EXPECT_THROW((void)encodeJpeg(CaptureBitmap(70000, 1)), JpegError);
}

} // namespace
} // namespace kel
