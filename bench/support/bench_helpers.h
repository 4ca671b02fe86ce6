#pragma once
// Small pieces the capture benchmarks share: times in milliseconds, medians, an empty folder,
// and the settings that save every capture as a JPEG file and nothing else.

#include "settings/capture_settings.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

namespace kel::bench {

inline double msBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

inline double msSince(std::chrono::steady_clock::time_point start)
{
    return msBetween(start, std::chrono::steady_clock::now());
}

// The middle value (the mean of the two middle ones for an even count); 0 for none.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::ranges::sort(values);
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Empties the folder so that every capture gets the plain stamp name.
inline void clearFolder(const std::filesystem::path& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove(entry.path());
}

// Saves to a JPEG file, with no clipboard copy (sclip set) and no printing.
inline CaptureSettings jpegFileSettings()
{
    CaptureSettings settings;
    settings.sclip = true;
    settings.printfile = CaptureOutput::SaveToFile;
    settings.filekind = FileKind::Jpeg;
    return settings;
}

} // namespace kel::bench
