// Whole documents: the golden file, the file layout rules, readers we did not write, and saving
// that fails part-way.

#include "canvas/pdf_canvas.h"
#include "document/pdf_doc.h"
#include "document/pdf_page_tree.h"
#include "document/pdf_xref.h"
#include "objects/pdf_errors.h"
#include "objects/pdf_stream_object.h"
#include "objects/pdf_text.h"
#include "support/golden.h"
#include "support/pdf_test_support.h"
#include "support/temp_dir.h"
#include "views/pdf_catalog.h"
#include "views/pdf_font.h"
#include "views/pdf_info.h"
#include "views/pdf_outlines.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace kel::pdf {
namespace {

using test::MakeOnePageDoc;
using test::Saved;

// Directory of the golden file and other fixtures, fixed at build time.
const std::filesystem::path kDataDir = KEL_TEST_DATA_DIR;

// The byte offsets listed in the xref section, and the startxref value.
struct FileLayout {
    // One offset per xref entry in table order, including the free entry 0.
    std::vector<long> offsets;
    // Stays -1 when the file has no xref section or no startxref.
    long startxref = -1;
};

// Finds the last xref section and the last startxref keyword, reads the subsection header, then
// reads that many entries as offset, generation and type. A file without either marker yields an
// empty layout.
FileLayout ReadLayout(const std::string& file)
{
    FileLayout layout;
    // Searching from the end finds the final section, and the trailing '0 ' ties the match to a
    // subsection starting at object 0.
    const std::size_t xref = file.rfind("xref\r\n0 ");
    const std::size_t startxref = file.rfind("startxref\r\n");
    if (xref == std::string::npos || startxref == std::string::npos) {
        return layout;
    }
    // Skips the 6 bytes of 'xref' and its CRLF, so reading starts at the first object number.
    std::istringstream table(file.substr(xref + 6));
    int first = 0;
    int count = 0;
    table >> first >> count;
    for (int i = 0; i < count; ++i) {
        long offset = 0;
        int generation = 0;
        std::string type;
        // Stream extraction treats the CRLF as whitespace, so each 20-byte entry reads as three
        // tokens.
        table >> offset >> generation >> type;
        layout.offsets.push_back(offset);
    }
    // 11 is the length of 'startxref' plus its CRLF; stol stops at the CR after the number.
    layout.startxref = std::stol(file.substr(startxref + 11));
    return layout;
}

// An image XObject as the image layer makes it (a tiny stand-in body; only the dictionary matters).
std::unique_ptr<TPdfXObject> MakeImage(std::u16string_view subtype = u"Image")
{
    // A gray 2 × 1 image at 8 bits per component, so two bytes of pixels. The subtype is a
    // parameter so that a test can pass a non-image one.
    auto image = std::make_unique<TPdfImage>();
    auto& attributes = image->Attributes();
    attributes.AddNameItem(u"Type", u"XObject");
    attributes.AddNameItem(u"Subtype", subtype);
    attributes.AddNameItem(u"ColorSpace", u"DeviceGray");
    attributes.AddNumberItem(u"Width", 2);
    attributes.AddNumberItem(u"Height", 1);
    attributes.AddNumberItem(u"BitsPerComponent", 8);
    image->Stream().Write("\x00\xFF");
    return image;
}

TEST(PdfDocument, OneEmptyPageEqualsTheGoldenFile)
{
    TPdfDoc doc;
    MakeOnePageDoc(doc);
    const std::string file = Saved(doc);
    // Compares the whole saved file byte for byte with the stored golden copy.
    EXPECT_TRUE(::kel::test::matchesGolden(file, kDataDir / "one_empty_page.pdf"));

    // The rules the golden file stands for, checked on their own.
    EXPECT_EQ(file.substr(0, 11), "%PDF-1.2 \r\n");
    const FileLayout layout = ReadLayout(file);
    // Seven entries: the free entry 0 and objects 1 to 6 of the one-page document.
    ASSERT_EQ(layout.offsets.size(), 7U);
    EXPECT_EQ(layout.offsets[1], 11);
    for (std::size_t number = 1; number < layout.offsets.size(); ++number) {
        const std::string head = std::to_string(number) + " 0 obj\r\n";
        // Each listed offset must point exactly at that object's 'N 0 obj' header.
        EXPECT_EQ(file.compare(static_cast<std::size_t>(layout.offsets[number]), head.size(), head), 0) << number;
    }
    // startxref points at the xref keyword itself.
    EXPECT_EQ(file.compare(static_cast<std::size_t>(layout.startxref), 11, "xref\r\n0 7\r\n"), 0);
    EXPECT_NE(file.find("xref\r\n0 7\r\n0000000000 65535 f\r\n0000000011 00000 n\r\n"), std::string::npos);
    // Skips 'xref', '0 7' and their CRLFs (11 bytes) and takes seven 20-byte entries.
    const std::string table = file.substr(static_cast<std::size_t>(layout.startxref) + 11, 7 * 20);
    for (int line = 0; line < 7; ++line) {
        // Each entry ends with a CRLF at bytes 18 and 19, which keeps every entry exactly 20 bytes
        // long.
        EXPECT_EQ(table.substr(static_cast<std::size_t>(line) * 20 + 18, 2), "\r\n");
    }
    // The content stream holds only the default font selection, followed by the LF that comes
    // before endstream.
    EXPECT_NE(file.find("stream\r\n/F0 10 Tf\n\nendstream"), std::string::npos);
    // The file ends with startxref, the same offset and %%EOF, each followed by CRLF.
    EXPECT_TRUE(file.ends_with("startxref\r\n" + std::to_string(layout.startxref) + "\r\n%%EOF\r\n"));
}

TEST(PdfDocument, IndependentReadersAcceptTheFile)
{
    ::kel::test::TempDir dir;
    TPdfDoc doc;
    MakeOnePageDoc(doc);
    // Adds a second font object that the page never uses.
    doc.GetFont(u"Times-Roman");
    doc.Canvas().SetFont(u"Gothic", 12);
    // Japanese text with parentheses, written in a two-byte font, so the text is written as a hex
    // string.
    doc.Canvas().TextOut(20, 800, u"Kel (Pictavo) \u3042");
    doc.AddXObject(u"Pic", MakeImage());
    doc.Canvas().DrawXObject(u"Pic", 10, 10, 100, 50);
    doc.Canvas().SetRGBFillColor(0x0000FF);
    doc.Canvas().Ellipse(200, 200, 100, 60);
    doc.Canvas().Fill();
    const auto path = dir.path() / "doc.pdf";
    test::WriteFile(path, Saved(doc));

    std::string output;
    // The checker must exit with 0 and report no errors; its output is printed when the check
    // fails.
    EXPECT_EQ(test::RunCommand("qpdf --check '" + path.string() + "'", &output), 0) << output;
    EXPECT_NE(output.find("No syntax or stream encoding errors"), std::string::npos) << output;
    const auto png = dir.path() / "page";
    // Rendering the page at 36 dpi must succeed and produce page-1.png.
    EXPECT_EQ(test::RunCommand("pdftoppm -r 36 -png '" + path.string() + "' '" + png.string() + "'", &output), 0)
        << output;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "page-1.png"));

    // The golden file itself, through the same readers.
    const auto golden = (kDataDir / "one_empty_page.pdf").string();
    // The stored golden file goes through the same checker and renderer.
    EXPECT_EQ(test::RunCommand("qpdf --check '" + golden + "'", &output), 0) << output;
    EXPECT_EQ(
        test::RunCommand("pdftoppm -r 20 -png '" + golden + "' '" + (dir.path() / "golden").string() + "'", &output), 0)
        << output;
}

