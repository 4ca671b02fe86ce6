#pragma once
// Turns key presses that arrive through the root-window grabs into hot-key ids.

#include "x11_key_grabber.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <functional>

namespace kel::x11 {

class HotKeyEventFilter final : public QAbstractNativeEventFilter {
public:
    using Callback = std::function<void(int id)>;

    // Installs itself on the running QCoreApplication; removed again when destroyed.
    HotKeyEventFilter(const X11KeyGrabber& grabber, xcb_window_t root, Callback callback);
    ~HotKeyEventFilter() override;
    HotKeyEventFilter(const HotKeyEventFilter&) = delete;
    HotKeyEventFilter& operator=(const HotKeyEventFilter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    const X11KeyGrabber& grabber_;
    xcb_window_t root_;
    Callback callback_;
    // The callback runs from the event loop, not from inside Qt's X event dispatch, so that it
    // may show windows and pump events; calls still queued die with this object.
    QObject context_;
};

} // namespace kel::x11
