#pragma once
// Reading a small file whole.

#include <filesystem>
#include <optional>
#include <string>

namespace kel {

// The file's bytes, or nullopt when it does not exist. Throws std::system_error (with the
// system's message) when it exists but cannot be read.
std::optional<std::string> readFileIfExists(const std::filesystem::path& path);

} // namespace kel
