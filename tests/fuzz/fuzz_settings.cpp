// The settings file as the program reads and rewrites it: any text gives seven values, and after
// the program writes its values into the text, reading it again gives those values.
#include "settings/ini_document.h"
#include "settings/settings_store.h"
#include "settings/settings_table.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kel;
    IniDocument ini(std::string_view(reinterpret_cast<const char*>(data), size));
    CaptureSettings settings;
    for (const SettingDecl& decl : SettingsTable) {
        const auto value = ini.value(IniSection, decl.key);
        setSettingValue(settings, decl, value ? parseIniInteger(*value) : decl.defaultValue);
    }
    for (const SettingDecl& decl : SettingsTable)
        ini.set(IniSection, decl.key, std::to_string(settingValue(settings, decl)));
    const IniDocument again(ini.text());
    for (const SettingDecl& decl : SettingsTable) {
        const auto value = again.value(IniSection, decl.key);
        if (!value || parseIniInteger(*value) != settingValue(settings, decl))
            std::abort();
    }
    return 0;
}
