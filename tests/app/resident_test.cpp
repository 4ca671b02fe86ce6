// The resident program offscreen, on a desktop session of the test's own: its start-up, what it
// says about hot keys that do not reach it, how failures end, the memory it gives back, and the
// requests of later starts.

#include "error_report.h"
#include "resident.h"
#include "tray/hotkey_notice.h"
#include "tray/tray_icon.h"

#include "support/fake_desktop.h"

#include "hotkeys/hotkey_table.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <set>

namespace kel::app {
namespace {

using session::Reply;
using session::ReplyKind;
using session::Request;

// What the event loop does when a timer's time has come, without waiting for it.
void fire(QTimer& timer)
{
    ASSERT_TRUE(timer.isActive());
    QTimerEvent event(timer.timerId());
    QCoreApplication::sendEvent(&timer, &event);
}

std::string registration(int id, HotKeyBinding binding)
{
    return "register " + std::to_string(id) + " " + std::to_string(binding.modifiers) + " " +
           std::to_string(binding.key);
}

// A resident in a home of its own whose settings file saves captures as JPEG (the unit tests
// have no printer) and chooses the second desktop key.
template <int ScreenWidth, int ScreenHeight>
class ResidentOn : public ::testing::Test {
protected:
    ResidentOn()
    {
        setenv("HOME", home.path().toLocal8Bit().constData(), 1);
        setenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit().constData(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        QDir(home.path()).mkpath(".config");
        QFile ini(home.path() + "/.config/kelsp.ini");
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[kelsp]\nsall=1\nprintfile=1\nfilekind=0\n");
        ini.close();
        resident = std::make_unique<Resident>(desktop);
    }
    ~ResidentOn() override
    {
        if (QMessageBox* report = openErrorReport())
            report->close();
    }
    QStringList saved() const
    {
        return QDir(QString::fromStdString(resident->folders().SaveFolder)).entryList(QDir::Files);
    }

    QTemporaryDir home;
    test::FakeDesktop desktop{ScreenWidth, ScreenHeight};
    std::unique_ptr<Resident> resident; // made once the home above is in place
};

using ResidentTest = ResidentOn<64, 48>;

TEST_F(ResidentTest, TwoSecondsAfterStartItLoadsTheSettingsThenRegistersThenShowsTheIcon)
{
    QTimer& start = resident->startTimer();
    EXPECT_TRUE(start.isActive());
    EXPECT_TRUE(start.isSingleShot());
    EXPECT_EQ(start.interval(), 2000);
    EXPECT_EQ(resident->settings(), CaptureSettings{}) << "nothing loaded before the timer";
    EXPECT_TRUE(desktop.grabber.calls.empty()) << "nothing registered before the timer";
    EXPECT_FALSE(resident->trayIcon().icon()->isVisible());

    std::vector<bool> iconShownAtRegistration;
    desktop.grabber.onRegister = [&](int) {
        iconShownAtRegistration.push_back(resident->trayIcon().icon()->isVisible());
    };
    fire(start);

    EXPECT_FALSE(start.isActive());
    EXPECT_EQ(resident->settings().printfile, CaptureOutput::SaveToFile);
    // The keys of the loaded settings, so loading came first; the icon after both.
    EXPECT_EQ(desktop.grabber.calls,
              (std::vector<std::string>{registration(DesktopHotKeyId, DesktopHotKeyChoices[1].binding),
                                        registration(WindowHotKeyId, {ModAlt, VkSnapshot}),
                                        registration(RegionHotKeyId, {ModShift, VkSnapshot})}));
    EXPECT_EQ(iconShownAtRegistration, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(resident->trayIcon().icon()->isVisible());
    EXPECT_EQ(resident->trayIcon().icon()->toolTip(), QStringLiteral("Kel Pictavo"));

    resident->startNow();
    EXPECT_EQ(desktop.grabber.calls.size(), 3u) << "the start-up runs once";
}

TEST_F(ResidentTest, AFirstRequestRunsTheStartUpAtOnce)
{
    EXPECT_EQ(resident->remoteRequest(Request::CaptureDesktop), (Reply{ReplyKind::Done, {}}));
    EXPECT_FALSE(resident->startTimer().isActive());
    EXPECT_EQ(desktop.grabber.calls.size(), 3u);
    EXPECT_EQ(saved().size(), 1);
}

TEST_F(ResidentTest, ASessionThatCannotCaptureSaysWhyAtStartAndInEveryAnswer)
{
    desktop.whyNotText = "the session offers no screen";
    desktop.screen.setAvailable(false);
    ::testing::internal::CaptureStderr();
    fire(resident->startTimer());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Kel Pictavo cannot capture the screen here: the session offers no screen.\n"),
              std::string::npos)
        << said;
    EXPECT_TRUE(resident->trayIcon().icon()->isVisible()) << "the menu still offers the settings and Exit";

    EXPECT_EQ(resident->remoteRequest(Request::CaptureDesktop),
              (Reply{ReplyKind::Failed, "the screen cannot be read: the session offers no screen"}));
    EXPECT_EQ(openErrorReport(), nullptr) << "a screen that cannot be read is no failure to report";
}

TEST_F(ResidentTest, AFailedCaptureIsReportedInOneBoxAndTheNextCaptureWorks)
{
    resident->startNow();
    desktop.screen.failing = true;
    resident->WMHotKey(DesktopHotKeyId);
    QMessageBox* report = openErrorReport();
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->text().contains("the screen went away")) << report->text().toStdString();
    resident->WMHotKey(WindowHotKeyId);
    EXPECT_EQ(openErrorReport(), report) << "one report at a time";
    report->close();
    EXPECT_TRUE(QTest::qWaitFor([] { return openErrorReport() == nullptr; }, 5000));

