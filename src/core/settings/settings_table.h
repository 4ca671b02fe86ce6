#pragma once
// The one declaration of the seven settings: INI key, field and type, and the value a missing or
// malformed entry reads as. The INI reader and writer and the settings window all go through
// this table; every field is stored as an integer.

#include "capture/capture_kind.h"
#include "settings/capture_settings.h"

#include <array>
#include <string_view>
#include <variant>

namespace kel {

struct SettingDecl {
    std::string_view key;
    std::variant<int CaptureSettings::*, bool CaptureSettings::*, CaptureOutput CaptureSettings::*,
                 FileKind CaptureSettings::*>
        field;
    int defaultValue;
};

inline constexpr std::array<SettingDecl, 7> SettingsTable{{
    {captureKindInfo(CaptureKind::Desktop).settingsKey, captureKindInfo(CaptureKind::Desktop).setting, 0},
    {captureKindInfo(CaptureKind::Window).settingsKey, captureKindInfo(CaptureKind::Window).setting, 0},
    {"sreverse", &CaptureSettings::sreverse, 0},
    {"sclip", &CaptureSettings::sclip, 0},
    {"shalf", &CaptureSettings::shalf, 0},
    {"printfile", &CaptureSettings::printfile, 0},
    {"filekind", &CaptureSettings::filekind, 0},
}};

// The field's value as stored (a Boolean gives 1 or 0).
int settingValue(const CaptureSettings& settings, const SettingDecl& decl);
// Stores an integer into the field (a Boolean becomes true for any value but 0).
void setSettingValue(CaptureSettings& settings, const SettingDecl& decl, int value);

} // namespace kel
