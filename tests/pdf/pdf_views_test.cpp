// The catalog and information views: where entries go and what the getters give back.

#include "canvas/pdf_canvas.h"
#include "document/pdf_doc.h"
#include "objects/pdf_containers.h"
#include "support/pdf_test_support.h"
#include "views/pdf_catalog.h"
#include "views/pdf_font.h"
#include "views/pdf_info.h"

#include <gtest/gtest.h>

namespace kel::pdf {
namespace {

using test::DirectForm;
using test::Written;

// Each test gets a fresh one-page document. Catalog() and Info() reach the raw dictionaries behind
// the views, so tests can check the exact written order of entries and plant entries that the
// setters would never write.
class PdfViewsTest : public ::testing::Test {
protected:
    void SetUp() override { test::MakeOnePageDoc(FDoc); }
    TPdfDictionary& Catalog() { return *FDoc.Root().Data(); }
    TPdfDictionary& Info() { return *FDoc.Info().Data(); }
    TPdfDoc FDoc;
};

// Setting Author a second time removes its entry and appends a new one after Title, so Title is
// written before Author. An empty string still writes an empty Author entry rather than deleting
// it. Producer and CreationDate come from the document setup and stay first.
TEST_F(PdfViewsTest, InfoTextsMoveToTheEndWhenSetAgain)
{
    TPdfInfo& info = FDoc.Info();
    info.SetAuthor(u"A");
    info.SetTitle(u"T");
    info.SetAuthor(u"");
    EXPECT_EQ(DirectForm(Info()), "<<\r\n/Producer (Kel Pictavo PDF v0.9)\r\n/CreationDate (D:20261215142301)\r\n"
                                  "/Title (T)\r\n/Author ()\r\n>>");
    EXPECT_EQ(info.Author(), u"");
    EXPECT_EQ(info.Title(), u"T");
    EXPECT_EQ(info.Keywords(), u"");
    info.SetKeywords(u"\u30AD\u30FC");
    info.SetSubject(u"S");
    info.SetCreator(u"C");
    EXPECT_EQ(info.Keywords(), u"\u30AD\u30FC");
    // Text outside ASCII is written as a hex string that starts with the FEFF byte-order mark,
    // which is UTF-16 big-endian. The getter still returns the plain text.
    EXPECT_NE(DirectForm(Info()).find("/Keywords <FEFF30AD30FC>"), std::string::npos);
    EXPECT_EQ(info.Subject(), u"S");
    EXPECT_EQ(info.Creator(), u"C");
}

// SetCreationDate ignores the value it is given and stores the test clock's moment, so the 1999
// date never appears. ModDate reads as zero while it has no entry.
TEST_F(PdfViewsTest, InfoDatesRecordTheMomentOfTheCall)
{
    TPdfInfo& info = FDoc.Info();
    info.SetCreationDate(TPdfDateTime{1999, 1, 1, 0, 0, 0});
    EXPECT_EQ(info.CreationDate(), test::kFixedMoment);
    EXPECT_TRUE(info.ModDate().IsZero());
    // The entry is planted straight in the dictionary, bypassing SetModDate, so the getter has to
    // parse text it did not write.
    Info().AddItem(u"ModDate", std::make_unique<TPdfText>(u"D:2026023104050"));
    EXPECT_TRUE(info.ModDate().IsZero()); // unreadable text gives the zero date-time
}

// Unlike the info texts, setting the mode or the layout again replaces the entry where it stands,
// so PageMode stays before PageLayout.
TEST_F(PdfViewsTest, PageModeAndLayoutChangeInPlace)
{
    TPdfCatalog& catalog = FDoc.Root();
    EXPECT_EQ(catalog.PageMode(), pmUseNone);
    catalog.SetPageMode(pmUseThumbs);
    catalog.SetPageLayout(plSinglePage);
    catalog.SetPageMode(pmFullScreen);
    catalog.SetPageLayout(plTwoColumnRight);
    EXPECT_EQ(DirectForm(Catalog()), "<<\r\n/Type /Catalog\r\n/Pages 3 0 R\r\n/PageMode /FullScreen\r\n"
                                     "/PageLayout /TwoColumnRight\r\n>>");
    EXPECT_EQ(catalog.PageMode(), pmFullScreen);
    EXPECT_EQ(catalog.PageLayout(), plTwoColumnRight);
    // A name that matches no mode reads back as the default pmUseNone instead of failing.
    Catalog().AddNameItem(u"PageMode", u"Bogus");
    EXPECT_EQ(catalog.PageMode(), pmUseNone);
}

// An empty preference set with no non-full-screen mode creates no ViewerPreferences dictionary.
// Setting pmUseNone creates the dictionary but writes no entry for it.
TEST_F(PdfViewsTest, ViewerPreferences)
{
    TPdfCatalog& catalog = FDoc.Root();
    catalog.SetViewerPreference({});
    EXPECT_EQ(Catalog().ValueByName(u"ViewerPreferences"), nullptr);

    catalog.SetNonFullScreenPageMode(pmUseNone);
    EXPECT_EQ(Written(*Catalog().ValueByName(u"ViewerPreferences")), "<<\r\n>>");
    catalog.SetNonFullScreenPageMode(pmUseOutlines);
    catalog.SetViewerPreference({vpHideToolbar, vpCenterWindow});
    EXPECT_EQ(Written(*Catalog().ValueByName(u"ViewerPreferences")),
              "<<\r\n/NonFullScreenPageMode /UseOutlines\r\n/HideToolbar true\r\n/CenterWindow true\r\n>>");
    EXPECT_EQ(catalog.NonFullScreenPageMode(), pmUseOutlines);
    EXPECT_EQ(catalog.ViewerPreference(), (TPdfViewerPreferences{vpHideToolbar, vpCenterWindow}));
    // Each call rewrites the whole set, so HideToolbar and CenterWindow vanish. pmFullScreen as
    // the non-full-screen mode removes that entry, leaving only FitWindow.
    catalog.SetViewerPreference({vpFitWindow});
    catalog.SetNonFullScreenPageMode(pmFullScreen);
    EXPECT_EQ(Written(*Catalog().ValueByName(u"ViewerPreferences")), "<<\r\n/FitWindow true\r\n>>");
}

// SetPages checks the node type and silently keeps the old node when given a page dictionary.
TEST_F(PdfViewsTest, PagesAcceptsOnlyPagesNodes)
{
    TPdfCatalog& catalog = FDoc.Root();
    TPdfDictionary& pages = catalog.Pages();
    TPdfDictionary& page = FDoc.Canvas().Page();
    catalog.SetPages(page); // not a Pages node: ignored
    EXPECT_EQ(&catalog.Pages(), &pages);
}

// Table rows are appended in table order, names as name objects and numbers as integers, with
// negative values written as they are.
TEST_F(PdfViewsTest, TableRoutinesAddEntriesInOrder)
{
    TPdfDictionary dictionary;
    static constexpr TPDF_STR_TBL kNames[] = {{u"Type", u"Font"}, {u"Subtype", u"Type1"}};
    static constexpr TPDF_INT_TBL kNumbers[] = {{u"FirstChar", 32}, {u"LastChar", -1}};
    AddNameEntries(dictionary, kNames);
    AddNumberEntries(dictionary, kNumbers);
    EXPECT_EQ(Written(dictionary), "<<\r\n/Type /Font\r\n/Subtype /Type1\r\n/FirstChar 32\r\n/LastChar -1\r\n>>");
}

} // namespace
} // namespace kel::pdf
