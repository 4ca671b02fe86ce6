#include "resident.h"

#include "app_icon.h"
#include "commands/open_save_folder.h"
#include "error_report.h"
#include "tray/tray_icon.h"
#include "windows/tf_kel_pictavo_main.h"
#include "windows/tf_pre.h"

#include <QAction>
#include <QCoreApplication>

#include "viewer_opener.h"

#include <malloc.h>

#include <exception>

namespace kel::app {

Resident::Resident(KeyGrabber& grabber, ScreenSource& screen)
    : folders_(AppFolders::locate())
    , grabber_(grabber)
    , printer_(QPrinter::HighResolution)
    , F_KelPictavoMain(std::make_unique<TF_KelPictavoMain>(settings_, bindings_, grabber_, folders_.IniFolder,
                                                           folders_.SaveFolder, actions_, printer_))
    , F_PDF(std::make_unique<PdfPageComposer>())
    , F_Pre(std::make_unique<TF_Pre>())
    , preview_(*F_Pre)
    , printerPort_(printer_)
    , request_(screen, clipboard_, preview_, printerPort_, clock_, *F_PDF, settings_, folders_.SaveFolder)
    , tray_(std::make_unique<TrayIcon>(mainIcon(), actions_))
{
    connect(actions_.MN_Set, &QAction::triggered, this, [this] {
        F_KelPictavoMain->show();
        F_KelPictavoMain->raise();
        F_KelPictavoMain->activateWindow();
    });
    connect(actions_.MN_Open, &QAction::triggered, this, [this] { openSaveFolder(folders_.SaveFolder); });
    connect(actions_.MN_Preview, &QAction::triggered, this, &Resident::openViewer);
    connect(actions_.MN_Exit, &QAction::triggered, this, &Resident::requestExit);
    connect(tray_.get(), &TrayIcon::hintChanged, F_KelPictavoMain.get(), &TF_KelPictavoMain::myhint);

    t_init.setObjectName(QStringLiteral("t_init"));
    t_init.setSingleShot(true);
    t_init.setInterval(2000);
    connect(&t_init, &QTimer::timeout, this, &Resident::t_initTimer);
    t_init.start();
}

Resident::~Resident()
{
    unsetRegister(grabber_);
    tray_->remove();
}

void Resident::t_initTimer()
{
    t_init.stop();
    F_KelPictavoMain->loadSettings();
    setRegister(grabber_, bindings_);
    tray_->MakeTrayIcon();
}

void Resident::WMHotKey(int id)
{
    try {
        request_.onHotKey(id);
    } catch (const std::exception& failure) {
        showErrorReport(failure);
    }
    // A capture's buffers are large and freed all at once; hand them back to the system rather
    // than keeping them for a program that mostly waits.
    if (!request_.busy())
        malloc_trim(0);
}

void Resident::requestExit()
{
    F_KelPictavoMain->setExitRequested();
    QCoreApplication::quit();
}

void Resident::sessionEnding()
{
    F_KelPictavoMain->setExitRequested();
}

void Resident::openViewer()
{
    // The viewer runs modally and returns once it is gone; the open-viewer commands stay
    // disabled exactly while it exists.
    openImageViewer(QString::fromStdString(folders_.SaveFolder), F_KelPictavoMain.get(),
                    [this](bool open) { actions_.MN_Preview->setEnabled(!open); });
}

} // namespace kel::app
