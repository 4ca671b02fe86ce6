// The page canvas: operators as exact bytes, resources, text state across pages, text layout.

#include "canvas/pdf_canvas.h"
#include "document/pdf_doc.h"
#include "document/pdf_page_tree.h"
#include "document/pdf_xref.h"
#include "fonts/pdf_font_registry.h"
#include "objects/pdf_containers.h"
#include "objects/pdf_errors.h"
#include "objects/pdf_stream_object.h"
#include "objects/pdf_text.h"
#include "support/pdf_test_support.h"
#include "views/pdf_font.h"

#include <gtest/gtest.h>

#include <functional>

namespace kel::pdf {
namespace {

// Each test gets a fresh one-page document. FSeen tracks how much of the current content stream
// has already been returned, so Appended yields only the bytes written by the last step.
class PdfCanvasTest : public ::testing::Test {
protected:
    void SetUp() override { test::MakeOnePageDoc(FDoc); }

    TPdfCanvas& Canvas() { return FDoc.Canvas(); }
    // What the canvas appended to the content stream since the last call.
    std::string Appended()
    {
        // FSeen must not exceed the current stream's size, or substr throws std::out_of_range.
        // Tests that switch pages therefore read Contents directly instead of calling Appended.
        const std::string_view all = Canvas().Contents()->Stream().Bytes();
        std::string fresh(all.substr(FSeen));
        FSeen = all.size();
        return fresh;
    }
    void AddImage(std::u16string_view name)
    {
        // A bare image XObject with only Type and Subtype is enough, because the canvas needs
        // nothing but the registered name.
        auto image = std::make_unique<TPdfImage>();
        image->Attributes().AddNameItem(u"Type", u"XObject");
        image->Attributes().AddNameItem(u"Subtype", u"Image");
        FDoc.AddXObject(name, std::move(image));
    }

