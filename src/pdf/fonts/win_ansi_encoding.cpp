/*
 * Maps UTF-16 code units to single-byte WinAnsiEncoding codes. Units up to 0xFF pass through
 * unchanged, a sorted 27-entry table is searched by binary search for the others, and anything not
 * found becomes '?'.
 */
#include "fonts/win_ansi_encoding.h"

#include <algorithm>
#include <array>

namespace kel::pdf {

namespace {

// One table entry: a UTF-16 character and its byte code.
struct CodeOf {
    char16_t character;
    std::uint8_t code;
};

// The characters beyond Latin-1 that WinAnsiEncoding holds, sorted by character.
constexpr std::array<CodeOf, 27> kBeyondLatin1 = {{
    {0x0152, 0x8C}, {0x0153, 0x9C}, {0x0160, 0x8A}, {0x0161, 0x9A}, {0x0178, 0x9F}, {0x017D, 0x8E}, {0x017E, 0x9E},
    {0x0192, 0x83}, {0x02C6, 0x88}, {0x02DC, 0x98}, {0x2013, 0x96}, {0x2014, 0x97}, {0x2018, 0x91}, {0x2019, 0x92},
    {0x201A, 0x82}, {0x201C, 0x93}, {0x201D, 0x94}, {0x201E, 0x84}, {0x2020, 0x86}, {0x2021, 0x87}, {0x2022, 0x95},
    {0x2026, 0x85}, {0x2030, 0x89}, {0x2039, 0x8B}, {0x203A, 0x9B}, {0x20AC, 0x80}, {0x2122, 0x99},
}};

// This compile-time check keeps the lower_bound search in WinAnsiCode valid if entries are added
// or reordered.
static_assert(std::is_sorted(kBeyondLatin1.begin(), kBeyondLatin1.end(),
                             [](const CodeOf& a, const CodeOf& b) { return a.character < b.character; }));

} // namespace

std::uint8_t WinAnsiCode(char16_t c) noexcept
{
    // Every unit up to 0xFF, 0x80..0x9F included, is returned as its own value without consulting
    // the table.
    if (c <= 0xFF) {
        return static_cast<std::uint8_t>(c);
    }
    const auto* found = std::lower_bound(kBeyondLatin1.begin(), kBeyondLatin1.end(), c,
                                         [](const CodeOf& entry, char16_t wanted) { return entry.character < wanted; });
    // lower_bound stops at the first entry not below c, and the equality test rejects characters
    // that fall between entries. For example, 0x2015 lands on 0x2018 and gives '?'.
    return found != kBeyondLatin1.end() && found->character == c ? found->code : static_cast<std::uint8_t>('?');
}

} // namespace kel::pdf
