#pragma once
// The one declaration of the seven settings: INI key, field and type, the value a missing or
// malformed entry reads as, and for the radio-group settings the number of choices. The INI
// reader and writer and the settings window all go through this table.

#include "settings/capture_settings.h"

#include <array>
#include <string_view>
#include <variant>

namespace kel {

struct SettingDecl {
    std::string_view key;
    std::variant<int CaptureSettings::*, bool CaptureSettings::*> field; // integer or Boolean
    int defaultValue;
    int choices; // number of items of its radio group; 0 for a check box
};

inline constexpr std::array<SettingDecl, 7> SettingsTable{{
    {"sall", &CaptureSettings::sall, 0, 6},
    {"sw", &CaptureSettings::sw, 0, 6},
    {"sreverse", &CaptureSettings::sreverse, 0, 0},
    {"sclip", &CaptureSettings::sclip, 0, 0},
    {"shalf", &CaptureSettings::shalf, 0, 0},
    {"printfile", &CaptureSettings::printfile, 0, 2},
    {"filekind", &CaptureSettings::filekind, 0, 3},
}};

// The field's value as an integer (a Boolean gives 1 or 0).
int settingValue(const CaptureSettings& settings, const SettingDecl& decl) noexcept;
// Stores an integer into the field (a Boolean becomes true for any value but 0).
void setSettingValue(CaptureSettings& settings, const SettingDecl& decl, int value) noexcept;

// What a radio group of `choices` items makes of a stored value: above the last item selects
// the last, below 0 selects nothing (-1).
constexpr int normaliseChoice(int value, int choices) noexcept
{
    if (value < 0)
        return -1;
    return value >= choices ? choices - 1 : value;
}

// Applies normaliseChoice to every radio-group setting, as loading through the window does.
void normaliseChoices(CaptureSettings& settings) noexcept;

} // namespace kel
