/*
 * Checks the width tables of the standard base fonts. standardFontWidths gives a table indexed by
 * code minus 32 for codes 32 to 254, with 0 for codes that have no glyph. standardFontDrawnWidths
 * lists the widths of the codes the table leaves out, matched by exact name only. Widths are
 * checked against published per-font values and against each other.
 */
#include "fonts/standard_font_widths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace kel::pdf {
namespace {

// The twelve text fonts of the standard fourteen, i.e. without Symbol and ZapfDingbats.
constexpr std::string_view kBaseFonts[] = {
    "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
    "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
};

// Callers pass codes 32 to 254; e.g. 'A' (65) reads index 33.
int WidthOf(std::string_view font, int code) { return standardFontWidths(font)[static_cast<std::size_t>(code - 32)]; }

TEST(StandardFontWidths, EveryStandardFontHasWidthsForCodes32To254)
{
    for (const std::string_view font : kBaseFonts) {
        const auto widths = standardFontWidths(font);
        // 223 entries: codes 32 through 254 inclusive.
        ASSERT_EQ(widths.size(), 223U) << font;
        // The codes WinAnsiEncoding leaves undefined have no glyph.
        for (const int undefined : {127, 129, 141, 143, 144, 157}) {
            EXPECT_EQ(WidthOf(font, undefined), 0) << font << " code " << undefined;
        }
        // A positive width for 'A' shows that the table is not all zeros.
        EXPECT_GT(WidthOf(font, 'A'), 0) << font;
    }
}

TEST(StandardFontWidths, UnknownNamesHaveNoTable)
{
    EXPECT_TRUE(standardFontWidths("Arial").empty()); // a registered font name, not a BaseFont
    // Names are matched case-sensitively, so lowercase finds nothing.
    EXPECT_TRUE(standardFontWidths("helvetica").empty());
    EXPECT_TRUE(standardFontWidths("").empty());
    EXPECT_TRUE(standardFontDrawnWidths("Arial").empty());
}

// Readers show the undefined codes as the bullet, and 255 as ydieresis: their widths beside the table.
TEST(StandardFontWidths, DrawnWidthsCoverTheCodesTheTableLeavesOut)
{
    for (const std::string_view font : kBaseFonts) {
        std::vector<int> codes;
        for (const DrawnWidth drawn : standardFontDrawnWidths(font)) {
            codes.push_back(drawn.code);
            // Each undefined code must measure as the bullet at 0x95, e.g. 350 for Helvetica. Code
            // 255 is only checked against the values below.
            const int expected = drawn.code == 255 ? drawn.width : WidthOf(font, 0x95); // the bullet's width
            EXPECT_EQ(drawn.width, expected) << font << " code " << int{drawn.code};
        }
        // Ascending with 255 last, which is why back() below reads ydieresis.
        EXPECT_EQ(codes, (std::vector<int>{127, 129, 141, 143, 144, 157, 255})) << font;
    }
    struct Case {
        std::string_view font;
        int ydieresis;
    };
    for (const Case c : {Case{"Helvetica", 500}, Case{"Helvetica-Bold", 556}, Case{"Times-Roman", 500},
                         Case{"Times-Italic", 444}, Case{"Courier", 600}}) {
        EXPECT_EQ(standardFontDrawnWidths(c.font).back().width, c.ydieresis) << c.font;
    }
}

// Published advance widths of the standard fonts, through WinAnsiEncoding's glyph names.
TEST(StandardFontWidths, AgreeWithThePublishedMetrics)
{
    struct Case {
        std::string_view font;
        int code;
        int width;
    };
    const Case cases[] = {
        {"Helvetica", ' ', 278},      {"Helvetica", 'A', 667},        {"Helvetica", 'a', 556},
        {"Helvetica", '\'', 191}, // quotesingle, not quoteright
        {"Helvetica", 0x80, 556}, // Euro
        {"Helvetica", 0x95, 350}, // bullet
        {"Helvetica", 0xA0, 278}, // non-breaking space measures as space
        {"Helvetica", 0xAD, 333}, // soft hyphen measures as hyphen
        {"Helvetica-Bold", 'a', 556}, {"Helvetica-Bold", 'W', 944},   {"Times-Roman", ' ', 250},
        {"Times-Roman", 'A', 722},    {"Times-Roman", 0xE9, 444},     {"Times-Bold", 'A', 722},
        {"Times-Italic", 'A', 611},   {"Times-BoldItalic", 'A', 667}, {"Courier-BoldOblique", 0xFE, 600},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WidthOf(c.font, c.code), c.width) << c.font << " code " << c.code;
    }
    for (const std::string_view courier : {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"}) {
        // Every Courier entry is 600, except the 0 of the codes without a glyph.
        const auto widths = standardFontWidths(courier);
        EXPECT_TRUE(std::all_of(widths.begin(), widths.end(), [](int w) { return w == 600 || w == 0; }))
            << courier << " is monospaced";
    }
}

} // namespace
} // namespace kel::pdf
