/*
 * Checks CaptureBitmap's layout (three bytes per pixel, rows padded to a multiple of four with
 * zero bytes, white at start), along with its copies, its white fills and its kept block. It also
 * checks copyBgrx, which copies a four-byte-per-pixel frame into a picture at an offset, clipping
 * it and optionally inverting it. A MemoryScreen test ties copyOver to copyTo. Each test works out
 * its expected pixels on its own rather than through the code under test.
 */
#include "bitmap/bgrx_copy.h"
#include "bitmap/capture_bitmap.h"
#include "support/memory_screen.h"

#include "support/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace kel {

// Names the test cases in listings (found by argument-dependent lookup, so beside PixelCopy).
static void PrintTo(PixelCopy mode, std::ostream* out) { *out << (mode == PixelCopy::Inverted ? "inverted" : "plain"); }

namespace {

TEST(CaptureBitmap, StartsWhiteWithZeroPadding)
{
    // Widths 1 to 7 cover every remainder of width × 3 modulo 4, so every padding length from 0 to
    // 3 appears; e.g. width 1 has 3 bytes and 1 pad byte, width 3 has 9 and 3, width 4 has 12 and
    // none.
    for (const int width : {1, 2, 3, 4, 5, 7}) {
        const CaptureBitmap picture(width, 3);
        EXPECT_EQ(picture.stride() % 4, 0u);
        EXPECT_EQ(picture.stride(), CaptureBitmap::strideFor(width));
        EXPECT_LT(picture.stride() - static_cast<std::size_t>(width) * 3, 4u);
        for (int y = 0; y < 3; ++y) {
            // row(y) spans only the pixel bytes, so the padding is checked separately through
            // bytes() at offset y × stride + width × 3.
            for (const auto byte : picture.row(y))
                EXPECT_EQ(byte, 0xFF);
            const auto* padding = picture.bytes().data() + y * picture.stride() + width * 3;
            for (std::size_t i = 0; i < picture.stride() - static_cast<std::size_t>(width) * 3; ++i)
                EXPECT_EQ(padding[i], 0) << "width " << width;
        }
    }
}

TEST(CaptureBitmap, EmptyAndNegativeSizes)
{
    // A zero side gives an empty picture without throwing, while a negative side is rejected with
    // std::invalid_argument.
    EXPECT_TRUE(CaptureBitmap(0, 5).empty());
    EXPECT_TRUE(CaptureBitmap(5, 0).empty());
    EXPECT_THROW(CaptureBitmap(-1, 5), std::invalid_argument);
    EXPECT_THROW(CaptureBitmap(5, -1), std::invalid_argument);
}

// The pixel the copy should produce at target (x, y) from a frame placed at (ox, oy).
struct Placement {
    int ox;
    int oy;
};

// Names the test cases in listings: "(at -3,-2, inverted)".
void PrintTo(const Placement& place, std::ostream* out) { *out << "at " << place.ox << ',' << place.oy; }

class BgrxCopy : public ::testing::TestWithParam<std::tuple<Placement, PixelCopy>> {};

TEST_P(BgrxCopy, CopiesClipsAndLeavesTheRestWhite)
{
    const auto [place, mode] = GetParam();
    // Widths that are not multiples of four exercise the tail of the packed loop.
    const test::BgrxFrame frame = test::makeFrame(11, 6, 3);
    CaptureBitmap target(9, 7);
    copyBgrx({frame.pixels.data(), frame.width, frame.height, static_cast<std::size_t>(frame.width) * 4}, target,
             place.ox, place.oy, mode);

    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            // Target pixel (x, y) comes from source (x − ox, y − oy); e.g. for placement (2, 1)
            // target (2, 1) shows source (0, 0), and target column 0 stays white.
            const int sx = x - place.ox;
            const int sy = y - place.oy;
            const bool covered = sx >= 0 && sy >= 0 && sx < frame.width && sy < frame.height;
            for (int c = 0; c < 3; ++c) {
                std::uint8_t expected = 0xFF;
                if (covered) {
                    // Channel c of the target takes source byte c, so the first three bytes of
                    // each four are kept in order and the fourth is dropped.
                    const std::uint8_t v = frame.pixels[static_cast<std::size_t>(sy * frame.width + sx) * 4 + c];
                    expected = mode == PixelCopy::Inverted ? static_cast<std::uint8_t>(255 - v) : v;
                }
                ASSERT_EQ(target.row(y)[static_cast<std::size_t>(x) * 3 + c], expected)
                    << "at " << x << "," << y << " channel " << c;
            }
        }
        const std::size_t used = static_cast<std::size_t>(target.width()) * 3;
        // Padding beyond width × 3 must still be zero after the copy, not only after construction.
        for (std::size_t i = used; i < target.stride(); ++i)
            ASSERT_EQ(target.bytes()[static_cast<std::size_t>(y) * target.stride() + i], 0) << "padding of row " << y;
    }
}

