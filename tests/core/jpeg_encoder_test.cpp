#include "encode/jpeg_encoder.h"

#include "support/failures.h"
#include "support/pictures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

using test::PictureSize;

class JpegMatchesCjpeg : public ::testing::TestWithParam<PictureSize> {};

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
                         ::testing::Values(PictureSize{1, 1}, PictureSize{3, 2}, PictureSize{17, 9},
                                           PictureSize{640, 480}, PictureSize{1023, 517}));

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
