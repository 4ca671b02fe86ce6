#pragma once
// Date-times recorded in PDF files, and the one clock they are read from (injectable for tests).

#include <functional>
#include <string>
#include <string_view>

namespace kel::pdf {

// A calendar date and time to the second, local time. The default value is the zero date-time,
// 1899-12-30 00:00:00 (the "0" of the report layer).
struct TPdfDateTime {
    int Year = 1899;
    int Month = 12;
    int Day = 30;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;

    [[nodiscard]] bool IsZero() const { return *this == TPdfDateTime{}; }
    friend bool operator==(const TPdfDateTime&, const TPdfDateTime&) = default;
};

// Gives the current local date-time.
using TPdfClock = std::function<TPdfDateTime()>;

// The machine's local time.
TPdfClock SystemClock();
// A clock that always gives the same moment (for reproducible files).
TPdfClock FixedClock(TPdfDateTime moment);

// "D:YYYYMMDDHHMMSS" of the clock's current moment (16 characters, no time zone).
std::u16string PdfDateText(const TPdfClock& clock);
// The date-time of a 16-character PDF date text (the first two characters are not examined).
// Another length, a non-decimal field or an invalid date or time fails with EPdfConvertError.
TPdfDateTime ParsePdfDate(std::u16string_view text);

} // namespace kel::pdf