    // A later start's request is answered first; its report follows from the event loop.
    EXPECT_EQ(resident->remoteRequest(Request::CaptureDesktop), (Reply{ReplyKind::Failed, "the screen went away"}));
    EXPECT_EQ(openErrorReport(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([] { return openErrorReport() != nullptr; }, 5000));
    openErrorReport()->close();

    desktop.screen.failing = false;
    EXPECT_EQ(resident->remoteRequest(Request::CaptureDesktop), (Reply{ReplyKind::Done, {}}));
    EXPECT_EQ(saved().size(), 1);
}

TEST_F(ResidentTest, CapturesForLaterStartsAndOneOffCapturesAreAnswered)
{
    desktop.screen.setActiveWindow({});
    EXPECT_EQ(resident->remoteRequest(Request::CaptureWindow),
              (Reply{ReplyKind::Failed, "there is no active window to capture"}));
    desktop.screen.setAvailable(false);
    EXPECT_EQ(resident->captureOnce(DesktopHotKeyId).kind, ReplyKind::Failed);
    EXPECT_TRUE(saved().isEmpty());
}

TEST_F(ResidentTest, AHeldKeyIsNamedAndTriedAgainWhenTheMenuOpens)
{
    desktop.grabber.heldByAnother.insert(DesktopHotKeyId);
    resident->startNow();
    EXPECT_EQ(resident->trayIcon().icon()->toolTip(),
              QStringLiteral("Kel Pictavo\nCtrl + PrintScreen is held by another program"));

    desktop.grabber.calls.clear();
    emit resident->trayIcon().menuOpening();
    EXPECT_EQ(desktop.grabber.calls,
              std::vector<std::string>{registration(DesktopHotKeyId, DesktopHotKeyChoices[1].binding)})
        << "only the refused key";

    desktop.grabber.heldByAnother.clear(); // the other program let go
    emit resident->trayIcon().menuOpening();
    EXPECT_EQ(resident->trayIcon().icon()->toolTip(), QStringLiteral("Kel Pictavo"));
    desktop.grabber.calls.clear();
    emit resident->trayIcon().menuOpening();
    EXPECT_TRUE(desktop.grabber.calls.empty()) << "keys in force are left alone";
}

// The settings window cannot be operated while the viewer, modal to it, is open: asking for the
// settings (tray menu or --settings) brings the viewer to the front instead.
TEST_F(ResidentTest, SettingsAskedForWhileTheViewerIsOpenBringTheViewerToTheFront)
{
    resident->startNow();
    QWidget* settingsWindow = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QStringLiteral("F_KelPictavoMain"))
            settingsWindow = window;
    ASSERT_NE(settingsWindow, nullptr);

