#pragma once
// One PDF document under construction: numbers the indirect objects, keeps catalog, information,
// page tree, fonts and XObjects, owns the page canvas, and writes the whole file in one pass.

#include "objects/pdf_date.h"
#include "objects/pdf_geometry.h"
#include "views/pdf_enums.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kel::pdf {

class TPdfArray;
class TPdfCanvas;
class TPdfCatalog;
class TPdfDestination;
class TPdfDictionary;
class TPdfFont;
class TPdfHeader;
class TPdfInfo;
class TPdfOutlineEntry;
class TPdfOutlineRoot;
class TPdfOutputStream;
class TPdfTrailer;
class TPdfXObject;
class TPdfXref;

class TPdfDoc {
public:
    // No document yet (HasDoc false), but the canvas exists. Dates are read from clock.
    explicit TPdfDoc(TPdfClock clock = SystemClock());
    TPdfDoc(const TPdfDoc&) = delete;
    TPdfDoc& operator=(const TPdfDoc&) = delete;
    ~TPdfDoc();

    // Discards any open document and builds a new empty one: 1 catalog, 2 Info (with Producer and
    // CreationDate), 3 Pages root; with UseOutlines the outline root is 2 and the others move up.
    void NewDoc();
    // Destroys the open document, if any, and detaches the canvas from its page.
    void FreeDoc();
    [[nodiscard]] bool HasDoc() const { return FHasDoc; }

    // EPdfInvalidOperation "GetRoot --this method can not use this state.." without a document.
    [[nodiscard]] TPdfCatalog& Root() const;
    // EPdfInvalidOperation "GetInfo --this method can not use this state.." without a document.
    [[nodiscard]] TPdfInfo& Info() const;
    // EPdfInvalidOperation "GetCanvas --Document is null" without a document.
    [[nodiscard]] TPdfCanvas& Canvas() const;
    // "GetOutlineRoot --document is null.." / "GetOutlineRoot --not use outline mode.."
    [[nodiscard]] TPdfOutlineRoot& OutlineRoot() const;
    // The cross-reference table of the open document (nullptr without one).
    [[nodiscard]] TPdfXref* Xref() const { return FXref.get(); }

    // Appends a page (with its content stream) to the current Pages node and hands it to the
    // canvas, which selects the default font. "AddPage --current pages null." without a node.
    TPdfDictionary& AddPage();

    // The font of that registered name, created on first use and given the resource name F<n>.
    // "GetFont --document is null." without a document; EPdfClassNotFound for an unknown name.
    TPdfFont& GetFont(std::u16string_view fontName);

    // The registered XObject whose Name equals name exactly, or nullptr (also without a document).
    [[nodiscard]] TPdfXObject* GetXObject(std::u16string_view name) const;
    // Registers an image XObject under name; the document owns it from now on. A taken name fails
    // with "AddImage --the image named <name> is already exists..", a missing object or one that is
    // not Type /XObject Subtype /Image with "AddImage --the image is not valid TPdfImage.." (EPdfError).
    // On failure nothing is registered.
    TPdfXObject& AddXObject(std::u16string_view name, std::unique_ptr<TPdfXObject> xobject);
    // The registration step of AddXObject for any XObject, direct (taken over) or already registered.
    // "RegisterXObject --AObject is null", "RegisterXObject --not XObject",
    // "RegisterXObject --dupulicate name: <name>" (EPdfInvalidValue).
    TPdfXObject& RegisterXObject(std::unique_ptr<TPdfXObject> object, std::u16string_view name);
    void RegisterXObject(TPdfXObject& object, std::u16string_view name);

    // Writes the whole file from the stream's first position. Sets ModDate, stores the open action
    // and the outlines first. "SaveToStream --there is no document to save." without a document,
    // "GetPage --the Page is nil" without a page. Errors of the target pass through unchanged and
    // leave the document usable (it can be saved again).
    void SaveToStream(TPdfOutputStream& stream);

    // NewDoc, AddPage, then a canvas that records nothing.
    void SetVirtualMode();

    // A destination on the canvas's current page. "TPdfDestination --cannot destination object."
    // without a document (or without a page).
    TPdfDestination& CreateDestination(TPdfDestinationType type = dtXYZ);
    // An indirect Annot dictionary appended to the current page's Annots.
    // "AddAnotation --document is null." without a document.
    TPdfDictionary& CreateAnnotation(TPdfAnnotationSubType subType, const TPdfRect& rect);

    [[nodiscard]] std::uint16_t DefaultPageWidth() const { return FDefaultPageWidth; }
    void SetDefaultPageWidth(std::uint16_t value) { FDefaultPageWidth = value; }
    [[nodiscard]] std::uint16_t DefaultPageHeight() const { return FDefaultPageHeight; }
    void SetDefaultPageHeight(std::uint16_t value) { FDefaultPageHeight = value; }
    [[nodiscard]] TPdfCompressionMethod CompressionMethod() const { return FCompressionMethod; }
    void SetCompressionMethod(TPdfCompressionMethod value) { FCompressionMethod = value; }
    // Takes effect at the next NewDoc.
    [[nodiscard]] bool UseOutlines() const { return FUseOutlines; }
    void SetUseOutlines(bool value) { FUseOutlines = value; }

    [[nodiscard]] const TPdfClock& Clock() const { return FClock; }
    void SetClock(TPdfClock clock);

    // Used by outline entries to register their dictionaries and be owned by the document.
    TPdfOutlineEntry& AdoptOutlineEntry(std::unique_ptr<TPdfOutlineEntry> entry);

private:
    void MakeCatalog();
    void MakeOutlineRoot();
    void MakeInfo();
    TPdfDictionary& MakePagesNode(TPdfDictionary* parent);
    TPdfFont& CreateFont(std::u16string_view fontName);
    void RequireDoc(const char* message) const;

    TPdfClock FClock;
    std::unique_ptr<TPdfCatalog> FRoot;
    TPdfDictionary* FCurrentPages = nullptr;
    std::unique_ptr<TPdfCanvas> FCanvas;
    std::unique_ptr<TPdfHeader> FHeader;
    std::unique_ptr<TPdfTrailer> FTrailer;
    std::unique_ptr<TPdfXref> FXref;
    std::unique_ptr<TPdfInfo> FInfo;
    bool FHasDoc = false;
    std::vector<std::unique_ptr<TPdfFont>> FFontList;
    std::vector<std::unique_ptr<TPdfOutlineEntry>> FOutlineEntries;
    std::vector<std::unique_ptr<TPdfDestination>> FDestinations;
    TPdfOutlineRoot* FOutlineRoot = nullptr;
    std::unique_ptr<TPdfArray> FXObjectList;
    // The registered XObjects by the Name given at registration, so looking one up does not walk the list.
    std::map<std::u16string, TPdfXObject*, std::less<>> FXObjectsByName;
    std::uint16_t FDefaultPageWidth = 596;
    std::uint16_t FDefaultPageHeight = 842;
    TPdfCompressionMethod FCompressionMethod = cmNone;
    bool FUseOutlines = false;
};

} // namespace kel::pdf
