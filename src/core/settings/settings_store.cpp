#include "settings/settings_store.h"

#include "io/atomic_file.h"
#include "io/read_file.h"
#include "settings/ini_document.h"
#include "settings/settings_table.h"

#include <optional>
#include <span>
#include <system_error>

namespace kel {

namespace {

// An existing file that cannot be read gives every value its default, as the profile
// functions do.
std::optional<std::string> readTextForLoading(const std::string& path)
{
    try {
        return readFileIfExists(path);
    } catch (const std::system_error&) {
        return std::string();
    }
}

} // namespace

std::string iniFilePath(const std::string& iniFolder)
{
    return iniFolder + std::string(IniFileName);
}

void loadini(CaptureSettings& settings, const std::string& iniFolder)
{
    const auto text = readTextForLoading(iniFilePath(iniFolder));
    if (!text)
        return;
    const IniDocument ini(*text);
    for (const SettingDecl& decl : SettingsTable) {
        const auto value = ini.value(IniSection, decl.key);
        setSettingValue(settings, decl, value ? parseIniInteger(*value) : decl.defaultValue);
    }
}

void writeIniFile(const CaptureSettings& settings, const std::string& iniFolder)
{
    const std::string path = iniFilePath(iniFolder);
    // A file that exists but cannot be read is not replaced: its other contents would be lost.
    IniDocument ini(readFileIfExists(path).value_or(std::string()));
    for (const SettingDecl& decl : SettingsTable)
        ini.set(IniSection, decl.key, std::to_string(settingValue(settings, decl)));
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