// Operands at the ends of the float range still read as reals within the limits readers accept.
TEST(PdfDocument, ReadersAcceptTheLargestOperands)
{
    ::kel::test::TempDir dir;
    TPdfDoc doc;
    MakeOnePageDoc(doc);
    constexpr float kMax = std::numeric_limits<float>::max();
    // The matrix holds the largest finite float in both signs, so operands are written at their
    // widest.
    doc.Canvas().Concat(kMax, 0, 0, -kMax, 3e9F, -3e9F);
    doc.Canvas().Rectangle(0, 0, 1, 1);
    doc.Canvas().NewPath();
    // A real of 1e300 in the Info dictionary goes beyond the float range entirely.
    doc.Info().Data()->AddItem(u"Large", std::make_unique<TPdfReal>(1e300));
    const auto path = dir.path() / "large.pdf";
    test::WriteFile(path, Saved(doc));

    std::string output;
    // 2>&1 sends the checker's warnings into the captured output, which must contain none.
    EXPECT_EQ(test::RunCommand("qpdf --check '" + path.string() + "' 2>&1", &output), 0) << output;
    EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
    EXPECT_EQ(test::RunCommand("pdftoppm -r 10 -png '" + path.string() + "' '" + (dir.path() / "p").string() + "' 2>&1",
                               &output),
              0)
        << output;
}

