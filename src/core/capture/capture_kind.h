#pragma once
// The kinds of capture the program offers, declared once. Every vocabulary that names a kind (the
// hot-key identifier, the command-line and socket word, the portal's shortcut id, the settings
// key of its hot key, the notices' name for its key) is read from this table, so a new kind is
// one row here and one branch where its picture is made.

#include "hotkeys/hotkey_table.h"
#include "settings/capture_settings.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace kel {

enum class CaptureKind { Desktop, Window, Region };

struct CaptureKindInfo {
    CaptureKind kind;
    int hotKeyId;                 // the identifier its hot key is registered under
    std::string_view word;        // `--capture WORD`, and "capture WORD" on the command socket
    std::string_view what;        // what it takes, for the command line's help
    std::string_view shortcutId;  // the desktop portal's global-shortcut id
    std::string_view description; // the portal's description of that shortcut
    std::string_view settingsKey; // the INI key of its hot key's index in `choices`
    std::string_view keyRole;     // what a notice calls its key when the binding is no choice
    int CaptureSettings::*setting;
    HotKeyBinding HotKeyBindings::*binding;
    const std::array<HotKeyChoice, HotKeyChoiceCount>* choices;
};

inline constexpr std::array<CaptureKindInfo, 3> CaptureKinds{{
    {CaptureKind::Desktop, DesktopHotKeyId, "desktop", "the whole desktop", "capture-desktop", "Capture the desktop",
     "sall", "the desktop key", &CaptureSettings::sall, &HotKeyBindings::desktop, &DesktopHotKeyChoices},
    {CaptureKind::Window, WindowHotKeyId, "window", "the active window", "capture-window", "Capture the active window",
     "sw", "the window key", &CaptureSettings::sw, &HotKeyBindings::window, &WindowHotKeyChoices},
    {CaptureKind::Region, RegionHotKeyId, "region", "a rectangle dragged on the frozen screen", "capture-region",
     "Capture a region of the screen", "sregion", "the region key", &CaptureSettings::sregion, &HotKeyBindings::region,
     &RegionHotKeyChoices},
}};

constexpr const CaptureKindInfo& captureKindInfo(CaptureKind kind) noexcept
{
    return CaptureKinds[static_cast<std::size_t>(kind)];
}

// The kind a vocabulary's name stands for; nullopt for a name no kind has.
std::optional<CaptureKind> captureKindOfHotKeyId(int id) noexcept;
std::optional<CaptureKind> captureKindOfWord(std::string_view word) noexcept;
std::optional<CaptureKind> captureKindOfShortcutId(std::string_view shortcutId) noexcept;

// "desktop, window or region": the words a command line may name, for its messages.
std::string_view captureWordsText() noexcept;

} // namespace kel