// Placements (-11, 0), (9, 0) and (0, -6) put the 11 × 6 frame wholly left of, right of and above
// the 9 × 7 target, so the whole target must stay white; the others overlap it partly.
INSTANTIATE_TEST_SUITE_P(Placements, BgrxCopy,
                         ::testing::Combine(::testing::Values(Placement{0, 0}, Placement{-3, -2}, Placement{2, 1},
                                                              Placement{5, 4}, Placement{-11, 0}, Placement{9, 0},
                                                              Placement{0, -6}),
                                            ::testing::Values(PixelCopy::Plain, PixelCopy::Inverted)));

TEST(BgrxCopyRows, HonoursTheSourceStride)
{
    // X11 rows may carry padding of their own beyond width × 4.
    const std::size_t stride = 5 * 4 + 12;
    // Every byte starts as 0x77, so row 1 would show 0x77 if it were read from the padding instead
    // of from the next row.
    std::vector<std::uint8_t> pixels(stride * 2, 0x77);
    for (int x = 0; x < 5; ++x) {
        pixels[static_cast<std::size_t>(x) * 4] = static_cast<std::uint8_t>(x);
        pixels[stride + static_cast<std::size_t>(x) * 4] = static_cast<std::uint8_t>(100 + x);
    }
    CaptureBitmap target(5, 2);
    copyBgrx({pixels.data(), 5, 2, stride}, target, 0, 0, PixelCopy::Plain);
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(target.row(0)[static_cast<std::size_t>(x) * 3], x);
        // Row 1 has to come from byte offset stride = 32, not from 5 × 4 = 20.
        EXPECT_EQ(target.row(1)[static_cast<std::size_t>(x) * 3], 100 + x);
    }
}

TEST(BgrxCopyRows, FarOffPlacementsAreClippedAway)
{
    const test::BgrxFrame frame = test::makeFrame(4, 4, 1);
    CaptureBitmap target(4, 4);
    const BgrxPixels source{frame.pixels.data(), 4, 4, 16};
    // Offsets at both int limits put the frame wholly outside the target; the copy must clip it
    // away and leave every pixel white.
    copyBgrx(source, target, 2147483647, 0, PixelCopy::Plain);
    copyBgrx(source, target, -2147483647 - 1, -2147483647 - 1, PixelCopy::Plain);
    for (int y = 0; y < 4; ++y)
        for (const auto byte : target.row(y))
            EXPECT_EQ(byte, 0xFF);
}

// A picture holding a pattern where an unfilled one could hold anything.
CaptureBitmap scribbled(int width, int height)
{
    // Unfilled skips the white fill; the loop writes 0x5A over every pixel byte but not over the
    // padding, which row() does not reach.
    CaptureBitmap picture(width, height, CaptureBitmap::Unfilled{});
    for (int y = 0; y < height; ++y)
        for (auto& byte : picture.row(y))
            byte = 0x5A;
    return picture;
}

TEST(CaptureBitmap, UnfilledPicturesKeepZeroPadding)
{
    const CaptureBitmap picture(5, 3, CaptureBitmap::Unfilled{});
    for (int y = 0; y < 3; ++y)
        for (std::size_t i = 15; i < picture.stride(); ++i)
            EXPECT_EQ(picture.bytes()[static_cast<std::size_t>(y) * picture.stride() + i], 0);
}

// A copy holds the same rows and padding in a block of its own, whether made or assigned; an
// empty picture copies too.
TEST(CaptureBitmap, CopiesAreEqualAndIndependent)
{
    CaptureBitmap original(5, 3, CaptureBitmap::Unfilled{});
    for (int y = 0; y < 3; ++y)
        for (std::size_t x = 0; x < original.row(y).size(); ++x)
            original.row(y)[x] = static_cast<std::uint8_t>(y * 16 + x);
    CaptureBitmap assigned(1, 1);
    assigned = original;
    // Assigning through a pointer to itself exercises self-assignment, which must leave the copied
    // rows intact for the checks below.
    const CaptureBitmap* self = &assigned;
    assigned = *self;
    const auto expectCopy = [&original](const CaptureBitmap& copy) {
        EXPECT_EQ(copy.width(), 5);
        EXPECT_EQ(copy.height(), 3);
        EXPECT_TRUE(std::ranges::equal(copy.bytes(), original.bytes()));
        // Different data pointers show that each copy holds its own block rather than sharing the
        // original's.
        EXPECT_NE(copy.bytes().data(), original.bytes().data());
    };
    expectCopy(CaptureBitmap(original));
    expectCopy(assigned);

    const CaptureBitmap empty(0, 7);
    EXPECT_TRUE(CaptureBitmap(empty).empty());
}

