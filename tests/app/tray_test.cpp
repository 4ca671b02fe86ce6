// The tray icon's menu: its items in order, which presses open it, and its hint.

#include "tray/menu_actions.h"
#include "tray/tray_icon.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kel::app {
namespace {

TEST(TrayIconTest, MenuHoldsTheFourCommandsInOrder)
{
    MenuActions actions;
    TrayIcon tray(QIcon(), actions);
    const QList<QAction*> items = tray.PopupMenu1()->actions();
    ASSERT_EQ(items.size(), 4);
    // The captions are compared character for character, so their half-width katakana must match
    // exactly.
    const QStringList captions{"設定(&S)", "保存先ﾌｫﾙﾀﾞを開く(&O)", "画像ﾋﾞｭｱｰで保存先を見る(&P)", "終了(&X)"};
    const QStringList names{"MN_Set", "MN_Open", "MN_Preview", "MN_Exit"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(items[i]->text(), captions[i]);
        EXPECT_EQ(items[i]->objectName(), names[i]);
    }
    EXPECT_EQ(actions.MN_Open->statusTip(), QStringLiteral("ファイル保存先フォルダを開く"));
    EXPECT_EQ(tray.icon()->toolTip(), QStringLiteral("Kel Pictavo"));
}

struct PressCase {
    QSystemTrayIcon::ActivationReason reason;
    bool opens;
};

TEST(TrayIconTest, LeftOrRightPressOpensTheMenuNothingElseDoes)
{
    MenuActions actions;
    TrayIcon tray(QIcon(), actions);
    // Trigger (a left press) and Context (a right press) must open the menu, while double, middle
    // and unknown presses must leave it hidden.
    const PressCase cases[] = {
        {QSystemTrayIcon::Trigger, true},      {QSystemTrayIcon::Context, true},  {QSystemTrayIcon::DoubleClick, false},
        {QSystemTrayIcon::MiddleClick, false}, {QSystemTrayIcon::Unknown, false},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        // Hiding the menu before each press lets every case start closed, so a case expecting
        // false is not spoiled by an earlier case that opened it.
        tray.PopupMenu1()->hide();
        emit tray.icon()->activated(c.reason);
        EXPECT_EQ(tray.PopupMenu1()->isVisible(), c.opens);
    }
    // remove() must also close the menu.
    tray.remove();
    EXPECT_FALSE(tray.PopupMenu1()->isVisible());
}

TEST(TrayIconTest, HoveredItemsPassTheirHintOn)
{
    MenuActions actions;
    TrayIcon tray(QIcon(), actions);
    // The spy records each hintChanged argument in order. The two hovers must give exactly two
    // emissions: first MN_Open's status tip, then an empty hint from MN_Exit.
    QSignalSpy hints(&tray, &TrayIcon::hintChanged);
    actions.MN_Open->hover();
    actions.MN_Exit->hover();
    ASSERT_EQ(hints.size(), 2);
    EXPECT_EQ(hints.at(0).at(0).toString(), QStringLiteral("ファイル保存先フォルダを開く"));
    EXPECT_EQ(hints.at(1).at(0).toString(), QString()); // an item without a hint clears the bar
}

} // namespace
} // namespace kel::app
