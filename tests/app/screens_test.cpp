// With two monitors, the preview and the settings window open on the screen under the pointer
// (where the tray menu or the hot key was used), not on the primary one; the region selection
// covers each monitor with a window, made ahead of time without showing anything.

#include "support/fake_key_grabber.h"

#include "ports/printer_choice.h"
#include "ports/qt_preview_window.h"
#include "region/region_picker.h"
#include "tray/menu_actions.h"
#include "windows/screen_placement.h"
#include "windows/tf_kel_pictavo_main.h"
#include "windows/tf_pre.h"

#include "hotkeys/hotkey_table.h"
#include "settings/capture_settings.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kel::app {
namespace {

class TwoScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QList<QScreen*> screens = QGuiApplication::screens();
        ASSERT_EQ(screens.size(), 2) << "the offscreen platform did not take the two-screen configuration";
        primary = QGuiApplication::primaryScreen();
        second = screens[0] == primary ? screens[1] : screens[0];
        ASSERT_EQ(second->geometry(), QRect(1920, 0, 1280, 1024));
    }

    // The window's middle lies within a few pixels (the frame unknown before the first showing) of
    // the middle of `screen`.
    static void expectCentredOn(const QWidget& window, const QScreen& screen)
    {
        const QPoint offCentre = window.frameGeometry().center() - screen.availableGeometry().center();
        const QSize frame = window.frameGeometry().size() - window.size();
        EXPECT_LE(std::abs(offCentre.x()), frame.width() / 2 + 1) << window.frameGeometry().x();
        EXPECT_LE(std::abs(offCentre.y()), frame.height() / 2 + 1) << window.frameGeometry().y();
        EXPECT_EQ(window.screen(), &screen);
    }

    QScreen* primary = nullptr;
    QScreen* second = nullptr;
};

TEST_F(TwoScreensTest, ThePointerChoosesTheScreen)
{
    struct Case {
        QPoint pointer;
        bool onSecond;
    };
    const Case cases[] = {
        {{2500, 500}, true},   {{1920, 0}, true},    {{3199, 1023}, true}, {{100, 100}, false},
        {{1919, 1079}, false}, {{2500, 1050}, false}}; // below the shorter second screen: on no screen
    for (const Case& c : cases) {
        QCursor::setPos(c.pointer);
        ASSERT_EQ(QCursor::pos(), c.pointer);
        EXPECT_EQ(screenUnderPointer(), c.onSecond ? second : primary) << c.pointer.x() << "," << c.pointer.y();
    }
}

TEST_F(TwoScreensTest, ThePreviewOpensOnTheScreenUnderThePointer)
{
    TF_Pre window;
    QtPreviewWindow preview(window);
    QCursor::setPos(2500, 500);
    preview.showOnTop();
    expectCentredOn(window, *second);
    preview.hide();

    // The next capture, with the pointer back on the primary screen, shows it there.
    QCursor::setPos(300, 300);
    preview.showOnTop();
    expectCentredOn(window, *primary);
    preview.hide();
}

TEST_F(TwoScreensTest, TheSettingsWindowOpensOnTheScreenUnderThePointer)
{
    QTemporaryDir home;
    CaptureSettings settings;
    HotKeyBindings bindings;
    test::FakeKeyGrabber grabber;
    MenuActions actions;
    PrinterChoice printer;
    TF_KelPictavoMain window(settings, bindings, grabber, home.path().toStdString() + "/",
                             home.path().toStdString() + "/", actions, printer);

    QCursor::setPos(3000, 900); // the tray menu on the second screen
    window.show();
    expectCentredOn(window, *second);

    // Shown again while open, it stays where it is.
    const QPoint where = window.pos();
    QCursor::setPos(200, 200);
    window.show();
    EXPECT_EQ(window.pos(), where);
    window.hide();

    // Opened again from the primary screen, it comes there.
    window.show();
    expectCentredOn(window, *primary);
    window.hide();
}

// The region selection's windows: visible ones, or all of them, with their places.
std::vector<QRect> selectionWindows(bool visibleOnly)
{
    std::vector<QRect> places;
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("RegionSelection") && (window->isVisible() || !visibleOnly))
            places.push_back(window->geometry());
    std::ranges::sort(places, [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
    return places;
}

TEST_F(TwoScreensTest, ThePreparedSelectionShowsNothingUntilItIsUsed)
{
    std::vector<QRect> shownThen;
    QtRegionPicker picker([&shownThen] {
        shownThen = selectionWindows(true);
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String("RegionSelection") && window->isVisible())
                QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    picker.prepare();
    picker.waitPrepared();
    const std::vector<QRect> monitors{primary->geometry(), second->geometry()};
    EXPECT_EQ(selectionWindows(false), monitors) << "one window per monitor, made";
    EXPECT_TRUE(selectionWindows(true).empty()) << "and none of them shown";

    EXPECT_EQ(picker.pick(CaptureBitmap(3200, 1080)), std::nullopt); // Esc
    EXPECT_EQ(shownThen, monitors) << "the same windows, shown on their monitors";
    EXPECT_TRUE(selectionWindows(true).empty());
}

} // namespace
} // namespace kel::app