TEST(PdfDocument, ACaptureDocumentHasItsFixedObjectPositions)
{
    // The sequence the report layer drives: catalog and information first, then one page.
    TPdfDoc doc;
    // A fixed clock makes the dates, and with them every later offset, the same on each run.
    doc.SetClock(FixedClock(test::kFixedMoment));
    doc.NewDoc();
    doc.Root().SetPageMode(pmUseNone);
    doc.Root().SetPageLayout(plSinglePage);
    TPdfInfo& info = doc.Info();
    // Empty strings are still written as entries, in the order the expected Info text below lists
    // them.
    info.SetAuthor(u"");
    info.SetCreationDate();
    info.SetCreator(u"");
    info.SetKeywords(u"");
    info.SetModDate();
    info.SetSubject(u"");
    info.SetTitle(u"");
    doc.AddPage();
    // Setting both sizes writes a MediaBox onto the page.
    doc.Canvas().SetPageHeight(841);
    doc.Canvas().SetPageWidth(592);
    const std::string file = Saved(doc);
    const FileLayout layout = ReadLayout(file);
    ASSERT_EQ(layout.offsets.size(), 7U);
    EXPECT_EQ(layout.offsets[1], 11);
    // Offsets of the catalog, the information, the pages and the page dictionary. Each one depends
    // on the byte length of everything before it, so a change to any earlier entry moves it.
    EXPECT_EQ(layout.offsets[2], 111);
    EXPECT_EQ(layout.offsets[3], 296);
    EXPECT_EQ(layout.offsets[4], 361);
    // Producer comes first, then the entries in the order they were set; both dates come from the
    // fixed clock.
    EXPECT_NE(file.find("/Producer (Kel Pictavo PDF v0.9)\r\n/Author ()\r\n/CreationDate (D:20261215142301)\r\n"
                        "/Creator ()\r\n/Keywords ()\r\n/Subject ()\r\n/Title ()\r\n/ModDate (D:20261215142301)\r\n>>"),
              std::string::npos);
    EXPECT_NE(file.find("/MediaBox [0 0 592 841 ]"), std::string::npos);
}

TEST(PdfDocument, SavingTwiceWritesTheSameLayout)
{
    TPdfDoc doc;
    MakeOnePageDoc(doc);
    const std::string first = Saved(doc);
    const std::string second = Saved(doc);
    // A second save writes the same bytes, so saving leaves nothing behind that would shift the
    // layout.
    EXPECT_EQ(first, second);
    EXPECT_EQ(ReadLayout(first).offsets, ReadLayout(second).offsets);
    // ModDate is the last Info entry after a save.
    TPdfDictionary& info = *doc.Info().Data();
    // Saving puts ModDate last in the Info dictionary.
    EXPECT_EQ(info.Items(info.ItemCount() - 1).Key(), u"ModDate");
}

TEST(PdfDocument, RecordsTheClockForEveryDate)
{
    // The clock lambda reads now by reference, so a later change to now moves the time seen by the
    // next call.
    TPdfDateTime now{2030, 1, 2, 3, 4, 5};
    TPdfDoc doc([&now] { return now; });
    doc.NewDoc();
    doc.AddPage();
    // CreationDate was taken while the document was being set up; ModDate is taken at the save,
    // after the seconds changed.
    now.Second = 59;
    const std::string file = Saved(doc);
    EXPECT_NE(file.find("/CreationDate (D:20300102030405)"), std::string::npos);
    EXPECT_NE(file.find("/ModDate (D:20300102030459)"), std::string::npos);
    EXPECT_EQ(doc.Info().ModDate(), now);
}

