#include "settings/settings_store.h"

#include "io/atomic_file.h"
#include "io/read_file.h"
#include "settings/ini_document.h"
#include "settings/settings_table.h"

#include <optional>
#include <span>

namespace kel {

namespace {

// What a settings file may hold at most; anything larger is not one.
constexpr std::size_t MaxIniFileBytes = std::size_t{1} << 20;

CaptureSettings withValuesOf(CaptureSettings settings, const IniDocument& ini)
{
    for (const std::span<const SettingDecl> table : AllSettingsTables) {
        for (const SettingDecl& decl : table) {
            const auto value = ini.value(IniSection, decl.key);
            setSettingValue(settings, decl, value ? parseIniInteger(*value) : decl.defaultValue);
        }
    }
    return settings;
}

CaptureSettings withDefaults(CaptureSettings settings) noexcept
{
    for (const std::span<const SettingDecl> table : AllSettingsTables)
        for (const SettingDecl& decl : table)
            setSettingValue(settings, decl, decl.defaultValue);
    return settings;
}

// The settings as read from the file, or nullopt when there is no file. A file that cannot be
// read as one (no rights, a folder, a pipe, a device, too large, out of memory) gives every value
// its default, as the profile functions do for an unreadable file.
std::optional<CaptureSettings> readSettings(const std::string& iniFolder, const CaptureSettings& current) noexcept
{
    try {
        const auto text = readFileIfExists(iniFilePath(iniFolder), MaxIniFileBytes);
        if (!text)
            return std::nullopt;
        return withValuesOf(current, IniDocument(*text));
    } catch (...) {
        return withDefaults(current);
    }
}

} // namespace

std::string iniFilePath(const std::string& iniFolder) { return iniFolder + std::string(IniFileName); }

void loadini(CaptureSettings& settings, const std::string& iniFolder) noexcept
{
    if (const auto loaded = readSettings(iniFolder, settings))
        settings = *loaded;
}

int loadiniKey(const std::string& iniFolder, std::string_view key, int fallback) noexcept
{
    try {
        const auto text = readFileIfExists(iniFilePath(iniFolder), MaxIniFileBytes);
        if (!text)
            return fallback;
        const auto value = IniDocument(*text).value(IniSection, key);
        return value ? parseIniInteger(*value) : fallback;
    } catch (...) {
        return fallback;
    }
}

void writeIniFile(const CaptureSettings& settings, const std::string& iniFolder)
{
    const std::string path = iniFilePath(iniFolder);
    // A file that exists but cannot be read is not replaced: its other contents would be lost.
    IniDocument ini(readFileIfExists(path, MaxIniFileBytes).value_or(std::string()));
    for (const SettingDecl& decl : SettingsTable)
        ini.set(IniSection, decl.key, std::to_string(settingValue(settings, decl)));
    for (const SettingDecl& decl : LaterSettingsTable) {
        const int value = settingValue(settings, decl);
        if (value != decl.defaultValue || ini.value(IniSection, decl.key))
            ini.set(IniSection, decl.key, std::to_string(value));
    }
    if (!iniFolder.empty())
        ensureFolder(iniFolder);
    const std::string text = ini.text();
    writeFileAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void saveini(const CaptureSettings& settings, const std::string& iniFolder) noexcept
{
    try {
        writeIniFile(settings, iniFolder);
    } catch (...) { // NOLINT(bugprone-empty-catch): a settings file that cannot be written is not reported
    }
}

} // namespace kel