    TPdfDoc FDoc;
    // Byte offset in the content stream up to which Appended has already reported.
    std::size_t FSeen = 0;
};

TEST_F(PdfCanvasTest, ANewPageSelectsTheDefaultFont)
{
    // Starting a page writes a Tf for the default font at size 10 and lists that font as F0 in the
    // page's Font resources.
    EXPECT_EQ(Appended(), "/F0 10 Tf\n");
    EXPECT_NE(PageResource(Canvas().Page(), u"Font")->ValueByName(u"F0"), nullptr);
    EXPECT_EQ(Canvas().Attribute().Font()->Name(), u"Arial");
    EXPECT_EQ(Canvas().Attribute().HorizontalScaling(), 100);
}

TEST_F(PdfCanvasTest, DrawXObjectWritesOneGroupPerDrawAndOneResource)
{
    // Discards the initial font selection, so the next Appended holds only the draw.
    Appended();
    AddImage(u"PRJpegPort12");
    Canvas().DrawXObject(u"PRJpegPort12", 28, 512, 536, 301);
    // The draw is wrapped in q/Q so its cm does not carry over. The matrix scales the unit square
    // to 536 × 301 and moves it to (28, 512).
    EXPECT_EQ(Appended(), "q\n536 0 0 301 28 512 cm\n/PRJpegPort12 Do\nQ\n");
    Canvas().DrawXObject(u"PRJpegPort12", 28.25F, 12.345F, 1, 1);
    // Operands are rounded to two decimals, so 12.345 is written as 12.35 and whole numbers lose
    // their fraction.
    EXPECT_EQ(Appended(), "q\n1 0 0 1 28.25 12.35 cm\n/PRJpegPort12 Do\nQ\n");
    // Drawing twice lists the resource only once. 7 is the image's object number, after the six
    // objects of the one-page document.
    EXPECT_EQ(test::Written(*PageResource(Canvas().Page(), u"XObject")), "<<\r\n/PRJpegPort12 7 0 R\r\n>>");

    Canvas().DrawXObjectEx(u"PRJpegPort12", 10, 20, 30, 40, 1, 2, 3, 4);
    // The last four arguments give a clip rectangle, applied as re W n inside the same group
    // before the image's matrix.
    EXPECT_EQ(Appended(), "q\n1 2 3 4 re\nW\nn\n30 0 0 40 10 20 cm\n/PRJpegPort12 Do\nQ\n");
}

TEST_F(PdfCanvasTest, SetFontWritesOnlyChanges)
{
    Appended();
    // Same font and size as the page already has, so nothing is written.
    Canvas().SetFont(u"Arial", 10);
    EXPECT_EQ(Appended(), "");
    Canvas().SetFont(u"Arial", 12);
    // A change of size alone selects F0 again with the new size.
    EXPECT_EQ(Appended(), "/F0 12 Tf\n");
    const std::string resources = test::Written(*PageResource(Canvas().Page(), u"Font"));
    // Arial is object 6 from the page set-up, and a change of size adds no resource.
    EXPECT_EQ(resources, "<<\r\n/F0 6 0 R\r\n>>");
    Canvas().SetFont(u"Times-Bold", 12);
    // A new font gets the next resource name, F1, and the next object number, 7.
    EXPECT_EQ(Appended(), "/F1 12 Tf\n");
    EXPECT_EQ(test::Written(*PageResource(Canvas().Page(), u"Font")), "<<\r\n/F0 6 0 R\r\n/F1 7 0 R\r\n>>");
}

TEST_F(PdfCanvasTest, OperatorsAsExactBytes)
{
    TPdfCanvas& c = Canvas();
    // Both entries are written, so the whole pattern reaches SetDash; the second argument becomes
    // the phase.
    const int dash[] = {3, 2};
    // Each call is paired with the exact bytes it must append. The rows run in order on one page,
    // so the repeated SetCharSpace(1.5) writes nothing because the value has not changed. Colours
    // take the low byte as red: 0x0080FF gives red 1, green 128/255 rounded to 0.5 and blue 0. A
    // space in an XObject name is escaped as #20, and parentheses in text are escaped with
    // backslashes. The ellipse is four Bézier curves whose control points sit 0.552 of a radius
    // from each axis point, as in 5 + 2.76 = 7.76.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { c.GSave(); }, "q\n"},
        {[&] { c.GRestore(); }, "Q\n"},
        {[&] { c.Concat(1, 0, 0, 1, 0.5F, -2); }, "1 0 0 1 0.5 -2 cm\n"},
        {[&] { c.ExecuteXObject(u"Im 1"); }, "/Im#201 Do\n"},
        {[&] { c.SetFontAndSize(u"/F0", 10.5F); }, "/F0 10.5 Tf\n"},
        {[&] { c.Rectangle(1, 2, 3.333F, 4); }, "1 2 3.33 4 re\n"},
        {[&] { c.Clip(); }, "W\n"},
        {[&] { c.Eoclip(); }, "W*\n"},
        {[&] { c.NewPath(); }, "n\n"},
        {[&] { c.MoveTo(1, 2); }, "1 2 m\n"},
        {[&] { c.LineTo(3, 4); }, "3 4 l\n"},
        {[&] { c.CurveToC(1, 2, 3, 4, 5, 6); }, "1 2 3 4 5 6 c\n"},
        {[&] { c.CurveToV(1, 2, 3, 4); }, "1 2 3 4 v\n"},
        {[&] { c.CurveToY(1, 2, 3, 4); }, "1 2 3 4 y\n"},
        {[&] { c.Closepath(); }, "h\n"},
        {[&] { c.Stroke(); }, "S\n"},
        {[&] { c.ClosePathStroke(); }, "s\n"},
        {[&] { c.Fill(); }, "f\n"},
        {[&] { c.Eofill(); }, "f*\n"},
        {[&] { c.FillStroke(); }, "B\n"},
        {[&] { c.ClosepathFillStroke(); }, "b\n"},
        {[&] { c.EofillStroke(); }, "B*\n"},
        {[&] { c.ClosepathEofillStroke(); }, "b*\n"},
        {[&] { c.SetFlat(50); }, "50 i\n"},
        {[&] { c.SetLineCap(lcRoundEnd); }, "1 J\n"},
        {[&] { c.SetDash(dash, 1); }, "[3 2] 1 d\n"},
        {[&] { c.SetDash({}, 0); }, "[] 0 d\n"},
        {[&] { c.SetLineJoin(ljBevelJoin); }, "2 j\n"},
        {[&] { c.SetLineWidth(0.75F); }, "0.75 w\n"},
        {[&] { c.SetMiterLimit(10); }, "10 M\n"},
        {[&] { c.SetRGBFillColor(0x0080FF); }, "1 0.5 0 rg\n"},
        {[&] { c.SetRGBStrokeColor(0xFF0000); }, "0 0 1 RG\n"},
        {[&] { c.SetCharSpace(1.5F); }, "1.5 Tc\n"},
        {[&] { c.SetCharSpace(1.5F); }, ""},
        {[&] { c.SetWordSpace(2); }, "2 Tw\n"},
        {[&] { c.SetHorizontalScaling(90); }, "90 Tz\n"},
        {[&] { c.SetLeading(12); }, "12 TL\n"},
        {[&] { c.SetTextRenderingMode(trStroke); }, "1 Tr\n"},
        {[&] { c.SetTextRise(-3); }, "-3 Ts\n"},
        {[&] { c.BeginText(); }, "BT\n"},
        {[&] { c.EndText(); }, "ET\n"},
        {[&] { c.MoveTextPoint(72, 700); }, "72 700 Td\n"},
        {[&] { c.SetTextMatrix(1, 0, 0, 1, 72, 700); }, "1 0 0 1 72 700 Tm\n"},
        {[&] { c.MoveToNextLine(); }, "T*\n"},
        {[&] { c.ShowText(u"a(b)"); }, "(a\\(b\\)) Tj\n"},
        {[&] { c.ShowTextNextLine(u"x"); }, "(x) '\n"},
        {[&] { c.TextOut(20, 800, u"Hi"); }, "BT\n20 800 Td\n(Hi) Tj\nET\n"},
        {[&] { c.Ellipse(0, 0, 20, 10); },
         "0 5 m\n0 7.76 4.48 10 10 10 c\n15.52 10 20 7.76 20 5 c\n20 2.24 15.52 0 10 0 c\n4.48 0 0 2.24 0 5 c\n"},
    };
    // Clears the page's initial font selection before the table runs.
    Appended();
    for (const auto& [operation, bytes] : cases) {
        operation();
        EXPECT_EQ(Appended(), bytes);
    }
}

TEST_F(PdfCanvasTest, ShownTextFollowsTheFont)
{
    Appended();
    // An unpaired high surrogate sits between a Latin letter and a Japanese character. In the
    // standard font, both the stray surrogate and the character outside the encoding become '?'.
    const std::u16string unpaired = u"a" + std::u16string(1, char16_t(0xD800)) + u"\u3042";
    Canvas().ShowText(unpaired);
    EXPECT_EQ(Appended(), "(a?\?) Tj\n");
    // PGothic writes two-byte hex codes instead: the backslash becomes 00A5, and the lone
    // surrogate passes through as D800.
    Canvas().SetFont(u"PGothic", 10);
    Appended();
    Canvas().ShowText(u"a\\" + unpaired);
    EXPECT_EQ(Appended(), "<006100A50061D8003042> Tj\n");
}

TEST_F(PdfCanvasTest, PageSize)
{
    // The defaults here are 596 wide and 842 high.
    EXPECT_EQ(Canvas().PageWidth(), 596);
    EXPECT_EQ(Canvas().PageHeight(), 842);
    Canvas().SetPageHeight(841);
    Canvas().SetPageWidth(592);
    // Setting either dimension writes the page's MediaBox array with its origin at 0 0.
    EXPECT_EQ(test::Written(*Canvas().Page().ValueByName(u"MediaBox")), "[0 0 592 841 ]");
    // Once the page's own MediaBox is gone, the width falls back to the document default, now 300,
    // and the height to its default 842.
    Canvas().Page().RemoveItem(u"MediaBox");
    FDoc.SetDefaultPageWidth(300);
    EXPECT_EQ(Canvas().PageWidth(), 300);
    EXPECT_EQ(Canvas().PageHeight(), 842);
}

TEST_F(PdfCanvasTest, TextStateStaysWithItsPage)
{
    // Keeps a reference to the first page so the canvas can go back to it after AddPage moves on.
    TPdfDictionary& first = Canvas().Page();
    Canvas().SetFont(u"Times-Roman", 14);
    Canvas().SetCharSpace(2);
    Canvas().SetHorizontalScaling(80);
    // AddPage stores the current text state on the old page and gives the new page a default
    // state, with its own Tf.
    FDoc.AddPage();
    EXPECT_EQ(Canvas().Contents()->Stream().Bytes(), "/F0 10 Tf\n");
    EXPECT_EQ(Canvas().Attribute().Font()->Name(), u"Arial");
    EXPECT_EQ(Canvas().Attribute().CharSpace(), 0);
    // The stored state is internal: the page writes none of it.
    EXPECT_EQ(test::Written(first).find("_Font"), std::string::npos);
    // The saved font is kept under an internal key: present in the dictionary but left out when
    // the page is written.
    ASSERT_NE(first.PdfNameByName(u"_Font"), nullptr);
    EXPECT_EQ(first.PdfNumberByName(u"_HScalling")->Value(), 80);

    // The page's Contents entry is the stream object itself, so its size can be taken before
    // switching back.
    auto* firstContents = dynamic_cast<TPdfStream*>(first.ValueByName(u"Contents"));
    ASSERT_NE(firstContents, nullptr);
    const std::size_t before = firstContents->Stream().Size();
    // SetPage restores the saved font, size, character spacing and scaling into the attribute
    // without appending any operators.
    Canvas().SetPage(first);
    EXPECT_EQ(Canvas().Contents()->Stream().Size(), before); // restoring writes nothing
    EXPECT_EQ(Canvas().Attribute().Font()->Name(), u"Times-Roman");
    EXPECT_EQ(Canvas().Attribute().FontSize(), 14);
    EXPECT_EQ(Canvas().Attribute().CharSpace(), 2);
    EXPECT_EQ(Canvas().Attribute().HorizontalScaling(), 80);
}

TEST_F(PdfCanvasTest, ANewDocumentStartsTheCanvasAfresh)
{
    TPdfCanvas& canvas = Canvas();
    // FreeDoc detaches the canvas from its page, so Contents stays null until a page is added to a
    // new document.
    FDoc.FreeDoc();
    EXPECT_FALSE(canvas.HasPage());
    EXPECT_EQ(canvas.Contents(), nullptr);
    FDoc.NewDoc();
    FDoc.AddPage();
    // The first page of the new document starts again with the default font selection.
    EXPECT_EQ(Canvas().Contents()->Stream().Bytes(), "/F0 10 Tf\n");
}

TEST_F(PdfCanvasTest, AttributeRanges)
{
    // A standalone attribute with no font, so the range checks are tested on their own. Each
    // rejected value leaves the previous value in place.
    TPdfCanvasAttribute attribute;
    // Bounds are inclusive: font size and leading accept 0 to 300, character space -30 to 300, and
    // horizontal scaling 10 to 300. NaN is refused even for word space, whose large value 1000 is
    // accepted.
    attribute.SetFontSize(0);
    attribute.SetFontSize(300);
    attribute.SetCharSpace(-30);
    attribute.SetCharSpace(300);
    attribute.SetHorizontalScaling(10);
    attribute.SetHorizontalScaling(300);
    attribute.SetLeading(0);
    attribute.SetLeading(300);
    attribute.SetWordSpace(1000);
    EXPECT_THROW(attribute.SetFontSize(300.01F), EPdfInvalidValue);
    EXPECT_THROW(attribute.SetFontSize(std::numeric_limits<float>::quiet_NaN()), EPdfInvalidValue);
    EXPECT_THROW(attribute.SetLeading(-0.01F), EPdfInvalidValue);
    EXPECT_THROW(attribute.SetHorizontalScaling(0), EPdfInvalidValue);
    EXPECT_THROW(attribute.SetHorizontalScaling(9), EPdfInvalidValue);
    EXPECT_THROW(attribute.SetHorizontalScaling(301), EPdfInvalidValue);
    EXPECT_THROW(attribute.SetLeading(300.01F), EPdfInvalidValue);
    EXPECT_THROW(attribute.SetFontSize(-0.01F), EPdfInvalidValue);
    EXPECT_THROW(attribute.SetWordSpace(std::numeric_limits<float>::quiet_NaN()), EPdfInvalidValue);
    EXPECT_EQ(attribute.HorizontalScaling(), 300);
    EXPECT_EQ(attribute.Leading(), 300);
    EXPECT_EQ(attribute.FontSize(), 300);
    EXPECT_EQ(attribute.TextWidth(u"abc"), 0); // no font, no width
}

TEST_F(PdfCanvasTest, MeasuringText)
{
    TPdfCanvasAttribute& attribute = Canvas().Attribute();
    EXPECT_FLOAT_EQ(Canvas().TextWidth(u"ii"), 4.44F); // Helvetica i = 222
    attribute.SetCharSpace(1);
    attribute.SetWordSpace(2);
    attribute.SetHorizontalScaling(50);
    // Each character adds its glyph width plus the character space, and the space also adds the
    // word space; the total is then scaled by 50%. So ((2.22 + 1) × 2 + (2.78 + 1 + 2)) × 0.5 =
    // 6.11.
    EXPECT_FLOAT_EQ(Canvas().TextWidth(u"i i"), ((2.22F + 1) * 2 + (2.78F + 1 + 2)) * 0.5F);
    attribute.SetCharSpace(0);
    attribute.SetWordSpace(0);
    attribute.SetHorizontalScaling(100);
    // MeasureText counts how many whole characters fit: 4.44 takes exactly two glyphs of 2.22, and
    // a width just below it takes only one.
    EXPECT_EQ(Canvas().MeasureText(u"iiii", 4.44F), 2);
    EXPECT_EQ(Canvas().MeasureText(u"iiii", 4.43F), 1);
    // An empty string fits zero characters.
    EXPECT_EQ(Canvas().MeasureText(u"", 10), 0);
    Canvas().SetFont(u"Gothic", 10);
    // Switching to a Japanese font changes where widths come from; the pair measures 15 at 10 pt.
    EXPECT_FLOAT_EQ(Canvas().TextWidth(u"a\u3042"), 15);
}

// Readers widen only the single-byte code 32 by Tw; the Japanese fonts write two-byte codes.
TEST_F(PdfCanvasTest, WordSpaceWidensOnlySingleByteSpaces)
{
    Canvas().SetFont(u"Gothic", 20);
    Canvas().SetWordSpace(30);
    // The spaces are two-byte codes, so they get no word space: 3 characters at 20 plus 2 spaces
    // at 10 make 80, and the 30 of word space is left out.
    EXPECT_FLOAT_EQ(Canvas().TextWidth(u"\u3042 \u3044 \u3046"), 3 * 20 + 2 * 10);
    Appended();
    // Right-justified in a box from x 100 to 300, the 80-wide text starts at 300 − 80 = 220. The
    // baseline is the box top minus 0.85 of the size: 700 − 17 = 683.
    Canvas().TextRect(MakePdfRect(100, 700, 300, 680), u"\u3042 \u3044 \u3046", paRightJustify, false);
    // The spaces are written as the two-byte code 0020, which readers do not widen by Tw.
    EXPECT_EQ(Appended(), "BT\n220 683 Td\n<30420020304400203046> Tj\nET\n");

    Canvas().SetFont(u"Arial", 20);
    // In a single-byte font the space does take the word space: 2 × 4.44 + 5.56 + 30.
    EXPECT_FLOAT_EQ(Canvas().TextWidth(u"i i"), 2 * 4.44F + 5.56F + 30);
}

// Codes the width table leaves at 0 but readers draw: the undefined ones as the bullet, and 255.
TEST_F(PdfCanvasTest, CodesReadersDrawMeasureWithTheirGlyphs)
{
    struct Case {
        std::u16string_view font;
        char16_t code;
        float width; // at 10 pt
    };
    const Case cases[] = {
        {u"Arial", 0xFF, 5},      {u"Arial", 0x7F, 3.5F},       {u"Arial", 0x81, 3.5F},
        {u"Arial", 0x8D, 3.5F},   {u"Arial", 0x8F, 3.5F},       {u"Arial", 0x90, 3.5F},
        {u"Arial", 0x9D, 3.5F},   {u"Arial-Bold", 0xFF, 5.56F}, {u"Times-Italic", 0xFF, 4.44F},
        {u"FixedWidth", 0x81, 6}, {u"Arial", 0x1F, 0}, // a control code shows nothing
    };
    // Each case selects its font at 10 pt, so a width in 1000ths of the size shows as a hundredth
    // of itself: 500 units measure 5.
    for (const Case& c : cases) {
        Canvas().SetFont(c.font, 10);
        EXPECT_FLOAT_EQ(Canvas().TextWidth(std::u16string(1, c.code)), c.width)
            << Utf16ToUtf8(c.font) << " code " << int{c.code};
    }
    // Right-justified, the text ends at its box.
    Canvas().SetFont(u"Arial", 10);
    Appended();
    // Right-justified in a box ending at 200: 5 + 3.5 = 8.5 wide, so the text starts at 191.5.
    Canvas().TextRect(MakePdfRect(100, 700, 200, 680), u"\u00FF\u0081", paRightJustify, false);
    // The two codes are written as raw single bytes inside the literal string.
    EXPECT_EQ(Appended(), "BT\n191.5 691.5 Td\n(\xFF\x81) Tj\nET\n");
}

// The standard fonts' WinAnsiEncoding holds some characters beyond Latin-1: shown as their codes
// and measured with their glyphs; '?' only for the rest.
TEST_F(PdfCanvasTest, StandardFontsShowWinAnsiCharactersBeyondLatin1)
{
    Appended();
    Canvas().ShowText(u"5\u20AC \u201Cq\u201D \u2013 \u2122 \u0100");
    // Characters that WinAnsiEncoding holds are written as their single-byte codes, such as € as
    // 0x80 and the curly quotes as 0x93 and 0x94. Ā has no code there and becomes '?'.
    EXPECT_EQ(Appended(), "(5\x80 \x93q\x94 \x96 \x99 ?) Tj\n");
    Canvas().ShowText(u"\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u017D\u2018\u2019"
                      u"\u2022\u2014\u02DC\u0161\u203A\u0153\u017E\u0178");
    EXPECT_EQ(Appended(), "(\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92"
                          "\x95\x97\x98\x9A\x9B\x9C\x9E\x9F) Tj\n");

    struct Case {
        std::u16string_view text;
        float width; // Helvetica at 10 pt
    };
    const Case cases[] = {
        {u"\u20AC", 5.56F}, {u"\u2014", 10}, {u"\u2026", 10},    {u"\u2022", 3.5F},
        {u"\u0152", 10},    {u"\u2122", 10}, {u"\u0178", 6.67F}, {u"\u0100", 5.56F}, // '?'
    };
    // Each width is that of the glyph the code draws, and '?' is measured as itself, which is why
    // Ā measures 5.56.
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Canvas().TextWidth(c.text), c.width) << Utf16ToUtf8(c.text);
    }
}

