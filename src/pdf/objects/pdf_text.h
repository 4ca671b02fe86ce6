#pragma once
// Text routines used by every producer of PDF syntax. Syntax is built as UTF-16 and turned into bytes
// by StreamWriteText; names, literal strings and integers, the most frequent tokens, go to the
// stream as bytes directly. Any UTF-16, unpaired surrogates included, is accepted.

#include <cstdint>
#include <string>
#include <string_view>

namespace kel::pdf {

class TPdfOutputStream;
class TPdfDictionary;

// Writes the text as 8-bit bytes: code units 0..0xFF become that byte (Latin-1, so ASCII is
// unchanged); anything else, surrogates included, becomes '?'. Nothing is written for an empty text.
void StreamWriteText(std::u16string_view text, TPdfOutputStream& stream);
// Writes "/" and the name's text as EscapeName gives it, then the bytes `after`.
void StreamWriteName(std::u16string_view name, TPdfOutputStream& stream, std::string_view after = {});
// Writes the text as a literal string: "(", the text escaped as EscapeLiteral does and turned into
// bytes as StreamWriteText does, then ")".
void StreamWriteLiteral(std::u16string_view text, TPdfOutputStream& stream);
// Writes the integer in decimal.
void StreamWriteInteger(std::int64_t value, TPdfOutputStream& stream);
// The bytes StreamWriteText would write.
std::string PdfBytesOfText(std::u16string_view text);

// The text with ( ) \ CR LF TAB BS FF escaped by a backslash (\( \) \\ \r \n \t \b \f).
std::u16string EscapeLiteral(std::u16string_view text);
// A name's text: '!'..'~' except # % ( ) / < > [ ] { } as is, other code units up to 0xFF as #XX;
// code points above 0xFF as their UTF-8 bytes, each #XX (an unpaired surrogate as U+FFFD).
std::u16string EscapeName(std::u16string_view name);
// True when some code unit is above 0xFF.
bool HasWideChars(std::u16string_view text);
// Four uppercase hex digits per code unit.
std::u16string HexOfText(std::u16string_view text);
// As HexOfText, but a backslash (0x5C) is written as 00A5.
std::u16string HexOfString(std::u16string_view text);

// The value of the dictionary's Type name, or the empty text (also for a null dictionary).
std::u16string DictionaryType(const TPdfDictionary* dictionary);

// Conversions at the edges of the writer (messages, file names, callers holding UTF-8 or ASCII).
// Invalid input becomes U+FFFD; never throws.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

} // namespace kel::pdf
