#pragma once
// The byte codes of WinAnsiEncoding, the encoding of the standard Type 1 fonts.

#include <cstdint>

namespace kel::pdf {

// The WinAnsiEncoding code of a UTF-16 code unit: code units up to 0xFF are their own code (Latin-1),
// the characters the encoding places at 0x80..0x9F (€ ‚ ƒ „ … † ‡ ˆ ‰ Š ‹ Œ Ž ‘ ’ “ ” • – — ˜ ™ š › œ ž Ÿ)
// take those codes, and everything else, surrogates included, is '?'.
[[nodiscard]] std::uint8_t WinAnsiCode(char16_t c) noexcept;

} // namespace kel::pdf