TEST(PdfDocument, ObjectsAreNumberedInOrderOfCreation)
{
    TPdfDoc doc;
    MakeOnePageDoc(doc);
    TPdfXref& xref = *doc.Xref();
    // Numbers follow creation order: catalog, information, pages, page, contents, then the default
    // font.
    EXPECT_EQ(DictionaryType(static_cast<TPdfDictionary*>(xref.GetObject(1))), u"Catalog");
    EXPECT_EQ(static_cast<TPdfDictionary*>(xref.GetObject(2)), doc.Info().Data());
    EXPECT_EQ(DictionaryType(static_cast<TPdfDictionary*>(xref.GetObject(3))), u"Pages");
    EXPECT_EQ(DictionaryType(static_cast<TPdfDictionary*>(xref.GetObject(4))), u"Page");
    EXPECT_NE(dynamic_cast<TPdfStream*>(xref.GetObject(5)), nullptr);
    EXPECT_EQ(DictionaryType(static_cast<TPdfDictionary*>(xref.GetObject(6))), u"Font");
    EXPECT_EQ(&doc.Root().Pages(), xref.GetObject(3));

    TPdfDoc outlined;
    // With outlines on, the outline root takes number 2, and the information and pages move up by
    // one each.
    outlined.SetUseOutlines(true);
    outlined.NewDoc();
    EXPECT_EQ(DictionaryType(static_cast<TPdfDictionary*>(outlined.Xref()->GetObject(2))), u"Outlines");
    EXPECT_EQ(outlined.Info().Data(), outlined.Xref()->GetObject(3));
    EXPECT_EQ(&outlined.Root().Pages(), outlined.Xref()->GetObject(4));
}

TEST(PdfDocument, FontsAreNamedInOrderAndCreatedOnce)
{
    TPdfDoc doc;
    MakeOnePageDoc(doc);
    TPdfFont& arial = doc.GetFont(u"Arial");
    // Resource names are F plus the order in which fonts were first requested.
    EXPECT_EQ(arial.ResourceName(), u"F0");
    // A second request for the same name returns the same object.
    EXPECT_EQ(&doc.GetFont(u"Arial"), &arial);
    TPdfFont& times = doc.GetFont(u"Times-Roman");
    EXPECT_EQ(times.ResourceName(), u"F1");
    // ItemCount includes entry 0: seven entries for the one-page document, plus one for Times.
    EXPECT_EQ(doc.Xref()->ItemCount(), 8);
    const char16_t* standard[] = {u"FixedWidth",   u"FixedWidth-Bold", u"FixedWidth-Italic", u"FixedWidth-BoldItalic",
                                  u"Arial-Bold",   u"Arial-Italic",    u"Arial-BoldItalic",  u"Times-Bold",
                                  u"Times-Italic", u"Times-BoldItalic"};
    for (const char16_t* name : standard) {
        EXPECT_NE(doc.GetFont(name).Data()->PdfNameByName(u"BaseFont"), nullptr);
    }
    const char16_t* japanese[] = {u"Gothic",  u"Gothic,Bold",  u"Gothic,Italic",  u"Gothic,BoldItalic",
                                  u"Mincyo",  u"Mincyo,Bold",  u"Mincyo,Italic",  u"Mincyo,BoldItalic",
                                  u"PGothic", u"PGothic,Bold", u"PGothic,Italic", u"PGothic,BoldItalic",
                                  u"PMincyo", u"PMincyo,Bold", u"PMincyo,Italic", u"PMincyo,BoldItalic"};
    for (const char16_t* name : japanese) {
        const TPdfDictionary& font = *doc.GetFont(name).Data();
        EXPECT_EQ(font.PdfNameByName(u"Subtype")->Value(), u"Type0");
        EXPECT_EQ(font.PdfNameByName(u"BaseFont")->Value(), name);
    }
    // Arial and Times are F0 and F1, then ten standard and sixteen Japanese fonts take F2 to F27.
    EXPECT_EQ(doc.GetFont(u"PMincyo,BoldItalic").ResourceName(), u"F27");
}

