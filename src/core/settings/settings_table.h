#pragma once
// The one declaration of the seven settings: INI key, field and type, and the value a missing or
// malformed entry reads as. The INI reader and writer and the settings window all go through
// this table; every field is stored as an integer.

#include "capture/capture_kind.h"
#include "settings/capture_settings.h"

#include <array>
#include <span>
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
// Settings kept beside the seven: read like them, but written only once they differ from their
// default or the file already holds them, so that a file the program creates keeps exactly the
// seven keys.
inline constexpr std::array<SettingDecl, 1> LaterSettingsTable{{
    {captureKindInfo(CaptureKind::Region).settingsKey, captureKindInfo(CaptureKind::Region).setting, 0},
}};

// Both tables, the seven first: for the readers that treat every setting alike.
inline constexpr std::array<std::span<const SettingDecl>, 2> AllSettingsTables{SettingsTable, LaterSettingsTable};

// Stores an integer into the field (a Boolean becomes true for any value but 0).
void setSettingValue(CaptureSettings& settings, const SettingDecl& decl, int value);

} // namespace kel
