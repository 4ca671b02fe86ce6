// The settings window: its controls, how settings pass through them, and OK / Cancel / close.

#include "support/fake_key_grabber.h"

#include "ports/printer_choice.h"
#include "tray/menu_actions.h"
#include "windows/radio_group.h"
#include "windows/tf_kel_pictavo_main.h"

#include "hotkeys/hotkey_table.h"
#include "settings/capture_settings.h"
#include "settings/settings_table.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace kel::app {
namespace {

// Builds the settings window over a fresh temporary home. window is declared last, so it is made
// after, and destroyed before, the settings, bindings, grabber, actions and printer it is given.
class SettingsWindowTest : public ::testing::Test {
protected:
    SettingsWindowTest()
    {
        window = std::make_unique<TF_KelPictavoMain>(settings, bindings, grabber, iniFolder(), saveFolder(), actions,
                                                     printer);
    }

    // Both folders end in a slash, and iniFile() appends the file name directly to the folder.
    std::string iniFolder() const { return home.path().toStdString() + "/config/"; }
    std::string saveFolder() const { return home.path().toStdString() + "/Documents/Kel Pictavo Files/"; }
    QString iniFile() const { return QString::fromStdString(iniFolder()) + "kelsp.ini"; }

    void writeIni(const QByteArray& text)
    {
        // The temporary directory starts empty, so the config folder must exist before the file
        // can be opened for writing.
        QDir().mkpath(QString::fromStdString(iniFolder()));
        QFile file(iniFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QByteArray readIni()
    {
        QFile file(iniFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The value of one key of the written file ("" when it is missing).
    QByteArray iniValue(const QByteArray& key)
    {
        // Returns the trimmed text after "key=" on the first line that starts with it. For
        // example, "sall=5" gives "5" for key "sall".
        for (const QByteArray& line : readIni().split('\n'))
            if (line.startsWith(key + '='))
                return line.mid(key.size() + 1).trimmed();
        return {};
    }

    QTemporaryDir home;
    CaptureSettings settings;
    HotKeyBindings bindings;
    test::FakeKeyGrabber grabber;
    MenuActions actions;
    PrinterChoice printer;
    std::unique_ptr<TF_KelPictavoMain> window;
};

TEST_F(SettingsWindowTest, WindowIsFixedWithItsCaptionAndFont)
{
    // A minimum size equal to the maximum size fixes the window at 705 × 446.
    EXPECT_EQ(window->size(), QSize(705, 446));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kel Pictavo2.3"));
    EXPECT_EQ(window->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(window->font().pixelSize(), 12);
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

// Expected position, size and caption of one named control of the window.
struct ControlRow {
    const char* name;
    QRect place;     // an empty size: the control sizes itself to its text
    QString caption; // title, text or empty
};

TEST_F(SettingsWindowTest, EveryControlHasItsPlaceAndCaption)
{
    const ControlRow rows[] = {
        {"Bevel1", {8, 8, 457, 349}, {}},
        {"RG_all", {24, 30, 217, 115}, QStringLiteral("デスクトップ画面全体印刷キー(&A)")},
        {"RG_W", {247, 31, 210, 115}, QStringLiteral("アクティブウィンドウ印刷キー(&W)")},
        {"C_reverse", {24, 152, 225, 17}, QStringLiteral("色を反転(&R)")},
        {"C_clip", {24, 175, 225, 17}, QStringLiteral("クリップボードに入れない(&C)")},
        {"C_Half", {24, 198, 225, 17}, QStringLiteral("半分のサイズで印刷(&H)")},
        {"RG_PintFile", {23, 221, 218, 76}, QStringLiteral("印刷かファイル保存か(&K)")},
        {"RG_FileKind", {247, 221, 210, 76}, QStringLiteral("ファイルの種類(&K)")},
        {"Label1", {24, 311, 0, 0}, QStringLiteral("ファイルの保存先：")},
        {"B_OpenFolder", {125, 303, 149, 26}, QStringLiteral("保存先フォルダを開く")},
        {"B_Preview", {280, 303, 177, 26}, QStringLiteral("画像ﾋﾞｭｱｰで保存先を見る")},
        {"L_SaveFilePath", {40, 331, 0, 0}, {}},
        {"B_Ok", {8, 363, 75, 48}, QStringLiteral("OK")},
        {"B_Cancel", {89, 363, 75, 48}, QStringLiteral("Cancel")},
        {"B_SetupPrinter", {384, 363, 81, 48}, QStringLiteral("プリンタ設定")},
        {"StatusBar1", {0, 427, 705, 19}, {}},
        {"Bevel2", {471, 8, 226, 349}, {}},
        {"RG_R", {479, 31, 210, 115}, QStringLiteral("選択範囲印刷キー(&E)")},
    };
    for (const ControlRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each control must be a direct child of the window, not nested inside a group or bevel.
        auto* control = window->findChild<QWidget*>(QString::fromLatin1(row.name), Qt::FindDirectChildrenOnly);
        ASSERT_NE(control, nullptr);
        // Controls listed with an empty size only have their top-left corner checked, since labels
        // size themselves to their text.
        if (row.place.isEmpty()) {
            EXPECT_EQ(control->pos(), row.place.topLeft());
        } else {
            EXPECT_EQ(control->geometry(), row.place);
        }
        QString caption;
        // The caption is a group box's title, a button's text or a label's text. Any other widget,
        // such as the bevels and the status bar, is expected to have an empty caption.
        if (auto* group = qobject_cast<QGroupBox*>(control))
            caption = group->title();
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            caption = button->text();
        else if (auto* text = qobject_cast<QLabel*>(control))
            caption = text->text();
        EXPECT_EQ(caption, row.caption);
    }
}

TEST_F(SettingsWindowTest, RadioGroupsHoldTheirItemsAndStartOnTheFirst)
{
    auto items = [](const RadioGroup* group) {
        QStringList texts;
        for (int i = 0; i < group->count(); ++i)
            texts << group->item(i)->text();
        return texts;
    };
    // The desktop and window groups must list their keys in this order, because an item's index
    // selects its binding.
    EXPECT_EQ(items(window->RG_all), (QStringList{"PrintScreen", "Ctrl + PrintScreen", "Ctrl + 0 （テンキーではない）",
                                                  "Ctrl + 1 （テンキーではない）", "Ctrl + Tab", "Ctrl + BackSpace"}));
    EXPECT_EQ(items(window->RG_W),
              (QStringList{"Alt + PrintScreen", "Alt + Ctrl + PrintScreen", "Alt + Ctrl + 0 （テンキーではない）",
                           "Alt + Ctrl + 1 （テンキーではない）", "Alt + Ctrl + Tab", "Alt + Ctrl + BackSpace"}));
    EXPECT_EQ(items(window->RG_PintFile), (QStringList{"印刷する。", "ファイルに保存する。"}));
    EXPECT_EQ(items(window->RG_FileKind), (QStringList{".jpg", ".bmp", ".pdf"}));
    // All four groups start on their first item.
    for (const RadioGroup* group : {window->RG_all, window->RG_W, window->RG_PintFile, window->RG_FileKind}) {
        EXPECT_EQ(group->itemIndex(), 0) << group->objectName().toStdString();
        // Items stay inside their group, one below the other.
        for (int i = 0; i < group->count(); ++i) {
            EXPECT_TRUE(group->rect().contains(group->item(i)->geometry())) << group->objectName().toStdString();
            if (i > 0) {
                // Each item's top is at or below the previous item's bottom, so no two items
                // overlap.
                EXPECT_GE(group->item(i)->y(), group->item(i - 1)->geometry().bottom());
            }
        }
    }
    for (const QCheckBox* box : {window->C_reverse, window->C_clip, window->C_Half})
        EXPECT_FALSE(box->isChecked());
    // Every row of the settings table has a control of its own: a check box for a yes-or-no
    // setting, a radio group with as many items as the setting has choices otherwise.
    const std::map<std::string_view, int> choices{{"sall", 6}, {"sw", 6}, {"printfile", 2}, {"filekind", 3}};
    // A control found a second time makes insert() return false, which marks one control shared by
    // two settings.
    std::set<const QWidget*> controls;
    for (const SettingDecl& decl : SettingsTable) {
        SCOPED_TRACE(decl.key);
        const QWidget* control = window->controlOf(decl);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(controls.insert(control).second) << "shared with another setting";
        // A radio group must have exactly as many items as its key has choices; choices.at()
        // throws for a key missing from the map. Any other control must belong to a bool field.
        if (const auto* group = qobject_cast<const RadioGroup*>(control))
            EXPECT_EQ(group->count(), choices.at(decl.key));
        else
            EXPECT_TRUE(std::holds_alternative<bool CaptureSettings::*>(decl.field));
    }
}

// A stored value past the last item selects the last one; below 0, none.
TEST(RadioGroup, SelectsAsTheClassicGroupDoes)
{
    // Values past the last item select the last one, for example 6 of 6 items gives 5 and 7 of 2
    // gives 1. Negative values select none (-1), and the int extremes follow the same rule.
    const struct {
        int items;
        int value;
        int selected;
    } cases[] = {{6, 0, 0},         {6, 5, 5}, {6, 6, 5}, {6, 9, 5}, {6, -1, -1},
                 {6, -3, -1},       {2, 7, 1}, {2, 1, 1}, {3, 3, 2}, {3, -2147483647 - 1, -1},
                 {3, 2147483647, 2}};
    for (const auto& c : cases) {
        RadioGroup group(QStringLiteral("group"), QStringList(c.items, QStringLiteral("item")), nullptr);
        // Selecting item 0 first ensures that a result of -1 comes from the tested value and not
        // from the group's starting state.
        group.setItemIndex(0);
        group.setItemIndex(c.value);
        EXPECT_EQ(group.itemIndex(), c.selected) << c.value << " of " << c.items;
    }
}

TEST_F(SettingsWindowTest, AcceleratorsReachTheirControls)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // True when keyboard focus lies on a widget inside the given group.
    auto focusIn = [this](const QWidget* group) {
        const QWidget* focus = QApplication::focusWidget();
        return focus != nullptr && group->isAncestorOf(focus);
    };
    QTest::keyClick(window.get(), Qt::Key_W, Qt::AltModifier);
    EXPECT_TRUE(focusIn(window->RG_W));
    QTest::keyClick(window.get(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(focusIn(window->RG_all));
    // The two groups that share K take turns.
    QTest::keyClick(window.get(), Qt::Key_K, Qt::AltModifier);
    // Which of the two K groups takes focus first is left open; the test only requires that the
    // second press moves focus to the other group.
    const bool printFileFirst = focusIn(window->RG_PintFile);
    EXPECT_TRUE(printFileFirst || focusIn(window->RG_FileKind));
    QTest::keyClick(window.get(), Qt::Key_K, Qt::AltModifier);
    EXPECT_TRUE(focusIn(printFileFirst ? window->RG_FileKind : window->RG_PintFile));
    // A check box's letter toggles it.
    QTest::keyClick(window.get(), Qt::Key_R, Qt::AltModifier);
    // The toggle is polled for up to a second because it may arrive through the event loop rather
    // than during keyClick.
    EXPECT_TRUE(QTest::qWaitFor([this] { return window->C_reverse->isChecked(); }, 1000));
}

TEST_F(SettingsWindowTest, HintsReachTheStatusBar)
{
    EXPECT_EQ(window->C_reverse->statusTip(), QStringLiteral("印刷時の色を反転します"));
    // A status-tip event sent to the check box propagates up to the window, which shows the tip on
    // StatusBar1.
    QStatusTipEvent tip(window->C_reverse->statusTip());
    QCoreApplication::sendEvent(window->C_reverse, &tip);
    EXPECT_EQ(window->StatusBar1->currentMessage(), QStringLiteral("印刷時の色を反転します"));

    // myhint shows only the part after "|", and an empty hint clears the bar.
    window->myhint(QStringLiteral("short|the long part"));
    EXPECT_EQ(window->StatusBar1->currentMessage(), QStringLiteral("the long part"));
    window->myhint(QString());
    EXPECT_EQ(window->StatusBar1->currentMessage(), QString());
}

// showNotice grows the window below ClientHeight so the wrapped notice fits whole, while the
// controls keep their places. A hint covers the notice only while the hint is shown.
TEST_F(SettingsWindowTest, AStandingNoticeShowsWholeAndHintsPassOverIt)
{
    const QString notice = QStringLiteral(
        "PrintScreen and Alt + PrintScreen are held by another program, so Kel Pictavo does not receive them. "
        "Choose another key in the settings window, or bind 'kelpictavo --capture desktop' to PrintScreen and "
        "'kelpictavo --capture window' to Alt + PrintScreen in the desktop's keyboard settings.");
    window->show();
    window->showNotice(notice);
    const QLabel* label = window->L_Notice;
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), notice);
    // heightForWidth gives the height the wrapped text needs at the label's width, so a shorter
    // label would cut off lines.
    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "every line of it fits";
    EXPECT_GT(window->height(), TF_KelPictavoMain::ClientHeight);
    // For a rectangle starting at 0, bottom() is height − 1, so the bar must end on the window's
    // last row.
    EXPECT_EQ(window->StatusBar1->geometry().bottom(), window->height() - 1);
    EXPECT_EQ(window->B_Ok->y(), 363) << "the controls stay where they are";

    window->myhint(QStringLiteral("a hint"));
    EXPECT_EQ(window->StatusBar1->currentMessage(), QStringLiteral("a hint"));
    window->myhint(QString());
    EXPECT_TRUE(label->isVisible()) << "the notice is back once the hint is gone";

    window->showNotice(QString());
    EXPECT_FALSE(label->isVisible());
    // An empty notice hides the label and shrinks the window back to its fixed client size.
    EXPECT_EQ(window->size(), QSize(TF_KelPictavoMain::ClientWidth, TF_KelPictavoMain::ClientHeight));
}

// Stored values pass through the radio groups at start: out-of-range values are normalised.
struct LoadCase {
    // The file text to load, with the settings and bindings expected after loading it.
    const char* ini;
    CaptureSettings expected;
    HotKeyBindings expectedBindings;
};

TEST_F(SettingsWindowTest, LoadingNormalisesThroughTheControls)
{
    // The bindings the window falls back to for keys the file does not set.
    const HotKeyBindings defaults{{0, VkSnapshot}, {ModAlt, VkSnapshot}, {ModShift, VkSnapshot}};
    // Traces: sall=9 clamps to item 5 of 6 and sw=1 stays 1; sall=-3 selects none, so the desktop
    // binding keeps the empty value it was reset to; printfile=7 clamps to the last item
    // (SaveToFile), filekind=-1 gives None, and sreverse=2 reads as true; sw=6 clamps to 5 and
    // filekind=3 clamps to Pdf.
    const LoadCase cases[] = {
        {"[kelsp]\nsall=9\nsw=1\n",
         {5, 1, false, false, false, CaptureOutput::Print, FileKind::Jpeg},
         {{ModControl, VkBack}, {ModAlt | ModControl, VkSnapshot}, defaults.region}},
        // No desktop item selected: the binding keeps what it had (empty at start).
        // clang-format off
        {"[kelsp]\nsall=-3\n", {-1, 0, false, false, false, CaptureOutput::Print, FileKind::Jpeg}, {{0, 0}, defaults.window, defaults.region}},
        {"[kelsp]\nprintfile=7\nfilekind=-1\nsreverse=2\n", {0, 0, true, false, false, CaptureOutput::SaveToFile, FileKind::None}, defaults},
        {"[kelsp]\nsw=6\nfilekind=3\nsclip=1\nshalf=1\n", {0, 5, false, true, true, CaptureOutput::Print, FileKind::Pdf},
         // clang-format on
         {defaults.desktop, {ModAlt | ModControl, VkBack}, defaults.region}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.ini);
        // Both are reset on every pass so a value from the previous case cannot survive into the
        // next one.
        settings = {};
        bindings = {};
        writeIni(c.ini);
        window->loadSettings();
        EXPECT_EQ(settings, c.expected);
        EXPECT_EQ(bindings, c.expectedBindings);
        EXPECT_EQ(window->RG_all->itemIndex(), c.expected.sall);
        // Comparing with the enum's integer value requires FileKind to line up with the group's
        // indexes, with None matching no selection (-1).
        EXPECT_EQ(window->RG_FileKind->itemIndex(), static_cast<int>(c.expected.filekind));
    }
}

TEST_F(SettingsWindowTest, WithoutAFileTheStartValuesStayAndNothingIsWritten)
{
    // With no file present, loading keeps the start values, shows the default save folder, writes
    // nothing and registers no key.
    window->loadSettings();
    EXPECT_EQ(settings, CaptureSettings{});
    EXPECT_EQ(bindings, (HotKeyBindings{{0, VkSnapshot}, {ModAlt, VkSnapshot}, {ModShift, VkSnapshot}}));
    EXPECT_EQ(window->L_SaveFilePath->text(), QString::fromStdString(saveFolder()));
    EXPECT_FALSE(QFile::exists(iniFile()));
    EXPECT_TRUE(grabber.calls.empty());
}

TEST_F(SettingsWindowTest, OkWritesTheNormalisedValuesAndRegistersTheNewKeys)
{
    // Loaded values are clamped first: sall 9 becomes 5 and printfile 7 becomes 1. Those clamped
    // values, not the file's, are what OK writes back.
    writeIni("[kelsp]\nsall=9\nsw=0\nprintfile=7\n");
    window->loadSettings();
    window->show();
    window->RG_W->setItemIndex(4);
    window->C_Half->setChecked(true);

    window->B_Ok->click();

    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(iniValue("sall"), "5");
    EXPECT_EQ(iniValue("sw"), "4");
    EXPECT_EQ(iniValue("shalf"), "1");
    EXPECT_EQ(iniValue("printfile"), "1");
    // OK releases all three keys before registering any of them, in the order desktop, window,
    // region.
    EXPECT_EQ(grabber.calls, (std::vector<std::string>{"unregister 101", "unregister 102", "unregister 104",
                                                       "register 101 2 8", "register 102 3 9", "register 104 4 44"}));
    EXPECT_TRUE(settings.shalf);
}

// With no desktop item, OK writes -1 and registers the desktop key with the empty binding kept
// from loading. Calls 3 and 4 are the first two registrations, after the three unregistrations.
TEST_F(SettingsWindowTest, OkWithNoDesktopItemWritesMinusOneAndKeepsTheBinding)
{
    writeIni("[kelsp]\nsall=-3\n");
    window->loadSettings();
    window->B_Ok->click();
    EXPECT_EQ(iniValue("sall"), "-1");
    EXPECT_EQ(grabber.calls.at(3), "register 101 0 0");
    EXPECT_EQ(grabber.calls.at(4), "register 102 1 44");
}

// The first OK writes all seven keys under [kelsp] in table order, unchanged ones included.
TEST_F(SettingsWindowTest, FirstOkCreatesTheFileWithTheSevenKeys)
{
    window->loadSettings();
    window->RG_PintFile->setItemIndex(1);
    window->RG_FileKind->setItemIndex(2);
    window->C_reverse->setChecked(true);
    window->B_Ok->click();
    EXPECT_EQ(readIni(), QByteArray("[kelsp]\nsall=0\nsw=0\nsreverse=1\nsclip=0\nshalf=0\nprintfile=1\nfilekind=2\n"));
}

TEST_F(SettingsWindowTest, CancelAndEscRestoreTheControlsAndTouchNothingElse)
{
    window->loadSettings();
    // Both ways of leaving run on the same window, so the Esc pass also shows the window reopens
    // cleanly after a Cancel.
    for (bool useEsc : {false, true}) {
        SCOPED_TRACE(useEsc ? "Esc" : "Cancel");
        window->show();
        window->RG_FileKind->setItemIndex(2);
        window->C_reverse->setChecked(true);
        if (useEsc) {
            // The window must be active for the Esc key click to reach it.
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
            QTest::keyClick(window.get(), Qt::Key_Escape);
        } else {
            window->B_Cancel->click();
        }
        EXPECT_FALSE(window->isVisible());
        // Leaving without OK puts the controls back to the loaded settings.
        EXPECT_EQ(window->RG_FileKind->itemIndex(), 0);
        EXPECT_FALSE(window->C_reverse->isChecked());
    }
    // The settings, the file and the key registrations stay untouched on both paths.
    EXPECT_EQ(settings, CaptureSettings{});
    EXPECT_FALSE(QFile::exists(iniFile()));
    EXPECT_TRUE(grabber.calls.empty());
}

TEST_F(SettingsWindowTest, CloseBoxOnlyHidesUntilTheProgramEnds)
{
    window->loadSettings();
    window->show();
    window->RG_FileKind->setItemIndex(1);
    // close() returns false because the close is refused and the window only hides. The edit stays
    // in the control, but settings keep Jpeg and no file is written.
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(window->isVisible());
    // The edit stays visible in the controls but is not in force.
    EXPECT_EQ(window->RG_FileKind->itemIndex(), 1);
    EXPECT_EQ(settings.filekind, FileKind::Jpeg);
    EXPECT_FALSE(QFile::exists(iniFile()));

    window->show();
    // Once exit is requested, the close is accepted.
    window->setExitRequested();
    EXPECT_TRUE(window->close());
}

TEST_F(SettingsWindowTest, ViewerButtonFollowsTheMenuCommand)
{
    int opened = 0;
    // The viewer button must fire the menu's MN_Preview action and mirror its enabled state.
    QObject::connect(actions.MN_Preview, &QAction::triggered, [&opened] { ++opened; });
    window->B_Preview->click();
    EXPECT_EQ(opened, 1);
    actions.MN_Preview->setEnabled(false);
    EXPECT_FALSE(window->B_Preview->isEnabled());
    actions.MN_Preview->setEnabled(true);
    EXPECT_TRUE(window->B_Preview->isEnabled());
}

} // namespace
} // namespace kel::app
