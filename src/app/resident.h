#pragma once
// The resident program: its state for the whole run, its three windows, the tray icon and the
// start-up timer. main() builds one and runs the event loop.

#include "app_folders.h"
#include "ports/helper_printer.h"
#include "ports/printer_choice.h"
#include "ports/qt_clipboard.h"
#include "ports/qt_preview_window.h"
#include "region/region_picker.h"
#include "tray/menu_actions.h"

#include "capture/capture_request.h"
#include "capture/desktop_session.h"
#include "capture/system_clock.h"
#include "hotkeys/hotkey_table.h"
#include "pdfpage/pdf_page_composer.h"
#include "session/command_protocol.h"
#include "settings/capture_settings.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <memory>
#include <string>

namespace kel::app {

class DesktopNotifications;
class TF_KelPictavoMain;
class TF_Pre;
class TrayIcon;

class Resident final : public QObject {
    Q_OBJECT
public:
    // What a capture that the user cancelled answers (with ReplyKind::Failed).
    static constexpr const char* CancelledMessage = "cancelled";

    // Creates the windows hidden, in this order: F_KelPictavoMain, F_PDF, F_Pre; starts t_init.
    // Needs the QApplication. `desktop` must outlive the resident.
    explicit Resident(DesktopSession& desktop);
    // Releases the hot keys and takes the icon out of the tray.
    ~Resident() override;
    Resident(const Resident&) = delete;
    Resident& operator=(const Resident&) = delete;

    // A registered hot key was pressed (DesktopHotKeyId or WindowHotKeyId). A failed request is
    // reported in the error box; the request has ended cleanly either way.
    void WMHotKey(int id);
    // A request of a later start, from the command socket. A capture is answered once it has
    // ended (its failure is reported in the error box as well); the windows are opened after
    // the answer.
    session::Reply remoteRequest(session::Request request);
    // One capture by a start that found no running copy: the stored settings, no hot keys, no
    // tray icon. A failure is answered, not reported.
    session::Reply captureOnce(int id);
    // Does the start-up timer's work at once, if it has not run yet.
    void startNow();
    // The longest a request from the command socket may take, which its command waits for.
    static std::chrono::seconds timeLimit(session::Request request) noexcept;
    // Something the program cannot do in this run, found while starting: said on stderr now and
    // in a tray message once the icon is there.
    void reportStartProblem(const std::string& problem);

    // Exit from the tray menu or a termination signal: ExitRequested, then the event loop ends.
    void requestExit();
    // The desktop session is ending: ExitRequested, so that nothing holds the session up; the
    // session manager then tells the application to quit.
    void sessionEnding();

    const AppFolders& folders() const noexcept { return folders_; }
    const CaptureSettings& settings() const noexcept { return settings_; }
    TrayIcon& trayIcon() noexcept { return *tray_; }
    // The start-up timer, for tests to check and fire.
    QTimer& startTimer() noexcept { return t_init; }

private:
    void t_initTimer();
    void openViewer();
    void openSettings();
    // Runs one capture and says how it ended; a failure propagates.
    session::Reply capture(int id);
    // Tells the user which hot keys do not reach the program: the tool tip, and with `announce`
    // one tray message (and stderr) as well.
    void showHotKeyState(bool announce);
    // Tries again the grabs that another program held.
    void retryRefusedHotKeys();
    // The desktop notification after a saved file, unless the settings file turns it off.
    void announceSaved(const std::string& path);

    // How long the screen is given to repaint after the program's own message was taken away.
    static constexpr int kSettleMs = 300;
    // How long a copy that ends after its capture waits for the notification server's answer.
    static constexpr int kDeliveryLimitMs = 2000;

    AppFolders folders_;
    CaptureSettings settings_;
    DesktopSession& desktop_;
    KeyGrabber& grabber_;
    HotKeyBindings bindings_;
    PrinterChoice printer_;
    MenuActions actions_;
    std::unique_ptr<TF_KelPictavoMain> F_KelPictavoMain;
    std::unique_ptr<PdfPageComposer> F_PDF;
    std::unique_ptr<TF_Pre> F_Pre;
    QtClipboard qtClipboard_;
    QtPreviewWindow preview_;
    HelperPrinter printerPort_;
    SystemClock clock_;
    QtRegionPicker regionPicker_;
    RegionGrabber screenWithRegion_;
    CaptureRequest request_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<DesktopNotifications> notifications_;
    bool settling_ = false; // a capture waits for the screen to lose the program's message
    bool oneOff_ = false;   // this copy ends after its one capture
    QTimer t_init;
    QString hotKeyMessage_;      // what the status bar says while a key is not in force
    QStringList startProblems_;  // told in the tray once the icon is there
    QPointer<QWidget> viewer_;   // the image viewer while it is open
    bool viewerWaiting_ = false; // asked for during a capture: opens when it ends
};

} // namespace kel::app
