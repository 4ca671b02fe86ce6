/*
 * Tests the report layer, which turns a template tree of pages, layout panels and picture items
 * into a PDF document through TPReport. A report runs BeginDoc, then one Print per page, then
 * either EndDoc to write the file or Abort to drop it, and its document properties can change only
 * while no document is open. The TemplateTest fixture builds the TF_PDF template with a fixed
 * clock and feeds the JPEG items' image numbers from a list, so tests can predict XObject names
 * such as PRJpegPort4711. Other tests build small trees by hand to check parent rules, margins,
 * alignment, print order and coordinate conversion.
 */
#include "canvas/pdf_canvas.h"
#include "document/pdf_doc.h"
#include "images/bitmap_picture.h"
#include "images/jpeg_picture.h"
#include "objects/pdf_errors.h"
#include "objects/pdf_stream_object.h"
#include "report/f_pdf.h"
#include "report/p_report.h"
#include "report/pr_jpeg_image.h"
#include "report/pr_page.h"
#include "report/pr_panel.h"
#include "support/failures.h"
#include "support/pdf_test_support.h"
#include "support/temp_dir.h"
#include "views/pdf_catalog.h"
#include "views/pdf_info.h"
#include "views/pdf_outlines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace kel::pdf {
namespace {

using ::kel::test::TempDir;
using test::kFixedMoment;
using test::ReadFile;

// Reads and decodes the fixture file once into a function-local static, so every call returns the
// same object at the same address. 1366 and 768 are passed as the picture's width and height.
const JpegPicture& FixtureJpeg()
{
    static const JpegPicture picture = [] {
        const std::string file = ReadFile(KEL_TEST_DATA_DIR "/quadrants_1366x768.jpg");
        return JpegPicture(JpegPicture::ByteBuffer(file.begin(), file.end()), 1366, 768);
    }();
    return picture;
}

// Gives the current page's content stream as text. It needs an open document that already has a
// page, because it dereferences GetPdfDoc() and Contents() without checks.
std::string ContentOf(const TPReport& report)
{
    return std::string(report.GetPdfDoc()->Canvas().Contents()->Stream().Bytes());
}

// The template with a fixed clock and image numbers from a list (the last one repeating).
class TemplateTest : public testing::Test {
protected:
    // Both JPEG items share one source. Each call returns numbers[next] and advances next, and
    // once next runs past the list the last number repeats. With the default list every call gives
    // 4711, and each request must ask for the range 65535.
    TemplateTest()
    {
        for (TPRJpegImage* item : {&form.PRJpegPort(), &form.PRJpegLand()}) {
            item->SetRandomSource([this](int range) {
                EXPECT_EQ(range, 65535);
                const int value = numbers[next < numbers.size() ? next : numbers.size() - 1];
                ++next;
                return value;
            });
        }
    }

