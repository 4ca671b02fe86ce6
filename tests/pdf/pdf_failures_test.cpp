// Every failure the writer names: the class raised and its exact message, as one table.

#include "canvas/pdf_canvas.h"
#include "document/pdf_doc.h"
#include "document/pdf_xref.h"
#include "objects/pdf_containers.h"
#include "objects/pdf_errors.h"
#include "objects/pdf_stream_object.h"
#include "support/pdf_test_support.h"
#include "views/pdf_catalog.h"
#include "views/pdf_font.h"
#include "views/pdf_info.h"
#include "views/pdf_outlines.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeindex>

namespace kel::pdf {
namespace {

// One row of the table: a label for failure output, a callable that must throw, the exact dynamic
// class expected and the exact what() text. Because classes are compared as type_index values, a
// subclass of the expected class counts as a mismatch.
struct FailureCase {
    const char* what;
    std::function<void()> action;
    std::type_index error;
    const char* message;
};

// Builds a real TPdfImage and only sets its Type and Subtype names from the arguments. This lets a
// case hand over an object of the image class whose names claim a form or a font, so the checks
// that read those names can be reached.
std::unique_ptr<TPdfXObject> Image(std::u16string_view type, std::u16string_view subtype)
{
    auto image = std::make_unique<TPdfImage>();
    image->Attributes().AddNameItem(u"Type", type);
    image->Attributes().AddNameItem(u"Subtype", subtype);
    return image;
}

TEST(PdfFailures, EveryFailureRaisesItsClassWithItsMessage)
{
    // Every document-dependent call on this object takes its "without a document" path.
    TPdfDoc empty; // never opened
    TPdfDoc open;
    test::MakeOnePageDoc(open);
    // The cases for AddXObject and RegisterXObject under a taken name rely on "Pic" being
    // registered here.
    open.AddXObject(u"Pic", Image(u"XObject", u"Image"));
    // NewDoc without a page, so saving fails only when the page is looked up.
    TPdfDoc pageless;
    pageless.NewDoc();
    TPdfDoc noMediaBox;
    test::MakeOnePageDoc(noMediaBox);
    // With MediaBox removed from the page, writing the page width or height is refused.
    noMediaBox.Canvas().Page().RemoveItem(u"MediaBox");
    // A canvas built with no page and no document, for the Page and Doc failures.
    TPdfCanvas detached(nullptr);
    TPdfXref xref;
    // Owned by no container or xref, so adding it by reference to a dictionary or array is
    // refused.
    TPdfNull loose; // a direct object that no container was handed
    TPdfDictionary dictionary;
    TPdfArray array;

    // All rows share the fixtures above by reference and run in order. Later rows still see the
    // state set up above because a refused call leaves its object as it was, which the second test
    // checks.
    const FailureCase cases[] = {
        // objects
        {"WriteValueToStream of a direct object",
         [&] {
             TPdfMemoryStream s;
             // A direct object has no indirect form to write, so WriteValueToStream refuses it.
             TPdfNull direct;
             direct.WriteValueToStream(s);
         },
         typeid(EPdfInvalidOperation), "internal error wrong object type"},
        {"plain reference constructor", [] { TPdfVirtualObject reference; }, typeid(EPdfError),
         "virtualObject must be create by CreateVirtual method."},
        {"dictionary element without a value", [&] { dictionary.AddItem(u"K", std::unique_ptr<TPdfObject>()); },
         typeid(EPdfInvalidValue), "internal error. wrong object."},
        {"internal element without a value", [&] { dictionary.AddInternalItem(u"K", std::unique_ptr<TPdfObject>()); },
         typeid(EPdfInvalidValue), "internal error. wrong object."},
        {"array item without a value", [&] { array.AddItem(std::unique_ptr<TPdfObject>()); }, typeid(EPdfInvalidValue),
         "internal error. wrong object."},
        {"array reference to a loose direct object", [&] { array.AddItem(loose); }, typeid(EPdfInvalidValue),
         "internal error. wrong object."},
        {"dictionary reference to a loose direct object", [&] { dictionary.AddItem(u"K", loose); },
         typeid(EPdfInvalidValue), "internal error. wrong object."},
        {"dictionary index", [&] { (void)dictionary.Items(5); }, typeid(EPdfListIndexError),
         "List index out of bounds (5)"},
        {"array index", [&] { (void)array.Items(-1); }, typeid(EPdfListIndexError), "List index out of bounds (-1)"},
        {"date of 15 characters", [] { (void)ParsePdfDate(u"D:2026010203040"); }, typeid(EPdfConvertError),
         "'D:2026010203040' is not a valid date and time"},
        // document
        {"AddObject of an indirect object", [&] { xref.AddObject(std::make_unique<TPdfVirtualObject>(1)); },
         typeid(EPdfInvalidOperation), "AddObject --wrong object type."},
        {"Canvas without a document", [&] { (void)empty.Canvas(); }, typeid(EPdfInvalidOperation),
         "GetCanvas --Document is null"},
        {"Info without a document", [&] { (void)empty.Info(); }, typeid(EPdfInvalidOperation),
         "GetInfo --this method can not use this state.."},
        {"Root without a document", [&] { (void)empty.Root(); }, typeid(EPdfInvalidOperation),
         "GetRoot --this method can not use this state.."},
        {"OutlineRoot without a document", [&] { (void)empty.OutlineRoot(); }, typeid(EPdfInvalidOperation),
         "GetOutlineRoot --document is null.."},
        {"OutlineRoot without outlines", [&] { (void)open.OutlineRoot(); }, typeid(EPdfInvalidOperation),
         "GetOutlineRoot --not use outline mode.."},
        {"GetFont without a document", [&] { empty.GetFont(u"Arial"); }, typeid(EPdfInvalidOperation),
         "GetFont --document is null."},
        {"GetFont of an unknown name", [&] { open.GetFont(u"Arial2"); }, typeid(EPdfClassNotFound),
         "Class Arial2 not found"},
        {"AddPage without a document", [&] { empty.AddPage(); }, typeid(EPdfInvalidOperation),
         "AddPage --current pages null."},
        {"AddXObject under a taken name", [&] { open.AddXObject(u"Pic", Image(u"XObject", u"Image")); },
         typeid(EPdfError), "AddImage --the image named Pic is already exists.."},
        {"AddXObject of a form", [&] { open.AddXObject(u"Form", Image(u"XObject", u"Form")); }, typeid(EPdfError),
         "AddImage --the image is not valid TPdfImage.."},
        {"AddXObject of nothing", [&] { open.AddXObject(u"None", nullptr); }, typeid(EPdfError),
         "AddImage --the image is not valid TPdfImage.."},
        {"RegisterXObject of nothing", [&] { open.RegisterXObject(nullptr, u"X"); }, typeid(EPdfInvalidValue),
         "RegisterXObject --AObject is null"},
        {"RegisterXObject of a font", [&] { open.RegisterXObject(Image(u"Font", u"Image"), u"X"); },
         typeid(EPdfInvalidValue), "RegisterXObject --not XObject"},
        {"RegisterXObject under a taken name", [&] { open.RegisterXObject(Image(u"XObject", u"Form"), u"Pic"); },
         typeid(EPdfInvalidValue), "RegisterXObject --dupulicate name: Pic"},
        {"SaveToStream without a document",
         [&] {
             TPdfMemoryStream s;
             empty.SaveToStream(s);
         },
         typeid(EPdfInvalidOperation), "SaveToStream --there is no document to save."},
        {"SaveToStream without a page",
         [&] {
             // The document exists but has no page, so the error comes from GetPage and names
             // GetPage instead of SaveToStream.
             TPdfMemoryStream s;
             pageless.SaveToStream(s);
         },
         typeid(EPdfInvalidOperation), "GetPage --the Page is nil"},
        {"CreateAnnotation without a document", [&] { empty.CreateAnnotation(asLink, MakePdfRect(0, 0, 1, 1)); },
         typeid(EPdfInvalidOperation), "AddAnotation --document is null."},
        {"CreateDestination without a document", [&] { empty.CreateDestination(dtFit); }, typeid(EPdfInvalidOperation),
         "TPdfDestination --cannot destination object."},
        // canvas
        {"DrawXObject of an unknown name", [&] { open.Canvas().DrawXObject(u"Nope", 0, 0, 1, 1); },
         typeid(EPdfInvalidValue), "DrawXObject --XObject not found: Nope"},
        {"DrawXObjectEx of an unknown name", [&] { open.Canvas().DrawXObjectEx(u"Nope", 0, 0, 1, 1, 0, 0, 1, 1); },
         typeid(EPdfInvalidValue), "DrawXObjectEx --XObject not found: Nope"},
        {"Page of a canvas without a page", [&] { (void)detached.Page(); }, typeid(EPdfInvalidOperation),
         "GetPage --the Page is nil"},
        {"PageWidth written without MediaBox", [&] { noMediaBox.Canvas().SetPageWidth(100); },
         typeid(EPdfInvalidOperation), "Can not chenge width of this page.."},
        {"PageHeight written without MediaBox", [&] { noMediaBox.Canvas().SetPageHeight(100); },
         typeid(EPdfInvalidOperation), "Can not chenge height of this page.."},
        {"Doc of a canvas without a document", [&] { (void)detached.Doc(); }, typeid(EPdfInvalidOperation),
         "ERROR: GetDoc documant is nil."},
        {"word space below 0", [&] { open.Canvas().SetWordSpace(-0.5F); }, typeid(EPdfInvalidValue),
         "SetWordSpace --invalid word space"},
        {"char space below -30", [&] { open.Canvas().SetCharSpace(-30.5F); }, typeid(EPdfInvalidValue),
         "SetCharSpace --invalid char space"},
        {"char space above 300", [&] { open.Canvas().Attribute().SetCharSpace(300.5F); }, typeid(EPdfInvalidValue),
         "SetCharSpace --invalid char space"},
        {"font size above 300", [&] { open.Canvas().SetFont(u"Arial", 301); }, typeid(EPdfInvalidValue),
         "SetFontSize --invalid font size"},
        {"font size below 0", [&] { open.Canvas().Attribute().SetFontSize(-1); }, typeid(EPdfInvalidValue),
         "SetFontSize --invalid font size"},
        {"scaling below 10", [&] { open.Canvas().SetHorizontalScaling(9); }, typeid(EPdfInvalidValue),
         "SetHorizontalScaling --invalid horizontal scaling"},
        {"scaling above 300", [&] { open.Canvas().Attribute().SetHorizontalScaling(301); }, typeid(EPdfInvalidValue),
         "SetHorizontalScaling --invalid horizontal scaling"},
        {"leading above 300", [&] { open.Canvas().SetLeading(300.5F); }, typeid(EPdfInvalidValue),
         "SetLeading --invalid leading"},
        // views
        {"Pages of a catalog without one",
         [&] {
             // A dictionary with no Pages entry, viewed as a catalog.
             TPdfDictionary bare;
             TPdfCatalog catalog(&bare);
             (void)catalog.Pages();
         },
         typeid(EPdfInvalidOperation), "GetPages --page object is null.."},
        {"zoom below 0", [&] { open.CreateDestination().SetZoom(-0.1); }, typeid(EPdfInvalidValue),
         "Zoom property cannot set to under 0."},
        {"zoom above 10", [&] { open.CreateDestination().SetZoom(10.5); }, typeid(EPdfInvalidValue),
         "Zoom property cannot set to over 10."},
        {"outline entry without a parent", [] { TPdfOutlineEntry::CreateEntry(nullptr); }, typeid(EPdfError),
         "CreateEntry --invalid parent."},
    };
    // A row whose action returns normally is recorded as a failure and the loop goes on to the
    // next row. A throw not derived from std::exception escapes the loop and ends the test.
    for (const auto& c : cases) {
        try {
            c.action();
            ADD_FAILURE() << c.what << ": no failure";
        } catch (const std::exception& error) {
            // typeid on a polymorphic reference gives the dynamic class. Its name() is printed so
            // a mismatch shows what was actually thrown.
            EXPECT_EQ(std::type_index(typeid(error)), c.error) << c.what << ": " << typeid(error).name();
            // The text must match character for character, including the messages' own spelling
            // and trailing dots.
            EXPECT_STREQ(error.what(), c.message) << c.what;
        }
    }
}

TEST(PdfFailures, FailingCallsLeaveTheirObjectAsItWas)
{
    TPdfDoc doc;
    test::MakeOnePageDoc(doc);
    TPdfCanvas& canvas = doc.Canvas();
    // Snapshot of the content stream bytes before any refused call, compared after all four.
    const std::string before(canvas.Contents()->Stream().Bytes());
    const std::string page = test::Written(canvas.Page());

    // A refused size writes nothing and adds no font resource.
    EXPECT_THROW(canvas.SetFont(u"Times-Roman", 500), EPdfInvalidValue);
    // An unknown XObject name must not write a Do operator.
    EXPECT_THROW(canvas.DrawXObject(u"Nope", 0, 0, 1, 1), EPdfInvalidValue);
    // -31 is below the lowest accepted char space of -30.
    EXPECT_THROW(canvas.SetCharSpace(-31), EPdfInvalidValue);
    // An unknown font name fails with a different class than a bad size, and must equally leave no
    // trace.
    EXPECT_THROW(canvas.SetFont(u"NoSuchFont", 10), EPdfClassNotFound);
    EXPECT_EQ(canvas.Contents()->Stream().Bytes(), before);
    // The size and char space in effect before the refused calls are unchanged: 10 and 0.
    EXPECT_EQ(canvas.Attribute().FontSize(), 10);
    EXPECT_EQ(canvas.Attribute().CharSpace(), 0);
    // Nor does it create the font: the document keeps its objects, and the next font is still F1.
    EXPECT_EQ(doc.Xref()->ItemCount(), 7);
    EXPECT_EQ(test::Saved(doc).find("Times-Roman"), std::string::npos);
    canvas.SetFont(u"FixedWidth", 12);
    // The first accepted font still gets F1, so the refused calls used up no resource name.
    EXPECT_EQ(doc.GetFont(u"FixedWidth").ResourceName(), u"F1");

    // A dictionary keeps everything but the element under the refused key.
    TPdfDictionary dictionary;
    dictionary.AddNumberItem(u"A", 1);
    dictionary.AddNumberItem(u"B", 2);
    // The refused value under key A also removes the earlier A, while B stays. The output shows
    // that each entry is written on its own CRLF-terminated line.
    EXPECT_THROW(dictionary.AddItem(u"A", std::unique_ptr<TPdfObject>()), EPdfInvalidValue);
    EXPECT_EQ(test::Written(dictionary), "<<\r\n/B 2\r\n>>");
}

} // namespace
} // namespace kel::pdf
