/*
 * Keeps document properties while closed and copies them into a fresh TPdfDoc at BeginDoc.
 * RequireClosed makes the setters fail while a document is open. Print, CreateDestination,
 * OpenAction and OutlineRoot need an open document. FOutlineRoot, FDestinations and FCanvas are
 * views into the open document, so Abort clears them before the document goes. EndDoc writes
 * through FFileWriter and then closes with Abort.
 */
#include "report/p_report.h"

#include "document/pdf_doc.h"
#include "report/pr_page.h"
#include "views/pdf_catalog.h"
#include "views/pdf_info.h"
#include "views/pdf_outlines.h"

#include <algorithm>

namespace kel::pdf {

TPdfOutlineEntry& TPROutlineRoot::AddChild() { return FData.AddChild(); }

// Relies on FClock being declared before FCreationDate, so the clock is ready when it is called.
TPReport::TPReport(TPdfClock clock) : FClock(std::move(clock)), FCreationDate(FClock()) {}

TPReport::~TPReport() = default;

// A document counts as open exactly while FDoc is non-null.
void TPReport::RequireClosed(const char* message) const
{
    if (FDoc) {
        throw EPdfInvalidOperation(message);
    }
}

void TPReport::SetAuthor(std::u16string_view value)
{
    RequireClosed("SetAuthor --invalid operation.");
    FAuthor = value;
}

void TPReport::SetCreator(std::u16string_view value)
{
    RequireClosed("SetCreator --invalid operation.");
    FCreator = value;
}

void TPReport::SetKeywords(std::u16string_view value)
{
    RequireClosed("SetKeyWords --invalid operation.");
    FKeywords = value;
}

void TPReport::SetSubject(std::u16string_view value)
{
    RequireClosed("SetSubject --invalid operation.");
    FSubject = value;
}

void TPReport::SetTitle(std::u16string_view value)
{
    RequireClosed("SetTitle --invalid operation.");
    FTitle = value;
}

void TPReport::SetCreationDate(const TPdfDateTime& value)
{
    RequireClosed("SetCreationDate --invalid operation.");
    FCreationDate = value;
}

void TPReport::SetModDate(const TPdfDateTime& value)
{
    RequireClosed("SetModDate --invalid operation.");
    FModDate = value;
}

void TPReport::SetPageMode(TPdfPageMode value)
{
    RequireClosed("SetPageMode --invalid operation.");
    FPageMode = value;
}

void TPReport::SetNonFullScreenPageMode(TPdfPageMode value)
{
    RequireClosed("SetNonFullScreenPageMode --invalid operation.");
    // For example, pmFullScreen is stored as pmUseNone, which BeginDoc then leaves out of the
    // catalog.
    FNonFullScreenPageMode = value == pmFullScreen ? pmUseNone : value;
}

void TPReport::SetPageLayout(TPdfPageLayout value)
{
    RequireClosed("SetPageLayout --invalid operation.");
    FPageLayout = value;
}

void TPReport::SetUseOutlines(bool value)
{
    RequireClosed("SetUseOutlines --invalid operation.");
    FUseOutlines = value;
}

void TPReport::SetViewerPreference(TPdfViewerPreferences value)
{
    RequireClosed("SetViewerPreference --invalid operation.");
    FViewerPreference = value;
}

void TPReport::BeginDoc()
{
    // The old document is dropped first. The new one is built in a local, so if any step throws,
    // the report stays closed.
    Abort();
    auto doc = std::make_unique<TPdfDoc>(FClock);
    doc->SetUseOutlines(FUseOutlines);
    doc->SetCompressionMethod(FCompressionMethod);
    doc->NewDoc();
    std::unique_ptr<TPROutlineRoot> outlineRoot;
    if (doc->UseOutlines()) {
        outlineRoot = std::make_unique<TPROutlineRoot>(doc->OutlineRoot());
    }

    TPdfCatalog& catalog = doc->Root();
    catalog.SetPageMode(FPageMode);
    catalog.SetPageLayout(FPageLayout);
    // The default pmUseNone writes no entry.
    if (FNonFullScreenPageMode != pmUseNone) {
        catalog.SetNonFullScreenPageMode(FNonFullScreenPageMode);
    }
    if (!FViewerPreference.Empty()) {
        catalog.SetViewerPreference(FViewerPreference);
    }

    TPdfInfo& info = doc->Info();
    info.SetAuthor(FAuthor);
    info.SetCreationDate(FCreationDate);
    info.SetCreator(FCreator);
    info.SetKeywords(FKeywords);
    info.SetModDate(FModDate);
    info.SetSubject(FSubject);
    info.SetTitle(FTitle);

    // The document is published only after every setting succeeded, and the page count restarts at
    // 0.
    FDoc = std::move(doc);
    FOutlineRoot = std::move(outlineRoot);
    FPageNumber = 0;
}

void TPReport::Print(TPRPage& page)
{
    if (!FDoc) {
        throw EPdfInvalidOperation("Print --document is null..");
    }
    // Each print points the canvas at the document's canvas after adding the page, so the template
    // draws onto the new page.
    FDoc->AddPage();
    ++FPageNumber;
    FCanvas.SetPdfCanvas(&FDoc->Canvas());
    page.PrintPage(FCanvas);
}

void TPReport::EndDoc()
{
    if (!FDoc) {
        throw EInvalidOperation("document is null..");
    }
    // If the writer throws, Abort is never reached and the document stays open for another try or
    // an explicit Abort.
    FFileWriter(FFileName, *FDoc);
    Abort();
}

void TPReport::Abort()
{
    // The canvas pointer is unset so that later canvas calls fail instead of reaching the freed
    // document. The wrappers go before the document they refer into.
    FCanvas.SetPdfCanvas(nullptr);
    FOutlineRoot.reset();
    FDestinations.clear();
    FDoc.reset();
}

TPRDestination& TPReport::CreateDestination()
{
    if (!FDoc) {
        throw EPdfInvalidOperation("CreateDestination --invalid operation.");
    }
    // The destination data belongs to the document. The wrapper is kept in FDestinations so
    // OpenAction can map it back.
    TPdfDestination& data = FDoc->CreateDestination();
    data.SetTop(-10);
    data.SetZoom(1);
    FDestinations.push_back(std::make_unique<TPRDestination>(data));
    return *FDestinations.back();
}

TPRDestination* TPReport::OpenAction() const
{
    if (!FDoc) {
        throw EPdfInvalidOperation("GetOpenAction --invalid operation.");
    }
    // Finds the wrapper by address. A null action, or one not created through CreateDestination,
    // gives nullptr.
    const TPdfDestination* action = FDoc->Root().OpenAction();
    const auto found = std::find_if(FDestinations.begin(), FDestinations.end(),
                                    [action](const auto& destination) { return &destination->Data() == action; });
    return found != FDestinations.end() ? found->get() : nullptr;
}

void TPReport::SetOpenAction(TPRDestination* value)
{
    if (!FDoc) {
        throw EPdfInvalidOperation("SetOpenAction --invalid operation.");
    }
    // Passing nullptr clears the open action.
    FDoc->Root().SetOpenAction(value != nullptr ? &value->Data() : nullptr);
}

TPROutlineRoot& TPReport::OutlineRoot() const
{
    if (!FDoc || !FOutlineRoot) {
        throw EPdfInvalidOperation("GetOutlineRoot --invalid operation.");
    }
    return *FOutlineRoot;
}

} // namespace kel::pdf