TEST(PdfDocument, StandardFontsCarryTheirBaseFontAndInternalWidths)
{
    TPdfDoc doc;
    MakeOnePageDoc(doc);
    const std::pair<const char16_t*, const char16_t*> fonts[] = {
        // clang-format off
        {u"FixedWidth", u"Courier"}, {u"FixedWidth-Bold", u"Courier-Bold"},
        {u"FixedWidth-Italic", u"Courier-Oblique"}, {u"FixedWidth-BoldItalic", u"Courier-BoldOblique"},
        {u"Arial", u"Helvetica"}, {u"Arial-Bold", u"Helvetica-Bold"}, {u"Arial-Italic", u"Helvetica-Oblique"},
        {u"Arial-BoldItalic", u"Helvetica-BoldOblique"}, {u"Times-Roman", u"Times-Roman"},
        {u"Times-Bold", u"Times-Bold"}, {u"Times-Italic", u"Times-Italic"}, {u"Times-BoldItalic", u"Times-BoldItalic"},
        // clang-format on
    };
    for (const auto& [name, baseFont] : fonts) {
        TPdfFont& font = doc.GetFont(name);
        TPdfDictionary& data = *font.Data();
        EXPECT_EQ(data.PdfNameByName(u"BaseFont")->Value(), baseFont);
        ASSERT_NE(data.PdfArrayByName(u"Widths"), nullptr);
        // Each standard font carries 223 widths, kept in the dictionary as an internal item.
        EXPECT_EQ(data.PdfArrayByName(u"Widths")->ItemCount(), 223);
        EXPECT_TRUE(data.Items(6).IsInternal()); // Widths, never written
        EXPECT_GT(font.GetCharWidth(u"W", 1), 0) << test::Saved(doc).size();
    }
    // Widths are in 1000ths of the size. Position 1 of a one-character string gives that
    // character's width, and position 2 gives 0.
    EXPECT_EQ(doc.GetFont(u"FixedWidth").GetCharWidth(u"i", 1), 600);
    EXPECT_EQ(doc.GetFont(u"Arial").GetCharWidth(u"i", 1), 222);
    EXPECT_EQ(doc.GetFont(u"Arial").GetCharWidth(u"i", 2), 0);
    const std::string file = Saved(doc);
    // Internal widths never reach the file.
    EXPECT_EQ(file.find("/Widths"), std::string::npos);
}

TEST(PdfDocument, XObjectsRegisterUnderUniqueNames)
{
    TPdfDoc doc;
    MakeOnePageDoc(doc);
    // AddXObject registers the image and returns the stored object. Names are matched with case,
    // so 'pic' finds nothing.
    TPdfXObject& image = doc.AddXObject(u"Pic", MakeImage());
    EXPECT_EQ(doc.GetXObject(u"Pic"), &image);
    EXPECT_EQ(doc.GetXObject(u"pic"), nullptr);
    // On registration, the Name entry is appended last to the image's dictionary.
    EXPECT_EQ(image.Attributes().Items(image.Attributes().ItemCount() - 1).Key(), u"Name");
    const int objects = doc.Xref()->ItemCount();

    // A taken name must raise the base EPdfError and not the more specific EPdfInvalidValue; the
    // order of the catch blocks tells the two apart.
    try {
        doc.AddXObject(u"Pic", MakeImage());
        ADD_FAILURE() << "a taken name was accepted";
    } catch (const EPdfInvalidValue&) {
        ADD_FAILURE() << "wrong error class";
    } catch (const EPdfError& error) {
        EXPECT_STREQ(error.what(), "AddImage --the image named Pic is already exists..");
    }
    // AddXObject refuses a Form subtype.
    EXPECT_THROW(doc.AddXObject(u"Form", MakeImage(u"Form")), EPdfError);
    EXPECT_EQ(doc.Xref()->ItemCount(), objects); // nothing registered by the failures

    // RegisterXObject with a taken name keeps the object registered (and written), unnamed.
    EXPECT_THROW(doc.RegisterXObject(MakeImage(), u"Pic"), EPdfInvalidValue);
    // The xref grew by one even though the call threw.
    EXPECT_EQ(doc.Xref()->ItemCount(), objects + 1);
    // An XObject that already has its Name is left as it is.
    doc.RegisterXObject(image, u"Other");
    // Nothing is registered under Other, because the image already had its Name.
    EXPECT_EQ(doc.GetXObject(u"Other"), nullptr);

    std::string output;
    ::kel::test::TempDir dir;
    test::WriteFile(dir.path() / "x.pdf", Saved(doc));
    // The file, including the unnamed extra object, must still pass the external check.
    EXPECT_EQ(test::RunCommand("qpdf --check '" + (dir.path() / "x.pdf").string() + "'", &output), 0) << output;
}

