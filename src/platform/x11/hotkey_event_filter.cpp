/*
 * Watches each native xcb event Qt dispatches, picks out key presses reported on the root window,
 * asks the grabber which hot key the keycode and modifier state belong to, and queues the callback
 * with that id on an object it owns.
 */
#include "hotkey_event_filter.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <xcb/xcb.h>

namespace kel::x11 {

HotKeyEventFilter::HotKeyEventFilter(const X11KeyGrabber& grabber, xcb_window_t root, Callback callback)
    : grabber_(grabber),
      root_(root),
      callback_(std::move(callback))
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installNativeEventFilter(this);
}

HotKeyEventFilter::~HotKeyEventFilter()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

bool HotKeyEventFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || message == nullptr)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit of response_type marks an event sent by another client through SendEvent; it is
    // masked off so that such presses count too.
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS)
        return false;
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
    // A passive grab on the root reports its presses relative to the root.
    if (press->event != root_)
        return false;
    const std::optional<int> id = grabber_.hotKeyFor(press->detail, press->state);
    if (!id)
        return false;
    QMetaObject::invokeMethod(
        &context_,
        [this, hotKey = *id] {
            if (callback_)
                callback_(hotKey);
        },
        Qt::QueuedConnection);
    // Returning true stops Qt from handling this press any further.
    return true;
}

} // namespace kel::x11
