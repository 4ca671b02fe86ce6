/*
 * Writes captures as BMP files through bmpHeader, bmpPieces and an AtomicFile, then checks one
 * small file byte by byte against a hand-built layout and larger ones pixel by pixel against an
 * independent decoder.
 */
#include "encode/bmp_writer.h"
#include "io/atomic_file.h"

#include "support/pictures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace kel {
namespace {

// The header is built first because bmpPieces takes it along with the picture; the pieces go out
// in one write and commit comes last.
void writeBmp(const CaptureBitmap& picture, const std::filesystem::path& path)
{
    const auto header = bmpHeader(picture);
    AtomicFile file(path);
    file.write(bmpPieces(header, picture));
    file.commit();
}

TEST(BmpWriter, ExactLayoutOfASmallPicture)
{
    // 2 × 2: rows of 6 bytes padded to 8, stored bottom row first.
    CaptureBitmap picture(2, 2);
    // Six bytes per row are exactly 2 pixels × 3 channels, so the two pad bytes of each stored row
    // must stay zero.
    const std::uint8_t top[] = {1, 2, 3, 4, 5, 6};
    const std::uint8_t bottom[] = {7, 8, 9, 10, 11, 12};
    std::copy(std::begin(top), std::end(top), picture.row(0).begin());
    std::copy(std::begin(bottom), std::end(bottom), picture.row(1).begin());

    const test::TempDir dir;
    writeBmp(picture, dir.path() / "x.bmp");
    const std::vector<std::uint8_t> expected = {
        'B', 'M', 70, 0,  0,  0,  0, 0, 0, 0, 54, 0, 0, 0,                    // file header
        40,  0,   0,  0,  2,  0,  0, 0, 2, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0, // info header ...
        16,  0,   0,  0,  0,  0,  0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0, // ... image size, resolution, colours
        7,   8,   9,  10, 11, 12, 0, 0,                                       // bottom row
        1,   2,   3,  4,  5,  6,  0, 0,                                       // top row
    };
    EXPECT_EQ(test::readFile(dir.path() / "x.bmp"), expected);
}

class BmpReadBack : public ::testing::TestWithParam<std::pair<int, int>> {};

// An independent reader must see exactly the capture's pixels.
TEST_P(BmpReadBack, ImageMagickSeesThePixels)
{
    const auto [width, height] = GetParam();
    const CaptureBitmap picture = test::makePicture(width, height, 11);
    const test::TempDir dir;
    writeBmp(picture, dir.path() / "x.bmp");
    // The file size is the 54 header bytes plus one padded row per line, e.g. 5 × 3: 15 bytes
    // padded to a stride of 16, so 54 + 48 = 102.
    EXPECT_EQ(test::readFile(dir.path() / "x.bmp").size(), 54 + picture.stride() * static_cast<std::size_t>(height));
    EXPECT_TRUE(test::decodeRgb(dir.path() / "x.bmp") == test::toRgb(picture));
}

// Widths 1, 5 and 301 leave one pad byte after each row (3, 15 and 903 bytes), while 64 gives 192
// bytes and needs none.
INSTANTIATE_TEST_SUITE_P(Sizes, BmpReadBack,
                         ::testing::Values(std::pair{1, 1}, std::pair{5, 3}, std::pair{64, 48}, std::pair{301, 117}));

} // namespace
} // namespace kel
