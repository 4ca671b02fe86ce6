/*
 * Reads the wall clock into local calendar fields and sleeps the calling thread.
 */
#include "capture/system_clock.h"

#include <ctime>
#include <thread>

namespace kel {

LocalDateTime SystemClock::now()
{
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

void SystemClock::sleep(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

} // namespace kel
