#pragma once
// Number tokens, each formatted in one place, independent of the locale.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kel::pdf {

// Decimal integer, '-' when negative.
std::u16string FormatPdfInteger(std::int64_t value);
// The general format of TPdfReal: 15 significant digits, trailing zeros and point dropped, '.' as
// separator (1.5 -> "1.5", 2.0 -> "2", -0.25 -> "-0.25"). Values that would need an exponent are
// written in plain decimal instead, with ".0" from 2^31 on so that readers keep them reals, and
// magnitudes beyond a 32-bit float's range are clamped to it; NaN and infinities, which PDF cannot
// hold, are written as 0.
std::u16string FormatPdfGeneralReal(double value);
// floor(value * 100 + 0.5) / 100 in the general format: at most two decimals, halves upward.
std::u16string FormatPdfReal(double value);
// The same bytes, written at out, which has room for kPdfRealBytes; returns the end.
inline constexpr std::size_t kPdfRealBytes = 48;
char* WritePdfReal(char* out, double value);
// ZeroPadded(value, width): decimal text left-filled with zeros; a negative value gives "0" padded.
std::u16string ZeroPadded(std::int64_t value, int width);
// The same digits appended to bytes or text.
void AppendZeroPadded(std::string& bytes, std::int64_t value, int width);
void AppendZeroPadded(std::u16string& text, std::int64_t value, int width);

} // namespace kel::pdf
