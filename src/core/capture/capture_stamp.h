#pragma once
// The local-time text that names a capture's file and print job: "yyyymmdd-hhnnss".

#include "capture/ports.h"

#include <string>

namespace kel {

inline constexpr std::size_t CaptureStampLength = 15;

std::string captureStamp(const LocalDateTime& time);

} // namespace kel
