#pragma once
// The settings' INI file, IniFolder + "kelsp.ini", section "kelsp", the seven keys in table order.

#include "settings/capture_settings.h"

#include <string>
#include <string_view>

namespace kel {

inline constexpr std::string_view IniFileName = "kelsp.ini";
inline constexpr std::string_view IniSection = "kelsp";

// `iniFolder` ends with '/', as the program keeps it.
std::string iniFilePath(const std::string& iniFolder);

// When the file exists, reads the seven keys (a missing or malformed value reads as 0 / false);
// when it does not, leaves every field unchanged. A name that is no regular file (a pipe, a
// device), a file over 1 MiB or one that cannot be read gives every field its default; nothing
// blocks and nothing is thrown.
void loadini(CaptureSettings& settings, const std::string& iniFolder) noexcept;

// Writes the seven fields: Booleans as 1/0, integers in decimal, in table order; then the later
// ones (sregion) where they differ from their default or the file has them already. Keeps the
// sections, keys and comments of an existing file that are not ours; creates the folder when
// missing; replaces the file atomically. A name that is there but is no regular file of at most
// 1 MiB that can be read is left as it is. Throws std::system_error.
void writeIniFile(const CaptureSettings& settings, const std::string& iniFolder);

// A key of the section beside the seven settings: the settings window does not show it, the
// writer leaves it as the user wrote it, and a fresh file does not hold it.
// savenotice=0 turns off the desktop notification after each saved file.
inline constexpr std::string_view SaveNoticeKey = "savenotice";

// The integer value of such a key, or `fallback` when the file or the key is missing or the file
// cannot be read; a value that is not an integer reads as 0, as for the seven.
int loadiniKey(const std::string& iniFolder, std::string_view key, int fallback) noexcept;

// writeIniFile with every failure ignored: a settings file that cannot be written is not reported.
void saveini(const CaptureSettings& settings, const std::string& iniFolder) noexcept;

} // namespace kel
