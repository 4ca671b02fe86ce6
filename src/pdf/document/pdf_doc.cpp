/*
 * Builds a PDF document as a set of numbered objects held by a cross-reference table, then writes
 * it out. NewDoc creates the xref, header and trailer, then the catalog, the optional outline
 * root, Info and the root Pages node, and their object numbers follow that order. AddPage, GetFont
 * and the XObject, destination and annotation calls then add objects, with FHasDoc guarding most
 * of them and the canvas following the last added page. SaveToStream writes the header, every
 * object with its byte offset counted as it goes, the xref table and the trailer. FreeDoc destroys
 * it all.
 */
#include "document/pdf_doc.h"

#include "canvas/pdf_canvas.h"
#include "document/pdf_counting_stream.h"
#include "document/pdf_file_parts.h"
#include "document/pdf_page_tree.h"
#include "document/pdf_xref.h"
#include "fonts/pdf_font_registry.h"
#include "objects/pdf_errors.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_stream_object.h"
#include "objects/pdf_text.h"
#include "views/pdf_catalog.h"
#include "views/pdf_font.h"
#include "views/pdf_info.h"
#include "views/pdf_outlines.h"

namespace kel::pdf {

namespace {

// Written as the Producer entry of each new Info dictionary.
constexpr std::u16string_view kProducer = u"Kel Pictavo PDF v0.9";

// True only for a Type /XObject dictionary whose Subtype is the name Image; a missing Subtype
// fails the check.
bool IsImageXObject(const TPdfXObject& object)
{
    const TPdfName* subtype = object.Attributes().PdfNameByName(u"Subtype");
    return DictionaryType(&object.Attributes()) == u"XObject" && subtype != nullptr && subtype->Value() == u"Image";
}

} // namespace

// The canvas is made once here and is given this document; it outlives every NewDoc and FreeDoc.
TPdfDoc::TPdfDoc(TPdfClock clock) : FClock(std::move(clock)), FCanvas(std::make_unique<TPdfCanvas>(this)) {}

TPdfDoc::~TPdfDoc() { FreeDoc(); }

void TPdfDoc::SetClock(TPdfClock clock) { FClock = std::move(clock); }

void TPdfDoc::RequireDoc(const char* message) const
{
    if (!FHasDoc) {
        throw EPdfInvalidOperation(message);
    }
}

// ---- building -----------------------------------------------------------------------------------------

void TPdfDoc::NewDoc()
{
    FreeDoc();
    try {
        // The xref comes first because the trailer, the XObject list and every later object take
        // it as their object manager.
        FXref = std::make_unique<TPdfXref>();
        FHeader = std::make_unique<TPdfHeader>();
        FTrailer = std::make_unique<TPdfTrailer>(FXref.get());
        FXObjectList = std::make_unique<TPdfArray>(FXref.get());
        // Each Add appends to the xref, so this order fixes the object numbers. The catalog must
        // exist before the outline root, which adds itself to the catalog.
        MakeCatalog();
        if (FUseOutlines) {
            MakeOutlineRoot();
        }
        MakeInfo();
        FInfo->SetCreationDate();
        FCurrentPages = &MakePagesNode(nullptr);
        FRoot->SetPages(*FCurrentPages);
        FHasDoc = true;
    } catch (...) {
        FHasDoc = true; // let FreeDoc take down the half-built document
        FreeDoc();
        throw;
    }
}

void TPdfDoc::MakeCatalog()
{
    auto& catalog = FXref->Add(std::make_unique<TPdfDictionary>(FXref.get()));
    catalog.AddNameItem(u"Type", u"Catalog");
    FTrailer->Attributes().AddItem(u"Root", catalog);
    FRoot = std::make_unique<TPdfCatalog>(&catalog);
}

void TPdfDoc::MakeOutlineRoot()
{
    auto& outlines = FXref->Add(std::make_unique<TPdfDictionary>(FXref.get()));
    outlines.AddNameItem(u"Type", u"Outlines");
    FRoot->Data()->AddItem(u"Outlines", outlines);
    FOutlineRoot =
        &static_cast<TPdfOutlineRoot&>(AdoptOutlineEntry(std::make_unique<TPdfOutlineRoot>(*this, outlines)));
}

void TPdfDoc::MakeInfo()
{
    auto& info = FXref->Add(std::make_unique<TPdfDictionary>(FXref.get()));
    info.AddItem(u"Producer", std::make_unique<TPdfText>(std::u16string(kProducer)));
    FTrailer->Attributes().AddItem(u"Info", info);
    FInfo = std::make_unique<TPdfInfo>(&info, FClock);
}

// Creates a Pages node with empty Kids and a Count of 0. A root node is set on the catalog; a
// child node gets a Parent and is appended to the parent's Kids.
TPdfDictionary& TPdfDoc::MakePagesNode(TPdfDictionary* parent)
{
    auto& pages = FXref->Add(std::make_unique<TPdfDictionary>(FXref.get()));
    pages.AddNameItem(u"Type", u"Pages");
    pages.AddItem(u"Kids", std::make_unique<TPdfArray>(FXref.get()));
    pages.AddNumberItem(u"Count", 0);
    if (parent == nullptr) {
        FRoot->SetPages(pages);
    } else {
        pages.AddItem(u"Parent", *parent);
        AppendKid(*parent, pages);
    }
    return pages;
}

// Tears down in dependency order: the lookups and owned views go first, and the xref, whose
// entries own the objects, goes near the end. Does nothing without a document.
void TPdfDoc::FreeDoc()
{
    if (!FHasDoc) {
        return;
    }
    FXObjectList.reset();
    FXObjectsByName.clear();
    // Popping from the back destroys the entries newest first.
    while (!FFontList.empty()) {
        FFontList.pop_back();
    }
    if (FRoot) {
        // Cleared while the catalog still exists and before the destinations are destroyed.
        FRoot->SetOpenAction(nullptr);
    }
    while (!FDestinations.empty()) {
        FDestinations.pop_back();
    }
    while (!FOutlineEntries.empty()) {
        FOutlineEntries.pop_back();
    }
    // The Info and catalog views go before the xref whose entries hold their dictionaries.
    FInfo.reset();
    FRoot.reset();
    FXref.reset();
    FHeader.reset();
    FTrailer.reset();
    FOutlineRoot = nullptr;
    FCurrentPages = nullptr;
    // The page dictionary the canvas drew on goes away with the xref.
    FCanvas->ResetPage();
    FHasDoc = false;
}

// The reference stays valid as the vector grows, since each entry lives on the heap.
TPdfOutlineEntry& TPdfDoc::AdoptOutlineEntry(std::unique_ptr<TPdfOutlineEntry> entry)
{
    FOutlineEntries.push_back(std::move(entry));
    return *FOutlineEntries.back();
}

// ---- access ---------------------------------------------------------------------------------------------

TPdfCatalog& TPdfDoc::Root() const
{
    RequireDoc("GetRoot --this method can not use this state..");
    return *FRoot;
}

TPdfInfo& TPdfDoc::Info() const
{
    RequireDoc("GetInfo --this method can not use this state..");
    return *FInfo;
}

TPdfCanvas& TPdfDoc::Canvas() const
{
    RequireDoc("GetCanvas --Document is null");
    return *FCanvas;
}

TPdfOutlineRoot& TPdfDoc::OutlineRoot() const
{
    RequireDoc("GetOutlineRoot --document is null..");
    if (FOutlineRoot == nullptr) {
        throw EPdfInvalidOperation("GetOutlineRoot --not use outline mode..");
    }
    return *FOutlineRoot;
}

// ---- pages and resources ------------------------------------------------------------------------------

TPdfDictionary& TPdfDoc::AddPage()
{
    // FCurrentPages is null whenever there is no document, so this check covers that case too.
    if (FCurrentPages == nullptr) {
        throw EPdfInvalidOperation("AddPage --current pages null.");
    }
    auto& page = FXref->Add(std::make_unique<TPdfDictionary>(FXref.get()));
    AppendKid(*FCurrentPages, page);
    page.AddNameItem(u"Type", u"Page");
    page.AddItem(u"Parent", *FCurrentPages);
    // With the default sizes this gives [0 0 596 842].
    const int mediaBox[] = {0, 0, FDefaultPageWidth, FDefaultPageHeight};
    page.AddItem(u"MediaBox", TPdfArray::CreateNumArray(FXref.get(), mediaBox));

    // Resources is a direct dictionary inside the page, holding empty Font and XObject
    // dictionaries and a fixed ProcSet.
    auto resources = std::make_unique<TPdfDictionary>(FXref.get());
    resources->AddItem(u"Font", std::make_unique<TPdfDictionary>(FXref.get()));
    resources->AddItem(u"XObject", std::make_unique<TPdfDictionary>(FXref.get()));
    auto procSet = std::make_unique<TPdfArray>(FXref.get());
    for (const char16_t* name : {u"PDF", u"Text", u"ImageC"}) {
        procSet->AddItem(std::make_unique<TPdfName>(name));
    }
    resources->AddItem(u"ProcSet", std::move(procSet));
    page.AddItem(u"Resources", std::move(resources));

    // The content stream is an indirect object of its own, referenced from Contents.
    auto& contents = FXref->Add(std::make_unique<TPdfStream>(FXref.get()));
    page.AddItem(u"Contents", contents);

    // Later drawing goes to this page.
    FCanvas->SetPage(page);
    return page;
}

// Linear search by font name; a name not found falls through to CreateFont.
TPdfFont& TPdfDoc::GetFont(std::u16string_view fontName)
{
    RequireDoc("GetFont --document is null.");
    for (const auto& font : FFontList) {
        if (font->Name() == fontName) {
            return *font;
        }
    }
    return CreateFont(fontName);
}

TPdfFont& TPdfDoc::CreateFont(std::u16string_view fontName)
{
    std::unique_ptr<TPdfFont> font = CreatePdfFont(*FXref, fontName);
    if (font->Data() == nullptr) {
        throw EPdfInvalidOperation("CreateFont --font has no dictionary: " + Utf16ToUtf8(fontName));
    }
    // The resource name uses the list index before the push: the first font is F0, the second F1.
    // Names stay unique because the list only shrinks in FreeDoc.
    font->Data()->AddNameItem(u"Name", u"F" + FormatPdfInteger(static_cast<std::int64_t>(FFontList.size())));
    FFontList.push_back(std::move(font));
    return *FFontList.back();
}

// The transparent comparator lets the map be searched with a string view, without building a
// string.
TPdfXObject* TPdfDoc::GetXObject(std::u16string_view name) const
{
    if (!FHasDoc || !FXObjectList) {
        return nullptr;
    }
    const auto found = FXObjectsByName.find(name);
    return found != FXObjectsByName.end() ? found->second : nullptr;
}

TPdfXObject& TPdfDoc::AddXObject(std::u16string_view name, std::unique_ptr<TPdfXObject> xobject)
{
    RequireDoc("AddImage --document is null.");
    // The name is checked first, before the object is added to the xref, so a taken name fails
    // with this message even for an invalid object.
    if (GetXObject(name) != nullptr) {
        throw EPdfError("AddImage --the image named " + Utf16ToUtf8(name) + " is already exists..");
    }
    if (!xobject || !IsImageXObject(*xobject)) {
        throw EPdfError("AddImage --the image is not valid TPdfImage..");
    }
    // Added to the xref before registration, because the reference overload accepts only indirect
    // objects.
    auto& registered = FXref->Add(std::move(xobject));
    RegisterXObject(registered, name);
    return registered;
}

TPdfXObject& TPdfDoc::RegisterXObject(std::unique_ptr<TPdfXObject> object, std::u16string_view name)
{
    RequireDoc("RegisterXObject --document is null.");
    if (!object) {
        throw EPdfInvalidValue("RegisterXObject --AObject is null");
    }
    // Checked before the xref takes the object, so a rejected object is destroyed along with the
    // pointer.
    if (DictionaryType(&object->Attributes()) != u"XObject") {
        throw EPdfInvalidValue("RegisterXObject --not XObject");
    }
    auto& registered = FXref->Add(std::move(object));
    RegisterXObject(registered, name);
    return registered;
}

void TPdfDoc::RegisterXObject(TPdfXObject& object, std::u16string_view name)
{
    RequireDoc("RegisterXObject --document is null.");
    if (DictionaryType(&object.Attributes()) != u"XObject") {
        throw EPdfInvalidValue("RegisterXObject --not XObject");
    }
    if (object.ObjectType() != otIndirectObject) {
        // A direct object handed by reference has an owner elsewhere; the document cannot take it.
        throw EPdfInvalidValue("RegisterXObject --AObject is not registered");
    }
    // An XObject that already carries a Name is left as it is. It goes neither into the map nor
    // into the list, whatever name is passed.
    if (object.Attributes().ValueByName(u"Name") != nullptr) {
        return;
    }
    if (GetXObject(name) != nullptr) {
        throw EPdfInvalidValue("RegisterXObject --dupulicate name: " + Utf16ToUtf8(name));
    }
    // The map entry goes in first and is undone if the list or Name step throws, so a failure
    // leaves no lookup pointing at a half-registered object.
    const auto entry = FXObjectsByName.emplace(name, &object).first;
    try {
        FXObjectList->AddItem(object);
        object.Attributes().AddNameItem(u"Name", name);
    } catch (...) {
        FXObjectsByName.erase(entry);
        throw;
    }
}

// ---- saving ---------------------------------------------------------------------------------------------

void TPdfDoc::SaveToStream(TPdfOutputStream& stream)
{
    if (!FHasDoc) {
        throw EPdfInvalidOperation("SaveToStream --there is no document to save.");
    }
    (void)FCanvas->Page(); // fails without a page
    // These calls update objects, so they run before any object is written.
    FInfo->SetModDate();
    FRoot->StoreOpenAction();
    if (FOutlineRoot != nullptr) {
        FOutlineRoot->Save();
    }

    TPdfCountingStream out(stream);
    // Rewind resets the target and the count together, so every offset is counted from the start
    // of the file.
    out.Rewind();
    FHeader->WriteToStream(out);
    // Object 0 is the free head and is not written. The position is taken before writing, so it is
    // the object's first byte: the 11-byte header puts object 1 at offset 11.
    for (int number = 1; number < FXref->ItemCount(); ++number) {
        TPdfXrefEntry& entry = FXref->GetItem(number);
        const std::int64_t position = out.Position();
        entry.Value()->WriteValueToStream(out);
        entry.SetByteOffset(position);
    }
    // The position after the last object is where the xref table begins.
    FTrailer->SetXrefAddress(out.Position());

    const int entries = FXref->ItemCount();
    // One subsection from 0 covers every entry. Each line is 18 bytes plus CRLF, hence 20 bytes
    // per entry.
    std::string table = "xref\r\n0 " + std::to_string(entries) + "\r\n";
    table.reserve(table.size() + static_cast<std::size_t>(entries) * 20);
    for (int number = 0; number < entries; ++number) {
        FXref->GetItem(number).AppendTo(table);
        table += "\r\n";
    }
    out.Write(table);
    // Set in place: Size stays the trailer's first entry.
    if (TPdfNumber* size = FTrailer->Attributes().PdfNumberByName(u"Size")) {
        // Size counts every entry, the head included.
        size->SetValue(entries);
    } else {
        FTrailer->Attributes().AddNumberItem(u"Size", entries);
    }
    FTrailer->WriteToStream(out);
}

void TPdfDoc::SetVirtualMode()
{
    NewDoc();
    AddPage();
    FCanvas->SetIsVirtual(true);
}

// ---- destinations and annotations ---------------------------------------------------------------------

TPdfDestination& TPdfDoc::CreateDestination(TPdfDestinationType type)
{
    // A page is needed because the destination points at the canvas's current page.
    if (!FHasDoc || !FCanvas->HasPage()) {
        throw EPdfInvalidOperation("TPdfDestination --cannot destination object.");
    }
    FDestinations.push_back(std::make_unique<TPdfDestination>(*this, FCanvas->Page(), type));
    return *FDestinations.back();
}

TPdfDictionary& TPdfDoc::CreateAnnotation(TPdfAnnotationSubType subType, const TPdfRect& rect)
{
    RequireDoc("AddAnotation --document is null.");
    // Fetched before anything is added, so a missing page throws with the xref untouched.
    TPdfDictionary& page = FCanvas->Page();
    auto& annotation = FXref->Add(std::make_unique<TPdfDictionary>(FXref.get()));
    annotation.AddNameItem(u"Type", u"Annot");
    annotation.AddNameItem(u"Subtype", PdfAnnotationSubTypeName(subType));
    auto box = std::make_unique<TPdfArray>(FXref.get());
    // Rect order is left, bottom, right, top.
    for (float value : {rect.Left, rect.Bottom, rect.Right, rect.Top}) {
        box->AddItem(std::make_unique<TPdfReal>(value));
    }
    annotation.AddItem(u"Rect", std::move(box));

    // Annots is created as a direct array on the page's first annotation.
    TPdfArray* annots = page.PdfArrayByName(u"Annots");
    if (annots == nullptr) {
        annots = &static_cast<TPdfArray&>(page.AddItem(u"Annots", std::make_unique<TPdfArray>(FXref.get())));
    }
    annots->AddItem(annotation);
    return annotation;
}

} // namespace kel::pdf
