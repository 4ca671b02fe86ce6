#include "encode/png_encoder.h"

#include "support/pictures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kel {
namespace {

using test::PictureSize;

class PngReadsBack : public ::testing::TestWithParam<PictureSize> {};

// ImageMagick, reading the file independently, must find the capture's pixels exactly.
TEST_P(PngReadsBack, PixelForPixel)
{
    const auto [width, height] = GetParam();
    const test::TempDir dir;
    const CaptureBitmap picture = test::makePicture(width, height, 11);
    const std::vector<std::uint8_t> png = encodePng(picture);
    const auto path = dir.path() / "picture.png";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    EXPECT_EQ(test::decodeRgb(path), test::toRgb(picture));
}

// One pixel, rows with padding, and a picture larger than one compressed chunk.
INSTANTIATE_TEST_SUITE_P(Sizes, PngReadsBack,
                         ::testing::Values(PictureSize{1, 1}, PictureSize{17, 9}, PictureSize{1023, 517}));

TEST(PngEncoder, EmptyPictureFails) { EXPECT_THROW((void)encodePng(CaptureBitmap(0, 10)), PngEncodeError); }

} // namespace
} // namespace kel
