#pragma once
// The fixed lists of hot keys the user chooses from, and their registration under the
// identifiers 101 (whole desktop), 102 (active window) and 104 (a region).

#include "hotkeys/hotkey_binding.h"

#include <array>
#include <string_view>

namespace kel {

inline constexpr unsigned VkBack = 0x08;
inline constexpr unsigned VkTab = 0x09;
inline constexpr unsigned VkSnapshot = 0x2C;
inline constexpr unsigned VkDigit0 = 0x30;
inline constexpr unsigned VkDigit1 = 0x31;

struct HotKeyChoice {
    std::string_view caption; // the radio-group item, exactly
    HotKeyBinding binding;
};

inline constexpr int HotKeyChoiceCount = 6;

// Every window choice includes Alt and no desktop choice does, every region choice Shift and no
// other choice does, so no two lists collide.
inline constexpr std::array<HotKeyChoice, HotKeyChoiceCount> DesktopHotKeyChoices{{
    {"PrintScreen", {0, VkSnapshot}},
    {"Ctrl + PrintScreen", {ModControl, VkSnapshot}},
    {"Ctrl + 0 （テンキーではない）", {ModControl, VkDigit0}},
    {"Ctrl + 1 （テンキーではない）", {ModControl, VkDigit1}},
    {"Ctrl + Tab", {ModControl, VkTab}},
    {"Ctrl + BackSpace", {ModControl, VkBack}},
}};

inline constexpr std::array<HotKeyChoice, HotKeyChoiceCount> WindowHotKeyChoices{{
    {"Alt + PrintScreen", {ModAlt, VkSnapshot}},
    {"Alt + Ctrl + PrintScreen", {ModAlt | ModControl, VkSnapshot}},
    {"Alt + Ctrl + 0 （テンキーではない）", {ModAlt | ModControl, VkDigit0}},
    {"Alt + Ctrl + 1 （テンキーではない）", {ModAlt | ModControl, VkDigit1}},
    {"Alt + Ctrl + Tab", {ModAlt | ModControl, VkTab}},
    {"Alt + Ctrl + BackSpace", {ModAlt | ModControl, VkBack}},
}};

inline constexpr std::array<HotKeyChoice, HotKeyChoiceCount> RegionHotKeyChoices{{
    {"Shift + PrintScreen", {ModShift, VkSnapshot}},
    {"Shift + Ctrl + PrintScreen", {ModShift | ModControl, VkSnapshot}},
    {"Shift + Ctrl + 0 （テンキーではない）", {ModShift | ModControl, VkDigit0}},
    {"Shift + Ctrl + 1 （テンキーではない）", {ModShift | ModControl, VkDigit1}},
    {"Shift + Ctrl + Tab", {ModShift | ModControl, VkTab}},
    {"Shift + Ctrl + BackSpace", {ModShift | ModControl, VkBack}},
}};

// The bindings in force, one for each capture kind; all empty (no modifiers, key 0) at program start.
struct HotKeyBindings {
    HotKeyBinding desktop;
    HotKeyBinding window;
    HotKeyBinding region{}; // empty unless given, as lists written for the first two leave it
    friend bool operator==(const HotKeyBindings&, const HotKeyBindings&) = default;
};

// Sets the desktop binding from row `n`, the window binding from row `n2` and the region binding
// from row `n3` of the tables. An index outside 0..5 (-1: nothing selected) matches no row and
// leaves that binding as it was.
void lookupHotKeys(HotKeyBindings& bindings, int n, int n2, int n3 = -1) noexcept;

// Registers each capture kind's binding under its id: 101, 102, then 104.
void setRegister(KeyGrabber& grabber, const HotKeyBindings& bindings);
// Unregisters 101, 102, then 104.
void unsetRegister(KeyGrabber& grabber);

} // namespace kel
