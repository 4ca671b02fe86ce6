#include "windows/set_top_most.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace kel::app {

void waitRunningEvents(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

namespace {

// Sets or clears "keep above" on the native window only. QWidget::setWindowFlags would re-create
// the window (hiding it), whereas the platform window changes its _NET_WM_STATE in place.
void keepAbove(QWidget& window, bool above)
{
    QWindow* handle = window.windowHandle();
    if (handle == nullptr)
        return;
    handle->setFlag(Qt::WindowStaysOnTopHint, above);
}

} // namespace

void setTopMost(QWidget& window, const std::function<void(int milliseconds)>& wait)
{
    QCoreApplication::processEvents();
    wait(100);
    window.show();
    window.raise();
    window.activateWindow();
    keepAbove(window, true);
    window.repaint();
    keepAbove(window, false);
    window.repaint();
    QCoreApplication::processEvents();
    wait(300);
}

} // namespace kel::app
