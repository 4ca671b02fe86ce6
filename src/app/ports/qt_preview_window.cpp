/*
 * Passes the capture request's preview calls to the TF_Pre window. showOnTop centres the window
 * only when it is hidden, and gives setTopMost the injected wait or, if none was given,
 * waitRunningEvents.
 */
#include "ports/qt_preview_window.h"

#include "ports/capture_image.h"
#include "windows/set_top_most.h"
#include "windows/tf_pre.h"

namespace kel::app {

void QtPreviewWindow::setPicture(const CaptureBitmap& picture) { window_.setPicture(viewOf(picture)); }

void QtPreviewWindow::setSavePath(const std::string& path) { window_.setSaveFilePath(QString::fromStdString(path)); }

void QtPreviewWindow::showOnTop()
{
    // Only a hidden window is centred, so a window that is already showing keeps its place.
    if (!window_.isVisible())
        window_.centreOnScreen();
    window_.show();
    setTopMost(window_, wait_ ? wait_ : std::function<void(int)>(waitRunningEvents));
}

void QtPreviewWindow::hide() { window_.hide(); }

} // namespace kel::app