    // Members are initialized in declaration order, so form must come before report, which is
    // bound to form.PReport1().
    TF_PDF form{FixedClock(kFixedMoment)};
    TPReport& report = form.PReport1();
    // Tests may replace numbers before printing, or reset next, to steer which image names are
    // tried. next also counts how many numbers were requested.
    std::vector<int> numbers{4711};
    std::size_t next = 0;
    TempDir dir;
};

// Bounds are left, top, right, bottom, written here as origin plus size. The portrait page is 592
// by 841 and the landscape page swaps these to 841 by 592. Each layout panel sits at 28,28 inside
// its page, and each image item at 0,0 inside its panel.
TEST_F(TemplateTest, HasTheGeometryOfTheCaptureTemplate)
{
    struct Piece {
        const TPRControl& control;
        std::string_view className;
        std::u16string_view name;
        const TPRControl* parent;
        TPRRect bounds;
    };
    const Piece pieces[] = {
        {form.PRPagePort(), "TPRPage", u"PRPagePort", &form, {24, 224, 24 + 592, 224 + 841}},
        {form.PRLPort(), "TPRLayoutPanel", u"PRLPort", &form.PRPagePort(), {28, 28, 28 + 536, 28 + 785}},
        {form.PRJpegPort(), "TPRJpegImage", u"PRJpegPort", &form.PRLPort(), {0, 0, 100, 30}},
        {form.PRPageLand(), "TPRPage", u"PRPageLand", &form, {260, 8, 260 + 841, 8 + 592}},
        {form.PRLLand(), "TPRLayoutPanel", u"PRLLand", &form.PRPageLand(), {28, 28, 28 + 785, 28 + 536}},
        {form.PRJpegLand(), "TPRJpegImage", u"PRJpegLand", &form.PRLLand(), {0, 0, 100, 30}},
    };
    for (const Piece& piece : pieces) {
        EXPECT_EQ(piece.control.ClassName(), piece.className);
        EXPECT_EQ(piece.control.Name(), piece.name);
        EXPECT_EQ(piece.control.Parent(), piece.parent);
        EXPECT_EQ(piece.control.BoundsRect(), piece.bounds);
        EXPECT_EQ(piece.control.Align(), alNone);
    }
    for (const TPRPage* page : {&form.PRPagePort(), &form.PRPageLand()}) {
        EXPECT_EQ(page->MarginTop(), 32);
        EXPECT_EQ(page->MarginLeft(), 32);
        EXPECT_EQ(page->MarginRight(), 32);
        EXPECT_EQ(page->MarginBottom(), 32);
    }
    for (const TPRJpegImage* item : {&form.PRJpegPort(), &form.PRJpegLand()}) {
        EXPECT_FALSE(item->SharedImage());
        EXPECT_TRUE(item->Stretch());
        EXPECT_TRUE(item->Printable());
    }
    EXPECT_EQ(form.PRJpegPort().Page(), &form.PRPagePort());
    EXPECT_EQ(form.PRLLand().Page(), &form.PRPageLand());
    EXPECT_EQ(report.FileName(), "default.pdf");
    // The template's report carries its own stored creation date rather than the moment from the
    // clock it was built with.
    EXPECT_EQ(report.CreationDate(), (TPdfDateTime{2012, 8, 28, 11, 20, 14}));
    EXPECT_FALSE(report.UseOutlines());
    EXPECT_TRUE(report.ViewerPreference().Empty());
}

// A bare report takes its creation date from the clock, has no document until BeginDoc and starts
// at page number zero.
TEST(Report, HasItsValuesAfterConstruction)
{
    const TPReport report(FixedClock(kFixedMoment));
    EXPECT_EQ(report.FileName(), "default.pdf");
    EXPECT_TRUE(report.Author().empty() && report.Creator().empty() && report.Keywords().empty() &&
                report.Subject().empty() && report.Title().empty());
    EXPECT_EQ(report.CreationDate(), kFixedMoment);
    EXPECT_TRUE(report.ModDate().IsZero());
    EXPECT_EQ(report.PageMode(), pmUseNone);
    EXPECT_EQ(report.NonFullScreenPageMode(), pmUseNone);
    EXPECT_EQ(report.PageLayout(), plSinglePage);
    EXPECT_EQ(report.CompressionMethod(), cmNone);
    EXPECT_FALSE(report.UseOutlines());
    EXPECT_TRUE(report.ViewerPreference().Empty());
    EXPECT_EQ(report.PageNumber(), 0);
    EXPECT_EQ(report.GetPdfDoc(), nullptr);
}

// While a document is open, every property setter in the table throws EPdfInvalidOperation with
// its own message and changes neither the value nor the document. FileName and CompressionMethod
// stay settable. After Abort the same setters all succeed.
TEST(Report, GuardsItsDocumentPropertiesWhileADocumentIsOpen)
{
    TPReport report(FixedClock(kFixedMoment));
    struct Setter {
        std::function<void()> set;
        std::string message;
    };
    const Setter setters[] = {
        {[&] { report.SetAuthor(u"a"); }, "SetAuthor --invalid operation."},
        {[&] { report.SetCreationDate({}); }, "SetCreationDate --invalid operation."},
        {[&] { report.SetCreator(u"c"); }, "SetCreator --invalid operation."},
        {[&] { report.SetKeywords(u"k"); }, "SetKeyWords --invalid operation."},
        {[&] { report.SetModDate({}); }, "SetModDate --invalid operation."},
        {[&] { report.SetSubject(u"s"); }, "SetSubject --invalid operation."},
        {[&] { report.SetTitle(u"t"); }, "SetTitle --invalid operation."},
        {[&] { report.SetPageLayout(plOneColumn); }, "SetPageLayout --invalid operation."},
        {[&] { report.SetPageMode(pmUseThumbs); }, "SetPageMode --invalid operation."},
        {[&] { report.SetNonFullScreenPageMode(pmUseOutlines); }, "SetNonFullScreenPageMode --invalid operation."},
        {[&] { report.SetUseOutlines(true); }, "SetUseOutlines --invalid operation."},
        {[&] { report.SetViewerPreference({vpFitWindow}); }, "SetViewerPreference --invalid operation."},
    };
    report.BeginDoc();
    const TPdfDoc* doc = report.GetPdfDoc();
    for (const Setter& setter : setters) {
        ::kel::test::expectFailure<EPdfInvalidOperation>(setter.set, setter.message);
    }
    EXPECT_TRUE(report.Title().empty());
    EXPECT_EQ(report.PageLayout(), plSinglePage);
    EXPECT_EQ(report.GetPdfDoc(), doc);
    // Allowed at any time.
    report.SetFileName("other.pdf");
    report.SetCompressionMethod(cmNone);
    EXPECT_EQ(report.FileName(), "other.pdf");

    report.Abort();
    for (const Setter& setter : setters) {
        EXPECT_NO_THROW(setter.set()) << setter.message;
    }
    EXPECT_EQ(report.Title(), u"t");
    // Full screen is not accepted as a non-full-screen mode: after pmUseOutlines was set in the
    // loop, setting pmFullScreen reads back as pmUseNone.
    report.SetNonFullScreenPageMode(pmFullScreen);
    EXPECT_EQ(report.NonFullScreenPageMode(), pmUseNone);
}

// Without BeginDoc, EndDoc, Print and the open-action, destination and outline calls all throw,
// and the target directory stays empty. EndDoc throws EInvalidOperation, while the others throw
// EPdfInvalidOperation.
TEST(Report, RefusesOperationsThatNeedAnOpenDocument)
{
    TempDir dir;
    TPReport report(FixedClock(kFixedMoment));
    TPRPage page;
    report.SetFileName((dir.path() / "none.pdf").string());

    ::kel::test::expectFailure<EInvalidOperation>([&] { report.EndDoc(); }, "document is null..");
    ::kel::test::expectFailure<EPdfInvalidOperation>([&] { report.Print(page); }, "Print --document is null..");
    ::kel::test::expectFailure<EPdfInvalidOperation>([&] { (void)report.OpenAction(); },
                                                     "GetOpenAction --invalid operation.");
    ::kel::test::expectFailure<EPdfInvalidOperation>([&] { report.SetOpenAction(nullptr); },
                                                     "SetOpenAction --invalid operation.");
    ::kel::test::expectFailure<EPdfInvalidOperation>([&] { (void)report.CreateDestination(); },
                                                     "CreateDestination --invalid operation.");
    ::kel::test::expectFailure<EPdfInvalidOperation>([&] { (void)report.OutlineRoot(); },
                                                     "GetOutlineRoot --invalid operation.");
    EXPECT_EQ(report.PageNumber(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "nothing written";

    // OutlineRoot also needs SetUseOutlines(true) before BeginDoc; an open document alone is not
    // enough.
    report.BeginDoc(); // open but without outlines
    ::kel::test::expectFailure<EPdfInvalidOperation>([&] { (void)report.OutlineRoot(); },
                                                     "GetOutlineRoot --invalid operation.");
}

// Outlines must be switched on before BeginDoc. The destination is made after a page exists, and
// the expected Top and Zoom are the values it starts with.
TEST(Report, DestinationsAndOutlinesBelongToTheOpenDocument)
{
    TPReport report(FixedClock(kFixedMoment));
    report.SetUseOutlines(true);
    report.BeginDoc();
    EXPECT_EQ(&report.OutlineRoot().Data(), &report.GetPdfDoc()->OutlineRoot());
    TPRPage page;
    report.Print(page);
    TPRDestination& destination = report.CreateDestination();
    EXPECT_EQ(destination.Data().Top(), -10);
    EXPECT_EQ(destination.Data().Zoom(), 1.0);
    EXPECT_EQ(report.OpenAction(), nullptr);
    // The report keeps the destination, and the document catalog receives that destination's data.
    report.SetOpenAction(&destination);
    EXPECT_EQ(report.OpenAction(), &destination);
    EXPECT_EQ(report.GetPdfDoc()->Root().OpenAction(), &destination.Data());
}

// A second BeginDoc replaces the open document: the page number returns to zero, the new document
// has no page, and nothing of the first is written. Abort then drops the document without writing
// a file.
TEST_F(TemplateTest, ASecondBeginDocDiscardsTheFirstWithoutWritingIt)
{
    report.SetFileName((dir.path() / "first.pdf").string());
    report.BeginDoc();
    report.Print(form.PRPagePort());
    EXPECT_EQ(report.PageNumber(), 1);
    report.BeginDoc();
    EXPECT_EQ(report.PageNumber(), 0);
    EXPECT_FALSE(report.GetPdfDoc()->Canvas().HasPage()) << "a fresh document";
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    report.Abort();
    EXPECT_EQ(report.GetPdfDoc(), nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The item's box in page coordinates runs from 28,28 to 564,329. The PDF origin is bottom-left, so
// y = 841 - 329 = 512. The XObject name is the item name plus the random number 4711.
TEST_F(TemplateTest, PrintsThePortraitPictureBoxAtItsPlace)
{
    form.PRJpegPort().SetPicture(&FixtureJpeg());
    form.PRJpegPort().SetWidth(536);
    form.PRJpegPort().SetHeight(301);
    report.BeginDoc();
    report.Print(form.PRPagePort());
    EXPECT_EQ(ContentOf(report), "/F0 10 Tf\nq\n536 0 0 301 28 512 cm\n/PRJpegPort4711 Do\nQ\n");
    EXPECT_EQ(report.GetPdfDoc()->Canvas().PageWidth(), 592);
    EXPECT_EQ(report.GetPdfDoc()->Canvas().PageHeight(), 841);
}

TEST_F(TemplateTest, PrintsLandscapeBoxesAndTheUnsizedItem)
{
    struct Case {
        int width;
        int height;
        std::string cm;
    };
    // On the 592-high landscape page the PDF y is 592 - (28 + 536) = 28 and 592 - (28 + 441) =
    // 123. Each pass calls BeginDoc again, which discards the previous pass's document.
    for (const Case& c : {Case{785, 536, "785 0 0 536 28 28 cm"}, Case{785, 441, "785 0 0 441 28 123 cm"}}) {
        form.PRJpegLand().SetPicture(&FixtureJpeg());
        form.PRJpegLand().SetWidth(c.width);
        form.PRJpegLand().SetHeight(c.height);
        report.BeginDoc();
        report.Print(form.PRPageLand());
        EXPECT_EQ(ContentOf(report), "/F0 10 Tf\nq\n" + c.cm + "\n/PRJpegLand4711 Do\nQ\n");
    }
    // The template's own item size, when nothing resized it.
    TF_PDF fresh(FixedClock(kFixedMoment));
    fresh.PRJpegPort().SetRandomSource([](int) { return 7; });
    fresh.PRJpegPort().SetPicture(&FixtureJpeg());
    fresh.PReport1().BeginDoc();
    fresh.PReport1().Print(fresh.PRPagePort());
    EXPECT_EQ(ContentOf(fresh.PReport1()), "/F0 10 Tf\nq\n100 0 0 30 28 783 cm\n/PRJpegPort7 Do\nQ\n");
}

TEST_F(TemplateTest, AnInvisiblePagePrintsLikeAnyOther)
{
    // Visibility is not checked by Print: the page is still counted and drawn.
    form.PRPageLand().SetVisible(false);
    form.PRJpegLand().SetPicture(&FixtureJpeg());
    form.PRJpegLand().SetWidth(785);
    form.PRJpegLand().SetHeight(441);
    report.BeginDoc();
    report.Print(form.PRPageLand());
    EXPECT_EQ(report.PageNumber(), 1);
    EXPECT_EQ(ContentOf(report), "/F0 10 Tf\nq\n785 0 0 441 28 123 cm\n/PRJpegLand4711 Do\nQ\n");
}

// With no picture the content holds only the font selection, yet the page is counted. EndDoc
// writes a file whose MediaBox comes from the page size and whose XObject dictionary is empty, and
// then closes the document.
TEST_F(TemplateTest, AnEmptyItemStillGivesAPage)
{
    report.SetFileName((dir.path() / "empty.pdf").string());
    report.BeginDoc();
    report.Print(form.PRPagePort());
    EXPECT_EQ(ContentOf(report), "/F0 10 Tf\n");
    report.EndDoc();
    EXPECT_EQ(report.GetPdfDoc(), nullptr);
    const std::string file = ReadFile(dir.path() / "empty.pdf");
    EXPECT_NE(file.find("/MediaBox [0 0 592 841 ]"), std::string::npos);
    EXPECT_NE(file.find("/XObject <<\r\n>>"), std::string::npos) << "no image in the resources";
}

// The first print takes 4711. The second print gets 4711 twice, both already taken, then 12. Each
// print of an unshared item adds its own image object, so the two names lead to different
// XObjects.
TEST_F(TemplateTest, UnsharedImagesGetOwnNamesAndObjectsPerPrint)
{
    numbers = {4711, 4711, 4711, 12}; // the second print's first try is taken
    form.PRJpegPort().SetPicture(&FixtureJpeg());
    report.BeginDoc();
    report.Print(form.PRPagePort());
    report.Print(form.PRPagePort());
    EXPECT_EQ(report.PageNumber(), 2);
    const TPdfDoc& doc = *report.GetPdfDoc();
    ASSERT_NE(doc.GetXObject(u"PRJpegPort4711"), nullptr);
    ASSERT_NE(doc.GetXObject(u"PRJpegPort12"), nullptr);
    EXPECT_NE(doc.GetXObject(u"PRJpegPort4711"), doc.GetXObject(u"PRJpegPort12"));
}

TEST_F(TemplateTest, FailsWhenNoFreeImageNameIsFound)
{
    form.PRJpegPort().SetPicture(&FixtureJpeg());
    report.BeginDoc();
    report.Print(form.PRPagePort());
    // Resetting next makes every later request return the only listed number, 4711, which is
    // already in use. Print asks for a new number on each try, gives up after 65535 tries and
    // throws.
    next = 0;
    ::kel::test::expectFailure<EPdfError>([&] { report.Print(form.PRPagePort()); }, "image count over max value..");
    EXPECT_EQ(next, 65535U) << "every try is used before giving up";
}

// A shared item is named after the item alone and draws no random numbers. Printing it on two
// pages still stores one image object, counted here by the occurrences of /Subtype /Image in the
// saved file.
TEST_F(TemplateTest, SharedImagesAreOneObjectNamedAfterTheItem)
{
    form.PRJpegPort().SetSharedImage(true);
    form.PRJpegPort().SetPicture(&FixtureJpeg());
    report.SetFileName((dir.path() / "shared.pdf").string());
    report.BeginDoc();
    report.Print(form.PRPagePort());
    report.Print(form.PRPagePort());
    EXPECT_EQ(ContentOf(report), "/F0 10 Tf\nq\n100 0 0 30 28 783 cm\n/PRJpegPort Do\nQ\n");
    report.EndDoc();
    const std::string file = ReadFile(dir.path() / "shared.pdf");
    std::size_t images = 0;
    for (auto at = file.find("/Subtype /Image"); at != std::string::npos; at = file.find("/Subtype /Image", at + 1)) {
        ++images;
    }
    EXPECT_EQ(images, 1U);
    EXPECT_EQ(next, 0U) << "no random numbers for a shared image";
}

TEST_F(TemplateTest, JpegItemsAcceptOnlyJpegPictures)
{
    // A JPEG item refuses a bitmap and keeps its empty picture, and a bitmap item refuses a JPEG.
    const auto bitmap = BitmapPicture::Bgr24(1, 1, {0, 0, 0, 0});
    ::kel::test::expectFailure<EPdfError>([&] { form.PRJpegPort().SetPicture(&bitmap); },
                                          "only jpeg image is allowed.");
    EXPECT_TRUE(form.PRJpegPort().Picture().Empty());
    TPRImage bitmapItem;
    ::kel::test::expectFailure<EPdfError>([&] { bitmapItem.SetPicture(&FixtureJpeg()); },
                                          "only bitmap image is allowed.");
    // A picture of the wrong kind put into the holder directly prints nothing.
    form.PRJpegPort().Picture().Assign(bitmap);
    report.BeginDoc();
    report.Print(form.PRPagePort());
    EXPECT_EQ(ContentOf(report), "/F0 10 Tf\n");
    form.PRJpegPort().SetPicture(nullptr);
    EXPECT_TRUE(form.PRJpegPort().Picture().Empty());
}

// The info dictionary is object 2, in the fixed order Producer, Author, CreationDate, Creator,
// Keywords, Subject, Title, ModDate, and empty texts are still written. ModDate gets the clock's
// moment at save time. The catalog, object 1, writes PageMode and PageLayout even when they hold
// their defaults.
TEST_F(TemplateTest, WritesTheInformationEntriesInOrder)
{
    form.PRJpegLand().SetPicture(&FixtureJpeg());
    report.SetFileName((dir.path() / "info.pdf").string());
    report.BeginDoc();
    report.Print(form.PRPageLand());
    report.EndDoc();
    const std::string file = ReadFile(dir.path() / "info.pdf");
    EXPECT_NE(file.find("2 0 obj\r\n<<\r\n/Producer (Kel Pictavo PDF v0.9)\r\n/Author ()\r\n"
                        "/CreationDate (D:20261215142301)\r\n/Creator ()\r\n/Keywords ()\r\n/Subject ()\r\n"
                        "/Title ()\r\n/ModDate (D:20261215142301)\r\n>>"),
              std::string::npos);
    EXPECT_NE(file.find("1 0 obj\r\n<<\r\n/Type /Catalog\r\n/Pages 3 0 R\r\n/PageMode /UseNone\r\n"
                        "/PageLayout /SinglePage\r\n>>"),
              std::string::npos);
}

// Bitmap items search numbers upward from a random start, wrapping after 65534; unstretched
// pictures are drawn one point per pixel from the box's top-left corner, clipped to the box.
TEST(ReportBitmapItem, NumbersNamesConsecutivelyAndDrawsUnstretchedPictures)
{
    // SetBounds takes left, top, width and height. The panel spans 10,10 to 110,60, and the item
    // spans 10,10 to 50,40 on the 200 by 100 page.
    TPReport report(FixedClock(kFixedMoment));
    TPRPage page;
    page.SetWidth(200);
    page.SetHeight(100);
    TPRLayoutPanel& panel = page.InsertControl(std::make_unique<TPRLayoutPanel>());
    panel.SetBounds(10, 10, 100, 50);
    TPRImage& item = panel.InsertControl(std::make_unique<TPRImage>());
    item.SetName(u"Img");
    item.SetBounds(0, 0, 40, 30);
    item.SetSharedImage(false);
    item.SetStretch(false);
    // The random number only picks the start; later prints count upward from it without asking
    // again.
    item.SetRandomSource([](int range) {
        EXPECT_EQ(range, 65534);
        return 65533;
    });
    const auto bitmap = BitmapPicture::Bgr24(2, 2, std::vector<std::uint8_t>(16, 0x80));
    item.SetPicture(&bitmap);

    report.BeginDoc();
    report.Print(page);
    // The clip rectangle's PDF y is 100 - 40 = 60, with size 40 by 30. The unstretched 2 by 2
    // picture is drawn 2 by 2 at the item's top-left corner, so y = 100 - 10 - 2 = 88.
    EXPECT_EQ(ContentOf(report), "/F0 10 Tf\nq\n10 60 40 30 re\nW\nn\n2 0 0 2 10 88 cm\n/Img65533 Do\nQ\n");
    report.Print(page);
    report.Print(page);
    const TPdfDoc& doc = *report.GetPdfDoc();
    EXPECT_NE(doc.GetXObject(u"Img65533"), nullptr);
    EXPECT_NE(doc.GetXObject(u"Img65534"), nullptr);
    EXPECT_NE(doc.GetXObject(u"Img0"), nullptr) << "wrapped around";
}

// Saving into a directory that does not exist throws system_error with no_such_file_or_directory
// and a message starting with "cannot create " and the file name. The document stays open, so
// EndDoc can be called again with a usable name.
TEST_F(TemplateTest, AFailedSaveKeepsTheDocumentOpenAndLeavesNoFile)
{
    form.PRJpegLand().SetPicture(&FixtureJpeg());
    report.SetFileName((dir.path() / "missing" / "x.pdf").string());
    report.BeginDoc();
    report.Print(form.PRPageLand());
    try {
        report.EndDoc();
        ADD_FAILURE() << "no error";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
        EXPECT_EQ(std::string(error.what()).rfind("cannot create " + report.FileName() + ": ", 0), 0U) << error.what();
    }
    EXPECT_NE(report.GetPdfDoc(), nullptr) << "still open";
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    // A file that already exists is replaced whole.
    const auto target = dir.path() / "x.pdf";
    test::WriteFile(target, "an earlier file");
    report.SetFileName(target.string());
    report.EndDoc();
    // The new content starts with the PDF header, and the directory holds only the target file.
    EXPECT_EQ(ReadFile(target).rfind("%PDF-1.2 \r\n", 0), 0U);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary left";
}

// TF_PDF takes only pages, items take no children, and items need a panel parent, which a page
// does not satisfy. Each refusal throws and drops the control, so the form keeps its two pages and
// the portrait page keeps its one panel.
TEST(ReportTree, EnforcesTheParentRules)
{
    TF_PDF form(FixedClock(kFixedMoment));
    ::kel::test::expectFailure<EPdfError>([&] { form.InsertControl(std::make_unique<TPRLayoutPanel>()); },
                                          "TPRPage can not set on TF_PDF");
    ::kel::test::expectFailure<EPdfError>([&] { form.PRJpegPort().InsertControl(std::make_unique<TPRLayoutPanel>()); },
                                          "TPRPage can not set on TPRJpegImage");
    ::kel::test::expectFailure<EPdfError>([&] { form.PRPagePort().InsertControl(std::make_unique<TPRJpegImage>()); },
                                          "this component must set on TPRPanel");
    ::kel::test::expectFailure<EPdfError>([&] { form.InsertControl(std::make_unique<TPRItem>()); },
                                          "this component must set on TPRPanel");
    EXPECT_EQ(form.ControlCount(), 2) << "refused pieces are not kept";
    EXPECT_EQ(form.PRPagePort().ControlCount(), 1);

    // Accepted: a layout panel on a panel, an item on a plain panel.
    TPRLayoutPanel& nested = form.PRLPort().InsertControl(std::make_unique<TPRLayoutPanel>());
    EXPECT_EQ(nested.Page(), &form.PRPagePort());
    TPRItem& item = nested.InsertControl(std::make_unique<TPRItem>());
    EXPECT_EQ(item.Page(), &form.PRPagePort());
    std::unique_ptr<TPRControl> removed = form.PRLPort().RemoveControl(nested);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->Parent(), nullptr);
    EXPECT_EQ(item.Page(), nullptr);
}

// The default page is 596 by 842 with margins of 32. An alClient panel fills the area inside the
// margins.
TEST(ReportTree, MarginsRefuseValuesOutsideHalfThePageAndPlaceAlignedPanels)
{
    TPRPage page; // 596 × 842
    TPRLayoutPanel& client = page.InsertControl(std::make_unique<TPRLayoutPanel>());
    client.SetAlign(alClient);
    EXPECT_EQ(client.BoundsRect(), (TPRRect{32, 32, 596 - 32, 842 - 32}));

    // A margin must be at least 0 and below half the matching page size. The values -1, 298 and
    // 421 are ignored, while 297 and 420 are accepted. The client area then runs from 297,420 to
    // 596 - 0 and 842 - 10 = 832.
    page.SetMarginLeft(-1);
    page.SetMarginLeft(298); // 596 div 2
    page.SetMarginTop(421);  // 842 div 2
    EXPECT_EQ(page.MarginLeft(), 32);
    EXPECT_EQ(page.MarginTop(), 32);
    page.SetMarginLeft(297);
    page.SetMarginTop(420);
    page.SetMarginRight(0);
    page.SetMarginBottom(10);
    EXPECT_EQ(client.BoundsRect(), (TPRRect{297, 420, 596, 832}));

    // The alTop band takes its 40-point height from the top of the client area, 420 to 460, and
    // the client panel shrinks to start at 460.
    TPRLayoutPanel& band = page.InsertControl(std::make_unique<TPRLayoutPanel>());
    band.SetHeight(40);
    band.SetAlign(alTop);
    EXPECT_EQ(band.BoundsRect(), (TPRRect{297, 420, 596, 460}));
    EXPECT_EQ(client.BoundsRect(), (TPRRect{297, 460, 596, 832}));
}

// OnPrintPage fires once the page is sized. Then each panel runs its BeforePrint, prints its own
// items and then its nested panels, and ends with its AfterPrint. Items with Printable false are
// skipped. All rectangles are in page coordinates: the probe is at 10 + 1, 20 + 2 with size 3 by
// 4, and the inner panel is at 10 + 5, 20 + 6.
TEST(ReportTree, PrintsThroughEventsItemsFirstAndInPageCoordinates)
{
    TPReport report(FixedClock(kFixedMoment));
    TPRPage page;
    page.SetWidth(400);
    page.SetHeight(300);
    std::vector<std::string> calls;
    page.SetOnPrintPage([&](TPRPage& sender, TPRCanvas& canvas) {
        EXPECT_EQ(&sender, &page);
        EXPECT_EQ(canvas.PageHeight(), 300) << "the page is sized before the event";
        calls.push_back("page");
    });
    TPRLayoutPanel& outer = page.InsertControl(std::make_unique<TPRLayoutPanel>());
    outer.SetBounds(10, 20, 200, 100);
    TPRLayoutPanel& inner = outer.InsertControl(std::make_unique<TPRLayoutPanel>());
    inner.SetBounds(5, 6, 50, 40);
    struct Probe final : TPRItem {
        std::vector<std::string>* calls = nullptr;
        void PrintItem(TPRCanvas&, const TPRRect& rect) override
        {
            calls->push_back("item " + std::to_string(rect.Left) + "," + std::to_string(rect.Top) + "," +
                             std::to_string(rect.Right) + "," + std::to_string(rect.Bottom));
        }
    };
    auto probe = std::make_unique<Probe>();
    probe->calls = &calls;
    probe->SetBounds(1, 2, 3, 4);
    outer.InsertControl(std::move(probe)); // inserted after the nested panel, printed before it
    auto hidden = std::make_unique<Probe>();
    hidden->calls = &calls;
    hidden->SetPrintable(false);
    outer.InsertControl(std::move(hidden));
    const auto record = [&](const std::string& what) {
        return [&calls, what](TPRPanel&, TPRCanvas&, TPRRect rect) {
            calls.push_back(what + " " + std::to_string(rect.Left) + "," + std::to_string(rect.Top));
        };
    };
    outer.SetBeforePrint(record("before outer"));
    outer.SetAfterPrint(record("after outer"));
    inner.SetBeforePrint(record("before inner"));

    report.BeginDoc();
    report.Print(page);
    const std::vector<std::string> expected{"page", "before outer 10,20", "item 11,22,14,26", "before inner 15,26",
                                            "after outer 10,20"};
    EXPECT_EQ(calls, expected);
}

// TPRCanvas takes template coordinates, with y growing downward from the top of the page, and
// writes PDF coordinates, with y measured up from the bottom.
TEST(ReportCanvas, TurnsTemplateCoordinatesIntoPdfCoordinates)
{
    TPReport report(FixedClock(kFixedMoment));
    TPRPage page; // 842 high
    std::string content;
    float width = 0;
    page.SetOnPrintPage([&](TPRPage&, TPRCanvas& canvas) {
        canvas.TextOut(20, 100, u"Hi");
        // With clipping on, the text is wrapped in a saved graphics state with a clip path before
        // BT.
        canvas.TextRect(TPRRect{10, 40, 200, 60}, u"R", paLeftJustify, true);
        // SetFont adds a second font resource, F1, after the default F0. Each state setter writes
        // its operator in call order, and trStroke is written as 1 Tr.
        canvas.SetFont(u"Times-Roman", 12);
        canvas.SetCharSpace(2);
        canvas.SetWordSpace(3);
        canvas.SetHorizontalScaling(90);
        canvas.SetLeading(14);
        canvas.SetTextRenderingMode(trStroke);
        canvas.SetTextRise(4);
        width = canvas.TextWidth(u"ab");
        EXPECT_EQ(canvas.PageHeight(), 842);
        EXPECT_EQ(canvas.PageWidth(), canvas.PdfCanvas()->PageWidth());
    });
    report.BeginDoc();
    report.Print(page);
    content = ContentOf(report);
    EXPECT_NE(content.find("20 733.5 Td\n(Hi) Tj\n"), std::string::npos) << content; // 842 - 100 - 8.5
    // The rectangle from y 40 down to 60 becomes the PDF rectangle from 782 up to 802.
    EXPECT_NE(content.find("q\n10 782 190 20 re\nW\nn\nBT\n"), std::string::npos) << content;
    EXPECT_NE(content.find("/F1 12 Tf\n2 Tc\n3 Tw\n90 Tz\n14 TL\n1 Tr\n4 Ts\n"), std::string::npos) << content;
    // TextWidth gives the same width as the PDF canvas for the current font.
    EXPECT_FLOAT_EQ(width, report.GetPdfDoc()->Canvas().TextWidth(u"ab"));
    EXPECT_GT(width, 0);
    ::kel::test::expectFailure<EPdfInvalidOperation>([] { TPRCanvas().TextOut(0, 0, u"x"); },
                                                     "TPRCanvas --PdfCanvas is null.");
}

} // namespace
} // namespace kel::pdf
