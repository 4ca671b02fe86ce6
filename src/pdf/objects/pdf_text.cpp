/*
 * Turns UTF-16 text into the bytes of PDF tokens (literal strings, hex strings, names, integers)
 * and converts between UTF-16 and UTF-8. Where a code unit fits a byte it is written as that
 * Latin-1 byte, and '?' otherwise; names instead escape such characters as '#' hex, taking UTF-8
 * bytes above 0xFF. The stream writers gather bytes in a ByteBatch, which has no destructor that
 * writes, so each must call Flush at its end. The u16string-returning variants build the same text
 * in memory. Surrogate pairs are joined by NextCodePoint, and unpaired halves and invalid UTF-8
 * both become U+FFFD.
 */
#include "objects/pdf_text.h"

#include "objects/pdf_containers.h"
#include "objects/pdf_streams.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

namespace kel::pdf {

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code point at index i (advancing i); an unpaired surrogate gives U+FFFD.
char32_t NextCodePoint(std::u16string_view text, std::size_t& i)
{
    const char16_t c = text[i++];
    if (IsHighSurrogate(c) && i < text.size() && IsLowSurrogate(text[i])) {
        const char16_t low = text[i++];
        // E.g. D83D then DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and i has advanced by
        // two.
        return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
    }
    // A high surrogate at the end or before a non-low unit, or a lone low surrogate, advances i by
    // one only.
    if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
        return kReplacement;
    }
    return c;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    // The byte count follows the range; e.g. U+00E9 gives 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::u16string HexOfUnits(std::u16string_view text, bool backslashAsYen)
{
    std::u16string out;
    out.reserve(text.size() * 4);
    for (char16_t c : text) {
        // Japanese fonts show 0x5C as a yen sign; 00A5 keeps the glyph the user saw.
        const unsigned unit = backslashAsYen && c == u'\\' ? 0xA5U : static_cast<unsigned>(c);
        // Four hex digits per unit, most significant first, with no separator; surrogates stay as
        // their units, so e.g. u"A" gives "0041".
        for (int shift = 12; shift >= 0; shift -= 4) {
            out.push_back(kHexDigits[(unit >> shift) & 0xF]);
        }
    }
    return out;
}

// Code units up to 0xFF are their own byte (Latin-1); anything else is written as '?'.
char ByteOfUnit(char16_t unit) { return unit <= 0xFF ? static_cast<char>(unit) : '?'; }

// The ASCII characters that stand in a name as they are: '!'..'~' but the delimiters and '#'.
constexpr std::array<bool, 128> kRegularInName = [] {
    std::array<bool, 128> regular{};
    // Built at compile time; entries below 0x21, 0x7F and the listed delimiters stay false.
    for (char16_t c = 0x21; c <= 0x7E; ++c) {
        regular[c] = std::u16string_view(u"#%()/<>[]{}").find(c) == std::u16string_view::npos;
    }
    return regular;
}();

// A name's text, '#'-escaped, one code unit (each up to 0x7E) at a time.
template <class Put>
void EscapeNameInto(std::u16string_view name, Put put)
{
    const auto putHexByte = [&put](unsigned value) {
        put(u'#');
        put(kHexDigits[(value >> 4) & 0xF]);
        put(kHexDigits[value & 0xF]);
    };
    std::size_t i = 0;
    while (i < name.size()) {
        const char16_t c = name[i];
        // Regular ASCII goes out as it is; other units up to 0xFF become one "#XX" of their
        // Latin-1 byte (a space gives "#20"); above that the code point goes out as UTF-8 bytes,
        // e.g. U+3042 gives "#E3#81#82".
        if (c < kRegularInName.size() && kRegularInName[c]) {
            put(c);
            ++i;
        } else if (c <= 0xFF) {
            putHexByte(c);
            ++i;
        } else {
            std::string utf8;
            // NextCodePoint advances i itself, by two for a surrogate pair.
            AppendUtf8(utf8, NextCodePoint(name, i));
            for (char byte : utf8) {
                putHexByte(static_cast<unsigned char>(byte));
            }
        }
    }
}

// The character that follows a backslash in a literal string for c, or 0 when c stands as it is.
char16_t LiteralEscape(char16_t c)
{
    // Only these eight are escaped; other control characters go out as their bytes.
    switch (c) {
    case u'(': return u'(';
    case u')': return u')';
    case u'\\': return u'\\';
    case u'\r': return u'r';
    case u'\n': return u'n';
    case u'\t': return u't';
    case u'\b': return u'b';
    case u'\f': return u'f';
    default: return 0;
    }
}

// Syntax is written in many small pieces: they are gathered here and reach the stream in few
// writes, without an allocation per piece.
class ByteBatch {
public:
    explicit ByteBatch(TPdfOutputStream& stream) : FStream(stream) {}

    void Put(char c)
    {
        // Flushing before storing keeps FSize within the buffer, so each write carries at most 256
        // bytes.
        if (FSize == FBuffer.size()) {
            Flush();
        }
        FBuffer[FSize++] = c;
    }
    void Flush()
    {
        if (FSize != 0) {
            FStream.WriteBuffer(FBuffer.data(), FSize);
            FSize = 0;
        }
    }

private:
    TPdfOutputStream& FStream;
    std::array<char, 256> FBuffer; // left unset: only the first FSize bytes are ever read
    std::size_t FSize = 0;
};

} // namespace

