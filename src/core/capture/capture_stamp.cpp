/*
 * Formats a local time as the fixed-width capture stamp with zero-padded snprintf.
 */
#include "capture/capture_stamp.h"

#include <cstdio>

namespace kel {

std::string captureStamp(const LocalDateTime& time)
{
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", time.year, time.month, time.day,
                                     time.hour, time.minute, time.second);
    // A negative snprintf result yields an empty stamp.
    return {text, static_cast<std::size_t>(length > 0 ? length : 0)};
}

} // namespace kel
