// The X11 layer's pure parts, and its stand-ins where Qt runs without an X server.

#include "bitmap/capture_bitmap.h"
#include "hotkeys/hotkey_binding.h"
#include "x11/keyboard_map.h"
#include "x11/screen_format.h"
#include "x11/x11_desktop.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// keysymForVirtualKey maps only the virtual keys in the hot-key table. Any other key, including 0,
// gives nothing, so nothing is grabbed for it.
TEST(KeyboardMap, VirtualKeysOfTheHotKeyTable)
{
    struct Case {
        unsigned virtualKey;
        std::optional<xcb_keysym_t> keysym;
    };
    const Case cases[] = {
        {0x2C, 0xff61},                       // Print
        {0x30, 0x30},                         // main keyboard 0, not KP_0 (0xffb0)
        {0x31, 0x31},         {0x09, 0xff09}, // Tab
        {0x08, 0xff08},                       // BackSpace
        {0x00, std::nullopt},                 // an unset binding grabs nothing
        {0x60, std::nullopt},                 // VK_NUMPAD0 is not in the table
        {0x41, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kel::x11::keysymForVirtualKey(c.virtualKey), c.keysym) << std::hex << c.virtualKey;
}

// Alt maps to Mod1 and Control and Shift to their own masks. Flags that are not known, such as 8,
// add nothing.
TEST(KeyboardMap, ModifierFlagsBecomeXModifiers)
{
    EXPECT_EQ(kel::x11::modifierMaskFor(0), 0);
    EXPECT_EQ(kel::x11::modifierMaskFor(kel::ModAlt), XCB_MOD_MASK_1);
    EXPECT_EQ(kel::x11::modifierMaskFor(kel::ModControl), XCB_MOD_MASK_CONTROL);
    EXPECT_EQ(kel::x11::modifierMaskFor(kel::ModAlt | kel::ModControl), XCB_MOD_MASK_1 | XCB_MOD_MASK_CONTROL);
    EXPECT_EQ(kel::x11::modifierMaskFor(kel::ModShift), XCB_MOD_MASK_SHIFT);
    EXPECT_EQ(kel::x11::modifierMaskFor(8), 0) << "no other flag maps to a modifier";
}

TEST(ScreenFormat, OnlyLittleEndianBgrxTakesTheRowCopy)
{
    // rowBytes(1920) = 1920 pixels × 4 bytes = 7680. Only this layout, with blue in the low byte
    // and least significant byte first, passes isBgrx.
    kel::x11::ScreenFormat bgrx{24, 32, 32, 0xFF0000, 0x00FF00, 0x0000FF, true};
    EXPECT_TRUE(bgrx.isBgrx());
    EXPECT_EQ(bgrx.rowBytes(1920), 7680u);

    // Changing only the byte order, or only swapping red and blue, is enough to fail isBgrx.
    auto bigEndian = bgrx;
    bigEndian.leastSignificantFirst = false;
    EXPECT_FALSE(bigEndian.isBgrx());
    auto rgbx = bgrx;
    std::swap(rgbx.redMask, rgbx.blueMask);
    EXPECT_FALSE(rgbx.isBgrx());

    const kel::x11::ScreenFormat rgb565{16, 16, 32, 0xF800, 0x07E0, 0x001F, true};
    EXPECT_FALSE(rgb565.isBgrx());
    // 3 pixels of 16 bits take 6 bytes, which rounds up to the next 32-bit unit, 8 bytes.
    EXPECT_EQ(rgb565.rowBytes(3), 8u) << "rows padded to the scanline unit";
}

TEST(X11Desktop, WithoutAnXServerEverythingIsAQuietStandIn)
{
    // The offscreen platform lets QGuiApplication start with no display, so X11Desktop finds no
    // connection.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "kel_x11_unit_tests";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);

    int calls = 0;
    // The callback counts calls; the check at the end requires that it was never called.
    kel::x11::X11Desktop desktop([&](int) { ++calls; });
    EXPECT_FALSE(desktop.connected());
    desktop.keyGrabber().registerHotKey(kel::DesktopHotKeyId, {0, 0x2C});
    EXPECT_FALSE(desktop.hotKeyInForce(kel::DesktopHotKeyId));
    desktop.keyGrabber().unregisterHotKey(kel::DesktopHotKeyId);

    kel::ScreenSource& screen = desktop.screenSource();
    EXPECT_FALSE(screen.available());
    EXPECT_TRUE(screen.desktopRect().empty());
    EXPECT_TRUE(screen.activeWindowRect().empty());
    kel::CaptureBitmap bitmap(4, 2);
    // Without a screen, each copied byte is 0xFF, which is white, even in inverted mode.
    screen.copyTo(bitmap, 0, 0, kel::PixelCopy::Inverted);
    EXPECT_TRUE(std::ranges::all_of(bitmap.row(1), [](std::uint8_t v) { return v == 0xFF; }));
    EXPECT_EQ(calls, 0);
}

} // namespace