TEST(PdfDocument, PageTreeHelpers)
{
    // A bare xref holding two dictionaries, as objects 1 and 2.
    TPdfXref xref;
    auto& pages = xref.Add(std::make_unique<TPdfDictionary>(&xref));
    auto& kid = xref.Add(std::make_unique<TPdfDictionary>(&xref));
    AppendKid(pages, kid);
    // Appending the same kid twice is accepted: both references are listed and Count becomes 2.
    AppendKid(pages, kid);
    EXPECT_EQ(test::Written(*pages.ValueByName(u"Kids")), "[2 0 R 2 0 R ]");
    EXPECT_EQ(pages.PdfNumberByName(u"Count")->Value(), 2);
    // A dictionary with no Resources entry yields null.
    EXPECT_EQ(PageResource(kid, u"Font"), nullptr);
}

// ---- failures while saving ------------------------------------------------------------------------------

class DiskFull : public std::runtime_error {
public:
    DiskFull() : std::runtime_error("No space left on device") {}
};

// Accepts a number of bytes, then fails like a full disk.
class FailingStream final : public TPdfOutputStream {
public:
    // room is the byte budget shared by all writes to this stream.
    explicit FailingStream(std::size_t room) : FRoom(room) {}
    void WriteBuffer(const void* /*data*/, std::size_t size) override
    {
        // A write that does not fit fails whole; none of it counts against the room.
        if (size > FRoom) {
            throw DiskFull();
        }
        FRoom -= size;
    }

private:
    std::size_t FRoom;
};

TEST(PdfDocument, AFailingTargetPassesItsErrorAndLeavesTheDocumentUsable)
{
    TPdfDoc doc;
    MakeOnePageDoc(doc);
    const std::string expected = Saved(doc);
    // The failure comes at the very start, inside the header, right after the 11-byte header, in
    // the middle of the file and one byte before the end.
    for (std::size_t room : {std::size_t{0}, std::size_t{5}, std::size_t{11}, std::size_t{300}, expected.size() - 1}) {
        FailingStream failing(room);
        // The target's own exception type reaches the caller unchanged.
        EXPECT_THROW(doc.SaveToStream(failing), DiskFull) << room;
        // A later full save gives the same bytes, so the failed save left no half-written state in
        // the document.
        EXPECT_EQ(Saved(doc), expected) << room;
    }
}

TEST(PdfDocument, AStdStreamFailureIsReported)
{
    TPdfDoc doc;
    MakeOnePageDoc(doc);
    std::ofstream closed; // never opened: every write fails
    TPdfStdOutputStream target(closed);
    // A stream in a failed state is reported as std::ios_base::failure, even without exceptions
    // enabled on it.
    EXPECT_THROW(doc.SaveToStream(target), std::ios_base::failure);

    std::ostringstream text;
    // The text already in the stream is shorter than the file, so writing from the start covers
    // all of it and str() equals the saved bytes.
    text << "longer content that the document overwrites from its start";
    TPdfStdOutputStream good(text);
    doc.SaveToStream(good);
    EXPECT_EQ(text.str(), Saved(doc));

    // A stream whose error passes through as its own exception.
    std::ofstream throwing;
    // With exceptions enabled, the stream's own failure passes through with the same type.
    throwing.exceptions(std::ios::badbit | std::ios::failbit);
    TPdfStdOutputStream strict(throwing);
    EXPECT_THROW(doc.SaveToStream(strict), std::ios_base::failure);
}

TEST(PdfDocument, SavingRewindsButDoesNotShorten)
{
    TPdfDoc doc;
    MakeOnePageDoc(doc);
    const std::string file = Saved(doc);
    TPdfMemoryStream stream;
    // Ten bytes longer than the document, so the tail shows what a save leaves behind.
    stream.Write(std::string(file.size() + 10, 'x'));
    doc.SaveToStream(stream);
    // Saving rewinds to the start and writes over the old bytes.
    EXPECT_EQ(stream.Bytes().substr(0, file.size()), file);
    // The extra ten bytes remain, because the stream is not truncated.
    EXPECT_EQ(stream.Bytes().substr(file.size()), std::string(10, 'x'));
}

