#include "hotkeys/hotkey_table.h"

namespace kel {

namespace {

void pick(HotKeyBinding& binding, const std::array<HotKeyChoice, HotKeyChoiceCount>& choices, int index) noexcept
{
    if (index >= 0 && index < HotKeyChoiceCount)
        binding = choices[static_cast<std::size_t>(index)].binding;
}

} // namespace

void lookupHotKeys(HotKeyBindings& bindings, int n, int n2) noexcept
{
    pick(bindings.desktop, DesktopHotKeyChoices, n);
    pick(bindings.window, WindowHotKeyChoices, n2);
}

void setRegister(KeyGrabber& grabber, const HotKeyBindings& bindings)
{
    grabber.registerHotKey(DesktopHotKeyId, bindings.desktop);
    grabber.registerHotKey(WindowHotKeyId, bindings.window);
}

void unsetRegister(KeyGrabber& grabber)
{
    grabber.unregisterHotKey(DesktopHotKeyId);
    grabber.unregisterHotKey(WindowHotKeyId);
}

} // namespace kel
