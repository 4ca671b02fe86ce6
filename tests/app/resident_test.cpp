// The resident program offscreen, on a desktop session of the test's own: its start-up, what it
// says about hot keys that do not reach it, and the requests of later starts.

#include "resident.h"
#include "tray/hotkey_notice.h"
#include "tray/tray_icon.h"

#include "capture/memory_screen.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <QFile>
#include <set>

namespace kel::app {
namespace {

using session::Reply;
using session::ReplyKind;
using session::Request;

// Keys that another program holds are refused when registered, as the X server does.
class FakeDesktop final : public DesktopSession {
public:
    class Grabber final : public KeyGrabber {
    public:
        void registerHotKey(int id, HotKeyBinding binding) override
        {
            calls.push_back("register " + std::to_string(id) + " " + std::to_string(binding.modifiers) + " " +
                            std::to_string(binding.key));
            refused.erase(id);
            inForce.erase(id);
            (heldByAnother.contains(id) ? refused : inForce).insert(id);
        }
        void unregisterHotKey(int id) override
        {
            inForce.erase(id);
            refused.erase(id);
        }
        std::vector<std::string> calls;
        std::set<int> heldByAnother;
        std::set<int> inForce;
        std::set<int> refused;
    };

    KeyGrabber& keyGrabber() noexcept override { return grabber; }
    ScreenSource& screenSource() noexcept override { return screen; }
    bool canCapture() const noexcept override { return true; }
    HotKeyState hotKeyState(int id) const noexcept override
    {
        return grabber.inForce.contains(id)   ? HotKeyState::InForce
               : grabber.refused.contains(id) ? HotKeyState::HeldByAnother
                                              : HotKeyState::NotOffered;
    }

    Grabber grabber;
    MemoryScreen screen{64, 48, std::vector<std::uint8_t>(64 * 48 * 4, 0x80)};
};

class ResidentTest : public ::testing::Test {
protected:
    ResidentTest()
    {
        setenv("HOME", home.path().toLocal8Bit().constData(), 1);
        setenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit().constData(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        // Saved as JPEG: the unit tests have no printer.
        QDir(home.path()).mkpath(".config");
        QFile ini(home.path() + "/.config/kelsp.ini");
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[kelsp]\nprintfile=1\nfilekind=0\n");
        ini.close();
        resident = std::make_unique<Resident>(desktop);
    }
    QStringList saved() const
    {
        return QDir(QString::fromStdString(resident->folders().SaveFolder)).entryList(QDir::Files);
    }

    QTemporaryDir home;
    FakeDesktop desktop;
    std::unique_ptr<Resident> resident; // made once the home above is in place
};

TEST_F(ResidentTest, StartsItsKeysAndIconTwoSecondsLaterOrAtTheFirstRequest)
{
    EXPECT_TRUE(resident->startTimer().isActive());
    EXPECT_TRUE(resident->startTimer().isSingleShot());
    EXPECT_EQ(resident->startTimer().interval(), 2000);
    EXPECT_TRUE(desktop.grabber.calls.empty()) << "nothing registered before the timer";

    resident->startNow();
    EXPECT_FALSE(resident->startTimer().isActive());
    // The defaults: PrintScreen and Alt + PrintScreen.
    EXPECT_EQ(desktop.grabber.calls, (std::vector<std::string>{"register 101 0 44", "register 102 1 44"}));
    EXPECT_EQ(desktop.grabber.inForce, (std::set<int>{DesktopHotKeyId, WindowHotKeyId}));
    EXPECT_EQ(resident->trayIcon().icon().toolTip(), QStringLiteral("Kel Pictavo"));
    resident->startNow();
    EXPECT_EQ(desktop.grabber.calls.size(), 2u) << "the start-up runs once";
}

TEST_F(ResidentTest, AHeldKeyIsNamedAndTriedAgainWhenTheMenuOpens)
{
    desktop.grabber.heldByAnother.insert(DesktopHotKeyId);
    resident->startNow();
    EXPECT_EQ(resident->trayIcon().icon().toolTip(),
              QStringLiteral("Kel Pictavo\nPrintScreen is held by another program"));

    desktop.grabber.calls.clear();
    emit resident->trayIcon().menuOpening();
    EXPECT_EQ(desktop.grabber.calls, std::vector<std::string>{"register 101 0 44"}) << "only the refused key";

    desktop.grabber.heldByAnother.clear(); // the other program let go
    emit resident->trayIcon().menuOpening();
    EXPECT_EQ(resident->trayIcon().icon().toolTip(), QStringLiteral("Kel Pictavo"));
    desktop.grabber.calls.clear();
    emit resident->trayIcon().menuOpening();
    EXPECT_TRUE(desktop.grabber.calls.empty()) << "keys in force are left alone";
}

TEST_F(ResidentTest, RequestsOfLaterStartsAreAnswered)
{
    EXPECT_EQ(resident->remoteRequest(Request::CaptureDesktop), (Reply{ReplyKind::Done, {}}));
    EXPECT_FALSE(resident->startTimer().isActive()) << "a request runs the start-up first";
    EXPECT_EQ(saved().size(), 1);

    desktop.screen.setActiveWindow({});
    EXPECT_EQ(resident->remoteRequest(Request::CaptureWindow),
              (Reply{ReplyKind::Failed, "there is no active window to capture"}));
    desktop.screen.setAvailable(false);
    EXPECT_EQ(resident->captureOnce(DesktopHotKeyId).kind, ReplyKind::Failed);
    EXPECT_EQ(saved().size(), 1);
}

TEST(HotKeyNotice, NamesTheKeysAndTheWaysOut)
{
    const HotKeyBindings bindings{{0, VkSnapshot}, {ModAlt | ModControl, VkTab}};
    struct Case {
        HotKeyState desktop;
        HotKeyState window;
        QString toolTip;
        QStringList inMessage;
    };
    const QList<Case> cases{
        {HotKeyState::InForce, HotKeyState::InForce, "Kel Pictavo", {}},
        {HotKeyState::HeldByAnother, HotKeyState::InForce, "Kel Pictavo\nPrintScreen is held by another program",
         {"Choose another key in the settings window", "'kelpictavo --capture desktop' to PrintScreen"}},
        {HotKeyState::HeldByAnother, HotKeyState::HeldByAnother,
         "Kel Pictavo\nPrintScreen and Alt + Ctrl + Tab are held by another program",
         {"'kelpictavo --capture window' to Alt + Ctrl + Tab"}},
        {HotKeyState::NotOffered, HotKeyState::NotOffered,
         "Kel Pictavo\nPrintScreen and Alt + Ctrl + Tab: bind the command line in the desktop's keyboard settings",
         {"does not let programs take keys", "'kelpictavo --capture desktop' to PrintScreen"}},
    };
    for (const Case& c : cases) {
        const HotKeyNotice notice = hotKeyNotice(bindings, c.desktop, c.window);
        EXPECT_EQ(notice.toolTip, c.toolTip);
        EXPECT_EQ(notice.message.isEmpty(), c.inMessage.isEmpty());
        for (const QString& part : c.inMessage)
            EXPECT_TRUE(notice.message.contains(part)) << notice.message.toStdString();
    }
}

} // namespace
} // namespace kel::app
