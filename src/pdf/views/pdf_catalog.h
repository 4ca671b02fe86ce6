#pragma once
// The document catalog as properties.

#include "views/pdf_dictionary_wrapper.h"
#include "views/pdf_enums.h"

namespace kel::pdf {

class TPdfDestination;

class TPdfCatalog final : public TPdfDictionaryWrapper {
public:
    using TPdfDictionaryWrapper::TPdfDictionaryWrapper;

    // Set in place when the entry exists, else added. The getter gives the first value when the
    // entry is absent or holds another name.
    [[nodiscard]] TPdfPageLayout PageLayout() const;
    void SetPageLayout(TPdfPageLayout value);
    [[nodiscard]] TPdfPageMode PageMode() const;
    void SetPageMode(TPdfPageMode value);

    // Ensures a ViewerPreferences dictionary; pmUseNone and pmFullScreen remove the entry.
    [[nodiscard]] TPdfPageMode NonFullScreenPageMode() const;
    void SetNonFullScreenPageMode(TPdfPageMode value);
    // Adds ViewerPreferences when missing and the set is not empty; then one boolean entry per member.
    [[nodiscard]] TPdfViewerPreferences ViewerPreference() const;
    void SetViewerPreference(TPdfViewerPreferences value);

    // The Pages node; EPdfInvalidOperation "GetPages --page object is null.." when absent.
    [[nodiscard]] TPdfDictionary& Pages() const;
    // Sets Pages (a reference; the node must be indirect) when the node's Type is Pages; other
    // dictionaries are ignored.
    void SetPages(TPdfDictionary& value);

    // Written into the catalog only when the document is saved (StoreOpenAction).
    [[nodiscard]] TPdfDestination* OpenAction() const { return FOpenAction; }
    void SetOpenAction(TPdfDestination* value) { FOpenAction = value; }
    // Puts the open action's array under OpenAction, or removes the entry when there is none.
    void StoreOpenAction();

private:
    TPdfDestination* FOpenAction = nullptr; // owned by the document
};

} // namespace kel::pdf
