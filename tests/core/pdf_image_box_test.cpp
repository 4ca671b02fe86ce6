/*
 * Checks fitPdfImageBox, which turns a picture's pixel size into a page orientation and a box
 * inside a panel of 536 × 785 points upright or 785 × 536 lying down, truncating the scaled side
 * toward zero. A parameterised table pins exact boxes for typical, tied and extreme shapes. A
 * sweep compares every result with integer cross-multiplication, and a last test checks that sizes
 * below one are refused.
 */
#include "pdfpage/pdf_image_box.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>

namespace kel {
namespace {

struct BoxCase {
    int width;
    int height;
    PdfImageBox expected;
};

// Lets gtest name a failing case by its size, as in 1366x768, instead of dumping the struct's
// bytes.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class PdfImageBoxTest : public testing::TestWithParam<BoxCase> {};

TEST_P(PdfImageBoxTest, FitsThePictureIntoTheLayoutPanel)
{
    const BoxCase& c = GetParam();
    EXPECT_EQ(fitPdfImageBox(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

constexpr auto P = PageOrientation::Portrait;
constexpr auto L = PageOrientation::Landscape;

// Example: 600 × 800 is portrait, and 600 × 785 = 471000 exceeds 800 × 536 = 428800, so the width
// limits: 536 wide and 800 × 536 / 600 = 714.67, truncated to 714. For 3'000'000 × 2'000'000 the
// product 3'000'000 × 785 lies above the signed 32-bit range.
INSTANTIATE_TEST_SUITE_P(Shapes, PdfImageBoxTest,
                         testing::Values(BoxCase{1366, 768, {L, 785, 441}},  // wider than the panel: width limits
                                         BoxCase{768, 1366, {P, 441, 785}},  // taller than the panel: height limits
                                         BoxCase{536, 785, {P, 536, 785}},   // portrait tie takes the height branch
                                         BoxCase{1072, 1570, {P, 536, 785}}, // the same tie at another scale
                                         BoxCase{785, 536, {L, 785, 536}},   // landscape tie
                                         BoxCase{1000, 1000, {L, 536, 536}}, // square is landscape
                                         BoxCase{1920, 1080, {L, 785, 441}}, BoxCase{3840, 2160, {L, 785, 441}},
                                         BoxCase{600, 800, {P, 536, 714}}, // wider than the panel's shape
                                         BoxCase{1, 1, {L, 536, 536}},
                                         BoxCase{1, 100000, {P, 0, 785}}, // truncation toward zero
                                         BoxCase{100000, 1, {L, 785, 0}},
                                         BoxCase{3'000'000, 2'000'000, {L, 785, 523}}), // products beyond 32 bits
                         [](const testing::TestParamInfo<BoxCase>& shape) {
                             // Test names come from the size alone, so each pair in the table must
                             // be distinct.
                             return std::to_string(shape.param.width) + "x" + std::to_string(shape.param.height);
                         });

// The floating-point ratio tests agree with the integer cross-multiplications for whole sizes.
TEST(PdfImageBox, RatioTestsAgreeWithCrossMultiplication)
{
    // Steps of 7 and 3 cover about 122,000 sizes of both shapes, ties included, without a full
    // 1600 × 1600 grid.
    for (int h = 1; h <= 1600; h += 7) {
        for (int w = 1; w <= 1600; w += 3) {
            const PdfImageBox box = fitPdfImageBox(w, h);
            const std::int64_t w64 = w;
            const std::int64_t h64 = h;
            if (w < h) {
                ASSERT_EQ(box.orientation, P);
                // The height branch holds exactly when the picture is at least as tall relative to
                // the panel, w × 785 ≤ h × 536; 64-bit operands keep these products exact.
                ASSERT_EQ(box.height == 785 && box.width == w64 * 785 / h64, w64 * 785 <= h64 * 536);
            } else {
                ASSERT_EQ(box.orientation, L);
                ASSERT_EQ(box.height == 536 && box.width == w64 * 536 / h64, w64 * 536 <= h64 * 785);
            }
        }
    }
}

TEST(PdfImageBox, RefusesAnEmptyPicture)
{
    EXPECT_THROW(fitPdfImageBox(0, 10), std::invalid_argument);
    EXPECT_THROW(fitPdfImageBox(10, 0), std::invalid_argument);
    EXPECT_THROW(fitPdfImageBox(-5, 10), std::invalid_argument);
}

} // namespace
} // namespace kel
