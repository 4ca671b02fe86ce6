#include "objects/pdf_numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace kel::pdf {

namespace {

std::u16string Widen(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

} // namespace

std::u16string FormatPdfInteger(std::int64_t value)
{
    std::array<char, 24> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return Widen(std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
}

std::u16string FormatPdfGeneralReal(double value)
{
    if (!std::isfinite(value) || value == 0.0) {
        return u"0";
    }
    // Readers hold reals as 32-bit floats: larger magnitudes become the largest one they can hold
    // (FLT_MAX cut to 15 digits, so that the rounding below cannot carry it past FLT_MAX).
    constexpr double kLargestReal = 3.40282346638528e38;
    value = std::clamp(value, -kLargestReal, kLargestReal);
    // Round to 15 significant digits through the scientific form, then lay the digits out plainly:
    // to_chars is locale-independent, and the exponent never reaches the output.
    std::array<char, 40> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, 14);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const std::size_t e = text.find('e');
    const bool negative = text.front() == '-';
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        }
    }
    int exponent = 0;
    const std::string_view expText = text.substr(e + 1);
    std::from_chars(expText.data() + (expText.front() == '+' ? 1 : 0), expText.data() + expText.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    // digits d1 d2 ... with the decimal point after (exponent + 1) digits.
    const int pointAt = exponent + 1;
    std::string out = negative ? "-" : "";
    if (pointAt <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-pointAt), '0');
        out += digits;
    } else if (static_cast<std::size_t>(pointAt) >= digits.size()) {
        out += digits;
        out.append(static_cast<std::size_t>(pointAt) - digits.size(), '0');
        // Bare digits of 2^31 or more would read as an integer past PDF's limits; the point keeps
        // them a real.
        if (pointAt > 10 || (pointAt == 10 && out.substr(negative ? 1 : 0) >= "2147483648")) {
            out += ".0";
        }
    } else {
        out += digits.substr(0, static_cast<std::size_t>(pointAt));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(pointAt));
    }
    return Widen(out);
}

std::u16string FormatPdfReal(double value)
{
    std::array<char, kPdfRealBytes> bytes; // left unset: only what WritePdfReal writes is read
    return Widen(
        std::string_view(bytes.data(), static_cast<std::size_t>(WritePdfReal(bytes.data(), value) - bytes.data())));
}

char* WritePdfReal(char* out, double value)
{
    const double hundredths = std::floor(value * 100.0 + 0.5);
    // Below 10^9 the general format of hundredths / 100 is exactly its integer and two decimals,
    // trailing zeros dropped: written here without the round trip through the scientific form.
    if (std::abs(hundredths) < 1e11) {
        auto whole = static_cast<std::int64_t>(hundredths);
        if (whole < 0) {
            *out++ = '-';
            whole = -whole;
        }
        out = std::to_chars(out, out + 12, whole / 100).ptr;
        const auto cents = static_cast<int>(whole % 100);
        if (cents != 0) {
            *out++ = '.';
            *out++ = static_cast<char>('0' + cents / 10);
            if (cents % 10 != 0) {
                *out++ = static_cast<char>('0' + cents % 10);
            }
        }
        return out;
    }
    const std::u16string text = FormatPdfGeneralReal(hundredths / 100.0);
    return std::transform(text.begin(), text.end(), out, [](char16_t c) { return static_cast<char>(c); });
}

std::u16string ZeroPadded(std::int64_t value, int width)
{
    std::string bytes;
    AppendZeroPadded(bytes, value, width);
    return Widen(bytes);
}

namespace {

template <class Text>
void AppendZeroPaddedTo(Text& text, std::int64_t value, int width)
{
    std::array<char, 24> digits{};
    const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), std::max<std::int64_t>(value, 0)).ptr;
    const auto length = static_cast<int>(end - digits.data());
    if (length < width) {
        text.append(static_cast<std::size_t>(width - length), '0');
    }
    const char* begin = digits.data();
    text.insert(text.end(), begin, end);
}

} // namespace

void AppendZeroPadded(std::string& bytes, std::int64_t value, int width) { AppendZeroPaddedTo(bytes, value, width); }

void AppendZeroPadded(std::u16string& text, std::int64_t value, int width) { AppendZeroPaddedTo(text, value, width); }

} // namespace kel::pdf