TEST(PdfDocument, FreeDocAndNewDoc)
{
    TPdfDoc doc;
    MakeOnePageDoc(doc);
    doc.FreeDoc();
    EXPECT_FALSE(doc.HasDoc());
    EXPECT_EQ(doc.Xref(), nullptr);
    EXPECT_EQ(doc.GetXObject(u"x"), nullptr);
    // Adding a page needs a document, so after FreeDoc it throws.
    EXPECT_THROW(doc.AddPage(), EPdfInvalidOperation);
    doc.FreeDoc(); // a second time does nothing
    doc.NewDoc();
    // A second NewDoc replaces the first, so object numbering starts over.
    doc.NewDoc(); // discards the first
    doc.AddPage();
    // Seven entries again: the free entry 0 and objects 1 to 6.
    EXPECT_EQ(doc.Xref()->ItemCount(), 7);
    // The rebuilt document saves to the same size as the golden file.
    EXPECT_EQ(Saved(doc).size(), test::ReadFile(kDataDir / "one_empty_page.pdf").size());
}

TEST(PdfDocument, OutlinesDestinationsAndAnnotations)
{
    TPdfDoc doc;
    doc.SetClock(FixedClock(test::kFixedMoment));
    doc.SetUseOutlines(true);
    doc.NewDoc();
    doc.AddPage();
    TPdfOutlineRoot& root = doc.OutlineRoot();
    // CreateEntry attaches a new entry under the root it is given.
    TPdfOutlineEntry& chapter = TPdfOutlineEntry::CreateEntry(&root);
    chapter.SetTitle(u"Chapter \u3042");
    chapter.SetOpened(true);
    TPdfDestination& dest = doc.CreateDestination(dtXYZ);
    dest.SetTop(700);
    // A left of -1 is written as null in the destination array, while the top of 700 is written as
    // given and the zoom as 1.
    dest.SetLeft(-1);
    chapter.SetDest(&dest);
    TPdfOutlineEntry& section = chapter.AddChild();
    section.SetTitle(u"Section");
    section.SetDest(&doc.CreateDestination(dtFit));
    TPdfOutlineEntry& appendix = root.AddChild();
    appendix.SetTitle(u"Appendix");
    // The open action reuses the chapter's destination. It points at page object 5, since the
    // outline root took number 2.
    doc.Root().SetOpenAction(&dest);
    doc.Root().SetPageMode(pmUseOutlines);
    // The annotation becomes object 11 and is listed in the page's Annots.
    doc.CreateAnnotation(asTextNotes, MakePdfRect(10, 100, 60, 50));

    const std::string file = Saved(doc);
    EXPECT_NE(file.find("/OpenAction [5 0 R /XYZ null 700 1 ]"), std::string::npos);
    // A title with a non-Latin character is written as UTF-16BE hex, led by the FEFF byte-order
    // mark.
    EXPECT_NE(file.find("/Title <FEFF004300680061007000740065007200203042>"), std::string::npos);
    EXPECT_NE(file.find("/Dest [5 0 R /Fit ]"), std::string::npos);
    EXPECT_NE(file.find("/Rect [10 50 60 100 ]"), std::string::npos);
    EXPECT_NE(file.find("/Annots [11 0 R ]"), std::string::npos);
    // The root counts three visible entries: the chapter, its section (shown because the chapter
    // is open) and the appendix.
    const std::regex rootCount("/Type /Outlines\r\n/First \\d+ 0 R\r\n/Last \\d+ 0 R\r\n/Count 3\r\n");
    EXPECT_TRUE(std::regex_search(file, rootCount)) << file;

    ::kel::test::TempDir dir;
    test::WriteFile(dir.path() / "o.pdf", file);
    std::string output;
    EXPECT_EQ(test::RunCommand("qpdf --check '" + (dir.path() / "o.pdf").string() + "'", &output), 0) << output;
    EXPECT_NE(output.find("No syntax or stream encoding errors"), std::string::npos) << output;

    // Without an open action the entry goes away again.
    doc.Root().SetOpenAction(nullptr);
    EXPECT_EQ(Saved(doc).find("/OpenAction"), std::string::npos);
}