    bool checked = false;
    resident->remoteRequest(Request::Viewer);
    // Runs inside the viewer's own event loop, once it is open.
    QTimer::singleShot(0, [&] {
        auto* viewer = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->objectName(), QStringLiteral("F_ImageViewer"));
        viewer->lower();
        resident->remoteRequest(Request::Settings);
        QTimer::singleShot(0, [&, viewer] {
            EXPECT_FALSE(settingsWindow->isVisible());
            EXPECT_TRUE(QTest::qWaitForWindowActive(viewer, 5000));
            EXPECT_EQ(QApplication::activeWindow(), viewer);
            checked = true;
            viewer->reject();
        });
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return checked; }, 20000));

    // With the viewer gone, the settings window opens as usual.
    resident->remoteRequest(Request::Settings);
    EXPECT_TRUE(QTest::qWaitFor([&] { return settingsWindow->isVisible(); }, 5000));
    settingsWindow->hide();
}

// The viewer runs modally; asked for while a capture runs (--viewer, or the tray menu during the
// preview), it opens once the capture has ended instead of holding it open.
TEST_F(ResidentTest, TheViewerAskedForDuringACaptureOpensAfterIt)
{
    resident->startNow();
    bool captureEnded = false;
    bool viewerHeldTheCapture = false;
    const auto openViewer = [] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); };
    desktop.screen.duringCopy = [&] { resident->remoteRequest(Request::Viewer); };
    // Closes a viewer that opened inside the capture, so that the capture can end at all.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QDialog* viewer = openViewer(); viewer != nullptr && !captureEnded) {
            viewerHeldTheCapture = true;
            viewer->reject();
        }
    });
    guard.start(50);
    EXPECT_EQ(resident->remoteRequest(Request::CaptureDesktop), (Reply{ReplyKind::Done, {}}));
    captureEnded = true;
    EXPECT_FALSE(viewerHeldTheCapture);

    bool opened = false;
    QTimer::singleShot(0, [&] {
        QDialog* viewer = openViewer();
        ASSERT_NE(viewer, nullptr) << "the viewer opens after the capture";
        EXPECT_EQ(viewer->objectName(), QStringLiteral("F_ImageViewer"));
        opened = true;
        viewer->reject();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened; }, 20000));
}

// A capture's buffers are large and freed at once; the resident mostly waits, so it gives them
// back to the system instead of keeping them in the heap.
using LargeScreenResidentTest = ResidentOn<2400, 1600>;

TEST_F(LargeScreenResidentTest, AfterACaptureTheFreedBuffersGoBackToTheSystem)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
#endif
    resident->startNow();
    // The first large buffers are mapped and unmapped; glibc then serves buffers of that size
    // from the heap, where a program that does not give them back keeps them.
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(resident->remoteRequest(Request::CaptureDesktop), (Reply{ReplyKind::Done, {}}));
        // Given back once the answer has gone, when the event loop next runs.
        EXPECT_TRUE(QTest::qWaitFor([] { return mallinfo2().keepcost < (std::size_t{1} << 20); }, 5000))
            << "round " << round << ": " << mallinfo2().keepcost << " bytes kept";
    }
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
        {HotKeyState::HeldByAnother,
         HotKeyState::InForce,
         "Kel Pictavo\nPrintScreen is held by another program",
         {"Choose another key in the settings window", "'kelpictavo --capture desktop' to PrintScreen"}},
        {HotKeyState::HeldByAnother,
         HotKeyState::HeldByAnother,
         "Kel Pictavo\nPrintScreen and Alt + Ctrl + Tab are held by another program",
         {"'kelpictavo --capture window' to Alt + Ctrl + Tab"}},
        {HotKeyState::NotOffered,
         HotKeyState::NotOffered,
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

    // Where the desktop tells who holds a key or that it cannot work, that is what the message says.
    const HotKeyNotice told = hotKeyNotice(bindings, HotKeyState::HeldByAnother, HotKeyState::Undeliverable,
                                           {QStringLiteral("Print is held by Spectacle."),
                                            QStringLiteral("Alt+Ctrl+Tab cannot work here; Meta+Print does.")});
    EXPECT_EQ(told.toolTip, QStringLiteral("Kel Pictavo\nPrintScreen is held by another program\n"
                                           "Alt + Ctrl + Tab cannot work on this desktop"));
    EXPECT_EQ(told.message,
              QStringLiteral("Print is held by Spectacle. Alt+Ctrl+Tab cannot work here; Meta+Print does."));
}

} // namespace
} // namespace kel::app
