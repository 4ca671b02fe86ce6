#pragma once

#include <QFile>
#include <QRegularExpression>

#include <fstream>

// This process's memory as the kernel counts it (Linux /proc).
namespace kel::viewer::test {

// The address and thread sanitizers' allocators hold freed memory: resident sizes say nothing
// about the program's own use of memory then.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool ResidentSizeIsMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool ResidentSizeIsMeaningful = false;
#else
inline constexpr bool ResidentSizeIsMeaningful = true;
#endif
#else
inline constexpr bool ResidentSizeIsMeaningful = true;
#endif

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline qint64 statusBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB$").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() * 1024 : -1;
}

inline qint64 residentBytes() { return statusBytes("VmRSS"); }
inline qint64 peakResidentBytes() { return statusBytes("VmHWM"); }

// Starts the peak anew from the present resident size; false where the kernel does not allow it.
inline bool resetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

} // namespace kel::viewer::test
