/*
 * Copies the chosen row of each choice table into the bindings in force, then registers or
 * unregisters each entry of CaptureKinds under its id, reading its binding through a member
 * pointer.
 */
#include "hotkeys/hotkey_table.h"

#include "capture/capture_kind.h"

namespace kel {

namespace {

void pick(HotKeyBinding& binding, const std::array<HotKeyChoice, HotKeyChoiceCount>& choices, int index) noexcept
{
    // Index -1 or 6 fails this check, so that binding keeps its old value.
    if (index >= 0 && index < HotKeyChoiceCount)
        binding = choices[static_cast<std::size_t>(index)].binding;
}

} // namespace

void lookupHotKeys(HotKeyBindings& bindings, int n, int n2, int n3) noexcept
{
    pick(bindings.desktop, DesktopHotKeyChoices, n);
    pick(bindings.window, WindowHotKeyChoices, n2);
    pick(bindings.region, RegionHotKeyChoices, n3);
}

void setRegister(KeyGrabber& grabber, const HotKeyBindings& bindings)
{
    for (const CaptureKindInfo& info : CaptureKinds)
        grabber.registerHotKey(info.hotKeyId, bindings.*info.binding);
}

void unsetRegister(KeyGrabber& grabber)
{
    for (const CaptureKindInfo& info : CaptureKinds)
        grabber.unregisterHotKey(info.hotKeyId);
}

} // namespace kel
