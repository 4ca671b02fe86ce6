#pragma once
// The resident program: its state for the whole run, its three windows, the tray icon and the
// start-up timer. main() builds one and runs the event loop.

#include "app_folders.h"
#include "ports/qt_clipboard.h"
#include "ports/qt_preview_window.h"
#include "ports/qt_printer.h"
#include "tray/menu_actions.h"

#include "capture/capture_request.h"
#include "capture/system_clock.h"
#include "hotkeys/hotkey_table.h"
#include "pdfpage/pdf_page_composer.h"
#include "settings/capture_settings.h"

#include <QObject>
#include <QPrinter>
#include <QTimer>

#include <memory>

namespace kel::app {

class TF_KelPictavoMain;
class TF_Pre;
class TrayIcon;

class Resident final : public QObject {
    Q_OBJECT
public:
    // Creates the windows hidden, in this order: F_KelPictavoMain, F_PDF, F_Pre; starts t_init.
    // Needs the QApplication. `grabber` and `screen` must outlive the resident.
    Resident(KeyGrabber& grabber, ScreenSource& screen);
    // Releases the hot keys and takes the icon out of the tray.
    ~Resident() override;
    Resident(const Resident&) = delete;
    Resident& operator=(const Resident&) = delete;

    // A registered hot key was pressed (DesktopHotKeyId or WindowHotKeyId). A failed request is
    // reported in the error box; the request has ended cleanly either way.
    void WMHotKey(int id);
    // Exit from the tray menu or a termination signal: ExitRequested, then the event loop ends.
    void requestExit();
    // The desktop session is ending: ExitRequested, so that nothing holds the session up; the
    // session manager then tells the application to quit.
    void sessionEnding();

    TF_KelPictavoMain& mainWindow() { return *F_KelPictavoMain; }
    TF_Pre& previewWindow() { return *F_Pre; }
    const AppFolders& folders() const noexcept { return folders_; }
    const CaptureSettings& settings() const noexcept { return settings_; }

private:
    void t_initTimer();
    void openViewer();

    AppFolders folders_;
    CaptureSettings settings_;
    KeyGrabber& grabber_;
    HotKeyBindings bindings_;
    QPrinter printer_;
    MenuActions actions_;
    std::unique_ptr<TF_KelPictavoMain> F_KelPictavoMain;
    std::unique_ptr<PdfPageComposer> F_PDF;
    std::unique_ptr<TF_Pre> F_Pre;
    QtClipboard clipboard_;
    QtPreviewWindow preview_;
    QtPrinter printerPort_;
    SystemClock clock_;
    CaptureRequest request_;
    std::unique_ptr<TrayIcon> tray_;
    QTimer t_init;
};

} // namespace kel::app
