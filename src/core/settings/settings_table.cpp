#include "settings/settings_table.h"

namespace kel {

int settingValue(const CaptureSettings& settings, const SettingDecl& decl) noexcept
{
    if (const auto* integer = std::get_if<int CaptureSettings::*>(&decl.field))
        return settings.**integer;
    if (const auto* boolean = std::get_if<bool CaptureSettings::*>(&decl.field))
        return settings.**boolean ? 1 : 0;
    return 0;
}

void setSettingValue(CaptureSettings& settings, const SettingDecl& decl, int value) noexcept
{
    if (const auto* integer = std::get_if<int CaptureSettings::*>(&decl.field))
        settings.**integer = value;
    else if (const auto* boolean = std::get_if<bool CaptureSettings::*>(&decl.field))
        settings.**boolean = value != 0;
}

void normaliseChoices(CaptureSettings& settings) noexcept
{
    for (const SettingDecl& decl : SettingsTable) {
        if (decl.choices > 0)
            setSettingValue(settings, decl, normaliseChoice(settingValue(settings, decl), decl.choices));
    }
}

} // namespace kel