// The Count each outline dictionary carries: open entries count what they show, closed ones the
// negated number they would show when opened; leaves carry none.
TEST(PdfDocument, OutlineCountsFollowWhatEachEntryShows)
{
    TPdfDoc doc;
    doc.SetUseOutlines(true);
    doc.NewDoc();
    doc.AddPage();
    TPdfOutlineRoot& root = doc.OutlineRoot();
    // root: open A (B closed (C, D), E), closed F (G open (H))
    TPdfOutlineEntry& a = root.AddChild();
    TPdfOutlineEntry& b = a.AddChild();
    TPdfOutlineEntry& c = b.AddChild();
    b.AddChild();
    a.AddChild();
    TPdfOutlineEntry& f = root.AddChild();
    TPdfOutlineEntry& g = f.AddChild();
    TPdfOutlineEntry& h = g.AddChild();
    a.SetOpened(true);
    g.SetOpened(true);
    (void)Saved(doc);

    // Root 4 counts A, its children B and E, and F. B's -2 stands for the hidden C and D. F's -2
    // stands for G and H, which F would show once opened, since G is open.
    const struct {
        const char* entry;
        TPdfOutlineEntry* outline;
        int count; // 0: no Count entry
    } cases[] = {{"root", &root, 4}, {"A", &a, 2}, {"B", &b, -2}, {"C", &c, 0},
                 {"F", &f, -2},      {"G", &g, 1}, {"H", &h, 0}};
    for (const auto& row : cases) {
        const TPdfNumber* count = row.outline->Data()->PdfNumberByName(u"Count");
        // A zero in the table means the dictionary has no Count entry at all.
        if (row.count == 0) {
            EXPECT_EQ(count, nullptr) << row.entry;
        } else {
            ASSERT_NE(count, nullptr) << row.entry;
            EXPECT_EQ(count->Value(), row.count) << row.entry;
        }
    }
}

// A chain of open entries far deeper than the call stack could follow one level per frame.
TEST(PdfDocument, DeeplyNestedOutlinesSave)
{
    // 150000 levels, so the save must walk the chain without one stack frame per level.
    constexpr int kDepth = 150000;
    TPdfDoc doc;
    doc.SetUseOutlines(true);
    doc.NewDoc();
    doc.AddPage();
    TPdfOutlineEntry* entry = &doc.OutlineRoot();
    TPdfOutlineEntry* top = nullptr;
    for (int level = 0; level < kDepth; ++level) {
        // Each new entry is a child of the previous one and is opened, so every level shows
        // everything below it.
        entry = &entry->AddChild();
        entry->SetOpened(true);
        if (top == nullptr) {
            top = entry;
        }
    }
    entry->SetTitle(u"deepest");

    const std::string file = Saved(doc);
    EXPECT_NE(file.find("/Title (deepest)"), std::string::npos);
    // The root sees all kDepth entries, and each level down sees one fewer, down to 1 just above
    // the deepest leaf.
    EXPECT_EQ(doc.OutlineRoot().Data()->PdfNumberByName(u"Count")->Value(), kDepth);
    EXPECT_EQ(top->Data()->PdfNumberByName(u"Count")->Value(), kDepth - 1);
    EXPECT_EQ(entry->Parent()->Data()->PdfNumberByName(u"Count")->Value(), 1);
}

TEST(PdfDocument, VirtualModeRecordsNothingButKeepsResources)
{
    TPdfDoc doc;
    // The canvas has a page and a content stream as soon as SetVirtualMode returns.
    doc.SetVirtualMode();
    TPdfCanvas& canvas = doc.Canvas();
    EXPECT_TRUE(canvas.IsVirtual());
    // Size before any drawing; every call below must leave it unchanged.
    const std::size_t before = canvas.Contents()->Stream().Size();
    canvas.SetFont(u"Times-Roman", 12);
    doc.AddXObject(u"Pic", MakeImage());
    canvas.DrawXObject(u"Pic", 0, 0, 1, 1);
    canvas.TextOut(1, 2, u"text");
    EXPECT_EQ(canvas.Contents()->Stream().Size(), before);
    // Resources are still added to the page even though no operators are written.
    EXPECT_NE(PageResource(canvas.Page(), u"Font")->ValueByName(u"F1"), nullptr);
    EXPECT_NE(PageResource(canvas.Page(), u"XObject")->ValueByName(u"Pic"), nullptr);
}

} // namespace
} // namespace kel::pdf
