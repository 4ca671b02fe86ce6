#pragma once
// Reading a small file whole.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace kel {

// The bytes of the regular file at `path` (links followed), or nullopt when nothing is there.
// Throws std::system_error (with the system's message) when the name exists but is no regular file
// (a folder, a pipe, a device), holds more than `maxBytes`, or cannot be read. Never blocks on
// what it refuses, and reads at most `maxBytes` + 1 bytes.
std::optional<std::string> readFileIfExists(const std::filesystem::path& path, std::size_t maxBytes);

} // namespace kel