std::string PdfBytesOfText(std::u16string_view text)
{
    // The '?' fill is overwritten in full by the transform; ByteOfUnit gives '?' itself for wide
    // units.
    std::string bytes(text.size(), '?');
    std::transform(text.begin(), text.end(), bytes.begin(), ByteOfUnit);
    return bytes;
}

void StreamWriteText(std::u16string_view text, TPdfOutputStream& stream)
{
    ByteBatch batch(stream);
    for (char16_t c : text) {
        batch.Put(ByteOfUnit(c));
    }
    batch.Flush();
}

std::u16string EscapeLiteral(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size() + 8);
    for (char16_t c : text) {
        // Unlike StreamWriteLiteral, units above 0xFF are kept here unchanged.
        if (const char16_t escaped = LiteralEscape(c); escaped != 0) {
            out.push_back(u'\\');
            out.push_back(escaped);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

void StreamWriteLiteral(std::u16string_view text, TPdfOutputStream& stream)
{
    ByteBatch batch(stream);
    // Every parenthesis inside is escaped, so the text's parentheses need not balance.
    batch.Put('(');
    for (char16_t c : text) {
        if (const char16_t escaped = LiteralEscape(c); escaped != 0) {
            batch.Put('\\');
            batch.Put(static_cast<char>(escaped));
        } else {
            batch.Put(ByteOfUnit(c));
        }
    }
    batch.Put(')');
    batch.Flush();
}

std::u16string EscapeName(std::u16string_view name)
{
    std::u16string out;
    out.reserve(name.size());
    EscapeNameInto(name, [&out](char16_t c) { out.push_back(c); });
    return out;
}

void StreamWriteName(std::u16string_view name, TPdfOutputStream& stream, std::string_view after)
{
    // Nearly every name is a short run of plain characters: those go out as one piece.
    std::array<char, 64> plain; // left unset: only the first `length` bytes are read
    // The fast path needs all regular characters and fewer than 64 bytes of name and after, so the
    // slash also fits; "Type" with after " " writes 6 bytes.
    if (name.size() + after.size() < plain.size() && std::all_of(name.begin(), name.end(), [](char16_t c) {
            return c < kRegularInName.size() && kRegularInName[c];
        })) {
        plain[0] = '/';
        // Regular characters are all below 0x80, so the narrowing keeps each one.
        std::transform(name.begin(), name.end(), plain.begin() + 1, [](char16_t c) { return static_cast<char>(c); });
        std::copy(after.begin(), after.end(), plain.begin() + 1 + static_cast<std::ptrdiff_t>(name.size()));
        stream.WriteBuffer(plain.data(), 1 + name.size() + after.size());
        return;
    }
    ByteBatch batch(stream);
    batch.Put('/');
    // Escaping puts only ASCII characters, so the cast loses nothing.
    EscapeNameInto(name, [&batch](char16_t c) { batch.Put(static_cast<char>(c)); });
    // The after bytes follow the name without escaping.
    for (char c : after) {
        batch.Put(c);
    }
    batch.Flush();
}

void StreamWriteInteger(std::int64_t value, TPdfOutputStream& stream)
{
    // 24 bytes hold any int64 value, sign included (at most 20 characters).
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    stream.WriteBuffer(digits.data(), static_cast<std::size_t>(result.ptr - digits.data()));
}

bool HasWideChars(std::u16string_view text)
{
    for (char16_t c : text) {
        // The 0xFF bound matches ByteOfUnit, so text without wide characters goes through a
        // literal without loss.
        if (c > 0xFF) {
            return true;
        }
    }
    return false;
}

std::u16string HexOfText(std::u16string_view text) { return HexOfUnits(text, false); }

std::u16string HexOfString(std::u16string_view text) { return HexOfUnits(text, true); }

std::u16string DictionaryType(const TPdfDictionary* dictionary)
{
    if (dictionary == nullptr) {
        return {};
    }
    const TPdfName* type = dictionary->PdfNameByName(u"Type");
    return type != nullptr ? type->Value() : std::u16string();
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // Unpaired surrogates come out as EF BF BD.
        AppendUtf8(out, NextCodePoint(text, i));
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        // Continuation bytes 80..BF, C0, C1 and F5..FF as lead bytes fall to the replacement
        // branch.
        if (lead < 0x80) {
            cp = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            cp = lead & 0x1FU;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            cp = lead & 0x0FU;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            cp = lead & 0x07U;
        } else {
            out.push_back(static_cast<char16_t>(kReplacement));
            ++i;
            continue;
        }
        // The last continuation byte is at i + extra, so that index must exist.
        bool valid = i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0U) == 0x80U;
            cp = (cp << 6) | (next & 0x3FU);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not valid UTF-8.
        const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        // Only the lead byte is consumed on failure; e.g. a trailing "E2 82" gives two U+FFFD,
        // since 82 is then read as a lead byte of its own.
        if (!valid || cp < minimum[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            out.push_back(static_cast<char16_t>(kReplacement));
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(extra) + 1;
        // The inverse of NextCodePoint: U+1F600 minus 0x10000 is 0xF600, giving D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

} // namespace kel::pdf
