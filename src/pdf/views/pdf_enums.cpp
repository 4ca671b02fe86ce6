/*
 * Maps the PDF enums to the names written into documents. Each table is indexed by the
 * enumerator's value, so its order must follow the enum's order.
 */
#include "views/pdf_enums.h"

#include <array>

namespace kel::pdf {

namespace {

template <std::size_t N>
std::u16string_view NameAt(const std::array<std::u16string_view, N>& names, int index)
{
    // Any index outside the table, negative or too large, falls back to the first name: page mode
    // index 7 gives u"UseNone".
    return index >= 0 && static_cast<std::size_t>(index) < N ? names[static_cast<std::size_t>(index)] : names[0];
}

} // namespace

std::u16string_view PdfPageModeName(TPdfPageMode value)
{
    // TPdfCatalog reads page modes back by comparing the stored name with these names for indexes
    // 0..3.
    static constexpr std::array<std::u16string_view, 4> kNames = {u"UseNone", u"UseOutlines", u"UseThumbs",
                                                                  u"FullScreen"};
    return NameAt(kNames, value);
}

std::u16string_view PdfPageLayoutName(TPdfPageLayout value)
{
    static constexpr std::array<std::u16string_view, 4> kNames = {u"SinglePage", u"OneColumn", u"TwoColumnLeft",
                                                                  u"TwoColumnRight"};
    return NameAt(kNames, value);
}

std::u16string_view PdfViewerPreferenceName(TPdfViewerPreference value)
{
    // Five entries, matching the five preferences that TPdfCatalog walks.
    static constexpr std::array<std::u16string_view, 5> kNames = {u"HideToolbar", u"HideMenubar", u"HideWindowUI",
                                                                  u"FitWindow", u"CenterWindow"};
    return NameAt(kNames, value);
}

std::u16string_view PdfDestinationTypeName(TPdfDestinationType value)
{
    static constexpr std::array<std::u16string_view, 8> kNames = {u"XYZ",  u"Fit",  u"FitH",  u"FitV",
                                                                  u"FitR", u"FitB", u"FitBH", u"FitBV"};
    return NameAt(kNames, value);
}

std::u16string_view PdfAnnotationSubTypeName(TPdfAnnotationSubType value)
{
    // Thirteen subtypes; an out-of-range subtype is written as Text.
    static constexpr std::array<std::u16string_view, 13> kNames = {
        u"Text",      u"Link",      u"Sound",     u"FreeText", u"Stamp",          u"Square", u"Circle",
        u"StrikeOut", u"Highlight", u"Underline", u"Ink",      u"FileAttachment", u"Popup"};
    return NameAt(kNames, value);
}

} // namespace kel::pdf
