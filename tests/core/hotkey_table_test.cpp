/*
 * Checks the hot key table: each row's captions and the bindings lookupHotKeys writes for a
 * desktop and a window index. It also checks, as recorded strings, the register and unregister
 * calls that setRegister and unsetRegister make on a KeyGrabber.
 */
#include "hotkeys/hotkey_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kel {
namespace {

TEST(HotKeyTable, Rows)
{
    const struct {
        const char* desktopCaption;
        HotKeyBinding desktop;
        const char* windowCaption;
        HotKeyBinding window;
    } rows[] = {
        {"PrintScreen", {0, 0x2C}, "Alt + PrintScreen", {1, 0x2C}},
        {"Ctrl + PrintScreen", {2, 0x2C}, "Alt + Ctrl + PrintScreen", {3, 0x2C}},
        {"Ctrl + 0 （テンキーではない）", {2, 0x30}, "Alt + Ctrl + 0 （テンキーではない）", {3, 0x30}},
        {"Ctrl + 1 （テンキーではない）", {2, 0x31}, "Alt + Ctrl + 1 （テンキーではない）", {3, 0x31}},
        {"Ctrl + Tab", {2, 0x09}, "Alt + Ctrl + Tab", {3, 0x09}},
        {"Ctrl + BackSpace", {2, 0x08}, "Alt + Ctrl + BackSpace", {3, 0x08}},
    };
    // Each index fills both bindings from its row; every row is checked to give the window binding
    // ModAlt and the desktop binding none.
    for (int i = 0; i < HotKeyChoiceCount; ++i) {
        const auto& row = rows[i];
        EXPECT_EQ(DesktopHotKeyChoices[static_cast<std::size_t>(i)].caption, row.desktopCaption);
        EXPECT_EQ(WindowHotKeyChoices[static_cast<std::size_t>(i)].caption, row.windowCaption);
        HotKeyBindings bindings;
        lookupHotKeys(bindings, i, i);
        EXPECT_EQ(bindings.desktop, row.desktop) << "row " << i;
        EXPECT_EQ(bindings.window, row.window) << "row " << i;
        EXPECT_EQ(bindings.window.modifiers & ModAlt, ModAlt);
        EXPECT_EQ(bindings.desktop.modifiers & ModAlt, 0u);
    }
}

TEST(HotKeyTable, IndexOutsideTheTableLeavesTheBinding)
{
    HotKeyBindings bindings;
    // An index outside the table leaves its binding as it was, so -1 on fresh bindings keeps the
    // zero default.
    lookupHotKeys(bindings, -1, -1);
    EXPECT_EQ(bindings, HotKeyBindings{}) << "at start: no modifiers, key 0";

    lookupHotKeys(bindings, 4, 4);
    // Both indexes lie outside the table, so both bindings keep row 4's values.
    lookupHotKeys(bindings, -1, 6);
    EXPECT_EQ(bindings.desktop, (HotKeyBinding{ModControl, 0x09}));
    EXPECT_EQ(bindings.window, (HotKeyBinding{ModAlt | ModControl, 0x09}));

    // Only the desktop side changes, to row 1; -1 keeps the window binding.
    lookupHotKeys(bindings, 1, -1);
    EXPECT_EQ(bindings.desktop, (HotKeyBinding{ModControl, 0x2C}));
    EXPECT_EQ(bindings.window, (HotKeyBinding{ModAlt | ModControl, 0x09}));
}

class RecordingGrabber : public KeyGrabber {
public:
    void registerHotKey(int id, HotKeyBinding binding) override
    {
        // Records id, modifier bits and key in decimal, so key 0x2C appears as 44.
        calls.push_back("register " + std::to_string(id) + " " + std::to_string(binding.modifiers) + " " +
                        std::to_string(binding.key));
    }
    void unregisterHotKey(int id) override { calls.push_back("unregister " + std::to_string(id)); }
    std::vector<std::string> calls;
};

TEST(HotKeyRegistration, DefaultsAndReRegistration)
{
    RecordingGrabber grabber;
    HotKeyBindings bindings;
    lookupHotKeys(bindings, 0, 0);
    setRegister(grabber, bindings);
    // The settings window's OK: new lookup, then unregister both, then register both.
    lookupHotKeys(bindings, 4, 4);
    unsetRegister(grabber);
    setRegister(grabber, bindings);
    // Id 101 carries the desktop binding and 102 the window binding, while 104 is registered with
    // modifiers 0 and key 0. unsetRegister removes all three before they are registered again with
    // row 4's values: modifiers 2 and 3, key 9.
    EXPECT_EQ(grabber.calls, (std::vector<std::string>{"register 101 0 44", "register 102 1 44", "register 104 0 0",
                                                       "unregister 101", "unregister 102", "unregister 104",
                                                       "register 101 2 9", "register 102 3 9", "register 104 0 0"}));
}

TEST(HotKeyRegistration, NoSelectionAtStartRegistersTheEmptyBinding)
{
    RecordingGrabber grabber;
    HotKeyBindings bindings;
    lookupHotKeys(bindings, -1, 0);
    setRegister(grabber, bindings);
    // -1 leaves the desktop binding at zero, and it is still registered, as modifiers 0 and key 0.
    EXPECT_EQ(grabber.calls, (std::vector<std::string>{"register 101 0 0", "register 102 1 44", "register 104 0 0"}));
}

} // namespace
} // namespace kel
