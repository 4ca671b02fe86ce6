/*
 * Declares the enumerations used by the catalog, viewer preferences, compression, destinations and
 * annotations, a one-byte set of viewer preferences, and the functions that give each value its
 * PDF name. TPdfViewerPreferences keeps each preference as one bit of a byte. The bit's position
 * is the enumerator's value.
 */
#pragma once
// Enumerations of the catalog, the report layer, destinations and annotations, with their PDF names.

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace kel::pdf {

enum TPdfPageMode { pmUseNone, pmUseOutlines, pmUseThumbs, pmFullScreen };
enum TPdfPageLayout { plSinglePage, plOneColumn, plTwoColumnLeft, plTwoColumnRight };
// The preferences are stored as bits of a uint8_t, so a value above 7 would shift out of
// TPdfViewerPreferences' byte.
enum TPdfViewerPreference { vpHideToolbar, vpHideMenubar, vpHideWindowUI, vpFitWindow, vpCenterWindow };
enum TPdfCompressionMethod { cmNone };
enum TPdfDestinationType { dtXYZ, dtFit, dtFitH, dtFitV, dtFitR, dtFitB, dtFitBH, dtFitBV };
enum TPdfAnnotationSubType {
    // clang-format off
    asTextNotes, asLink, asSound, asFreeText, asStamp, asSquare, asCircle,
    asStrikeOut, asHighlight, asUnderline, asInk, asFileAttachment, asPopup,
    // clang-format on
};

// A set of viewer preferences.
class TPdfViewerPreferences {
public:
    constexpr TPdfViewerPreferences() = default;
    // Each listed member ORs in its bit, so duplicates add nothing and an empty list gives the
    // empty set; {vpHideToolbar, vpFitWindow} gives 1 | 8 = 9.
    constexpr TPdfViewerPreferences(std::initializer_list<TPdfViewerPreference> members)
    {
        for (auto member : members) {
            FBits = static_cast<std::uint8_t>(FBits | Bit(member));
        }
    }
    [[nodiscard]] constexpr bool Contains(TPdfViewerPreference member) const { return (FBits & Bit(member)) != 0; }
    [[nodiscard]] constexpr bool Empty() const { return FBits == 0; }
    constexpr void Include(TPdfViewerPreference member) { FBits = static_cast<std::uint8_t>(FBits | Bit(member)); }
    // Excluding a member that is not in the set leaves the set as it was.
    constexpr void Exclude(TPdfViewerPreference member) { FBits = static_cast<std::uint8_t>(FBits & ~Bit(member)); }
    // The defaulted comparison compares FBits alone, so sets with the same members are equal
    // however they were built.
    friend constexpr bool operator==(TPdfViewerPreferences, TPdfViewerPreferences) = default;

private:
    // The bit's position is the enumerator's value: vpCenterWindow (4) gives 1 << 4 = 16.
    static constexpr std::uint8_t Bit(TPdfViewerPreference member) { return static_cast<std::uint8_t>(1U << member); }
    std::uint8_t FBits = 0;
};

// PDF names of the values ("UseNone", "SinglePage", "HideToolbar", "XYZ", "Text", ...).
std::u16string_view PdfPageModeName(TPdfPageMode value);
std::u16string_view PdfPageLayoutName(TPdfPageLayout value);
std::u16string_view PdfViewerPreferenceName(TPdfViewerPreference value);
std::u16string_view PdfDestinationTypeName(TPdfDestinationType value);
std::u16string_view PdfAnnotationSubTypeName(TPdfAnnotationSubType value);

} // namespace kel::pdf
