#include "resident.h"

#include "app_icon.h"
#include "capture/capture_files.h"
#include "commands/open_location.h"
#include "error_report.h"
#include "notices/desktop_notifications.h"
#include "notices/saved_file_notice.h"
#include "notices/told_notice.h"
#include "tray/hotkey_notice.h"
#include "tray/tray_icon.h"
#include "windows/tf_kel_pictavo_main.h"
#include "windows/tf_pre.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QScopeGuard>
#include <QStatusBar>

#include "image_viewer.h"
#include "viewer_opener.h"

#include "settings/settings_store.h"

#include <malloc.h>

#include <exception>
#include <iostream>
#include <stdexcept>
#include <utility>

namespace kel::app {

using session::Reply;
using session::ReplyKind;
using session::Request;

namespace {

// A local scheduler answers in well under a second, a network printer's description in a few;
// a job that takes longer cannot reach the printing system. Well inside a command's wait.
constexpr std::chrono::seconds PrintJobLimit{30};

} // namespace

Resident::Resident(DesktopSession& desktop)
    : folders_(AppFolders::locate()),
      desktop_(desktop),
      grabber_(desktop.keyGrabber()),
      F_KelPictavoMain(std::make_unique<TF_KelPictavoMain>(settings_, bindings_, grabber_, folders_.IniFolder,
                                                           folders_.SaveFolder, actions_, printer_)),
      F_PDF(std::make_unique<PdfPageComposer>()),
      F_Pre(std::make_unique<TF_Pre>()),
      preview_(*F_Pre),
      printerPort_(printer_, HelperPrinter::helperBesideProgram(), PrintJobLimit),
      screenWithRegion_(desktop.screenSource(), regionPicker_),
      request_(screenWithRegion_, desktop.clipboard() != nullptr ? *desktop.clipboard() : qtClipboard_, preview_,
               printerPort_, clock_, *F_PDF, settings_, folders_.SaveFolder),
      tray_(std::make_unique<TrayIcon>(mainIcon(), actions_, desktop.hostDrawsTrayMenu())),
      notifications_(std::make_unique<DesktopNotifications>())
{
    request_.setSavedListener([this](const std::string& path) { announceSaved(path); });
    connect(actions_.MN_Set, &QAction::triggered, this, &Resident::openSettings);
    connect(actions_.MN_Open, &QAction::triggered, this, [this] {
        try {
            openSaveFolder(folders_.SaveFolder);
        } catch (const std::exception& failure) {
            showErrorReport(failure);
        }
    });
    connect(actions_.MN_Preview, &QAction::triggered, this, &Resident::openViewer);
    connect(actions_.MN_Exit, &QAction::triggered, this, &Resident::requestExit);
    connect(tray_.get(), &TrayIcon::hintChanged, F_KelPictavoMain.get(), &TF_KelPictavoMain::myhint);
    connect(tray_.get(), &TrayIcon::menuOpening, this, &Resident::retryRefusedHotKeys);
    connect(F_KelPictavoMain.get(), &TF_KelPictavoMain::settingsApplied, this, [this] { showHotKeyState(true); });
    // Only the hot-key notice is told once per situation; start problems are told at every start.
    connect(tray_.get(), &TrayIcon::told, this, [this](const QString& message) {
        if (message == hotKeyMessage_)
            ToldNotice().remember(message);
    });
    // A desktop that binds keys through its own service answers later, and may change them.
    desktop_.setHotKeyStatesChanged([this] { showHotKeyState(true); });

    t_init.setObjectName(QStringLiteral("t_init"));
    t_init.setSingleShot(true);
    t_init.setInterval(2000);
    connect(&t_init, &QTimer::timeout, this, &Resident::t_initTimer);
    t_init.start();
}

Resident::~Resident()
{
    desktop_.setHotKeyStatesChanged({});
    unsetRegister(grabber_);
    tray_->remove();
}

void Resident::t_initTimer()
{
    t_init.stop();
    F_KelPictavoMain->loadSettings();
    removeStaleCaptureTemporaries(folders_.SaveFolder); // left by a save that a kill cut off
    setRegister(grabber_, bindings_);
    tray_->MakeTrayIcon();
    if (!desktop_.canCapture()) {
        // Said once: a resident that can do nothing must not look as if it worked.
        const QString why = QStringLiteral("Kel Pictavo cannot capture the screen here: %1.")
                                .arg(QString::fromStdString(desktop_.whyNot()));
        std::cerr << why.toStdString() << '\n';
        startProblems_.prepend(why);
        tray_->notify(startProblems_.join(QLatin1Char('\n')));
        return;
    }
    showHotKeyState(true);
    // Once the start is done, while the program waits: the first region selection then costs no
    // more than the later ones.
    QTimer::singleShot(0, this, [this] { regionPicker_.prepare(); });
    // The rarer problem is told last, so that its message is the one that shows.
    if (!startProblems_.isEmpty())
        tray_->notify(startProblems_.join(QLatin1Char('\n')));
}

void Resident::startNow()
{
    if (t_init.isActive())
        t_initTimer();
}

std::chrono::seconds Resident::timeLimit(Request request) noexcept
{
    switch (request) {
    case Request::CaptureDesktop:
    case Request::CaptureWindow:
    case Request::CaptureRegion:
        // A desktop's permission or window-choice dialog, or the choice of a region, waits for a
        // person; a print ends sooner.
        return std::chrono::minutes(5);
    case Request::Settings:
    case Request::Viewer:
    case Request::OpenFolder:
    case Request::Quit: break; // answered at once, the window opened afterwards
    }
    return std::chrono::seconds(10);
}

void Resident::reportStartProblem(const std::string& problem)
{
    std::cerr << problem << '\n';
    startProblems_.append(QString::fromStdString(problem));
}

Reply Resident::capture(int id)
{
    // However the capture ends, a viewer asked for meanwhile opens after it.
    const auto openWaitingViewer = qScopeGuard([this] {
        if (!request_.busy() && std::exchange(viewerWaiting_, false))
            QTimer::singleShot(0, this, &Resident::openViewer);
    });
    if (settling_)
        return {ReplyKind::Busy, "another capture is running"};
    // The program's own messages must not be in the picture: take them away (the notice and the
    // word about the last saved file) and let the screen under them be painted again first.
    if (!request_.busy()) {
        const bool noticeShown = tray_->withdrawMessage(); // both go, whichever was on the screen
        const bool notificationShown = notifications_->closeAll();
        if (noticeShown || notificationShown) {
            settling_ = true;
            QEventLoop settle;
            QTimer::singleShot(kSettleMs, &settle, &QEventLoop::quit);
            settle.exec();
            settling_ = false;
        }
    }
    const CaptureOutcome outcome = request_.onHotKey(id);
    // A capture's buffers are large and freed all at once; hand them back to the system rather
    // than keeping them for a program that mostly waits. Once the answer has gone: the command
    // waiting for it need not wait for this too.
    QTimer::singleShot(0, this, [this] {
        if (!request_.busy())
            malloc_trim(0);
    });
    switch (outcome) {
    case CaptureOutcome::Done: return {ReplyKind::Done, {}};
    case CaptureOutcome::Dropped: return {ReplyKind::Busy, "another capture is running"};
    case CaptureOutcome::Ignored: break;
    case CaptureOutcome::NoScreen:
        return {ReplyKind::Failed,
                "the screen cannot be read" + (desktop_.whyNot().empty() ? std::string() : ": " + desktop_.whyNot())};
    case CaptureOutcome::NoWindow: return {ReplyKind::Failed, "there is no active window to capture"};
    case CaptureOutcome::Cancelled: return {ReplyKind::Failed, CancelledMessage};
    case CaptureOutcome::NoFileKind: return {ReplyKind::Failed, "no file kind is chosen in the settings"};
    }
    return {ReplyKind::Refused, "not a capture"};
}

void Resident::WMHotKey(int id)
{
    try {
        capture(id);
    } catch (const std::exception& failure) {
        showErrorReport(failure);
    }
}

Reply Resident::remoteRequest(Request request)
{
    // A request may come before the start-up timer: it runs with the stored settings.
    startNow();
    if (const auto kind = session::captureKindOf(request)) {
        try {
            return capture(captureKindInfo(*kind).hotKeyId);
        } catch (const std::exception& failure) {
            // The answer goes first: the command must not wait for the box to be closed.
            const std::string message = failure.what();
            QTimer::singleShot(0, this, [message] { showErrorReport(std::runtime_error(message)); });
            return {ReplyKind::Failed, message};
        }
    }
    switch (request) {
    case Request::CaptureDesktop:
    case Request::CaptureWindow:
    case Request::CaptureRegion: break;
    case Request::Settings: QTimer::singleShot(0, actions_.MN_Set, &QAction::trigger); break;
    case Request::Viewer: QTimer::singleShot(0, actions_.MN_Preview, &QAction::trigger); break;
    case Request::OpenFolder: try { openSaveFolder(folders_.SaveFolder);
        } catch (const std::exception& failure) {
            return {ReplyKind::Failed, failure.what()};
        }
        break;
    case Request::Quit: QTimer::singleShot(0, actions_.MN_Exit, &QAction::trigger); break;
    }
    return {ReplyKind::Done, {}};
}

Reply Resident::captureOnce(int id)
{
    t_init.stop();
    F_KelPictavoMain->loadSettings();
    oneOff_ = true;
    Reply reply;
    try {
        reply = capture(id);
    } catch (const std::exception& failure) {
        reply = {ReplyKind::Failed, failure.what()};
    }
    // This copy ends next: the word about the saved file must have left first.
    notifications_->waitForAnswers(kDeliveryLimitMs);
    return reply;
}

void Resident::showHotKeyState(bool announce)
{
    std::array<HotKeyState, CaptureKinds.size()> states{};
    std::array<QString, CaptureKinds.size()> advice{};
    for (const CaptureKindInfo& info : CaptureKinds) {
        states[static_cast<std::size_t>(info.kind)] = desktop_.hotKeyState(info.hotKeyId);
        advice[static_cast<std::size_t>(info.kind)] = QString::fromStdString(desktop_.hotKeyAdvice(info.hotKeyId));
    }
    const HotKeyNotice notice = hotKeyNotice(bindings_, states, advice);
    tray_->setToolTip(notice.toolTip);
    hotKeyMessage_ = notice.message;
    F_KelPictavoMain->showNotice(notice.message);
    if (announce && !notice.message.isEmpty()) {
        std::cerr << notice.message.toStdString() << '\n';
        // Told once per situation, across runs: again only when the message changes.
        if (!ToldNotice().alreadyTold(notice.message))
            tray_->notify(notice.message);
    }
}

void Resident::announceSaved(const std::string& path)
{
    if (loadiniKey(folders_.IniFolder, SaveNoticeKey, 1) == 0)
        return;
    Notification notification = savedFileNotification(QString::fromStdString(path),
                                                      [](const std::exception& failure) { showErrorReport(failure); });
    // A copy that ends after its one capture is gone when a button is pressed: it offers none.
    if (oneOff_)
        notification.actions.clear();
    notifications_->send(std::move(notification));
}

void Resident::retryRefusedHotKeys()
{
    if (t_init.isActive())
        return; // nothing is registered before the start-up timer
    bool retried = false;
    for (const CaptureKindInfo& info : CaptureKinds) {
        if (desktop_.hotKeyState(info.hotKeyId) == HotKeyState::HeldByAnother) {
            grabber_.registerHotKey(info.hotKeyId, bindings_.*info.binding);
            retried = true;
        }
    }
    if (retried)
        showHotKeyState(false);
}

void Resident::requestExit()
{
    F_KelPictavoMain->setExitRequested();
    QCoreApplication::quit();
}

void Resident::sessionEnding() { F_KelPictavoMain->setExitRequested(); }

void Resident::openSettings()
{
    retryRefusedHotKeys();
    if (viewer_) {
        // The open viewer is modal to the settings window, which could not be operated until the
        // viewer closes: the viewer comes to the front instead.
        viewer_->setWindowState(viewer_->windowState() & ~Qt::WindowMinimized);
        viewer_->raise();
        viewer_->activateWindow();
        return;
    }
    F_KelPictavoMain->show();
    F_KelPictavoMain->raise();
    F_KelPictavoMain->activateWindow();
}

void Resident::openViewer()
{
    if (request_.busy()) {
        // The viewer runs modally: opened inside a capture's preview, it would hold the capture
        // (and its command, and every key press after it) until it is closed. It opens once the
        // capture has ended.
        viewerWaiting_ = true;
        return;
    }
    // The viewer runs modally and returns once it is gone; the open-viewer commands stay
    // disabled exactly while it exists.
    openImageViewer(QString::fromStdString(folders_.SaveFolder), F_KelPictavoMain.get(), [this](bool open) {
        actions_.MN_Preview->setEnabled(!open);
        viewer_ = open ? F_KelPictavoMain->findChild<viewer::TF_ImageViewer*>(QString(), Qt::FindDirectChildrenOnly)
                       : nullptr;
    });
}

} // namespace kel::app
