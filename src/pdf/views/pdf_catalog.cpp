/*
 * Reads and writes the catalog's entries through the wrapped dictionary. Enum-valued names are
 * matched against the name tables of pdf_enums, and the setters create the nested
 * ViewerPreferences dictionary on demand. The open action is copied in only when StoreOpenAction
 * runs. Every method dereferences Data(), so a catalog needs its dictionary before any of them is
 * called.
 */
#include "views/pdf_catalog.h"

#include "objects/pdf_containers.h"
#include "objects/pdf_errors.h"
#include "objects/pdf_text.h"
#include "views/pdf_outlines.h"

namespace kel::pdf {

namespace {

// Changes an existing name entry in place (it keeps its place) or adds it.
void SetNameInPlace(TPdfDictionary& dictionary, std::u16string_view key, std::u16string_view value)
{
    if (TPdfName* name = dictionary.PdfNameByName(key)) {
        name->SetValue(std::u16string(value));
    } else {
        dictionary.AddNameItem(key, value);
    }
}

// Compares each enumerator's name, from 0 to count - 1, with the stored name. A missing
// dictionary, a missing key or no match gives enumerator 0, so an absent PageLayout reads as the
// layout named SinglePage.
template <class Enum, class NameOf>
Enum EnumOfName(const TPdfDictionary* dictionary, std::u16string_view key, int count, NameOf nameOf)
{
    const TPdfName* name = dictionary != nullptr ? dictionary->PdfNameByName(key) : nullptr;
    if (name != nullptr) {
        for (int i = 0; i < count; ++i) {
            if (nameOf(static_cast<Enum>(i)) == name->Value()) {
                return static_cast<Enum>(i);
            }
        }
    }
    return static_cast<Enum>(0);
}

// The five preferences, walked in this order by both the getter and the setter.
constexpr TPdfViewerPreference kViewerPreferences[] = {vpHideToolbar, vpHideMenubar, vpHideWindowUI, vpFitWindow,
                                                       vpCenterWindow};

} // namespace

TPdfPageLayout TPdfCatalog::PageLayout() const
{
    return EnumOfName<TPdfPageLayout>(Data(), u"PageLayout", 4, PdfPageLayoutName);
}

void TPdfCatalog::SetPageLayout(TPdfPageLayout value)
{
    SetNameInPlace(*Data(), u"PageLayout", PdfPageLayoutName(value));
}

TPdfPageMode TPdfCatalog::PageMode() const { return EnumOfName<TPdfPageMode>(Data(), u"PageMode", 4, PdfPageModeName); }

void TPdfCatalog::SetPageMode(TPdfPageMode value) { SetNameInPlace(*Data(), u"PageMode", PdfPageModeName(value)); }

TPdfPageMode TPdfCatalog::NonFullScreenPageMode() const
{
    // Without a ViewerPreferences dictionary the getter receives nullptr and gives the first page
    // mode.
    return EnumOfName<TPdfPageMode>(Data()->PdfDictionaryByName(u"ViewerPreferences"), u"NonFullScreenPageMode", 4,
                                    PdfPageModeName);
}

void TPdfCatalog::SetNonFullScreenPageMode(TPdfPageMode value)
{
    TPdfDictionary* preferences = Data()->PdfDictionaryByName(u"ViewerPreferences");
    if (preferences == nullptr) {
        // The dictionary is created before the value is looked at, so even a removal leaves an
        // empty ViewerPreferences behind.
        preferences = &static_cast<TPdfDictionary&>(
            Data()->AddItem(u"ViewerPreferences", std::make_unique<TPdfDictionary>(Data()->ObjectMgr())));
    }
    if (value == pmUseNone || value == pmFullScreen) {
        preferences->RemoveItem(u"NonFullScreenPageMode");
    } else {
        SetNameInPlace(*preferences, u"NonFullScreenPageMode", PdfPageModeName(value));
    }
}

TPdfViewerPreferences TPdfCatalog::ViewerPreference() const
{
    TPdfViewerPreferences result;
    const TPdfDictionary* preferences = Data()->PdfDictionaryByName(u"ViewerPreferences");
    if (preferences != nullptr) {
        for (TPdfViewerPreference member : kViewerPreferences) {
            const TPdfBoolean* flag = preferences->PdfBooleanByName(PdfViewerPreferenceName(member));
            // A member counts only when its entry is a boolean that is true; a false or
            // non-boolean entry leaves it out.
            if (flag != nullptr && flag->Value()) {
                result.Include(member);
            }
        }
    }
    return result;
}

void TPdfCatalog::SetViewerPreference(TPdfViewerPreferences value)
{
    TPdfDictionary* preferences = Data()->PdfDictionaryByName(u"ViewerPreferences");
    if (preferences == nullptr) {
        if (value.Empty()) {
            return;
        }
        preferences = &static_cast<TPdfDictionary&>(
            Data()->AddItem(u"ViewerPreferences", std::make_unique<TPdfDictionary>(Data()->ObjectMgr())));
    }
    // With an existing dictionary, an empty set removes all five entries and keeps the dictionary.
    for (TPdfViewerPreference member : kViewerPreferences) {
        if (value.Contains(member)) {
            preferences->AddItem(PdfViewerPreferenceName(member), std::make_unique<TPdfBoolean>(true));
        } else {
            preferences->RemoveItem(PdfViewerPreferenceName(member));
        }
    }
}

TPdfDictionary& TPdfCatalog::Pages() const
{
    TPdfDictionary* pages = Data()->PdfDictionaryByName(u"Pages");
    if (pages == nullptr) {
        throw EPdfInvalidOperation("GetPages --page object is null..");
    }
    return *pages;
}

void TPdfCatalog::SetPages(TPdfDictionary& value)
{
    if (DictionaryType(&value) == u"Pages") {
        Data()->AddItem(u"Pages", value);
    }
}

void TPdfCatalog::StoreOpenAction()
{
    // A null open action removes any earlier entry, so clearing it takes effect at the next store.
    if (FOpenAction != nullptr) {
        Data()->AddItem(u"OpenAction", FOpenAction->GetValue());
    } else {
        Data()->RemoveItem(u"OpenAction");
    }
}

} // namespace kel::pdf
