/*
 * Supplies the clocks behind PDF date texts, formats a clock's moment as "D:" plus zero-padded
 * digits, and parses such a text back with calendar checks. SystemClock caches the local-time
 * conversion per thread and second. ParsePdfDate reads fixed positions with Field and rejects bad
 * digits, day counts (leap years included) and times through ThrowBadDate.
 */
#include "objects/pdf_date.h"

#include "objects/pdf_errors.h"
#include "objects/pdf_numbers.h"
#include "objects/pdf_text.h"

#include <ctime>
#include <string>
#include <utility>

namespace kel::pdf {

namespace {

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month must already be 1 to 12 for the table index; ParsePdfDate checks the month range
    // before it gets here.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

[[noreturn]] void ThrowBadDate(std::u16string_view text)
{
    throw EPdfConvertError("'" + Utf16ToUtf8(text) + "' is not a valid date and time");
}

// Every character must be a decimal digit, so signs and spaces fail; from 6 with count 2,
// "D:20240315..." gives 3.
int Field(std::u16string_view text, std::size_t from, std::size_t count)
{
    int value = 0;
    for (char16_t c : text.substr(from, count)) {
        if (c < u'0' || c > u'9') {
            ThrowBadDate(text);
        }
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

TPdfClock SystemClock()
{
    return [] {
        // A document asks several times within the same second; the time zone's conversion is
        // done once per second and thread.
        thread_local std::time_t converted = -1;
        thread_local TPdfDateTime moment{};
        const std::time_t now = std::time(nullptr);
        // localtime_r runs only when the second has changed; within one second every call returns
        // the cached moment.
        if (now != converted) {
            std::tm local{};
            localtime_r(&now, &local);
            // tm counts years from 1900 and months from 0, hence the offsets: tm_year 124 and
            // tm_mon 2 give March 2024.
            moment = TPdfDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                  local.tm_hour,        local.tm_min,     local.tm_sec};
            converted = now;
        }
        return moment;
    };
}

TPdfClock FixedClock(TPdfDateTime moment)
{
    return [moment] { return moment; };
}

std::u16string PdfDateText(const TPdfClock& clock)
{
    const TPdfDateTime now = clock();
    std::u16string text = u"D:";
    text.reserve(16);
    for (const auto& [value, width] : {std::pair{now.Year, 4}, std::pair{now.Month, 2}, std::pair{now.Day, 2},
                                       std::pair{now.Hour, 2}, std::pair{now.Minute, 2}, std::pair{now.Second, 2}}) {
        // Each field is zero-padded to its width, so month 3 becomes "03", and a four-digit year
        // gives 2 + 4 + 5 × 2 = 16 characters.
        AppendZeroPadded(text, value, width);
    }
    return text;
}

TPdfDateTime ParsePdfDate(std::u16string_view text)
{
    if (text.size() != 16) {
        ThrowBadDate(text);
    }
    TPdfDateTime result{Field(text, 2, 4),  Field(text, 6, 2),  Field(text, 8, 2),
                        Field(text, 10, 2), Field(text, 12, 2), Field(text, 14, 2)};
    const bool dateOk = result.Year >= 1 && result.Month >= 1 && result.Month <= 12 && result.Day >= 1 &&
                        result.Day <= DaysInMonth(result.Year, result.Month);
    // Field reads only digits, so no field can be negative and the time needs only upper bounds.
    const bool timeOk = result.Hour <= 23 && result.Minute <= 59 && result.Second <= 59;
    if (!dateOk || !timeOk) {
        ThrowBadDate(text);
    }
    return result;
}

} // namespace kel::pdf
