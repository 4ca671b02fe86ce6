#include "settings/settings_table.h"

namespace kel {

int settingValue(const CaptureSettings& settings, const SettingDecl& decl) noexcept
{
    if (const auto* integer = std::get_if<int CaptureSettings::*>(&decl.field))
        return settings.**integer;
    return settings.*std::get<bool CaptureSettings::*>(decl.field) ? 1 : 0;
}

void setSettingValue(CaptureSettings& settings, const SettingDecl& decl, int value) noexcept
{
    if (const auto* integer = std::get_if<int CaptureSettings::*>(&decl.field))
        settings.**integer = value;
    else
        settings.*std::get<bool CaptureSettings::*>(decl.field) = value != 0;
}

void normaliseChoices(CaptureSettings& settings) noexcept
{
    for (const SettingDecl& decl : SettingsTable) {
        if (decl.choices > 0)
            setSettingValue(settings, decl, normaliseChoice(settingValue(settings, decl), decl.choices));
    }
}

} // namespace kel