TEST(CaptureBitmap, FillsWhiteInsideOrOutsideARectangle)
{
    struct Case {
        int x, y, width, height;
    };
    // clang-format off
    const Case cases[] = {{2, 1, 3, 2}, {-2, -1, 4, 3}, {5, 4, 9, 9}, {0, 0, 7, 5}, {0, 0, 0, 0},
                          {9, 0, 2, 2}, {-2147483647 - 1, 0, 5, 5}, {3, 2147483647, 4, 4}};
    // clang-format on
    for (const Case& c : cases) {
        // Each case starts from two scribbled 7 × 5 pictures. fillWhite must whiten exactly the
        // rectangle and fillWhiteOutside exactly the rest; e.g. (-2, -1, 4, 3) covers only columns
        // 0–1 of rows 0–1, and (0, 0, 0, 0) covers nothing, so inside stays unchanged while
        // outside turns all white.
        CaptureBitmap inside = scribbled(7, 5);
        CaptureBitmap outside = scribbled(7, 5);
        inside.fillWhite(c.x, c.y, c.width, c.height);
        outside.fillWhiteOutside(c.x, c.y, c.width, c.height);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                // The difference is taken in long long because a case such as x = INT_MIN would
                // overflow int when subtracted from a column.
                const long long dx = static_cast<long long>(x) - c.x;
                const long long dy = static_cast<long long>(y) - c.y;
                const bool in = dx >= 0 && dy >= 0 && dx < c.width && dy < c.height;
                for (int k = 0; k < 3; ++k) {
                    const std::size_t i = static_cast<std::size_t>(x) * 3 + static_cast<std::size_t>(k);
                    ASSERT_EQ(inside.row(y)[i], in ? 0xFF : 0x5A) << c.x << "," << c.y << " at " << x << "," << y;
                    ASSERT_EQ(outside.row(y)[i], in ? 0x5A : 0xFF) << c.x << "," << c.y << " at " << x << "," << y;
                }
            }
        }
    }
}

// Copying over a picture that holds anything gives what a copy into a white picture gives.
TEST(MemoryScreen, CopyOverEqualsACopyIntoAWhitePicture)
{
    const test::BgrxFrame frame = test::makeFrame(11, 6, 3);
    test::MemoryScreen screen(frame.width, frame.height, frame.pixels);
    const Placement sources[] = {
        {0, 0}, {3, 2}, {-4, -3}, {8, 1}, {11, 0}, {0, -9}, {-2147483647 - 1, 0}, {2147483647, 2147483647}};
    for (const Placement source : sources) {
        for (const PixelCopy mode : {PixelCopy::Plain, PixelCopy::Inverted}) {
            CaptureBitmap white(9, 7);
            screen.copyTo(white, source.ox, source.oy, mode);
            CaptureBitmap over = scribbled(9, 7);
            screen.copyOver(over, source.ox, source.oy, mode);
            EXPECT_TRUE(test::samePicture(over, white)) << source.ox << "," << source.oy;
            CaptureBitmap byDefault = scribbled(9, 7);
            // The qualified call runs ScreenSource's own copyOver, bypassing any override, and
            // holds it to the same white-picture copy.
            screen.ScreenSource::copyOver(byDefault, source.ox, source.oy, mode);
            EXPECT_TRUE(test::samePicture(byDefault, white)) << source.ox << "," << source.oy;
        }
    }
}

} // namespace
} // namespace kel

namespace kel {
namespace {

// The block kept for the screen's size serves one picture at a time and comes back with it; a
// picture made from it is still filled as asked.
TEST(CaptureBitmap, AScreenSizedPictureReusesTheKeptBlock)
{
    // keepSpare reserves a block sized for a 1000 × 600 picture, which a picture of that size can
    // then take.
    CaptureBitmap::keepSpare(1000, 600);
    const std::uint8_t* kept = nullptr;
    {
        CaptureBitmap first(1000, 600, CaptureBitmap::Unfilled{});
        kept = first.bytes().data();
        std::fill(first.bytes().begin(), first.bytes().end(), std::uint8_t{0x12});
        const CaptureBitmap meanwhile(1000, 600, CaptureBitmap::Unfilled{});
        EXPECT_NE(meanwhile.bytes().data(), kept) << "lent out: another picture gets a block of its own";
    }
    // first and meanwhile are gone, so the block has come back; again takes it and must be white
    // despite the 0x12 left by first, which the last row checks.
    const CaptureBitmap again(1000, 600);
    EXPECT_EQ(again.bytes().data(), kept);
    EXPECT_TRUE(std::all_of(again.row(599).begin(), again.row(599).end(), [](std::uint8_t b) { return b == 0xFF; }));
}

} // namespace
} // namespace kel
