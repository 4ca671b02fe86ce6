#pragma once
// The report: owns one PDF document at a time, prints page templates into it and saves it.
// Closed after construction; BeginDoc opens, Print adds pages, EndDoc saves and closes, Abort
// closes without saving.

#include "objects/pdf_date.h"
#include "objects/pdf_errors.h"
#include "report/pdf_file_output.h"
#include "report/pr_canvas.h"
#include "views/pdf_enums.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kel::pdf {

class TPdfDestination;
class TPdfDoc;
class TPdfOutlineEntry;
class TPdfOutlineRoot;
class TPRPage;

// An operation that the report's state does not allow (the platform's general class).
class EInvalidOperation : public EPdfError {
public:
    using EPdfError::EPdfError;
};

// A destination in the open document (a view over TPdfDestination, owned by the report).
class TPRDestination {
public:
    explicit TPRDestination(TPdfDestination& data) : FData(data) {}
    [[nodiscard]] TPdfDestination& Data() const { return FData; }

private:
    TPdfDestination& FData;
};

// The outline root of the open document.
class TPROutlineRoot {
public:
    explicit TPROutlineRoot(TPdfOutlineRoot& data) : FData(data) {}
    [[nodiscard]] TPdfOutlineRoot& Data() const { return FData; }
    // A new last entry directly under the root.
    TPdfOutlineEntry& AddChild();

private:
    TPdfOutlineRoot& FData;
};

class TPReport {
public:
    // FileName "default.pdf", empty texts, CreationDate the clock's moment, ModDate zero,
    // pmUseNone, plSinglePage, cmNone, no outlines, no viewer preferences. The clock also gives the
    // dates recorded in the documents.
    explicit TPReport(TPdfClock clock = SystemClock());
    TPReport(const TPReport&) = delete;
    TPReport& operator=(const TPReport&) = delete;
    ~TPReport();

    // Can be set at any time; EndDoc writes to the name it holds then.
    [[nodiscard]] const std::string& FileName() const { return FFileName; }
    void SetFileName(std::string value) { FFileName = std::move(value); }
    [[nodiscard]] TPdfCompressionMethod CompressionMethod() const { return FCompressionMethod; }
    void SetCompressionMethod(TPdfCompressionMethod value) { FCompressionMethod = value; }

    // Handed to the document at BeginDoc. Setting one while a document is open fails with
    // EPdfInvalidOperation "Set<Property> --invalid operation." and changes nothing.
    [[nodiscard]] const std::u16string& Author() const { return FAuthor; }
    void SetAuthor(std::u16string_view value);
    [[nodiscard]] const std::u16string& Creator() const { return FCreator; }
    void SetCreator(std::u16string_view value);
    [[nodiscard]] const std::u16string& Keywords() const { return FKeywords; }
    void SetKeywords(std::u16string_view value);
    [[nodiscard]] const std::u16string& Subject() const { return FSubject; }
    void SetSubject(std::u16string_view value);
    [[nodiscard]] const std::u16string& Title() const { return FTitle; }
    void SetTitle(std::u16string_view value);
    [[nodiscard]] const TPdfDateTime& CreationDate() const { return FCreationDate; }
    void SetCreationDate(const TPdfDateTime& value);
    [[nodiscard]] const TPdfDateTime& ModDate() const { return FModDate; }
    void SetModDate(const TPdfDateTime& value);
    [[nodiscard]] TPdfPageMode PageMode() const { return FPageMode; }
    void SetPageMode(TPdfPageMode value);
    // pmFullScreen is stored as pmUseNone.
    [[nodiscard]] TPdfPageMode NonFullScreenPageMode() const { return FNonFullScreenPageMode; }
    void SetNonFullScreenPageMode(TPdfPageMode value);
    [[nodiscard]] TPdfPageLayout PageLayout() const { return FPageLayout; }
    void SetPageLayout(TPdfPageLayout value);
    [[nodiscard]] bool UseOutlines() const { return FUseOutlines; }
    void SetUseOutlines(bool value);
    [[nodiscard]] TPdfViewerPreferences ViewerPreference() const { return FViewerPreference; }
    void SetViewerPreference(TPdfViewerPreferences value);

    // Pages printed since the last BeginDoc.
    [[nodiscard]] int PageNumber() const { return FPageNumber; }

    // Opens a new document, discarding an open one unsaved. Nothing is left open when it fails.
    void BeginDoc();
    // Adds a page to the open document and prints the template onto it. Without an open document
    // fails with EPdfInvalidOperation "Print --document is null.." and changes nothing.
    void Print(TPRPage& page);
    // Writes the open document to FileName through the file writer, then closes it. Without an
    // open document fails with EInvalidOperation "document is null..". When writing fails the
    // document stays open and the error passes on.
    void EndDoc();
    // Closes the open document, if any, without writing anything.
    void Abort();

    // The open document, or nullptr.
    [[nodiscard]] TPdfDoc* GetPdfDoc() const { return FDoc.get(); }

    // A destination on the current page of the open document, top -10, zoom 1.
    // EPdfInvalidOperation "CreateDestination --invalid operation." without an open document.
    TPRDestination& CreateDestination();
    // The document's open action: "GetOpenAction --invalid operation." and
    // "SetOpenAction --invalid operation." without an open document.
    [[nodiscard]] TPRDestination* OpenAction() const;
    void SetOpenAction(TPRDestination* value);
    // "GetOutlineRoot --invalid operation." without an open document or without outlines.
    [[nodiscard]] TPROutlineRoot& OutlineRoot() const;

    [[nodiscard]] const TPdfClock& Clock() const { return FClock; }
    // How EndDoc writes the file; SavePdfFileAtomically unless replaced.
    void SetFileWriter(TPRFileWriter writer) { FFileWriter = std::move(writer); }

private:
    void RequireClosed(const char* message) const;

    TPdfClock FClock;
    std::string FFileName = "default.pdf";
    std::u16string FAuthor;
    std::u16string FCreator;
    std::u16string FKeywords;
    std::u16string FSubject;
    std::u16string FTitle;
    TPdfDateTime FCreationDate;
    TPdfDateTime FModDate;
    TPdfPageMode FPageMode = pmUseNone;
    TPdfPageMode FNonFullScreenPageMode = pmUseNone;
    TPdfPageLayout FPageLayout = plSinglePage;
    TPdfCompressionMethod FCompressionMethod = cmNone;
    bool FUseOutlines = false;
    TPdfViewerPreferences FViewerPreference;
    int FPageNumber = 0;

    TPRFileWriter FFileWriter = SavePdfFileAtomically;
    std::unique_ptr<TPdfDoc> FDoc;
    std::unique_ptr<TPROutlineRoot> FOutlineRoot;
    std::vector<std::unique_ptr<TPRDestination>> FDestinations;
    TPRCanvas FCanvas;
};

} // namespace kel::pdf