TEST_F(PdfCanvasTest, NextWords)
{
    // Mixes a double space, CRLF, a lone CR and Japanese characters to show how GetNextWord splits
    // text.
    const std::u16string text = u"ab  cd\r\nx\ry\u3042\u3044 ";
    std::size_t index = 0;
    std::vector<std::u16string> words;
    while (index < text.size()) {
        // GetNextWord returns the next piece and moves index past it. Trailing spaces stay with
        // their word, CRLF and CR come back as pieces of their own, and each Japanese character is
        // a word by itself.
        words.push_back(TPdfCanvas::GetNextWord(text, index));
    }
    const std::vector<std::u16string> expected = {u"ab  ", u"cd",     u"\r\n",   u"x", u"\r",
                                                  u"y",    u"\u3042", u"\u3044", u" "};
    EXPECT_EQ(words, expected);
    // At the end of the text it returns an empty string.
    EXPECT_EQ(TPdfCanvas::GetNextWord(text, index), u"");
}

TEST_F(PdfCanvasTest, TextRectangles)
{
    Appended();
    // With clipping on, the text is wrapped in q/Q after a re W n of the box. Right-justified,
    // 'ii' of width 4.44 starts at 200 − 4.44 = 195.56.
    Canvas().TextRect(MakePdfRect(100, 700, 200, 680), u"ii", paRightJustify, true);
    EXPECT_EQ(Appended(), "q\n100 680 100 20 re\nW\nn\nBT\n195.56 691.5 Td\n(ii) Tj\nET\nQ\n");
    // Centred: 100 + (100 − 4.44) / 2 = 147.78. No clip group is written when the flag is false.
    Canvas().TextRect(MakePdfRect(100, 700, 200, 680), u"ii", paCenter, false);
    EXPECT_EQ(Appended(), "BT\n147.78 691.5 Td\n(ii) Tj\nET\n");

    // Words wrap at the rectangle's width; a line end starts a new line; what falls below is dropped.
    Canvas().MultilineTextRect(MakePdfRect(0, 100, 12, 75), u"ii ii ii\nWWWW", true);
    // The 12-wide box fits 'ii ii' (2.22 × 4 + 2.78 = 11.66) but not a third word. Lines step down
    // with 0 −10 Td, and with the box 25 high a third baseline at 71.5 would fall below the bottom
    // at 75, so it is dropped.
    EXPECT_EQ(Appended(), "q\n0 75 12 25 re\nW\nn\nBT\n0 91.5 Td\n(ii ii) Tj\n0 -10 Td\n(ii) Tj\nET\nQ\n");
    Canvas().MultilineTextRect(MakePdfRect(0, 100, 12, 60), u"ii ii ii\nWWWW", true);
    // With the bottom at 60, four lines fit. WWWW is wider than the box, so it breaks one W per
    // line, and whatever falls below the fourth line is dropped.
    EXPECT_EQ(Appended(), "q\n0 60 12 40 re\nW\nn\nBT\n0 91.5 Td\n(ii ii) Tj\n0 -10 Td\n(ii) Tj\n0 -10 Td\n"
                          "(W) Tj\n0 -10 Td\n(W) Tj\nET\nQ\n");
    // Five 'i' in a 5-wide box: each is 2.22 wide, so two fit and the word breaks into 2, 2 and 1.
    Canvas().MultilineTextRect(MakePdfRect(0, 100, 5, 0), u"iiiii", false);
    EXPECT_EQ(Appended(), "q\n0 0 5 100 re\nW\nn\nBT\n0 91.5 Td\n(ii) Tj\n0 -10 Td\n(ii) Tj\n0 -10 Td\n(i) Tj\n"
                          "ET\nQ\n");
}

// A font of 500-unit glyphs that counts how often a character is measured.
class CountingFont final : public TPdfFont {
public:
    // Registers a bare Font dictionary in the cross-reference table and gives it to the base class
    // as the font's data, so the font can be selected like a built-in one.
    CountingFont(TPdfXref& xref, std::u16string_view name) : TPdfFont(xref, name)
    {
        auto& font = xref.Add(std::make_unique<TPdfDictionary>(&xref));
        font.AddNameItem(u"Type", u"Font");
        SetData(&font);
    }
    // Every character costs 500 units, which is 5 at 10 pt, and each call adds one to the shared
    // counter.
    [[nodiscard]] int GetCharWidth(std::u16string_view /*text*/, int /*pos*/) const override
    {
        ++Measured;
        return 500;
    }
    // Static, so the test can reset and read it without reaching the instance the registry
    // creates.
    static inline long long Measured = 0;
};

// Wrapping measures each character a bounded number of times, however long the lines grow.
TEST_F(PdfCanvasTest, WrappingMeasuresEachCharacterAFewTimes)
{
    // Registers the class under the name Counting, so SetFont can create it through the font
    // registry.
    RegisterPdfFontClass(u"Counting", [](TPdfXref& xref, std::u16string_view name) {
        return std::unique_ptr<TPdfFont>(std::make_unique<CountingFont>(xref, name));
    });
    Canvas().SetFont(u"Counting", 10);
    std::u16string text;
    for (int word = 0; word < 2000; ++word) {
        text += u"word ";
    }
    for (const float boxWidth : {1.0e6F, 100.0F}) { // one long line; many short ones
        // Reset before each layout, so the bound is checked for each box separately.
        CountingFont::Measured = 0;
        Canvas().MultilineTextRect(MakePdfRect(0, 1.0e6F, boxWidth, 0), text, true);
        // The limit grows linearly with the text: 10000 characters allow at most 30000
        // measurements.
        EXPECT_LE(CountingFont::Measured, 3 * static_cast<long long>(text.size())) << "box " << boxWidth;
    }
    Appended();
    Canvas().MultilineTextRect(MakePdfRect(0, 100, 60, 0), u"word word word", true);
    // In a 60-wide box each word is 20 and a space is 5. 'word word' measures 45, and a third word
    // would bring it to 70, so that word moves to the next line.
    EXPECT_EQ(Appended(), "q\n0 0 60 100 re\nW\nn\nBT\n0 91.5 Td\n(word word) Tj\n0 -10 Td\n(word) Tj\nET\nQ\n");
}

} // namespace
} // namespace kel::pdf
